#!/usr/bin/env bash
# The load test of the test command: runs scripts/pruebas.sh whole while a number of busy
# processes share the cores (4 by default), as on a developer's machine that compiles while the
# tests run, or a CI machine running several jobs. Then reports which tests failed, how long the
# command took and the load average it ran under (before, the highest seen, after).
#
# The busy processes are Debian's stress-ng --cpu N, installed when missing; where it cannot be
# installed, or with IMPOSTORES_CARGA=bucles, N shell loops that spin instead. Both are stopped
# when the script ends, however it ends.
#
# Usage: scripts/carga.sh [N [COMMAND...]]
#   COMMAND, the test command by default, may be any other, for instance one lane of a configured
#   build: scripts/carga.sh 4 ctest --test-dir build -L clasico -j4
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
ocupados=${1:-4}
case $ocupados in
  '' | *[!0-9]*)
    echo "Usage: $0 [NUMBER_OF_BUSY_PROCESSES [COMMAND...]]" >&2
    exit 2
    ;;
esac
[ $# -gt 0 ] && shift
orden=("$@")
[ ${#orden[@]} -gt 0 ] || orden=("$raiz/scripts/pruebas.sh")

registro=$(mktemp -t impostores-carga-XXXXXX.log)
cargas=$(mktemp -t impostores-cargas-XXXXXX.txt)

# The busy processes and the load sampler, each stopped by its own id.
pids=()
Para_Carga() {
  local p
  for p in "${pids[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  for p in "${pids[@]}"; do
    wait "$p" 2>/dev/null || true
  done
  pids=()
}
trap Para_Carga EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

modo=${IMPOSTORES_CARGA:-stress-ng}
if [ "$modo" = stress-ng ] && ! "$raiz/scripts/dependencias.sh" stress-ng; then
  echo "stress-ng could not be installed: shell loops make the load instead."
  modo=bucles
fi

carga_antes=$(cut -d' ' -f1-3 /proc/loadavg)
if [ "$modo" = stress-ng ]; then
  stress-ng --cpu "$ocupados" --quiet &
  pids+=($!)
else
  for _ in $(seq "$ocupados"); do
    # A loop that never sleeps: one runnable process all the time.
    bash -c 'while :; do :; done' &
    pids+=($!)
  done
fi
# The 1-minute load average every 30 s, for the highest the run met.
(while :; do
  cut -d' ' -f1 /proc/loadavg >>"$cargas"
  sleep 30
done) &
pids+=($!)

echo "${orden[*]} with $ocupados busy processes ($modo) on $(nproc) cores; log: $registro"
inicio=$SECONDS
set +e
"${orden[@]}" 2>&1 | tee "$registro"
estado=${PIPESTATUS[0]}
set -e
duracion=$((SECONDS - inicio))
Para_Carga

maxima=$(sort -g "$cargas" | tail -n 1)
rm -f "$cargas"
echo
echo "== Load test: $ocupados busy processes ($modo) on $(nproc) cores"
echo "Time: $((duracion / 60)) min $((duracion % 60)) s"
echo "Load average: before $carga_antes; highest 1-minute figure seen ${maxima:-?}; after" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
# ctest lists the tests that failed after "The following tests FAILED:", one a line.
fallidas=$(awk '/^The following tests FAILED:/ { lista = 1; next }
                lista && /^[ \t]+[0-9]+ - / { sub(/^[ \t]+/, ""); print "  " $0; next }
                { lista = 0 }' "$registro")
if [ -n "$fallidas" ]; then
  printf 'Tests that failed:\n%s\n' "$fallidas"
elif [ "$estado" -ne 0 ]; then
  echo "The command failed (status $estado) before or outside the tests; see $registro"
else
  echo "Every test passed."
fi
exit "$estado"
