# shellcheck shell=bash
# Sourced by the scripted tests that listen to the game, after game_driver.sh: a PulseAudio
# server of the test's own, with a null sink as its speaker, takes the real game's sound
# (miniaudio picks PulseAudio by itself), and parec records the sink's monitor. The recording
# is taken apart into the game's sound files by sound_match.py. Times are the recording's
# own clock, in seconds: `recorded` is "now".

SPEAKER_PYTHON=/usr/bin/python3 # Debian's, with numpy
SPEAKER_MATCH="$(dirname "${BASH_SOURCE[0]}")/sound_match.py"
SPEAKER_SOUNDS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/assets/sounds
RATE=22050 # the sound files' own rate; the sink runs at it, so nothing is resampled
SOUND_DIR=""
SOUND_SERVER=""
RECORDER=""
FILLER=""
RECORDING=""

# stop_speaker: the server, the recorder and the filler ended, the server's folder removed
stop_speaker() {
  local pid
  for pid in $RECORDER $FILLER $SOUND_SERVER; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  RECORDER="" FILLER="" SOUND_SERVER=""
  [ -z "$SOUND_DIR" ] || rm -rf "$SOUND_DIR"
}

# start_speaker: the server, private to this test (its own socket, runtime, state and
# configuration folders, no D-Bus), so tests beside it and the machine's own sound are not
# touched; exports PULSE_SERVER, so every game started afterwards plays to it. The recording,
# $SHOT_DIR/speaker.raw, runs from before the next game starts. Fails the test when the
# server does not start.
start_speaker() {
  SOUND_DIR=$(mktemp -d)
  mkdir -p "$SOUND_DIR"/{runtime,state,config,home}
  # Root is refused the user's server unless told otherwise; the warning it prints is expected.
  # The server and the game run ahead of other work (see speaker_launcher); not in real time,
  # though, where the kernel kills a server that keeps the processor too long on a loaded machine.
  nice -n -10 env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$SOUND_DIR/home" XDG_CONFIG_HOME="$SOUND_DIR/config" \
    PULSE_RUNTIME_PATH="$SOUND_DIR/runtime" PULSE_STATE_PATH="$SOUND_DIR/state" \
    pulseaudio -n --daemonize=no --realtime=no --high-priority=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
    --log-target=stderr --log-level=debug \
    -L "module-native-protocol-unix socket=$SOUND_DIR/native auth-anonymous=1" \
    -L "module-null-sink sink_name=speaker rate=$RATE channels=1" >"$SOUND_DIR/server.log" 2>&1 &
  SOUND_SERVER=$!
  export PULSE_SERVER=unix:$SOUND_DIR/native PULSE_RUNTIME_PATH=$SOUND_DIR/runtime
  wait_until 20 eval 'pactl info >/dev/null 2>&1' || fail "the sound server did not start: $(cat "$SOUND_DIR/server.log")"
  # An idle sink sends nothing to its monitor: a stream of zeros keeps it going, so that the
  # recording runs with the clock from before the game starts
  nice -n -10 pacat --playback --raw --format=s16le --rate=$RATE --channels=1 --stream-name=filler </dev/zero &
  FILLER=$!
  RECORDING=$SHOT_DIR/speaker.raw # kept with the screenshots
  nice -n -10 parec --device=speaker.monitor --format=s16le --rate=$RATE --channels=1 --latency-msec=50 >"$RECORDING" &
  RECORDER=$!
  wait_recorded 0.5 # the recording covers the game's whole start
}

# speaker_launcher BINARY: prints a launcher for start_game that runs BINARY ahead of other
# work. A sanitizer build on a loaded machine may not refill a short buffer in time, and the
# server drops what comes too late, cutting a sound apart: start the game with
# PULSE_LATENCY_MSEC=400 too, for a buffer of 400 ms.
speaker_launcher() {
  local launcher=$SHOT_DIR/game-ahead-$RANDOM
  printf '#!/bin/sh\nexec nice -n -10 %q\n' "$(realpath "$1")" >"$launcher"
  chmod +x "$launcher"
  echo "$launcher"
}

# on_speaker: the current game's stream plays on the speaker
on_speaker() { grep -qF "application.process.id = \"$GAME_PID\"" <<<"$(pactl list sink-inputs)"; }

# recorded: the seconds of sound recorded so far
recorded() { awk -v b="$(stat -c %s "$RECORDING")" -v r=$RATE 'BEGIN { printf "%.3f", b / 2 / r }'; }
# recorded_past SECONDS: the recording is longer than that
recorded_past() { awk -v a="$(recorded)" -v b="$1" 'BEGIN { exit !(a > b) }'; }
wait_recorded() { wait_until 30 recorded_past "$1" || fail "the recording stopped at $(recorded) s"; }
# later SECONDS DELTA
later() { awk -v a="$1" -v d="$2" 'BEGIN { printf "%.3f", a + d }'; }

# first_sound: sets FIRST to "ONSET PEAK_DB_BEFORE NAME MATCH GAIN" of the first sound heard
# (see sound_match.py); fails while nothing is heard yet
FIRST=""
first_sound() {
  FIRST=$("$SPEAKER_PYTHON" "$SPEAKER_MATCH" "$RECORDING" $RATE "$SPEAKER_SOUNDS" first-sound) && [ "$FIRST" != none ]
}

# heard_between NAME FROM TO GAIN: NAME starts between FROM and TO seconds, as loud as GAIN
# (every sound plays at full volume); waits until the recording holds the longest sound after
# TO. Sets HEARD to every part heard there.
# shellcheck disable=SC2034 # HEARD is read by the tests
HEARD=""
heard_between() {
  wait_recorded "$(later "$3" 0.6)"
  # shellcheck disable=SC2034
  HEARD=$("$SPEAKER_PYTHON" "$SPEAKER_MATCH" "$RECORDING" $RATE "$SPEAKER_SOUNDS" heard "$1" "$2" "$3" "$4")
}
