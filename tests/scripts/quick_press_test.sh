#!/usr/bin/env bash
# Quick presses on the real game, as a quick finger or a touchpad's tap makes them: a click
# whose press and release reach the game between two of its frames (xdotool click, no hold).
#   Six quick clicks on "Show tower stats" open and close the panel six times, each showing
#   exactly the picture that a held click gives.
#   A quick F12 tap saves a screenshot; a quick Escape tap ends the game with status 0.
# Runs on a virtual display of its own (Xvfb) and needs xdotool. Argument: the game binary
# (or a command that starts it). Run from the project root.
set -euo pipefail
game=$(realpath "$1")
root=$(pwd)
source "$root/tests/scripts/game_driver.sh"
use_own_display 1920x1080

work=$(mktemp -d)
trap 'end_test; rm -rf "$work"' EXIT
ln -s "$root/assets" "$work/assets"
cd "$work"

# The stats toggle, and the part of the screen its label and its panel's first line take
TOGGLE_X=195 TOGGLE_Y=370
STATS_PART=240x90+75+345
stats_part() { import -window root -crop "$STATS_PART" +repage "$SHOT_DIR/$1.png" 2>/dev/null; }
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
# shows STATE SECONDS: the stats part shows exactly STATE's picture within SECONDS
shows() {
  local end=$((SECONDS + $2))
  while :; do
    stats_part now
    same_picture "$SHOT_DIR/now.png" "$SHOT_DIR/$1.png" && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

start_game "$game" "$work" || fail "the game did not start"
xdotool mousemove "$TOGGLE_X" "$TOGGLE_Y"
sleep 0.5

# The two pictures, each taken once a held click has settled: the toggle under the pointer
# with the panel closed, and with it open
stats_part closed
press "$TOGGLE_X" "$TOGGLE_Y" 0.2
sleep 1
stats_part open
same_picture "$SHOT_DIR/open.png" "$SHOT_DIR/closed.png" && fail "a held click on the stats toggle changed nothing"
press "$TOGGLE_X" "$TOGGLE_Y" 0.2
shows closed 5 || fail "a second held click did not close the stats panel"

# Six quick clicks: each one works the toggle
state=closed
for i in 1 2 3 4 5 6; do
  [ "$state" = closed ] && state=open || state=closed
  xdotool click 1 || fail "xdotool could not click"
  shows "$state" 5 || fail "quick click $i of 6 did not leave the stats panel $state"
done
echo "six quick clicks worked the stats toggle six times"

# A quick F12 tap: one screenshot in the working folder
xdotool key F12 || fail "xdotool could not tap F12"
wait_until 10 test -s screenshot000.png || fail "a quick F12 tap saved no screenshot"

# A quick Escape tap ends the game cleanly
xdotool key Escape || fail "xdotool could not tap Escape"
status=0
wait_game_exit 10 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after a quick Escape: $(tail -n 5 "$GAME_LOG")"
finish_test
