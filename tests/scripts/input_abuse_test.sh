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
# How long each press is held. A press shorter than a frame still reaches the game (the quick
# press test shows it), so the hold only paces the abuse: about a frame of the checked build
HOLD=${HOLD:-0.03}

work="$SHOT_DIR/work"
mkdir -p "$work" && cp -rL assets "$work/"   # F12 screenshots land here, not in the project
start_game "$binary" "$work" || fail "the game did not start"
start_view=$(shot start)

# One xdotool command list per batch of events; keys held down are released before Escape.
# A left button let go where the game-over screen has its Exit button is marked "EXIT": the
# game may end there, and only there.
exit_button=($((W / 2 - 200)) $((H / 4 + 250)) 230 40) # x y width height
LC_ALL=C awk -v n="$EVENTS" -v seed="$SEED" -v w="$W" -v h="$H" -v hold="$HOLD" \
  -v ex="${exit_button[0]}" -v ey="${exit_button[1]}" -v ew="${exit_button[2]}" -v eh="${exit_button[3]}" '
  function on_exit(x, y) { return x >= ex && x < ex + ew && y >= ey && y < ey + eh }
  BEGIN {
  srand(seed)
  split("w a s d q e r t space Return Tab F1 F5 F11 F12 ctrl+F12 1 2 3 Up Down Left Right", keys, " ")
  for (i = 0; i < n; i++) {
    x = int(rand() * w); y = int(rand() * h); kind = int(rand() * 10)
    if (kind < 5)       printf "%smousemove %d %d mousedown 1 sleep %s mouseup 1\n", on_exit(x, y) ? "EXIT " : "", x, y, hold
    else if (kind < 6)  { x2 = int(rand() * w); y2 = int(rand() * h)
                          printf "%smousemove %d %d mousedown 1 sleep %s mousemove %d %d sleep %s mouseup 1\n", on_exit(x2, y2) ? "EXIT " : "", x, y, hold, x2, y2, hold }
    else if (kind < 7)  printf "click %d\n", (rand() < 0.5) ? 4 : 5
    else if (kind < 8)  printf "mousemove %d %d\n", x, y
    else { k = keys[1 + int(rand() * length(keys))]; printf "keydown %s sleep %s keyup %s\n", k, hold, k }
    if (i % 50 == 49)   printf "sleep 0.02\n"
  }
}' >"$SHOT_DIR/events.txt"

# send COMMANDS...: one xdotool run; a failure while the game runs fails the test
send() {
  local out status=0
  [ "$#" -gt 0 ] || return 0
  # shellcheck disable=SC2068
  out=$(xdotool $@ 2>&1) || status=$?
  [ "$status" -eq 0 ] || ! game_running || fail "xdotool failed with status $status: $out"
}
# game_over_shows: the game-over screen is up, its message read whole
game_over_shows() {
  hud_gone || return 1
  over_score "$(game_over_text "$(shot game-over-look)")" >/dev/null
}

# An event that may hit Exit is sent only once the game-over screen has been seen just
# before it; the game may then end, through Exit, and nothing else may end it.
# After every batch a look at the screen: an open upgrades panel shows its first purchase
# button, an open priority panel its drop-down boxes, both in the buttons' colour
BUTTON=(47 69 80)
panels_seen=0
exits_sent=0
exits_held_back=0
ended_by_exit=0
last_view=$start_view
split -l 200 "$SHOT_DIR/events.txt" "$SHOT_DIR/batch-"
for batch in "$SHOT_DIR"/batch-*; do
  game_running || break
  pending=()
  while read -r line; do
    if [[ "$line" == EXIT* ]]; then
      send "${pending[@]}"
      pending=()
      game_running || break
      if game_over_shows; then
        send "${line#EXIT }"
        exits_sent=$((exits_sent + 1))
        if wait_until 10 eval '! game_running'; then
          ended_by_exit=1
          break
        fi
      else
        exits_held_back=$((exits_held_back + 1))
      fi
    else
      # shellcheck disable=SC2206
      pending+=($line)
    fi
  done <"$batch"
  [ "$ended_by_exit" -eq 1 ] || send "${pending[@]}"
  game_running || break
  f=$(shot "after-$(basename "$batch")")
  last_view=$f
  for point in "100 200" "$((W - 240)) 384" "$((W - 490)) 384"; do
    # shellcheck disable=SC2086 # the point's two words are its x and y
    colour_near "$(pixel "$f" $point)" "${BUTTON[@]}" 6 && panels_seen=$((panels_seen + 1))
  done
done
xdotool mousemove 5 5 mouseup 1 >/dev/null 2>&1 || true

if game_running; then
  f=$(shot after-abuse)
  text=$(hud_text "$f")
  over=$(game_over_text "$f")
  [[ "$text" == *"Money:"*"Score:"*"health:"*"Level:"* || "$over" == *"Game over"* ]] ||
    fail "status lines unreadable after the abuse: '$text' / '$over'"
  close_game
  wait_game_exit 30 || fail "exit status $? after Escape"
else
  wait_game_exit 1 || fail "the game died during the abuse with status $?"
  # Only Exit, pressed on the game-over screen, ends the game cleanly during the abuse
  [ "$ended_by_exit" -eq 1 ] || fail "the game ended during the abuse, not through Exit on the game-over screen"
  echo "the tower fell and Exit ended the game"
fi
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"

# The abuse reached the game: presses opened panels, and keys and wheel moved the view
# (the middle of the picture no longer matches the start-up view)
[ "$panels_seen" -gt 0 ] || fail "no press opened a panel"
changed=$(field_changes "$start_view" "$last_view" 3)
# Walking enemies and the game-over message change far fewer than 100000 of these pixels
[ "$changed" -gt 100000 ] 2>/dev/null || fail "the view did not move: $changed pixels changed"
echo "PASS: $EVENTS random input events survived; panels seen open $panels_seen times, $changed pixels of the view changed; $exits_sent presses on Exit sent, $exits_held_back held back before a game over"
finish_test
