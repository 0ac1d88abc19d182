#!/usr/bin/env bash
# Runs the demonstration: installs what is missing, builds the demonstration, its pictures and
# the tool that quits it on a virtual display (nothing else: the test command builds the tests,
# benchmarks, examples, tools and the trees' model files), and starts the program in its run
# directory. With a display
# it runs until you quit (Escape or closing the window). Without one it runs on a virtual display
# for a few seconds, then presses Escape as a user would.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${IMPOSTORES_BUILD:-$raiz/build}

"$raiz/scripts/dependencias.sh"
# The same configuration as the test command's, so that either may come first in one build
# directory.
IMPOSTORES_OBJETIVOS="P29-Impostores pulsa_escape" \
  "$raiz/scripts/compila.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run="$build/run"

if [ -n "${DISPLAY:-}" ]; then
  cd "$run"
  exec ./P29-Impostores
fi

source "$raiz/scripts/pantalla_virtual.sh"
pantalla_virtual
segundos=${IMPOSTORES_SEGUNDOS:-8}
echo "No display: running on the virtual display $DISPLAY for $segundos s."
cd "$run"
./P29-Impostores &
pid=$!
sleep "$segundos"
"$build/tools/pulsa_escape" "Quelvaro." || kill "$pid" 2>/dev/null || true
estado=0
wait "$pid" || estado=$?
echo "The program ended with exit status $estado."
if [ -f "$run/Practica_29.BMP" ]; then
  echo "Screenshot of its last frame: $run/Practica_29.BMP"
fi
exit "$estado"
