#!/usr/bin/env bash
# The game heard at the speaker (speaker.sh: a sound server of this test's own, its speaker
# recorded). The recording is taken apart into the game's sound files (sound_match.py):
# nothing is heard before the tower's first shot, and that is the single-target shot sound,
# its hit follows; a press on the Upgrades button puts the click there by the time the panel
# shows; a purchase puts the upgrade sound there by the time its prices show. The moments that
# come later in a game (a death, the splash weapon, the tower losing health, the game over) are
# asked for where the replays of whole games say (tests/replay/games), and each cue plays its
# own file (sound_playback_test). Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/game_driver.sh"
source "$(dirname "$0")/speaker.sh"

use_own_display 1280x720 # a smaller frame leaves more of the processor to the sound
trap 'stop_speaker; end_test' EXIT
start_speaker
launched=$(recorded)
PULSE_LATENCY_MSEC=400 start_game "$(speaker_launcher "$binary")" || fail "the game did not start"
window_up=$(recorded)
logged "Backend:       miniaudio | PulseAudio" || fail "miniaudio did not pick PulseAudio: $(grep AUDIO "$GAME_LOG")"
on_speaker || fail "the game's stream is not on the speaker: $(pactl list sink-inputs)"

# Silence from before the game started until the tower's first shot: the first sound heard
# is the single-target shot
wait_until 60 first_sound || fail "nothing was heard in $(recorded) s of the game"
read -r onset before name fit gain <<<"$FIRST"
echo "first heard at $onset s (game started at $launched s, window up at $window_up s; loudest before: $before dB): $name, match $fit, gain $gain"
awk -v o="$onset" -v l="$launched" 'BEGIN { exit !(o > l) }' ||
  fail "a sound ($name) was heard at $onset s, before the game started at $launched s"
[ "$name" = single-target-shoot ] && awk -v f="$fit" 'BEGIN { exit !(f >= 0.9) }' ||
  fail "the first sound heard is $name (match $fit), not the single-target shot"

# The first shot's projectile lands on its enemy within a few seconds: the hit sound
heard_between single-target-hit "$onset" "$(later "$onset" 4)" "$gain" ||
  fail "no hit heard in the 4 s after the first shot ($onset s); heard: $HEARD"
echo "the first shot's hit heard; heard: $HEARD"

# A press on Upgrades: the click from the press until a second after the panel shows it (the
# frame that takes the press plays the click; a busy machine draws that frame late)
wait_recorded "$(later "$onset" 0.5)"
read -r x y <<<"$(place_centre upgrades_toggle)" || fail "no place upgrades_toggle"
xdotool mousemove "$x" "$y" && sleep 0.1 && xdotool mousedown 1 && sleep 0.2 || fail "xdotool failed"
xdotool mouseup 1 || fail "xdotool failed"
pressed=$(recorded)
look_until "$PRESS_PATIENCE" upgrades-open prices_are 10 0 || fail "the upgrades panel did not open: $READ"
shown=$(recorded)
heard_between click "$(later "$pressed" -0.1)" "$(later "$shown" 1)" "$gain" ||
  fail "no click between the press on Upgrades ($pressed s) and a second after the panel showed ($shown s); heard: $HEARD"
echo "Upgrades pressed at $pressed s, the panel shown at $shown s; heard: $HEARD"

# A damage purchase: the upgrade sound, from the press until a second after the money shows it
read -r x y <<<"$(place_centre single_damage)" || fail "no place single_damage"
xdotool mousemove "$x" "$y" && sleep 0.1 && xdotool mousedown 1 && sleep 0.2 || fail "xdotool failed"
xdotool mouseup 1 || fail "xdotool failed"
bought=$(recorded)
look_until "$PRESS_PATIENCE" bought prices_are 20 0 || fail "the purchase did not show: $READ"
shown=$(recorded)
heard_between upgrade "$(later "$bought" -0.1)" "$(later "$shown" 1)" "$gain" ||
  fail "no upgrade sound between the purchase ($bought s) and a second after it showed ($shown s); heard: $HEARD"
echo "damage bought at $bought s, shown at $shown s; heard: $HEARD"

close_game
status=0
wait_game_exit 30 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape: $(tail -n 5 "$GAME_LOG")"
# Which sound each moment's cue plays, through the sound bank, on this server
playback="$(dirname "$binary")/tests/sound_playback_test"
# (a sanitizer build keeps the audio libraries loaded, as the game does in start_game_once)
out=$(LD_PRELOAD=${KORVENDAL_TEST_PRELOAD:-} ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$playback" 2>&1) || fail "the cues do not play their moments' sounds: $(grep -vE '^ALSA' <<<"$out" | tail -n 25)"
echo "each of the nine moments' cues plays its own sound"
echo "PASS: silence, then the shot; the click at the press; the upgrade sound at the purchase; each cue its sound"
finish_test
