#!/usr/bin/env bash
# The capture keys on the real game: F12 saves a screenshot only, Ctrl+F12 starts and stops a
# GIF recording only; both land in the working directory. Escape then ends the game cleanly:
# status 0 and no sanitizer finding in its log. Runs on a virtual display of its own (Xvfb)
# and needs xdotool. Argument: the game binary. Run from the project root.
set -euo pipefail
game=$(realpath "$1")
root=$(pwd)
source "$root/tests/scripts/game_driver.sh"
use_own_display 1920x1080

work=$(mktemp -d)
trap 'end_test; rm -rf "$work"' EXIT
ln -s "$root/assets" "$work/assets"
cd "$work"

# Hold keys down until the condition holds (or 60 s pass), as a player holds a key until
# something happens: a slow build may take longer than a short tap for one frame
hold_until() {
  local keys=$1
  shift
  xdotool keydown "$keys"
  local result=0
  wait_until 60 "$@" || result=1
  xdotool keyup "$keys"
  return $result
}

# A finished GIF ends with its trailer byte and no longer grows
gif_finished() {
  gif_ends "$1" || return 1
  local size
  size=$(stat -c %s "$1")
  sleep 1
  [ "$size" = "$(stat -c %s "$1")" ]
}

start_game "$game" "$work" || fail "the game did not start"
xdotool mousemove 400 400

# F12: one screenshot, no recording
hold_until F12 test -s screenshot000.png || fail "F12 saved no screenshot"
sleep 1
[ -z "$(ls screenrec*.gif 2>/dev/null)" ] || fail "F12 started a recording"

# Ctrl+F12 twice: one GIF with the recording mark shown meanwhile, no second screenshot
hold_until ctrl+F12 test -e screenrec000.gif || fail "Ctrl+F12 started no recording"
# The mark blinks in the lower left while the recording runs, and goes with it
recording_mark_shows 50 || fail "no recording mark while recording"
sleep 3
hold_until ctrl+F12 gif_finished screenrec000.gif || fail "second Ctrl+F12 did not finish the recording"
! recording_mark_shows 6 || fail "the recording mark stayed after the recording"
[ ! -e screenshot001.png ] || fail "Ctrl+F12 also saved a screenshot"
[ ! -e screenrec001.gif ] || fail "one Ctrl+F12 started two recordings"

# The GIF opens and has several frames at most 960 pixels wide
frames=$(identify -format '%w %h\n' screenrec000.gif) || fail "the GIF does not open"
count=$(echo "$frames" | wc -l)
width=$(echo "$frames" | head -n 1 | cut -d' ' -f1)
[ "$count" -ge 3 ] || fail "only $count GIF frames"
[ "$width" -le 960 ] && [ "$width" -ge 160 ] || fail "GIF width $width"

# Escape closes the game, which ends with status 0 and a clean log
hold_until Escape eval '! game_running' || fail "Escape did not close the game"
status=0
wait_game_exit 10 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape: $(tail -n 5 "$GAME_LOG")"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer finding in the game's log: $report"
echo "capture keys: screenshot and $count-frame GIF of width $width"
finish_test
