#!/usr/bin/env bash
# Runs every test, in three lanes: the normal build against the classic SDL 1.2 library it is
# built with; the same build against sdl12-compat (the SDL 1.2 API over SDL 2, which current
# distributions ship as their SDL 1.2), fetched from Debian's packages into the build tree; and a
# build with AddressSanitizer and UndefinedBehaviorSanitizer. Installs what is missing first.
# Every test program runs on a virtual display of its own, so ctest runs several side by side,
# and a desktop's display, when there is one, is left alone. Most of a test's time is spent
# waiting on frames and on the programs it starts, so the first two lanes run while the
# sanitizer build compiles: on two cores the whole command takes about as long as one lane did
# when the tests ran one after the other.
#
# With --rapido, the quick lane for everyday work: the normal build alone, and the classic lane
# without the long programs (the tests labelled larga: memcheck, the input storm, the consumer's
# install, the bad-data shards, the hostile surroundings), in a few minutes on two cores. The
# plain command, which the continuous integration runs, keeps every lane and every test.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)

# The whole suite, or --rapido; anything else is refused before any work.
rapido=false
if [ $# -eq 1 ] && [ "$1" = --rapido ]; then
  rapido=true
elif [ $# -gt 0 ]; then
  echo "Uso: $0 [--rapido]" >&2
  exit 2
fi

# Test programs at a time: most of them sleep through frame periods and program start-ups.
paralelas=$(($(nproc) * 2))

# Prints, from ctest's log in the build directory, every case a test program skipped, after the
# test's name, with the reason it gave.
Casos_Omitidos() {
  awk '/^[0-9]+\/[0-9]+ Testing: / { prueba = $3 }
       /^\[  SKIPPED \] .*\([0-9]+ ms\)$/ { printf "  %s: %s (%s)\n", prueba, $4, anterior }
       { anterior = $0 }' "$1/Testing/Temporary/LastTest.log"
}

# Prints, from ctest's log in the build directory, the test programs that took longest, with
# their times: where a lane's time goes.
Pruebas_Mas_Largas() {
  awk '/^[0-9]+\/[0-9]+ Testing: / { prueba = $3 }
       /^Test time = / { printf "  %7.1f s  %s\n", $4, prueba }' \
    "$1/Testing/Temporary/LastTest.log" | sort -rn | head -n 10
}

# Runs ctest in the build directory with the given options, then lists the skipped cases and
# the longest test programs.
Ejecuta_Pruebas() {
  local dir=$1
  shift
  local estado=0
  (cd "$dir" && ctest --output-on-failure -j"$paralelas" "$@") || estado=$?
  local omitidos
  omitidos=$(Casos_Omitidos "$dir")
  [ -z "$omitidos" ] || printf 'Cases skipped, with their reasons:\n%s\n' "$omitidos"
  printf 'Longest test programs (load average now: %s):\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
  Pruebas_Mas_Largas "$dir"
  return $estado
}

# ctest's time limit for one test program, the last guard against a hang: every wait inside the
# tests has a limit of its own that only a hang reaches, and a test program that passes in some
# minutes on a quiet machine must still pass when other work makes it several times slower
# (memcheck, the longest, takes a few minutes alone).
limite=2400

"$raiz/scripts/dependencias.sh"

build=${IMPOSTORES_BUILD:-$raiz/build}
"$raiz/scripts/compila.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if $rapido; then
  inicio=$SECONDS
  estado=0
  Ejecuta_Pruebas "$build" --timeout "$limite" -L clasico -LE larga || estado=$?
  echo "Quick lane (classic SDL 1.2, no long programs): $((SECONDS - inicio)) s"
  exit $estado
fi

compat=$("$raiz/scripts/sdl12_compat.sh" "$build/sdl12-compat")
cmake -S "$raiz" -B "$build" -DIMPOSTORES_SDL12_COMPAT="$compat" >/dev/null

# The normal build's two lanes, in the background while the sanitizer build compiles; their
# report is printed when they end.
registro="$build/pruebas.log"
inicio=$SECONDS
{
  e=0
  Ejecuta_Pruebas "$build" --timeout "$limite" || e=$?
  echo "Classic SDL 1.2 and sdl12-compat lanes: $((SECONDS - inicio)) s"
  exit $e
} >"$registro" 2>&1 &
carriles=$!

build_san=${IMPOSTORES_BUILD_SAN:-$raiz/build-san}
"$raiz/scripts/compila.sh" "$build_san" -DCMAKE_BUILD_TYPE=Debug -DIMPOSTORES_SANITIZE=ON \
  -DIMPOSTORES_BENCH=OFF

estado=0
wait "$carriles" || estado=$?
cat "$registro"
[ $estado -eq 0 ] || exit $estado

# The OpenGL driver and X libraries keep allocations for the life of the process; the project's
# own leaks are looked for with valgrind instead.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
inicio=$SECONDS
Ejecuta_Pruebas "$build_san" --timeout "$limite"
echo "Sanitizer lane: $((SECONDS - inicio)) s"
