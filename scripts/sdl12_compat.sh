#!/usr/bin/env bash
# Fetches sdl12-compat, the SDL 1.2 library that current distributions ship (the SDL 1.2 API
# over SDL 2), into a scratch directory, and prints the directory that holds its
# libSDL-1.2.so.0. Its run-time library is binary compatible with the classic SDL 1.2 we build
# against, so a program built here runs on it with LD_LIBRARY_PATH pointing at that directory.
# Its development package conflicts with the classic one's, so it is not installed: its .deb is
# downloaded and unpacked. SDL 2, which it loads, is installed as a normal package.
# Usage: sdl12_compat.sh DIR
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
# Absolute, so that the printed directory holds from wherever the program is started.
dir=$(cd "$1" && pwd)

"$raiz/scripts/dependencias.sh" libsdl2-2.0-0 >&2

biblioteca() { find "$dir/raiz" -name libSDL-1.2.so.0 -print -quit 2>/dev/null; }

if [ -z "$(biblioteca)" ]; then
  rm -rf "$dir/raiz" "$dir"/*.deb
  # As root, apt's download user cannot write into the scratch directory; root fetches it.
  opciones=()
  [ "$(id -u)" -eq 0 ] && opciones=(-o APT::Sandbox::User=root)
  if ! (cd "$dir" && apt-get download -qq "${opciones[@]}" libsdl1.2-compat) >&2; then
    # A machine that never read Debian's package lists (a fresh container) reads them first.
    como=()
    [ "$(id -u)" -ne 0 ] && como=(sudo)
    "${como[@]}" apt-get update -qq >&2
    (cd "$dir" && apt-get download -qq "${opciones[@]}" libsdl1.2-compat) >&2
  fi
  dpkg -x "$dir"/libsdl1.2-compat_*.deb "$dir/raiz"
fi

ruta=$(biblioteca)
if [ -z "$ruta" ]; then
  echo "sdl12-compat's package holds no libSDL-1.2.so.0." >&2
  exit 1
fi
dirname "$ruta"
