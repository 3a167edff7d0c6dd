# Sourced by the project's scripts: start_virtual_display starts Xvfb on a free display
# number, exports DISPLAY and stops the server when the calling script exits.

start_virtual_display() { # [WIDTHxHEIGHT]
  local size=${1:-1920x1080} n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  KORVENDAL_XVFB_PID=$!
  trap 'kill "$KORVENDAL_XVFB_PID" 2>/dev/null || true' EXIT
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "could not start Xvfb on :$n" >&2
  return 1
}
