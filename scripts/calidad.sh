#!/usr/bin/env bash
# Measures the impostors against the true trees and writes the report docs/calidad.md with its
# plots and pictures under docs/calidad/: installs what is missing, builds the laboratory, runs it
# on a virtual display when there is none, and writes the report from its figures. The raw
# figures stay in the build directory (build/calidad/). Every view is also drawn at 4 or 8 times
# the resolution for the supersampled measures, and the orbit at four distances, and the forest
# of 100,000 trees is drawn against its true trees along its path (some 10 to 20 minutes of it,
# `laboratorio DIR --bosque` alone): an hour or more;
# with --rapido (every fourth azimuth, no field of 2304 trees) about half an hour on a machine
# busy with other builds, for a look that is not the report's.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${IMPOSTORES_BUILD:-$raiz/build}

# The load before the run is read before the build: the build is this script's own work, and
# the 1-minute average still carries it for a minute or two after it ends, which would count
# against the run as other work.
carga_antes=$(cat /proc/loadavg)

# Only the report needs these two: the plots and the script that writes the report.
"$raiz/scripts/dependencias.sh" gnuplot-nox python3
"$raiz/scripts/compila.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target laboratorio

# The program's own choice of renderer threads is measured, not one left in the environment.
unset LP_NUM_THREADS
source "$raiz/scripts/pantalla_virtual.sh"
pantalla_virtual

salida="$build/calidad"
rm -rf "$salida"
mkdir -p "$salida"
printf '%s\n' "$carga_antes" >"$salida/carga_antes.txt"
# The 1-minute load every 30 s while the laboratory runs, for the highest the run met; the first
# reading a minute in, once the build's share of the average has mostly gone. The sampler ends
# by itself once this script has ended, however it ended, so it needs no trap of its own (which
# would replace the virtual display's).
script=$$
(
  n=0
  sleep 60
  while kill -0 "$script" 2>/dev/null; do
    n=$((n + 1))
    cat /proc/loadavg >"$salida/$(printf 'carga_durante_%04d.txt' "$n")"
    sleep 30
  done
) &
muestreo=$!
(cd "$build/run" && ./laboratorio "$salida" "$@")
kill "$muestreo" 2>/dev/null || true
wait "$muestreo" 2>/dev/null || true
cat /proc/loadavg >"$salida/carga_despues.txt"
python3 "$raiz/scripts/informe_calidad.py" "$salida" "$raiz/docs"
echo "Report: $raiz/docs/calidad.md"
