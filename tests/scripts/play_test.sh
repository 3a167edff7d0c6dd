#!/usr/bin/env bash
# Plays the real game end to end as a person would: every panel, purchases, both target
# priorities, the camera, the fall of the tower and Restart. A second game, on a smaller
# monitor of its own, runs alongside untouched until its tower falls and is left through Exit,
# so the test waits for one natural game over, not two in a row.
# Judges only what the screen shows. Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$1
source "$(dirname "$0")/game_driver.sh"
echo "screenshots in $SHOT_DIR"

# Two games, each on its own display: "exit" is started first and never touched until the end
declare -A game_pid game_log game_display game_w game_h
switch_to() { # NAME: the game the driver's commands act on
  export DISPLAY=${game_display[$1]}
  GAME_PID=${game_pid[$1]} GAME_LOG=${game_log[$1]} W=${game_w[$1]} H=${game_h[$1]}
}
launch() { # NAME SIZE
  use_own_display "$2"
  start_game "$binary" || fail "the $1 game did not start"
  game_pid[$1]=$GAME_PID game_log[$1]=$GAME_LOG game_display[$1]=$DISPLAY game_w[$1]=$W game_h[$1]=$H
}
launch exit 1280x720
launch play 1920x1080

# reads PATTERN X Y W H [OPTIONS]: the text in a region of the newest look matches PATTERN
reads() {
  local pattern=$1
  shift
  READ=$(ocr "$LOOK" "$@")
  # shellcheck disable=SC2053
  [[ "$READ" == $pattern ]]
}
# field_edges: "left top right" of the field in the picture: where a row across the lower
# part of the screen and the column down its middle first meet the field. Neither holds
# anything of the interface while the panels are closed, and only a run of 16 pixels off
# the background counts, so a passing projectile does not.
field_edges() {
  local y=$((H * 6 / 10))
  {
    import -window root -crop "${W}x1+0+$y" +repage -depth 8 txt:- 2>/dev/null
    echo "column"
    import -window root -crop "1x$H+$((W / 2))+0" +repage -depth 8 txt:- 2>/dev/null
  } | awk -v r="${BACKGROUND[0]}" -v g="${BACKGROUND[1]}" -v b="${BACKGROUND[2]}" '
    function off(s,   c) { split(s, c, ","); return (c[1] - r) ^ 2 + (c[2] - g) ^ 2 + (c[3] - b) ^ 2 > 200 }
    $0 == "column" { part = 2; run = 0; next }
    /^[0-9]/ {
      split($1, xy, "[,:]"); at = part == 2 ? xy[2] : xy[1]
      colour = $2; gsub(/[()]/, "", colour)
      if (off(colour)) { run++ } else { if (part != 2 && run >= 16 && left != "") right = at - 1; run = 0 }
      if (run == 16) { if (part == 2 && top == "") top = at - 15; if (part != 2 && left == "") left = at - 15 }
    }
    END { if (left != "" && top != "") print left, top, (right == "" ? -1 : right) }'
}
# settled_edges: the field's edges once the camera has come to rest: three equal looks in
# a row, over a second, since a loaded machine may draw no new frame between two looks
settled_edges() {
  local previous="" edges same=0
  for _ in $(seq 1 50); do
    sleep 0.5
    edges=$(field_edges)
    if [ -n "$edges" ] && [ "$edges" = "$previous" ]; then
      same=$((same + 1))
      [ "$same" -ge 2 ] && { echo "$edges"; return 0; }
    else
      same=0
    fi
    previous=$edges
  done
  echo "$edges"
}
# change EDGES-BEFORE EDGES-AFTER WHICH: how far the left edge ("left"), the top edge ("top")
# or the width ("width") of the field moved from one look to the other
change() {
  awk -v a="$1" -v b="$2" -v which="$3" 'BEGIN { split(a, p, " "); split(b, q, " ")
    if (which == "left") print q[1] - p[1]; else if (which == "top") print q[2] - p[2]
    else print (q[3] - q[1]) - (p[3] - p[1]) }'
}
# hold_until_moved KEY WHICH LIMIT DIRECTION [taps]: holds KEY down until the field's edge
# has moved past LIMIT pixels from where it started, going the way of DIRECTION (1 or -1),
# as a player holds a key until the view is where they want it; with "taps", in short taps,
# looking after each, so the view does not run far past the mark while the screen is read.
# A loaded machine draws fewer frames, so a fixed time would pan by an unknown amount.
hold_until_moved() {
  local end=$((SECONDS + 30)) c taps=${5:-}
  [ -n "$taps" ] || xdotool keydown "$1"
  while [ "$SECONDS" -lt "$end" ]; do
    [ -z "$taps" ] || hold_key "$1" 0.1
    c=$(change "$edges0" "$(field_edges)" "$2")
    awk -v c="$c" -v l="$3" -v d="$4" 'BEGIN { exit !(c != "" && (d > 0 ? c >= l : c <= l)) }' && break
  done
  [ -n "$taps" ] || xdotool keyup "$1"
}
# pan_and_back KEY BACK-KEY WHICH MIN: KEY moves the edge by MIN pixels or more (in MIN's
# direction), and BACK-KEY moves it back at least half as far, leaving the field near where
# it was. The camera eases on for a while after a key is let go, so the way back is tapped
# until a third of the way remains, and near means within three quarters of the way.
pan_and_back() {
  local there back way back_way left_over
  hold_until_moved "$1" "$3" "$4" "$4"
  there=$(settled_edges)
  way=$(change "$edges0" "$there" "$3")
  hold_until_moved "$2" "$3" $((way / 3)) $((-way)) taps
  back=$(settled_edges)
  back_way=$(change "$there" "$back" "$3")
  left_over=$(change "$edges0" "$back" "$3")
  echo "$1 moved the field's $3 edge by $way px, $2 by $back_way px, leaving it $left_over px off"
  awk -v w="$way" -v b="$back_way" -v r="$left_over" -v m="$4" 'function abs(x) { return x < 0 ? -x : x }
    BEGIN { exit !(w * m > 0 && abs(w) >= abs(m) && b * m < 0 && abs(b) >= abs(w) / 2 && abs(r) <= abs(w) * 3 / 4) }'
}

