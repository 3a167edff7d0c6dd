#!/usr/bin/env bash
# Plays the real game end to end as a person would: every panel, purchases, both target
# priorities, the camera, the fall of the tower and Restart. A second game, on a
# monitor of its own, runs alongside untouched until its tower falls and is left through Exit,
# so the test waits for one natural game over, not two in a row.
# Judges what the screen shows, and what the speaker plays (speaker.sh): every kind of sound the
# played game played, heard at the moment its log gives, and as many deaths and losses of
# health logged as the screen counted. Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$1
source "$(dirname "$0")/game_driver.sh"
source "$(dirname "$0")/speaker.sh"
echo "screenshots in $SHOT_DIR"

# Two games, each on its own 1280 x 720 display (a smaller frame keeps the game near its full
# speed on a busy machine): "exit" is started first and never touched until the end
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
# Only the played game plays to the speaker, started once the recording runs, with a long
# buffer but not run ahead of other work as the sound test's game is: the camera checks below
# stop the view by the driver's looks, which must keep up with the game. Its log names each
# sound it plays, and when.
start_speaker
PULSE_LATENCY_MSEC=400 KORVENDAL_LOG=debug launch play 1280x720
trap 'stop_speaker; end_test' EXIT
on_speaker || fail "the played game's stream is not on the speaker: $(pactl list sink-inputs)"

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
# tap_until_moved KEY WHICH LIMIT DIRECTION: taps KEY until the field's edge has moved past
# LIMIT pixels from where it started, going the way of DIRECTION (1 or -1), as a player nudges
# the view to where they want it, looking after each tap. A key held down while the screen is
# read runs on for as long as the look takes, which on a loaded machine carried the field out
# of the picture; and a fixed time would pan by an unknown amount.
tap_until_moved() {
  local end=$((SECONDS + 60)) c
  while [ "$SECONDS" -lt "$end" ]; do
    hold_key "$1" 0.1
    c=$(change "$edges0" "$(field_edges)" "$2")
    awk -v c="$c" -v l="$3" -v d="$4" 'BEGIN { exit !(c != "" && (d > 0 ? c >= l : c <= l)) }' && break
  done
}
# pan_and_back KEY BACK-KEY WHICH MIN: KEY moves the edge by MIN pixels or more (in MIN's
# direction), and BACK-KEY moves it back at least half as far, leaving the field near where
# it was. The camera eases on for a while after each tap, so the way back is tapped until a
# third of the way remains, and near means within three quarters of the way.
pan_and_back() {
  local there back way back_way left_over
  tap_until_moved "$1" "$3" "$4" "$4"
  there=$(settled_edges)
  [ -n "$there" ] || { echo "$1 took the field out of the picture"; return 1; }
  way=$(change "$edges0" "$there" "$3")
  tap_until_moved "$2" "$3" $((way / 3)) $((-way))
  back=$(settled_edges)
  [ -n "$back" ] || { echo "$2 took the field out of the picture"; return 1; }
  back_way=$(change "$there" "$back" "$3")
  left_over=$(change "$edges0" "$back" "$3")
  echo "$1 moved the field's $3 edge by $way px, $2 by $back_way px, leaving it $left_over px off"
  awk -v w="$way" -v b="$back_way" -v r="$left_over" -v m="$4" 'function abs(x) { return x < 0 ? -x : x }
    BEGIN { exit !(w * m > 0 && abs(w) >= abs(m) && b * m < 0 && abs(b) >= abs(w) / 2 && abs(r) <= abs(w) * 3 / 4) }'
}

switch_to play
read -r r g b <<<"$(screen_pixel 5 $((H - 5)))"
[ "$r$g$b" = "124218166" ] || fail "background colour in the bottom left corner is $r $g $b"

# The shared start / buy / price check: a new game's status lines and prices, a damage
# purchase for 10 and every price after it
shop_and_check play
# The unlock costs 190 now: a press without the money leaves money and prices alone
numbers=$(status_numbers "$LOOK") || fail "status lines read: $numbers"
read -r money score _ <<<"$numbers"
[ "$money" -lt 190 ] || fail "money $money at score $score already pays for the unlock: cannot try a purchase without it"
press_place splash_unlock
look_until 10 no-unlock status_is "+$((money - 20 * score))" - - - || fail "a purchase without the money changed the money: $READ"
prices_are 20 0 || fail "a purchase without the money changed the prices: $READ"

