# shellcheck shell=bash
# Sourced by the quick-press tests (the Linux program, and the Windows one under wine), after
# the game driver: quick presses as a quick finger or a touchpad's tap makes them, press and
# release reaching the game between two of its frames (xdotool click and key, no hold).

# The stats toggle, its centre and its bounds, set by check_quick_presses
TOGGLE_X="" TOGGLE_Y="" TOGGLE_PART=""
toggle_part() { import -window root -crop "$TOGGLE_PART" +repage "$SHOT_DIR/$1.png" 2>/dev/null; }
same_picture() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
# toggle_shows STATE SECONDS: the toggle shows exactly STATE's picture within SECONDS
toggle_shows() {
  local end=$((SECONDS + $2))
  while :; do
    toggle_part now
    same_picture "$SHOT_DIR/now.png" "$SHOT_DIR/$1.png" && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# check_quick_presses FOLDER: with the game just started in FOLDER (its working folder, no
# screenshot in it yet), six quick clicks on "Show tower stats" work the toggle six times, each
# showing exactly the picture a held click leaves; a quick F12 tap saves screenshot000.png in
# FOLDER; a quick Escape tap ends the game with status 0. Fails the test otherwise.
check_quick_presses() {
  local folder=$1 state=closed i status=0
  read -r TOGGLE_X TOGGLE_Y <<<"$(place_centre stats_toggle)" && TOGGLE_PART=$(place_part stats_toggle) ||
    fail "no place stats_toggle"
  xdotool mousemove "$TOGGLE_X" "$TOGGLE_Y"
  sleep 0.5
  # The two pictures, each once a held click has settled, the pointer over the toggle
  toggle_part closed
  press "$TOGGLE_X" "$TOGGLE_Y" 0.2
  sleep 1
  toggle_part open
  ! same_picture "$SHOT_DIR/open.png" "$SHOT_DIR/closed.png" || fail "a held click on the stats toggle changed nothing"
  press "$TOGGLE_X" "$TOGGLE_Y" 0.2
  toggle_shows closed 5 || fail "a second held click did not close the stats panel"

  for i in 1 2 3 4 5 6; do
    [ "$state" = closed ] && state=open || state=closed
    xdotool click 1 || fail "xdotool could not click"
    toggle_shows "$state" 5 || fail "quick click $i of 6 did not leave the stats panel $state"
  done
  echo "six quick clicks worked the stats toggle six times"

  xdotool key F12 || fail "xdotool could not tap F12"
  wait_until 30 test -s "$folder/screenshot000.png" || fail "a quick F12 tap saved no screenshot"

  xdotool key Escape || fail "xdotool could not tap Escape"
  wait_game_exit 30 || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status after a quick Escape: $(tail -n 5 "$GAME_LOG")"
  echo "a quick F12 tap saved a screenshot; a quick Escape ended the game with status 0"
}