switch_to play
look_until 10 start status_is 100 0 20 10 || fail "new-game status lines read: $READ"
read -r r g b <<<"$(pixel "$LOOK" 5 $((H - 5)))"
[ "$r$g$b" = "124218166" ] || fail "background colour in the bottom left corner is $r $g $b"

# Upgrades panel: prices of a new game, then a damage purchase, which raises the prices of
# damage and attack speed by 10 (the unlock's three digits are more than tesseract reads
# reliably in the buttons' pixel font: its words only)
press 215 100
look_until 10 upgrades labels_read '*Damage cost: 10 / *Unlock cost:*' 80 370 180 270 ||
  fail "upgrade buttons read: $READ"
label_read '*Attack speed cost: 10' 80 230 270 || fail "attack speed button read: $READ"
press 215 200
look_until 10 bought-damage status_is +90 - - - || fail "money after buying damage for 10: $READ"
look_until 10 new-prices label_read '*Damage cost: 20' 80 180 270 || fail "damage button after a purchase read: $READ"
label_read '*Attack speed cost: 20' 80 230 270 || fail "attack speed button after a purchase read: $READ"
# Spend the rest: attack speed for 20, damage for 30, attack speed for 40
press 215 250
press 215 200
look_until 10 bought-three status_is +40 - - - || fail "money after three purchases: $READ"
press 215 250
look_until 10 bought-four status_is +0 - - - || fail "money after four purchases: $READ"
look_until 10 price-after-four label_read '*Damage cost: 50' 80 180 270 || fail "damage button after four purchases read: $READ"
press 215 200   # damage now costs 50: nothing happens

