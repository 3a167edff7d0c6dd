#!/usr/bin/env bash
# Start-up faults: every asset file missing, empty or filled with garbage, the whole assets
# folder missing, and no audio device. Each time the game must start, keep drawing and end
# cleanly (status 0, no sanitizer finding) when its window is closed.
# Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/game_driver.sh"
RUN_SECONDS=${RUN_SECONDS:-7}   # 300 frames take 5 s at 60 frames per second

files=(test.rgs shaders/glsl330/base_lighting.vs shaders/glsl330/lighting.fs
  sounds/single-target-shoot.wav sounds/single-target-hit.wav sounds/splash-shoot.wav
  sounds/splash.wav sounds/enemy-dies.wav sounds/upgrade.wav sounds/click.wav
  sounds/game-over.wav sounds/tower-health-lost.wav)

garbage() { LC_ALL=C awk -v seed="$1" 'BEGIN { srand(seed); for (i = 0; i < 3000; i++) printf "%c", int(rand() * 256) }'; }

# run_case NAME SETUP-COMMAND...: the game in a fresh copy of the assets, altered by SETUP
run_case() {
  local name=$1; shift
  local dir="$SHOT_DIR/$name"
  mkdir -p "$dir" && cp -r assets "$dir/"
  (cd "$dir" && "$@") || fail "$name: could not prepare the case"
  start_game "$binary" "$dir" || fail "$name: the game did not start"
  sleep "$RUN_SECONDS"
  kill -0 "$GAME_PID" 2>/dev/null || fail "$name: the game ended by itself"
  local f r g b
  f=$(shot "$name")
  read -r r g b <<<"$(pixel "$f" 5 $(($(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[2]}') - 5)))"
  [ "$r$g$b" = "124218166" ] || fail "$name: the field is not drawn (corner $r $g $b)"
  close_game
  wait_game_exit 30 || fail "$name: exit status $? ($(tail -n 5 "$GAME_LOG"))"
  local report
  report=$(sanitizer_report)
  [ -z "$report" ] || fail "$name: $report"
  echo "ok   $name"
  rm -rf "$dir"
}

seed=1
for file in "${files[@]}"; do
  slug=$(basename "$file" | tr '.' '-')
  run_case "missing-$slug" rm -f "assets/$file"
  run_case "empty-$slug" truncate -s 0 "assets/$file"
  seed=$((seed + 1))
  run_case "garbage-$slug" sh -c "$(declare -f garbage); garbage $seed > 'assets/$file'"
done
run_case no-assets-folder rm -rf assets
# No audio device: point ALSA and PulseAudio at nothing
ALSA_CONFIG_PATH=/nonexistent PULSE_SERVER=unix:/nonexistent AUDIODEV=null \
  run_case no-audio-device true
echo "PASS: $(( ${#files[@]} * 3 + 2 )) start-up faults survived"
