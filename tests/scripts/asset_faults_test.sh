#!/usr/bin/env bash
# Start-up faults: every asset file missing, empty or filled with garbage, the whole assets
# folder missing, and no audio device. Each time the game must start, keep drawing and end
# cleanly (status 0, no sanitizer finding) when its window is closed.
# Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/game_driver.sh"
use_own_display 1280x720 # 38 starts: a smaller frame keeps each one quick on a busy machine
FIELD_PART=600x540+340+130 # the field of the start-up view on this screen

files=(test.rgs shaders/glsl330/base_lighting.vs shaders/glsl330/lighting.fs
  sounds/single-target-shoot.wav sounds/single-target-hit.wav sounds/splash-shoot.wav
  sounds/splash.wav sounds/enemy-dies.wav sounds/upgrade.wav sounds/click.wav
  sounds/game-over.wav sounds/tower-health-lost.wav)

garbage() { LC_ALL=C awk -v seed="$1" 'BEGIN { srand(seed); for (i = 0; i < 3000; i++) printf "%c", int(rand() * 256) }'; }

# Points of the tower's base in the start-up view of a 1280 x 720 screen, with the colour
# of the step there: top, middle and lowest step. Lit by the lighting shader or by raylib's
# default one, each shows its own colour within a few steps. With half a lighting shader
# (one of its two files broken) the shader may still link and light the models oddly: then
# the base need only stand out from the background.
BASE_POINTS=("580 457 183 114 146" "507 520 118 232 184" "467 553 211 218 96")
BASE_LOOK=colours
# field_drawn: the screen shows the base as above (one pixel grabbed at a time, which is
# cheap enough to poll)
field_drawn() {
  local point x y r g b
  for point in "${BASE_POINTS[@]}"; do
    read -r x y r g b <<<"$point"
    if [ "$BASE_LOOK" = colours ]; then
      colour_near "$(screen_pixel "$x" "$y")" "$r" "$g" "$b" 12 || return 1
    else
      ! colour_near "$(screen_pixel "$x" "$y")" "${BACKGROUND[@]}" 12 || return 1
    fi
  done
}
# changed_since FILE: the field part of the screen differs from FILE in many pixels (the
# enemies walk), so the game keeps drawing new frames
changed_since() { [ "$(field_changes "$1")" -gt 30 ] 2>/dev/null; }

# run_case NAME SETUP-COMMAND...: the game in a fresh copy of the assets, altered by SETUP.
# It must show the field, go on drawing, and end cleanly on Escape.
run_case() {
  local name=$1; shift
  local dir="$SHOT_DIR/$name"
  mkdir -p "$dir" && cp -rL assets "$dir/"
  (cd "$dir" && "$@") || fail "$name: could not prepare the case"
  start_game "$binary" "$dir" || fail "$name: the game did not start"
  wait_until 20 field_drawn || {
    shot "$name" >/dev/null
    # shellcheck disable=SC2086 # each point's first two words are its x and y
    fail "$name: the field is not drawn (base $(for p in "${BASE_POINTS[@]}"; do screen_pixel ${p% * * *}; echo -n ', '; done))"
  }
  wait_until 20 changed_since "$(shot "$name-field")" || fail "$name: the picture stands still"
  game_running || fail "$name: the game ended by itself"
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
  BASE_LOOK=colours
  [[ "$file" == shaders/* ]] && BASE_LOOK=stands-out
  run_case "missing-$slug" rm -f "assets/$file"
  run_case "empty-$slug" truncate -s 0 "assets/$file"
  seed=$((seed + 1))
  run_case "garbage-$slug" sh -c "$(declare -f garbage); garbage $seed > 'assets/$file'"
done
BASE_LOOK=colours  # no shader file at all: raylib's default shader
run_case no-assets-folder rm -rf assets
# No audio device: point ALSA and PulseAudio at nothing
ALSA_CONFIG_PATH=/nonexistent PULSE_SERVER=unix:/nonexistent AUDIODEV=null \
  run_case no-audio-device true
echo "PASS: $(( ${#files[@]} * 3 + 2 )) start-up faults survived"
finish_test