# Statistics panel shows what was bought; once it shows, the press before it has been seen
# too, and it must have left the money alone
press 195 370
# Two attack-speed purchases: 1 / (1.5 - 0.15 - 0.1305) attacks per second
look_until 10 stats reads '*Attack speed: 0.820*' 75 395 400 110 || fail "stats read: $READ"
status_is +0 - - - || fail "a purchase without the money changed the status: $READ"

# Target priorities: open each drop-down and choose an item with a second press
press $((W - 135)) 320
look_until 10 priority-panel labels_read '*losest*/*losest*' $((W - 500)) $((W - 250)) 380 230 ||
  fail "priority boxes read: $READ"
press $((W - 135)) 400          # single-target list opens below its box
press $((W - 135)) 484          # second item below the box
press $((W - 385)) 400          # splash list
press $((W - 385)) 526          # third item
look_until 10 priorities labels_read '*owest*/*ighest*' $((W - 500)) $((W - 250)) 380 230 ||
  fail "chosen priorities read: $READ"

# Close the panels again so the field is clear
press 215 100
press 195 370
press $((W - 135)) 320
# Camera: the view must follow each key and the wheel, and come back with the opposite one.
# Seen from the start-up camera +x is to the left of the screen and +z up: A moves the camera
# toward +x, so the field slides right; W slides it down; the wheel lowers the camera, so the
# field grows. Each key is held until the field has moved well clear of where it stood.
edges0=$(settled_edges)
[ -n "$edges0" ] || fail "the field is not in the picture"
pan_and_back a d left 80 || fail "A and D did not pan the view: $edges0"
pan_and_back w s top 60 || fail "W and S did not pan the view: $edges0"
xdotool mousemove $((W / 2)) $((H / 2)) click 4
edges=$(settled_edges)
way=$(change "$edges0" "$edges" width)
[ "$way" -ge 40 ] || fail "the wheel did not lower the camera: $edges0 -> $edges"
sleep 0.1
xdotool click 5
edges=$(settled_edges)
way=$(change "$edges0" "$edges" width)
[ "$way" -ge -3 ] && [ "$way" -le 3 ] || fail "the wheel did not raise the camera again: $edges0 -> $edges"
echo "camera: field at $edges0 followed A, D, W, S and the wheel"

text=$(wait_for_game_over 900) || fail "the tower did not fall"
echo "played game: $text"
# Each of the tower's 20 points of health went with an enemy that was removed and scored
[ "$(over_score "$text")" -ge 20 ] || fail "the played game ended with a score below 20: $text"

# Restart: the status lines of a new game; the single-target priority is back to its start
# value while the splash priority keeps the player's choice
press $((W / 2 - 85)) $((H / 4 + 170))
look_until 10 restarted status_is 100 0 20 10 || fail "status lines after Restart: $READ"
press $((W - 135)) 320
look_until 10 restarted-priorities labels_read '*owest*/*losest*' $((W - 500)) $((W - 250)) 380 230 ||
  fail "priorities after Restart read: $READ"

# Leave the played game the other way, with Escape
close_game
wait_game_exit 30
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"

# The untouched game has fallen meanwhile: its Exit ends the program with status 0
switch_to exit
text=$(wait_for_game_over 900) || fail "the tower of the untouched game did not fall"
echo "untouched game: $text"
# 20 of the score are the enemies that took the tower's health. The tower's own kills are few:
# one shot of damage 1 every 1.5 s takes 15 s to remove even a light enemy, and an untouched
# game lasts about four minutes (from 217 to 242 s in 40 seeded games, with 1 to 11 kills), so
# a score of 40 or more means removals counted twice.
score=$(over_score "$text")
[ "$score" -ge 20 ] && [ "$score" -lt 40 ] || fail "the untouched game ended with a score outside 20 to 39: $text"
press $((W / 2 - 85)) $((H / 4 + 270))
wait_until 20 window_gone || fail "the window is still there after Exit"
wait_game_exit 20
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Exit"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"
echo "PASS: played a game to its fall and restarted it; left another through Exit"
finish_test
