#!/usr/bin/env bash
# Without a window there is no game. With no display, a display that does not exist, a display
# without GLX and one whose OpenGL stops below 3.3, the game ends with status 1, having loaded
# nothing, and its error stream holds one line: what failed and what the game needs. A
# sanitizer finding would land on that stream too.
# Argument: the game binary. Run from the project root.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/game_driver.sh"

WANTED="Korvendal cannot start: no window with an OpenGL 3.3 context could be opened. The game needs a graphical desktop with OpenGL 3.3."

# A display number nobody serves: no socket and no lock of a server
absent=""
for n in $(seq 900 999); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { absent=":$n"; break; }
done
[ -n "$absent" ] || fail "no free display number to name"

# run_case NAME ENV-ASSIGNMENTS...: the game started under `env` with these settings
run_case() {
  local name=$1 status out="$SHOT_DIR/$1.out" err="$SHOT_DIR/$1.err"
  shift
  local preload=()
  [ -z "${KORVENDAL_TEST_PRELOAD:-}" ] || preload=(LD_PRELOAD="$KORVENDAL_TEST_PRELOAD"
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
  timeout 60 env "$@" "${preload[@]}" "$binary" >"$out" 2>"$err"
  status=$?
  [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1; its error stream: $(head -c 2000 "$err")"
  [ "$(cat "$err")" = "$WANTED" ] || fail "$name: the error stream is not the one line: $(head -c 2000 "$err")"
  ! grep -E '(FILEIO|AUDIO|SOUND|WAVE|SHADER|TEXTURE|MODEL|FONT|GL): ' "$out" ||
    fail "$name: the game went on loading without its window"
  echo "$name: status 1 and the line"
}

run_case no-display -u DISPLAY
run_case absent-display DISPLAY="$absent"
use_own_display 1280x720 -extension GLX
run_case no-glx DISPLAY="$DISPLAY"
# A display with GLX whose OpenGL stops at 3.0
stop_virtual_display
use_own_display 1280x720
run_case opengl-3.0 DISPLAY="$DISPLAY" MESA_GL_VERSION_OVERRIDE=3.0
echo "PASS: no window, no game: one line and status 1 in every case"
finish_test