# Target priorities: open each drop-down and choose an item with a second press; the items
# open below the box, one box height and raygui's 2 pixels apart
item_y() { local p; read -r -a p <<<"$(place "$1")"; echo $((p[1] + ($2 + 1) * (p[3] + 2) + p[3] / 2)); }
press_place priority_toggle
look_until "$PRESS_PATIENCE" priority-panel places_read "Closest to tower / Closest to tower / Splash target tower / Single target tower" \
  splash_priority single_priority splash_priority_heading@245 single_priority_heading || fail "priority panel read: $READ"
press_place single_priority
press $((W - 135)) "$(item_y single_priority 1)"  # Highest health
press_place splash_priority
press $((W - 385)) "$(item_y splash_priority 2)"  # Lowest health
look_until "$PRESS_PATIENCE" priorities places_read "Lowest health / Highest health" splash_priority single_priority ||
  fail "chosen priorities read: $READ"

# Close the panels again so the field is clear
press_place upgrades_toggle
press_place priority_toggle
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

# Prices across a run of purchases of every kind, the splash weapon unlocked on the way (the
# single-target damage was bought above): each bought once the money is there, the money, every
# shown price and the statistics panel read in one look after each, so that a fall of the tower
# cannot come between a purchase and the check of what it did. The money comes mostly with the
# enemies that reach the tower, and a game may end before it has paid for all: the rest are
# bought in the restarted game below.
press_place upgrades_toggle
press_place stats_toggle
all=(splash_unlock extra_projectile splash_area single_speed splash_damage splash_speed)
if look_until "$PRESS_PATIENCE" stats-open stats_are single_damage; then
  STATS_OPEN=1
  buy_in_turn 20 0 "${all[@]}" || echo "the tower fell before ${TO_BUY[*]} could be paid for"
else
  hud_gone || fail "stats read: $READ"
  TO_BUY=("${all[@]}")
  echo "the tower fell before the statistics panel was read"
fi

text=$(wait_for_game_over 2400) || fail "the tower did not fall: $text"
echo "played game: $text"
# Each of the tower's 20 points of health went with an enemy that was removed and scored
score=$(over_score "$text")
[ "$score" -ge 20 ] || fail "the played game ended with a score below 20: $text"
# The sounds the game played up to its fall: a death for every point of score, the tower's
# loss of health for each of its first 19 points, the game over for the last
counts=$(cues_played | awk '$1 == "GameOver" && !over { over = $2 } !over || $2 == over { n[$1]++ }
  END { printf "%d %d %d", n["EnemyDies"], n["TowerHealthLost"], n["GameOver"] }')
read -r deaths losses overs <<<"$counts"
[ "$deaths" = "$score" ] && [ "$losses" = 19 ] && [ "$overs" -ge 1 ] ||
  fail "score $score, yet up to the fall the game played $deaths deaths, $losses losses of health and $overs game overs"
echo "up to the fall: $deaths deaths, $losses losses of health, $overs game over played"

# Restart: the status lines of a new game; the single-target priority is back to its start
# value while the splash priority keeps the player's choice (a new game is minutes from a fall)
restart_after_fall
press_place priority_toggle
look_until "$PRESS_PATIENCE" restarted-priorities places_read "Lowest health / Closest to tower" splash_priority single_priority ||
  fail "priorities after Restart read: $READ"
press_place priority_toggle

# The purchases the fallen game could not pay for, in the new one (the upgrades and statistics
# panels are still open), restarted again wherever its tower falls too
if [ "${#TO_BUY[@]}" -gt 0 ]; then
  STATS_OPEN=1
  purchase_run 10 0 "${TO_BUY[@]}"
fi

# Every kind of sound the played game played, heard at the speaker where its log puts it
heard=$(played_heard 3) || fail "not heard as played: $(grep -v '^heard' <<<"$heard")"
echo "$heard"

# Leave the played game the other way, with Escape
close_game
wait_game_exit 30
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"

# The untouched game has fallen meanwhile: its Exit ends the program with status 0
switch_to exit
text=$(wait_for_game_over 2400) || fail "the tower of the untouched game did not fall: $text"
echo "untouched game: $text"
# 20 of the score are the enemies that took the tower's health. The tower's own kills are few:
# one shot of damage 1 every 1.5 s takes 15 s to remove even a light enemy, and an untouched
# game lasts about four minutes (from 217 to 242 s in 40 seeded games, with 1 to 11 kills), so
# a score of 40 or more means removals counted twice.
score=$(over_score "$text")
[ "$score" -ge 20 ] && [ "$score" -lt 40 ] || fail "the untouched game ended with a score outside 20 to 39: $text"
press_place exit
wait_until 20 window_gone || fail "the window is still there after Exit"
wait_game_exit 20
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Exit"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"
echo "PASS: played a game to its fall and restarted it; left another through Exit"
finish_test
