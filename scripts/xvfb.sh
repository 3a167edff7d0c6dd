# shellcheck shell=bash
# Sourced by the project's scripts: start_virtual_display starts an Xvfb server on a display
# number of its own, exports DISPLAY and stops the server when the calling script exits.
# Several scripts may start displays at the same moment: Xvfb itself picks the free number
# (-displayfd), so two of them never end up sharing one server.
# -noreset: an X server otherwise resets when its last client leaves, and refuses connections
# while it does, so the next game started on it would find no display.

KORVENDAL_XVFB_PIDS=()

start_virtual_display() { # [WIDTHxHEIGHT [XVFB-OPTIONS...]]
  local size=${1:-1920x1080} number_file n=""
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "${@:2}" 3>"$number_file" >/dev/null 2>&1 &
  local pid=$!
  KORVENDAL_XVFB_PIDS+=("$pid")
  trap stop_virtual_display EXIT
  for _ in $(seq 1 100); do
    n=$(head -n 1 "$number_file")
    [ -n "$n" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  [ -n "$n" ] || { echo "could not start Xvfb" >&2; return 1; }
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb on :$n does not answer" >&2
  return 1
}

# Stops every server started above; it is the EXIT trap, so a script that sets a trap of its
# own calls it from there
stop_virtual_display() {
  local pid
  for pid in "${KORVENDAL_XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  KORVENDAL_XVFB_PIDS=()
}
