#!/usr/bin/env bash
# Configures (once) and builds the project into the given build directory, incrementally.
# Usage: compila.sh BUILD_DIR [cmake options...]
# With IMPOSTORES_OBJETIVOS set (target names separated by blanks), builds those targets and what
# they need instead of everything.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$raiz" -B "$dir" "$@" >/dev/null
fi
objetivos=()
for o in ${IMPOSTORES_OBJETIVOS:-}; do
  objetivos+=(--target "$o")
done
cmake --build "$dir" -j"$(nproc)" "${objetivos[@]}"
