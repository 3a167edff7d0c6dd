#!/usr/bin/env bash
# The capture keys on the real game: F12 saves a screenshot only, of what the window shows
# (the interface's texts read exactly, its buttons pixel for pixel); Ctrl+F12 starts and stops
# a GIF recording only, which plays at the speed it was recorded; both land in the working
# directory. Escape then ends the game cleanly:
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
# The upgrades and statistics panels open, so the screenshot has all kinds of the game's text
press_place upgrades_toggle
press_place stats_toggle
xdotool mousemove 400 400
look_until "$PRESS_PATIENCE" panels places_read "Single target tower / Damage: 1" stats_single stats_single_damage ||
  fail "the statistics panel did not open: $READ"

# F12: one screenshot, no recording. It holds what the window shows: the interface's texts
# read the same from the screenshot as from the screen just before or just after it (an enemy
# removed meanwhile changes money and score), and the purchase buttons are the same pixels.
texts=(money score health level single_heading@285 splash_heading single_damage single_speed extra_projectile
  splash_unlock stats_toggle upgrades_toggle stats_single stats_single_damage stats_single_speed stats_projectiles)
before=$(read_places "$(shot window-before)" "${texts[@]}" 2>&1) || fail "the window's texts before F12: $before"
hold_until F12 test -s screenshot000.png || fail "F12 saved no screenshot"
after_shot=$(shot window-after)
after=$(read_places "$after_shot" "${texts[@]}" 2>&1) || fail "the window's texts after F12: $after"
sleep 1
[ -z "$(ls screenrec*.gif 2>/dev/null)" ] || fail "F12 started a recording"
[ "$(identify -format '%w %h' screenshot000.png)" = "$W $H" ] || fail "the screenshot is not a whole ${W}x$H picture"
in_shot=$(read_places screenshot000.png "${texts[@]}" 2>&1) || fail "the screenshot's texts: $in_shot"
[ "$in_shot" = "$before" ] || [ "$in_shot" = "$after" ] ||
  fail "the screenshot shows other texts than the window: $(diff <(echo "$in_shot") <(echo "$after") | tr '\n' ' ')"
for name in single_damage single_speed extra_projectile splash_unlock upgrades_toggle stats_toggle; do
  read -r -a p <<<"$(place "$name")"
  crop="${p[2]}x${p[3]}+${p[0]}+${p[1]}"
  convert screenshot000.png -crop "$crop" +repage "$SHOT_DIR/shot-$name.png"
  convert "$after_shot" -crop "$crop" +repage "$SHOT_DIR/window-$name.png"
  differ=$(compare -metric AE "$SHOT_DIR/shot-$name.png" "$SHOT_DIR/window-$name.png" null: 2>&1) || true
  [ "${differ%% *}" = 0 ] || fail "the screenshot's $name button differs from the window's in $differ pixels"
done
echo "the screenshot shows what the window shows: $(wc -l <<<"$in_shot") texts read alike, the buttons' pixels the same"

# Ctrl+F12 twice: one GIF with the recording mark shown meanwhile, no second screenshot. The
# keys go down at the times taken, so the recording lasts from one to the other, give or take
# a frame at each end.
started=$(date +%s.%N)
hold_until ctrl+F12 test -e screenrec000.gif || fail "Ctrl+F12 started no recording"
# The mark blinks in the lower left while the recording runs, and goes with it
recording_mark_shows 50 || fail "no recording mark while recording"
sleep 4
stopped=$(date +%s.%N)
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
# It plays at the speed it was recorded: its frames' delays add up to the time it ran, to
# within a tenth of a second and two of its frames (the key seen a game frame or so late at
# each end, on a loaded machine a long one), every delay at least the 2 centiseconds a viewer
# shows
delays=$(identify -format '%T\n' screenrec000.gif) || fail "the GIF's delays cannot be read"
verdict=$(awk -v from="$started" -v to="$stopped" '
  { total += $1; if ($1 < 2) short++ }
  END { ran = to - from; played = total / 100
        printf "%d frames play %.2f s of a recording that ran %.2f s", NR, played, ran
        d = played - ran; if (d < 0) d = -d
        exit !(short == 0 && d <= 0.1 + 2 * played / NR) }' <<<"$delays") || fail "the GIF plays at another speed: $verdict"
echo "$verdict"

# Escape closes the game, which ends with status 0 and a clean log
hold_until Escape eval '! game_running' || fail "Escape did not close the game"
status=0
wait_game_exit 10 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape: $(tail -n 5 "$GAME_LOG")"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer finding in the game's log: $report"
echo "capture keys: screenshot and $count-frame GIF of width $width"
finish_test
