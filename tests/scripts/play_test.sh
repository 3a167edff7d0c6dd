#!/usr/bin/env bash
# Plays the real game end to end as a person would: every panel, purchases, both target
# priorities, the camera, the fall of the tower, Restart, and Exit after the next fall.
# Judges only what the screen shows. Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$1
source "$(dirname "$0")/game_driver.sh"
echo "screenshots in $SHOT_DIR"

# Layout anchors on the virtual 1920 x 1080 monitor
W=$(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[1]}')
H=$(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[2]}')
hud() { ocr "$1" $((W - 255)) 40 250 135; }
# status_is SHOT MONEY SCORE HEALTH LEVEL: a MONEY of "+N" means N plus 20 for every point
# of score, since enemies keep dying while the player shops
status_is() {
  local text money score
  text=$(hud "$1")
  money=$(sed -nE 's/.*Money: ([0-9]+).*/\1/p' <<<"$text")
  score=$(sed -nE 's/.*Score: ([0-9]+).*/\1/p' <<<"$text")
  local want_money=$2 want_score=$3
  if [[ "$2" == +* ]]; then
    want_money=$(( ${2#+} + 20 * ${score:-0} ))
    want_score=${score:-x}
  fi
  # A health or level of "-" is not checked: the game goes on while the player shops
  [[ "$money" == "$want_money" && "$score" == "$want_score" ]] &&
    [[ "$4" == - || "$text" == *"health: $4 "* ]] && [[ "$5" == - || "$text" == *"Level: $5 "* ]] ||
    { echo "status lines read: $text"; return 1; }
}
game_over_text() { ocr "$1" $((W / 2 - 205)) $((H / 4 + 45)) 480 36 dark line; }

# The status column disappears when the game-over screen comes up: a cheap test of a
# small strip, so that polling does not take the game's processor time
hud_gone() {
  local dark
  dark=$(import -window root -crop "250x100+$((W - 255))+45" png:- 2>/dev/null |
    convert - -colorspace gray -threshold 25% -negate -format '%[fx:mean]' info:) || return 1
  awk -v d="$dark" 'BEGIN { exit !(d < 0.005) }'
}

wait_for_game_over() { # seconds
  local i f text
  for i in $(seq 1 $(($1 / 2))); do
    sleep 2
    kill -0 "$GAME_PID" 2>/dev/null || return 1
    hud_gone || continue
    sleep 0.5
    f=$(shot "game-over-$i")
    text=$(game_over_text "$f")
    [[ "$text" == *"Game over"*"score"* ]] && { echo "$text"; return 0; }
  done
  return 1
}

start_game "$binary" || fail "game did not start"
f=$(shot start)
status_is "$f" 100 0 20 10 || fail "new-game status lines"
read -r r g b <<<"$(pixel "$f" 5 $((H - 5)))"
[ "$r$g$b" = "124218166" ] || fail "background colour in the bottom left corner is $r $g $b"

# Upgrades panel: prices of a new game, then a damage purchase
press 215 100
f=$(shot upgrades)
text="$(button_text "$f" 80 180 270 40) / $(button_text "$f" 370 180 270 40)"
[[ "$text" == *"Damage cost"*/*"Unlock cost"* ]] || fail "upgrade buttons read: $text"
press 215 200
f=$(shot bought-damage)
status_is "$f" +90 0 - - || fail "money after buying damage for 10"
# Spend the rest: attack speed for 20, damage for 30, attack speed for 40
press 215 250
press 215 200
f=$(shot bought-three)
status_is "$f" +40 0 - - || fail "money after three purchases"
press 215 250
f=$(shot bought-four)
status_is "$f" +0 0 - - || fail "money after four purchases"
press 215 200   # damage now costs 50: nothing happens
f=$(shot too-poor)
status_is "$f" +0 0 - - || fail "a purchase without the money changed the status"

# Statistics panel shows what was bought
press 195 370
f=$(shot stats)
text=$(ocr "$f" 75 395 400 110)
# Two attack-speed purchases: 1 / (1.5 - 0.15 - 0.1305) attacks per second
[[ "$text" == *"Attack speed: 0.820"* ]] || fail "stats read: $text"

# Target priorities: open each drop-down and choose an item with a second press
press $((W - 135)) 320
press $((W - 135)) 400          # single-target list opens below its box
f=$(shot single-list-open)
press $((W - 135)) 484          # second item below the box
press $((W - 385)) 400          # splash list
press $((W - 385)) 526          # third item
f=$(shot priorities)
text="$(button_text "$f" $((W - 500)) 380 230 40) / $(button_text "$f" $((W - 250)) 380 230 40)"
[[ "$text" == *"owest"*/*"ighest"* ]] || fail "chosen priorities read: $text"

# Camera: W, A, S, D and the wheel all change the view of the field
before=$(shot camera-before)
for key in w a s d; do hold_key "$key" 0.4; done
xdotool mousemove $((W / 2)) $((H / 2)) click 4 click 4
sleep 1
after=$(shot camera-after)
diff=$(compare -metric AE -crop 900x500+500+400 "$before" "$after" null: 2>&1 || true)
[ "${diff%% *}" -gt 1000 ] 2>/dev/null || fail "the view did not move (changed pixels: $diff)"

# Close the panels again so the field is clear, then let the tower fall
press 215 100
press 195 370
press $((W - 135)) 320
text=$(wait_for_game_over 900) || fail "the tower did not fall"
echo "first game: $text"

# Restart: the status lines of a new game
press $((W / 2 - 85)) $((H / 4 + 170))
sleep 0.5
f=$(shot restarted)
status_is "$f" 100 0 20 10 || fail "status lines after Restart"

# Exit from the next game-over screen ends the program with status 0
text=$(wait_for_game_over 900) || fail "the tower did not fall in the second game"
echo "second game: $text"
press $((W / 2 - 85)) $((H / 4 + 270))
wait_game_exit 20
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"
echo "PASS: played two games to the end and left through Exit"
