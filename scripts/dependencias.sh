#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the program and the tests need and the
# machine lacks, and the extra packages named as arguments (what one script alone needs).
# Installs nothing when everything is present. Needs root or sudo to install.
set -euo pipefail

paquetes=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-image1.2-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  xvfb xauth x11-utils libx11-dev libxtst-dev
  libgtest-dev libbenchmark-dev
  libfreetype-dev libpng-dev libjpeg62-turbo-dev fonts-liberation2
  libssl-dev
  valgrind python3
  libassimp-dev libosmesa6-dev nettle-dev nlohmann-json3-dev assimp-testmodels
  "$@"
)

faltan=()
for p in "${paquetes[@]}"; do
  estado=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$estado" = installed ] || faltan+=("$p")
done
[ ${#faltan[@]} -eq 0 ] && exit 0

echo "Installing from Debian's packages: ${faltan[*]}"
como=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    como=(sudo)
  else
    echo "These packages are missing and installing them needs root: ${faltan[*]}" >&2
    exit 1
  fi
fi
"${como[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${como[@]}" apt-get install -y -qq --no-install-recommends "${faltan[@]}"
