#!/usr/bin/env bash
# Runs one test program on a virtual display of its own: Xvfb started for it, DISPLAY set, the
# server stopped when the program ends, the program's exit status passed on.
# Tests drive windows through the X server's pointer and keyboard focus, so two test programs on
# one display would steal them from each other; with a display each, ctest -j runs them side by
# side, and a real desktop's pointer and focus are left alone.
# Usage: pantalla_propia.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/../scripts/pantalla_virtual.sh"
pantalla_virtual_propia
# In the background, so that a stop from outside reaches the script at once, not after the
# program has ended; the script then stops the program and its display.
"$@" &
programa=$!
trap 'kill "$programa" 2>/dev/null; exit 143' TERM
wait "$programa"
