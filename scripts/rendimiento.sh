#!/usr/bin/env bash
# Measures the demonstration and writes the report docs/rendimiento.md with its plot
# docs/rendimiento.png: installs what is missing, builds the benchmarks (RelWithDebInfo), runs
# them all on a virtual display when there is none, and writes the report from their figures
# and the machine's details. The raw figures stay in the build directory (build/rendimiento/).
# The pacing run alone takes one whole mode cycle, about 40 s; the whole run some minutes.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${IMPOSTORES_BUILD:-$raiz/build}

# Only the report needs these two: the plot and the script that writes the report.
"$raiz/scripts/dependencias.sh" gnuplot-nox python3
"$raiz/scripts/compila.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A build directory configured without the benchmarks gets them now.
cmake -S "$raiz" -B "$build" -DIMPOSTORES_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_frame bench_seleccion bench_inicio bench_ritmo

source "$raiz/scripts/pantalla_virtual.sh"
pantalla_virtual

salida="$build/rendimiento"
mkdir -p "$salida"
cat /proc/loadavg >"$salida/carga_antes.txt"

echo "Start-up ..."
"$build/bench/bench_inicio" --benchmark_out="$salida/inicio.json" --benchmark_out_format=json
echo "One frame, part by part ..."
"$build/bench/bench_frame" --benchmark_out="$salida/frame.json" --benchmark_out_format=json
echo "Picking against the number of trees ..."
"$build/bench/bench_seleccion" --benchmark_out="$salida/seleccion.json" \
  --benchmark_out_format=json
echo "Pacing of the real loop over one mode cycle (about 40 s) ..."
"$build/bench/bench_ritmo" >"$salida/ritmo.json"
cat "$salida/ritmo.json"

# The same program before it kept its freed memory (see Retiene_Memoria_Libre), in this run.
echo "Before keeping freed memory: frames, overlay and pacing ..."
IMPOSTORES_SIN_RETENER=1 "$build/bench/bench_frame" \
  --benchmark_filter='BM_Frame_Completo|BM_Frame_Sin_Lecturas|BM_Superposicion' \
  --benchmark_out="$salida/frame_antes.json" --benchmark_out_format=json
IMPOSTORES_SIN_RETENER=1 "$build/bench/bench_ritmo" >"$salida/ritmo_antes.json"
cat "$salida/ritmo_antes.json"

cat /proc/loadavg >"$salida/carga_despues.txt"
python3 "$raiz/scripts/informe_rendimiento.py" "$salida" "$raiz/docs"
echo "Report: $raiz/docs/rendimiento.md"
