#!/usr/bin/env bash
# Measures the demonstration and writes the report docs/rendimiento.md with its plot
# docs/rendimiento.png: installs what is missing, builds the benchmarks (RelWithDebInfo), runs
# them all on a virtual display when there is none, and writes the report from their figures
# and the machine's details. The raw figures stay in the build directory (build/rendimiento/).
# Each pacing run takes one whole mode cycle, about 40 s; the whole run about eight minutes. The
# pacing is measured under both SDL 1.2 implementations, the classic library and sdl12-compat.
# The frames are measured in three rounds and the start-up in several, the report taking the
# least of each; the load average is read before, between the steps and after, and the report
# judges no wall-clock target when the machine was busy (scripts/carga_maquina.py).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${IMPOSTORES_BUILD:-$raiz/build}

# The load before the run is read before the build: the build is this script's own work, and
# the 1-minute average still carries it for a minute or two after it ends.
carga_antes=$(cat /proc/loadavg)

# Only the report needs these two: the plot and the script that writes the report.
"$raiz/scripts/dependencias.sh" gnuplot-nox python3
"$raiz/scripts/compila.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A build directory configured without the benchmarks gets them now.
cmake -S "$raiz" -B "$build" -DIMPOSTORES_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target bench_frame bench_seleccion bench_inicio bench_ritmo

# The program's own choice of renderer threads is measured, not one left in the environment.
unset LP_NUM_THREADS
source "$raiz/scripts/pantalla_virtual.sh"
pantalla_virtual

salida="$build/rendimiento"
rm -rf "$salida"
mkdir -p "$salida"
printf '%s\n' "$carga_antes" >"$salida/carga_antes.txt"
# Reads the load average between two steps, in the order of the steps.
lecturas=0
Lee_Carga() {
  lecturas=$((lecturas + 1))
  cat /proc/loadavg >"$salida/carga_durante_$(printf %02d "$lecturas").txt"
}

echo "Start-up ..."
"$build/bench/bench_inicio" --benchmark_out="$salida/inicio.json" --benchmark_out_format=json
echo "One frame, part by part ..."
"$build/bench/bench_frame" --benchmark_repetitions=3 --benchmark_out="$salida/frame.json" \
  --benchmark_out_format=json
Lee_Carga
echo "Picking against the number of trees ..."
"$build/bench/bench_seleccion" --benchmark_out="$salida/seleccion.json" \
  --benchmark_out_format=json
Lee_Carga
echo "Pacing of the real loop over one mode cycle (about 40 s) ..."
# The launch time lets the pacing run count the start-up from before the program is loaded.
IMPOSTORES_LANZAMIENTO_NS=$(date +%s%N) "$build/bench/bench_ritmo" >"$salida/ritmo.json"
cat "$salida/ritmo.json"
Lee_Carga
# The start-up again, in rounds of a few frames: the report takes the least.
echo "Start-up, in rounds ..."
for ronda in 1 2 3 4; do
  IMPOSTORES_LANZAMIENTO_NS=$(date +%s%N) "$build/bench/bench_ritmo" 3 \
    >"$salida/ritmo_arranque_$ronda.json"
done
Lee_Carga
# The same loop on sdl12-compat, the SDL 1.2 that current distributions ship, right after the
# classic library's run so that both meet the same load.
echo "Pacing of the real loop on sdl12-compat (about 40 s) ..."
compat=$("$raiz/scripts/sdl12_compat.sh" "$build/sdl12-compat")
LD_LIBRARY_PATH="$compat${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
  IMPOSTORES_LANZAMIENTO_NS=$(date +%s%N) "$build/bench/bench_ritmo" >"$salida/ritmo_compat.json"
cat "$salida/ritmo_compat.json"
Lee_Carga

# A machine's first run: Mesa keeps the shaders it compiles in a cache on disk, which the runs
# above found filled; without it every shader is compiled during the first frame.
echo "Start-up without Mesa's shader cache ..."
MESA_SHADER_CACHE_DISABLE=true IMPOSTORES_LANZAMIENTO_NS=$(date +%s%N) \
  "$build/bench/bench_ritmo" 3 >"$salida/ritmo_sin_cache.json"
Lee_Carga

# Each change for speed undone in turn, in this run: the renderer rasterising in threads of its
# own, one per core, as by default (see Rasteriza_En_Este_Hilo) ...
echo "Before rasterising in the drawing thread: frames, overlay and pacing ..."
filtro='BM_Frame_Completo|BM_Frame_Sin_Lecturas|BM_Superposicion'
LP_NUM_THREADS=$(nproc) "$build/bench/bench_frame" --benchmark_filter="$filtro" \
  --benchmark_out="$salida/frame_hilos.json" --benchmark_out_format=json
LP_NUM_THREADS=$(nproc) IMPOSTORES_LANZAMIENTO_NS=$(date +%s%N) "$build/bench/bench_ritmo" \
  >"$salida/ritmo_hilos.json"
cat "$salida/ritmo_hilos.json"
Lee_Carga

# ... and freed memory handed back to the system (see Retiene_Memoria_Libre).
echo "Before keeping freed memory: frames, overlay and pacing ..."
IMPOSTORES_SIN_RETENER=1 "$build/bench/bench_frame" --benchmark_filter="$filtro" \
  --benchmark_out="$salida/frame_antes.json" --benchmark_out_format=json
IMPOSTORES_SIN_RETENER=1 IMPOSTORES_LANZAMIENTO_NS=$(date +%s%N) "$build/bench/bench_ritmo" \
  >"$salida/ritmo_antes.json"
cat "$salida/ritmo_antes.json"

cat /proc/loadavg >"$salida/carga_despues.txt"
python3 "$raiz/scripts/informe_rendimiento.py" "$salida" "$raiz/docs"
echo "Report: $raiz/docs/rendimiento.md"
