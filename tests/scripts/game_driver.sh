# Sourced by the scripted tests: start the real game binary and drive it as a player does,
# with xdotool for the pointer and keys, ImageMagick for screenshots and tesseract for text.
# Needs DISPLAY (the test script provides a virtual display).

GAME_PID=""
GAME_WINDOW=""
GAME_LOG=""
SHOT_DIR=${SHOT_DIR:-$(mktemp -d)}

# start_game BINARY [WORKDIR]: runs the game from WORKDIR (the project root by default).
# The virtual display now and then refuses a connection for a moment: a game that could not
# open it is started again, up to three times.
start_game() {
  local attempt
  for attempt in 1 2 3; do
    start_game_once "$@" && return 0
    grep -q 'Failed to open display' "$GAME_LOG" || return 1
    echo "the display refused the game (attempt $attempt); starting it again"
    sleep 2
  done
  return 1
}

start_game_once() {
  local binary=$1 workdir=${2:-$PWD}
  GAME_LOG="$SHOT_DIR/game-$RANDOM.log"
  if [ -n "${KORVENDAL_TEST_PRELOAD:-}" ]; then
    # A sanitizer build: keep the driver libraries loaded so their leaks stay attributable
    (cd "$workdir" && LD_PRELOAD="$KORVENDAL_TEST_PRELOAD" \
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" exec "$binary") \
      >"$GAME_LOG" 2>&1 &
  else
    (cd "$workdir" && exec "$binary") >"$GAME_LOG" 2>&1 &
  fi
  GAME_PID=$!
  GAME_WINDOW=""
  for _ in $(seq 1 300); do
    GAME_WINDOW=$(xdotool search --pid "$GAME_PID" --name '^Korvendal$' 2>/dev/null | head -n 1 || true)
    [ -n "$GAME_WINDOW" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$GAME_WINDOW" ] || { echo "the game window did not appear"; cat "$GAME_LOG"; return 1; }
  sleep 1.5  # the window is resized to the monitor and the first frames are drawn
}

# wait_game_exit SECONDS: waits for the game to end; prints and returns its exit status
wait_game_exit() {
  local limit=$1 status
  for _ in $(seq 1 $((limit * 10))); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    kill -9 "$GAME_PID" 2>/dev/null
    echo "the game did not end within ${limit}s"
    return 124
  fi
  wait "$GAME_PID" && status=0 || status=$?
  return "$status"
}

# The game's own way out: closing the window with Escape
close_game() { xdotool key --clearmodifiers Escape >/dev/null 2>&1 || true; }

# press X Y: a left click held for a few frames (raylib samples the button once a frame)
press() {
  xdotool mousemove "$1" "$2"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.15
}

# hold_key KEY SECONDS
hold_key() {
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# shot NAME: saves the screen as $SHOT_DIR/NAME.png and prints the path
shot() {
  local file="$SHOT_DIR/$1.png"
  import -window root "$file"
  echo "$file"
}

# pixel FILE X Y: prints "r g b" of one pixel
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# ocr FILE X Y W H [light] [line]: prints the text in a region. The pixel font is enlarged
# without smoothing and then blurred, which tesseract reads best. "light": light text on a
# dark ground; "dark": only black text counts; "line": the region holds one line of text.
ocr() {
  local file=$1 out="$SHOT_DIR/ocr-$RANDOM.png" negate=() psm=6 option
  for option in "${@:6}"; do
    case $option in
      light) negate=(-negate) ;;
      dark) negate=(-threshold 10%) ;;  # pure black text over a busy scene
      line) psm=7 ;;
    esac
  done
  convert "$file" -crop "$4x$5+$2+$3" +repage -colorspace gray "${negate[@]}" -filter point \
    -resize 600% -blur 0x4 -bordercolor white -border 30 "$out"
  # The default font's 0 and 1 pass for O and | or l: read them as digits where a number
  # stands, next to a digit or right after a colon
  tesseract "$out" - --psm "$psm" 2>/dev/null | tr -s ' \n' ' ' |
    sed -E ':a; s/([0-9])[Oo]/\10/g; s/[Oo]([0-9])/0\1/g; ta' |
    sed -E ':b; s/(: [0-9]*)[|Il]/\11/; tb'
}

# button_text FILE X Y W H: the label of the button with these bounds
button_text() { ocr "$1" $(($2 + 4)) $(($3 + 4)) $(($4 - 8)) $(($5 - 8)) light line; }

# sanitizer_report: non-empty when the game's log holds a sanitizer finding
sanitizer_report() {
  grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined)' "$GAME_LOG" || true
}

# fail MESSAGE: ends the test, leaving the screenshots for inspection
fail() {
  echo "FAIL: $*"
  echo "screenshots and logs in $SHOT_DIR"
  [ -n "$GAME_PID" ] && kill -9 "$GAME_PID" 2>/dev/null
  exit 1
}
