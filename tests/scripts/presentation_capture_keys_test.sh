#!/usr/bin/env bash
# The capture keys on the real game: F12 saves a screenshot only, Ctrl+F12 starts and stops a
# GIF recording only; both land in the working directory. Escape then ends the game cleanly:
# status 0 and no sanitizer finding in its log. Runs on a virtual display of its own (Xvfb)
# and needs xdotool.
set -euo pipefail
game=$(realpath "$1")
root=$(pwd)
source "$root/scripts/xvfb.sh"
start_virtual_display 1920x1080

work=$(mktemp -d)
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
  stop_virtual_display
  echo "presentation_capture_keys_test: $SECONDS s"
}
trap finish EXIT
ln -s "$root/assets" "$work/assets"
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  ls -l >&2
  exit 1
}

# Wait up to $1 seconds for a command to succeed
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Hold keys down until the condition holds (or 60 s pass), as a player holds a key until
# something happens: a slow build may take longer than a short tap for one frame
hold_until() {
  local keys=$1
  shift
  xdotool keydown "$keys"
  local result=0
  wait_for 60 "$@" || result=1
  xdotool keyup "$keys"
  return $result
}

# A finished GIF ends with its trailer byte and no longer grows
gif_finished() {
  [ -s "$1" ] || return 1
  [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' ')" = 3b ] || return 1
  local size
  size=$(stat -c %s "$1")
  sleep 1
  [ "$size" = "$(stat -c %s "$1")" ]
}

start_game() {
  if [ -n "${KORVENDAL_TEST_PRELOAD:-}" ]; then
    # A sanitizer build: keep the driver libraries loaded so their leaks stay attributable
    LD_PRELOAD="$KORVENDAL_TEST_PRELOAD" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
      "$game" >game.log 2>&1 &
  else
    "$game" >game.log 2>&1 &
  fi
  pid=$!
  wait_for 60 xdotool search --name '^Korvendal$' >/dev/null
}
# A window that never shows is retried once, with what the first game logged kept for a look
if ! start_game; then
  echo "no game window after 60 s; the game's log ends:" >&2
  tail -n 15 game.log >&2
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  start_game || fail "no game window: $(tail -n 15 game.log)"
fi
window=$(xdotool search --name '^Korvendal$' | head -n 1)
xdotool windowactivate "$window" >/dev/null 2>&1 || true
xdotool mousemove 400 400

# F12: one screenshot, no recording
hold_until F12 test -s screenshot000.png || fail "F12 saved no screenshot"
sleep 1
[ -z "$(ls screenrec*.gif 2>/dev/null)" ] || fail "F12 started a recording"

# Ctrl+F12 twice: one GIF, no second screenshot
hold_until ctrl+F12 test -e screenrec000.gif || fail "Ctrl+F12 started no recording"
sleep 3
hold_until ctrl+F12 gif_finished screenrec000.gif || fail "second Ctrl+F12 did not finish the recording"
[ ! -e screenshot001.png ] || fail "Ctrl+F12 also saved a screenshot"
[ ! -e screenrec001.gif ] || fail "one Ctrl+F12 started two recordings"

# The GIF opens and has several frames at most 960 pixels wide
frames=$(identify -format '%w %h\n' screenrec000.gif) || fail "the GIF does not open"
count=$(echo "$frames" | wc -l)
width=$(echo "$frames" | head -n 1 | cut -d' ' -f1)
[ "$count" -ge 3 ] || fail "only $count GIF frames"
[ "$width" -le 960 ] && [ "$width" -ge 160 ] || fail "GIF width $width"

# Escape closes the game, which ends with status 0 and a clean log
hold_until Escape bash -c "! kill -0 $pid 2>/dev/null" || fail "Escape did not close the game"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after Escape: $(tail -n 5 game.log)"
! grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined)' game.log ||
  fail "sanitizer finding in the game's log"
echo "capture keys: screenshot and $count-frame GIF of width $width"
