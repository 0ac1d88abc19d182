#!/usr/bin/env bash
# Sourced by the other scripts: when there is no display, starts a virtual one (Xvfb, 24-bit,
# with Mesa's software renderer behind GLX), exports DISPLAY and stops it when the script exits.
# pantalla_virtual_propia starts one even when there is a display, for a run that must have the
# pointer, the keyboard focus and the windows of a display to itself (each test program).

pantalla_virtual() {
  [ -n "${DISPLAY:-}" ] && return 0
  pantalla_virtual_propia
}

pantalla_virtual_propia() {
  local fifo numero
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  # -displayfd picks a free display number, so several runs can share the machine. -noreset:
  # every test program is a new client, and a server that resets when the last one leaves
  # refuses the next one that connects during the reset.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  PANTALLA_VIRTUAL_PID=$!
  # Xvfb writes its number once it accepts clients, and the read ends at once if it dies first;
  # the limit is for a server that hangs, so a loaded machine never reaches it.
  read -r -t 300 numero <"$fifo" || true
  rm -f "$fifo"
  if [ -z "${numero:-}" ]; then
    echo "The virtual display (Xvfb) did not start." >&2
    return 1
  fi
  export DISPLAY=":$numero"
  trap 'kill "$PANTALLA_VIRTUAL_PID" 2>/dev/null || true' EXIT
  # A run stopped from outside (ctest's time limit) stops its display too.
  trap 'exit 143' TERM
  trap 'exit 130' INT
}
