#!/usr/bin/env bash
# The game heard at the speaker. A PulseAudio server of this test's own, with a null sink as
# its speaker, takes the real game's sound (miniaudio picks PulseAudio by itself), and parec
# records the sink's monitor. The recording is taken apart into the game's sound files
# (sound_match.py): nothing is heard before the tower's first shot, and that is the
# single-target shot sound, its hit follows; a press on the Upgrades button puts the click there at that
# moment; a purchase puts the upgrade sound there. Argument: the game binary. Run from the
# project root.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/game_driver.sh"
python=/usr/bin/python3 # Debian's, with numpy
match="$(dirname "$0")/sound_match.py"
sounds=$(pwd)/assets/sounds
RATE=22050 # the sound files' own rate; the sink runs at it, so nothing is resampled

#----------------------------------------------------------------------------------
# The sound server: private to this test (its own socket, runtime, state and configuration
# folders, no D-Bus), so tests beside it and the machine's own sound are not touched
#----------------------------------------------------------------------------------
SOUND_DIR=$(mktemp -d)
SOUND_SERVER=""
RECORDER=""
FILLER=""
stop_sound() {
  local pid
  for pid in $RECORDER $FILLER $SOUND_SERVER; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$SOUND_DIR"
}
trap 'stop_sound; end_test' EXIT
mkdir -p "$SOUND_DIR"/{runtime,state,config,home}
# Root is refused the user's server unless told otherwise; the warning it prints is expected.
# The server and the game run ahead of other work (see below); not in real time, though, where
# the kernel kills a server that keeps the processor too long on a loaded machine.
nice -n -10 env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$SOUND_DIR/home" XDG_CONFIG_HOME="$SOUND_DIR/config" \
  PULSE_RUNTIME_PATH="$SOUND_DIR/runtime" PULSE_STATE_PATH="$SOUND_DIR/state" \
  pulseaudio -n --daemonize=no --realtime=no --high-priority=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
  -L "module-native-protocol-unix socket=$SOUND_DIR/native auth-anonymous=1" \
  -L "module-null-sink sink_name=speaker rate=$RATE channels=1" >"$SOUND_DIR/server.log" 2>&1 &
SOUND_SERVER=$!
export PULSE_SERVER=unix:$SOUND_DIR/native PULSE_RUNTIME_PATH=$SOUND_DIR/runtime
wait_until 20 eval 'pactl info >/dev/null 2>&1' || fail "the sound server did not start: $(cat "$SOUND_DIR/server.log")"

# An idle sink sends nothing to its monitor: a stream of zeros keeps it going, so that the
# recording runs with the clock from before the game starts
pacat --playback --raw --format=s16le --rate=$RATE --channels=1 </dev/zero &
FILLER=$!
recording=$SHOT_DIR/speaker.raw # kept with the screenshots
parec --device=speaker.monitor --format=s16le --rate=$RATE --channels=1 --latency-msec=50 >"$recording" &
RECORDER=$!
# recorded: the seconds of sound recorded so far
recorded() { awk -v b="$(stat -c %s "$recording")" -v r=$RATE 'BEGIN { printf "%.3f", b / 2 / r }'; }
# recorded_past SECONDS: the recording is longer than that
recorded_past() { awk -v a="$(recorded)" -v b="$1" 'BEGIN { exit !(a > b) }'; }
wait_recorded() { wait_until 30 recorded_past "$1" || fail "the recording stopped at $(recorded) s"; }
# later SECONDS DELTA
later() { awk -v a="$1" -v d="$2" 'BEGIN { printf "%.3f", a + d }'; }

#----------------------------------------------------------------------------------
# The game
#----------------------------------------------------------------------------------
use_own_display 1280x720 # a smaller frame leaves more of the processor to the sound
trap 'stop_sound; end_test' EXIT
wait_recorded 0.5 # the recording covers the game's whole start
# A sanitizer build on a loaded machine may not refill a short buffer in time, and the server
# drops what comes too late, cutting a sound apart: the game's stream gets a 400 ms buffer, and
# the game and the server run ahead of other work
printf '#!/bin/sh\nexec nice -n -10 %q\n' "$binary" >"$SHOT_DIR/game"
chmod +x "$SHOT_DIR/game"
export PULSE_LATENCY_MSEC=400
launched=$(recorded)
start_game "$SHOT_DIR/game" || fail "the game did not start"
unset PULSE_LATENCY_MSEC
window_up=$(recorded)
logged "Backend:       miniaudio | PulseAudio" || fail "miniaudio did not pick PulseAudio: $(grep AUDIO "$GAME_LOG")"
grep -qF "application.process.id = \"$GAME_PID\"" <<<"$(pactl list sink-inputs)" ||
  fail "the game's stream is not on the speaker: $(pactl list sink-inputs)"

# Silence from before the game started until the tower's first shot: the first sound heard
# is the single-target shot
first_sound() { first=$("$python" "$match" "$recording" $RATE "$sounds" first-sound) && [ "$first" != none ]; }
wait_until 60 first_sound || fail "nothing was heard in $(recorded) s of the game"
read -r onset before name fit gain <<<"$first"
echo "first heard at $onset s (game started at $launched s, window up at $window_up s; loudest before: $before dB): $name, match $fit, gain $gain"
awk -v o="$onset" -v l="$launched" 'BEGIN { exit !(o > l) }' ||
  fail "a sound ($name) was heard at $onset s, before the game started at $launched s"
[ "$name" = single-target-shoot ] && awk -v f="$fit" 'BEGIN { exit !(f >= 0.9) }' ||
  fail "the first sound heard is $name (match $fit), not the single-target shot"

# heard_in NAME FROM: NAME is heard within a second after FROM (a frame or two, and the buffer;
# the recording's own clock may run a little behind), as loud as the first shot
heard_in() {
  local last
  last=$(later "$2" 1)
  wait_recorded "$(later "$last" 0.6)" # and the longest sound after it
  heard=$("$python" "$match" "$recording" $RATE "$sounds" heard "$1" "$(later "$2" -0.1)" "$last" "$gain")
}

# The first shot's projectile lands on its enemy within a few seconds: the hit sound
wait_recorded "$(later "$onset" 5)"
heard=$("$python" "$match" "$recording" $RATE "$sounds" heard single-target-hit "$onset" "$(later "$onset" 4)" "$gain") ||
  fail "no hit heard in the 4 s after the first shot ($onset s); heard: $heard"
echo "the first shot's hit heard; heard: $heard"

# A press on Upgrades: the click at that moment
wait_recorded "$(later "$onset" 0.5)"
xdotool mousemove 215 100 && sleep 0.1 && xdotool mousedown 1 && sleep 0.2 || fail "xdotool failed"
xdotool mouseup 1 || fail "xdotool failed"
pressed=$(recorded)
heard_in click "$pressed" || fail "no click at the press on Upgrades ($pressed s); heard: $heard"
echo "Upgrades pressed at $pressed s; heard: $heard"

# A damage purchase: the upgrade sound
sleep 1
xdotool mousemove 215 200 && sleep 0.1 && xdotool mousedown 1 && sleep 0.2 || fail "xdotool failed"
xdotool mouseup 1 || fail "xdotool failed"
bought=$(recorded)
heard_in upgrade "$bought" || fail "no upgrade sound at the purchase ($bought s); heard: $heard"
echo "damage bought at $bought s; heard: $heard"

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
