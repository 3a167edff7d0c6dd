#!/usr/bin/env bash
# Input abuse: thousands of random clicks, drags, wheel turns and key presses over the whole
# window of the real game, then Escape. No crash, no sanitizer finding, status readable.
# Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/game_driver.sh"
EVENTS=${EVENTS:-3000}
SEED=${SEED:-20261215}

W=$(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[1]}')
H=$(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[2]}')
work="$SHOT_DIR/work"
mkdir -p "$work" && cp -r assets "$work/"   # F12 screenshots land here, not in the project
start_game "$binary" "$work" || fail "the game did not start"

# One xdotool command list per batch of events; keys held down are released before Escape
LC_ALL=C awk -v n="$EVENTS" -v seed="$SEED" -v w="$W" -v h="$H" 'BEGIN {
  srand(seed)
  split("w a s d q e r t space Return Tab F1 F5 F11 F12 ctrl+F12 1 2 3 Up Down Left Right", keys, " ")
  for (i = 0; i < n; i++) {
    x = int(rand() * w); y = int(rand() * h); kind = int(rand() * 10)
    if (kind < 4)       printf "mousemove %d %d click 1\n", x, y
    else if (kind < 5)  printf "mousemove %d %d mousedown 1 sleep 0.03 mouseup 1\n", x, y
    else if (kind < 6)  printf "mousemove %d %d mousedown 1 mousemove %d %d sleep 0.02 mouseup 1\n", x, y, int(rand() * w), int(rand() * h)
    else if (kind < 7)  printf "click %d\n", (rand() < 0.5) ? 4 : 5
    else if (kind < 8)  printf "mousemove %d %d\n", x, y
    else                printf "key %s\n", keys[1 + int(rand() * length(keys))]
    if (i % 50 == 49)   printf "sleep 0.02\n"
  }
}' >"$SHOT_DIR/events.txt"

split -l 200 "$SHOT_DIR/events.txt" "$SHOT_DIR/batch-"
for batch in "$SHOT_DIR"/batch-*; do
  kill -0 "$GAME_PID" 2>/dev/null || break
  # shellcheck disable=SC2046
  xdotool $(tr '\n' ' ' <"$batch") >/dev/null 2>&1
done
xdotool mouseup 1 >/dev/null 2>&1
sleep 1

if kill -0 "$GAME_PID" 2>/dev/null; then
  f=$(shot after-abuse)
  text=$(ocr "$f" $((W - 255)) 40 250 135)
  over=$(ocr "$f" $((W / 2 - 205)) $((H / 4 + 45)) 480 36 dark line)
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
echo "PASS: $EVENTS random input events survived"
