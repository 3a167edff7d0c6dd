#!/usr/bin/env bash
# Input abuse: thousands of random presses, drags, wheel turns and key presses over the whole
# window of the real game, then Escape. No crash, no sanitizer finding, status readable, and
# the abuse must have reached the game: panels opened by the presses, the view moved by the
# keys and the wheel. Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/game_driver.sh"
use_own_display 1920x1080
EVENTS=${EVENTS:-3000}
SEED=${SEED:-20261215}
HOLD=${HOLD:-0.1}  # raylib samples buttons and keys once a frame: a press outlasts a frame

work="$SHOT_DIR/work"
mkdir -p "$work" && cp -rL assets "$work/"   # F12 screenshots land here, not in the project
start_game "$binary" "$work" || fail "the game did not start"
start_view=$(shot start)

# One xdotool command list per batch of events; keys held down are released before Escape
LC_ALL=C awk -v n="$EVENTS" -v seed="$SEED" -v w="$W" -v h="$H" -v hold="$HOLD" 'BEGIN {
  srand(seed)
  split("w a s d q e r t space Return Tab F1 F5 F11 F12 ctrl+F12 1 2 3 Up Down Left Right", keys, " ")
  for (i = 0; i < n; i++) {
    x = int(rand() * w); y = int(rand() * h); kind = int(rand() * 10)
    if (kind < 5)       printf "mousemove %d %d mousedown 1 sleep %s mouseup 1\n", x, y, hold
    else if (kind < 6)  printf "mousemove %d %d mousedown 1 sleep %s mousemove %d %d sleep %s mouseup 1\n", x, y, hold, int(rand() * w), int(rand() * h), hold
    else if (kind < 7)  printf "click %d\n", (rand() < 0.5) ? 4 : 5
    else if (kind < 8)  printf "mousemove %d %d\n", x, y
    else { k = keys[1 + int(rand() * length(keys))]; printf "keydown %s sleep %s keyup %s\n", k, hold, k }
    if (i % 50 == 49)   printf "sleep 0.02\n"
  }
}' >"$SHOT_DIR/events.txt"

# After every batch a look at the screen: an open upgrades panel shows its first purchase
# button, an open priority panel its drop-down boxes, both in the buttons' colour
BUTTON=(47 69 80)
panels_seen=0
last_view=$start_view
split -l 200 "$SHOT_DIR/events.txt" "$SHOT_DIR/batch-"
for batch in "$SHOT_DIR"/batch-*; do
  game_running || break
  # shellcheck disable=SC2046
  xdotool $(tr '\n' ' ' <"$batch") >/dev/null 2>&1
  f=$(shot "after-$(basename "$batch")")
  last_view=$f
  for point in "100 200" "$((W - 240)) 384" "$((W - 490)) 384"; do
    colour_near "$(pixel "$f" $point)" "${BUTTON[@]}" 6 && panels_seen=$((panels_seen + 1))
  done
done
xdotool mouseup 1 >/dev/null 2>&1

if game_running; then
  f=$(shot after-abuse)
  text=$(hud_text "$f")
  over=$(game_over_text "$f")
  [[ "$text" == *"Money:"*"Score:"*"health:"*"Level:"* || "$over" == *"Game over"* ]] ||
    fail "status lines unreadable after the abuse: '$text' / '$over'"
  close_game
  wait_game_exit 30 || fail "exit status $? after Escape"
else
  # The game-over Exit button may have been hit: that is a clean end too
  wait_game_exit 1 || fail "the game died during the abuse with status $?"
fi
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"

# The abuse reached the game: presses opened panels, and keys and wheel moved the view
# (the middle of the picture no longer matches the start-up view)
[ "$panels_seen" -gt 0 ] || fail "no press opened a panel"
convert "$start_view" -crop 900x800+510+200 +repage "$SHOT_DIR/start-middle.png"
changed=$(convert "$last_view" -crop 900x800+510+200 +repage miff:- |
  compare -metric AE -fuzz 3% miff:- "$SHOT_DIR/start-middle.png" null: 2>&1)
# Walking enemies and the game-over message change far fewer than 100000 of these pixels
[ "${changed%% *}" -gt 100000 ] 2>/dev/null || fail "the view did not move: $changed pixels changed"
echo "PASS: $EVENTS random input events survived; panels seen open $panels_seen times, $changed pixels of the view changed"
finish_test
