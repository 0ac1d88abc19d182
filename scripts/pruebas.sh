#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, and runs the suite on a virtual display when
# there is none; then builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the suite once more.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)

"$raiz/scripts/dependencias.sh"
source "$raiz/scripts/pantalla_virtual.sh"
pantalla_virtual

build=${IMPOSTORES_BUILD:-$raiz/build}
"$raiz/scripts/compila.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$build" && ctest --output-on-failure --timeout 600)

build_san=${IMPOSTORES_BUILD_SAN:-$raiz/build-san}
"$raiz/scripts/compila.sh" "$build_san" -DCMAKE_BUILD_TYPE=Debug -DIMPOSTORES_SANITIZE=ON \
  -DIMPOSTORES_BENCH=OFF
# The OpenGL driver and X libraries keep allocations for the life of the process; the project's
# own leaks are looked for with valgrind instead.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$build_san" && ctest --output-on-failure --timeout 900)
