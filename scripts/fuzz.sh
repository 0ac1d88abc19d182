#!/usr/bin/env bash
# Runs each fuzz target for a bounded time: the surface code (arbitrary width, height, pitch and
# pixel size through the mirror copies and the preparation for upload) and arbitrary file bytes
# loaded as a texture picture. Builds them with clang's libFuzzer, AddressSanitizer and UBSan in
# build-fuzz/, installing clang and its libFuzzer runtime from Debian's packages if missing.
#
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (60 by default)
#
# Each target starts from the inputs kept in tests/fiabilidad/fuzz/<target>/ and its own growing
# corpus in build-fuzz/corpus/<target>/. An input that makes a target fail (a crash, a failed
# check, a sanitizer report, a time-out) is copied into tests/fiabilidad/fuzz/<target>/, where
# the test command replays it from then on; the script then ends with status 1.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-60}

"$raiz/scripts/dependencias.sh" clang libclang-rt-14-dev

build=${IMPOSTORES_BUILD_FUZZ:-$raiz/build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DIMPOSTORES_FUZZ=ON -DIMPOSTORES_TESTS=OFF -DIMPOSTORES_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target fuzz_superficie fuzz_archivo

hallados=0
for objetivo in superficie archivo; do
  guardadas="$raiz/tests/fiabilidad/fuzz/$objetivo"
  corpus="$build/corpus/$objetivo"
  artefactos="$build/hallazgos/$objetivo"
  # Whatever an earlier run found has been kept already.
  rm -rf "$artefactos"
  mkdir -p "$corpus" "$artefactos"
  echo "== fuzz_$objetivo for $segundos s"
  # Each case is small and quick; a picture that declares a huge size may still ask for a lot.
  # When SDL asks for more than can be had, the real allocator answers NULL and SDL fails the
  # load; AddressSanitizer is told to answer the same instead of ending the run.
  estado=0
  ASAN_OPTIONS=allocator_may_return_null=1 "$build/fuzz/fuzz_$objetivo" \
    -max_total_time="$segundos" -timeout=30 -rss_limit_mb=4096 -malloc_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$artefactos/" "$corpus" "$guardadas" \
    2>"$build/fuzz_$objetivo.log" || estado=$?
  grep -E "^(stat::number_of_executed_units|stat::new_units_added|Done|#[0-9]+ +DONE)" \
    "$build/fuzz_$objetivo.log" || true
  for f in "$artefactos"/*; do
    [ -e "$f" ] || continue
    cp "$f" "$guardadas/"
    echo "fuzz_$objetivo failed on an input, kept as $guardadas/$(basename "$f")"
    hallados=1
  done
  if [ "$estado" -ne 0 ] && [ "$hallados" -eq 0 ]; then
    echo "fuzz_$objetivo ended with status $estado; see $build/fuzz_$objetivo.log" >&2
    exit "$estado"
  fi
done
if [ "$hallados" -ne 0 ]; then
  echo "Replay them with the test command, fix what they show and commit them." >&2
  exit 1
fi
echo "No failing input found."
