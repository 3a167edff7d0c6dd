#!/usr/bin/env bash
# The Windows program where it can get no window, under wine. Run from the project root.
# - No display at all: wine itself can show no window. The program ends with status 1, its
#   error stream holds the line, and wine's trace of calls into user32 shows the message box
#   asked for with that text, the title "Korvendal" and the error icon.
# - A display without GLX, so no OpenGL: the message box shows. Its text is read off the
#   screen, Return closes it, and the program ends with status 1.
set -uo pipefail
root=$(pwd)
GAME_START_SECONDS=90
source "$root/tests/scripts/game_driver.sh"
source "$root/scripts/wine.sh"

WANTED="Korvendal cannot start: no window with an OpenGL 3.3 context could be opened. The game needs a graphical desktop with OpenGL 3.3."

bash scripts/build_windows.sh || fail "the Windows build failed"
folder=$root/build/windows/korvendal
trap 'end_wine; end_test' EXIT

# No display: once as a player starts it, for its status and its error stream, and once with
# wine's trace of calls kept to the message box, for the box asked for (the trace's lines from
# other threads share the error stream and may cut into the program's line)
unset DISPLAY
prepare_wine || fail "no wine prefix"
log=$SHOT_DIR/no-display.log
(cd "$folder" && exec timeout 120 "$WINE" korvendal.exe) >"$log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "no display: exit status $status, not 1: $(tail -n 5 "$log")"
tr -d '\r' <"$log" | grep -qxF "$WANTED" || fail "no display: the line is not on the error stream: $(tail -n 5 "$log")"
"$WINE" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d user32.MessageBoxA /f >/dev/null 2>&1 ||
  fail "the trace could not be kept to the message box"
log=$SHOT_DIR/no-display-traced.log
(cd "$folder" && WINEDEBUG=+relay exec timeout 120 "$WINE" korvendal.exe) >"$log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "no display, traced: exit status $status, not 1: $(tail -n 5 "$log")"
call=$(grep -F 'Call user32.MessageBoxA(' "$log")
[[ "$call" == *"\"$WANTED\","*"\"Korvendal\",00000010)"* ]] ||
  fail "no display: no message box with the line, the title and the error icon was asked for: ${call:-no call}"
echo "no display: status 1, the line, and the message box asked for with it"

# A display without OpenGL: the box is shown and read. The wine session of the first case
# knows no display: it is ended, so that a new one starts on this display.
end_wine
"$WINESERVER" -w
use_own_display 1280x720 -extension GLX
printf '#!/bin/sh\nexec %s korvendal.exe\n' "$WINE" >"$SHOT_DIR/under-wine"
chmod +x "$SHOT_DIR/under-wine"
(cd "$folder" && exec "$SHOT_DIR/under-wine") >"$SHOT_DIR/no-opengl.log" 2>&1 &
GAME_PID=$!
GAME_PIDS+=("$GAME_PID")
# box_shown: a window "Korvendal" is on the screen (GLFW's own window, made and dropped again
# on the way, is never shown); sets box and its geometry
box="" geometry=""
box_shown() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Korvendal$' 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry --shell "$w" 2>/dev/null) || continue
    box=$w
    return 0
  done
  return 1
}
wait_until "$GAME_START_SECONDS" eval 'box_shown || ! game_running'
[ -n "$box" ] || fail "no message box showed: $(tail -n 5 "$SHOT_DIR/no-opengl.log")"
sleep 1 # drawn
eval "$geometry"
LOOK=$(shot message-box)
# The text right of the icon, read at twice its size: the box's font is smooth, not the game's
# pixel font
convert "$LOOK" -crop "$((WIDTH - 50))x$HEIGHT+$((X + 50))+$Y" +repage -colorspace gray -resize 200% \
  -bordercolor white -border 20 "$SHOT_DIR/box-text.png"
words=$(tesseract "$SHOT_DIR/box-text.png" - --psm 6 2>/dev/null | tr -s ' \n' ' ' | sed -E 's/^ +| +$//g')
[ "$words" = "$WANTED" ] ||
  fail "the message box reads: $words $(wine_faults "$SHOT_DIR/no-opengl.log")"
xdotool key --window "$box" Return 2>/dev/null || fail "Return could not be sent to the box"
status=0
wait_game_exit 30 || status=$?
[ "$status" -eq 1 ] || fail "no OpenGL: exit status $status after the box was closed, not 1"
echo "no OpenGL: the message box showed the line; closed, the program ended with status 1"
# No thread faulted on the way out (wine's XInput, unloaded by GLFW at once when the window
# failed, did so under the message box until the program kept it loaded)
faults=$(wine_faults "$SHOT_DIR"/no-*.log)
[ -z "$faults" ] || fail "wine reported a fault in the program: $faults"
echo "PASS: without a window the Windows program says why and ends with status 1"
finish_test
