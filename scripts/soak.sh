#!/usr/bin/env bash
# The soak: the real program on a virtual display (when there is no display) under a random but
# repeatable storm of X input for ten minutes, then a window-manager close request, drawn with
# Mesa's softpipe (see below). It must exit with status 0 and its screenshot, its resident memory
# (VmRSS) flat from the first minute after the walk through every toggle combination to the last
# minute, and its live OpenGL textures and display lists the same all along and none at exit.
# The figures are printed at the end.
#
# Usage: scripts/soak.sh [SECONDS] [FIXED_START_VALUE]   (600 and 29 by default)
#
# The test command runs the same storm for 80 seconds.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-600}
inicio=${2:-29}

"$raiz/scripts/dependencias.sh"
source "$raiz/scripts/pantalla_virtual.sh"
pantalla_virtual

# Mesa's llvmpipe keeps the machine code it compiles for every new combination of drawing state,
# and a long storm keeps finding new ones (some 12 MB of the driver's memory in ten minutes),
# which would hide the program's own memory. softpipe draws the same without compiling anything;
# set GALLIUM_DRIVER=llvmpipe to soak on llvmpipe all the same.
export GALLIUM_DRIVER=${GALLIUM_DRIVER:-softpipe}
export DRAW_USE_LLVM=${DRAW_USE_LLVM:-0}

build=${IMPOSTORES_BUILD:-$raiz/build}
"$raiz/scripts/compila.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
IMPOSTORES_TORMENTA_S=$segundos IMPOSTORES_TORMENTA_INICIO=$inicio \
  "$build/tests/fiabilidad/prueba_tormenta"
