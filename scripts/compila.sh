#!/usr/bin/env bash
# Configures (once) and builds the project into the given build directory, incrementally.
# Usage: compila.sh BUILD_DIR [cmake options...]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$raiz" -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j"$(nproc)"
