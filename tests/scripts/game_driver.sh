# shellcheck shell=bash
# Sourced by the scripted tests: start the real game binary and drive it as a player does,
# with xdotool for the pointer and keys, ImageMagick for screenshots, and the game's own text
# read exactly by tests/support/read_text.py. Where things stand on the screen comes from
# tests/support/interface_layout.txt (place).
# Each test runs on a virtual display of its own (use_own_display), so several can run at once.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

GAME_PID=""
GAME_WINDOW=""
GAME_LOG=""
GAME_PIDS=()  # every game this test started, ended by fail
GAME_LOGS=()  # the logs of all of them: a sanitizer finding in any one fails the test
SHOT_DIR=${SHOT_DIR:-$(mktemp -d)}
TEST_NAME=$(basename "$0" .sh)
BACKGROUND=(124 218 166)  # the colour the frame is cleared with
GAME_START_SECONDS=${GAME_START_SECONDS:-30} # how long a game's window may take to show
# How long a look waits for what a press must show. A busy machine may draw a frame seconds
# apart: in a run beside stress-ng the played game fired shots 14 s apart (a shot every 81
# frames), and a purchase took longer than 10 s to show.
PRESS_PATIENCE=${PRESS_PATIENCE:-60}

# use_own_display [WIDTHxHEIGHT [XVFB-OPTIONS...]]: a new virtual display for this test; sets W
# and H
use_own_display() {
  start_virtual_display "${1:-1920x1080}" "${@:2}" || { echo "FAIL: no virtual display"; exit 1; }
  trap end_test EXIT
  read_screen_size
}

# end_test: however the test ends, no game and no display of it is left behind, and a
# sanitizer finding in the log of any game the test started fails it
end_test() {
  local pid report
  for pid in "${GAME_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  stop_virtual_display
  report=$(sanitizer_report)
  if [ -n "$report" ]; then
    echo "FAIL: a game of this test has a sanitizer finding:"
    echo "$report" | head -n 20
    exit 1
  fi
}

read_screen_size() {
  W=$(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[1]}')
  H=$(xdpyinfo | awk '/dimensions:/{split($2,a,"x"); print a[2]}')
}

# finish_test: the closing line of every test, with the time it took
finish_test() { echo "$TEST_NAME: $SECONDS s"; }

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds; fails after SECONDS
wait_until() {
  local limit=$1 end
  shift
  end=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.2
  done
}

# start_game BINARY [WORKDIR]: runs the game from WORKDIR (the project root by default) and
# returns once its window covers the screen and shows a drawn frame. The display must answer
# first; a game that then gets no window is a failure, never started again.
start_game() {
  wait_until 10 eval 'xdpyinfo >/dev/null 2>&1' || { echo "the display $DISPLAY does not answer"; return 1; }
  start_game_once "$@" && return 0
  # A game that is still there without its window hangs: show where
  if game_running; then
    echo "the game is still running without its window; where its threads stand:"
    backtrace_of "$GAME_PID"
  fi
  return 1
}

# backtrace_of PID: every thread's stack of a process, taken with gdb attached
backtrace_of() {
  command -v gdb >/dev/null || { echo "(no gdb here for a backtrace)"; return 0; }
  timeout 60 gdb -p "$1" -batch -nx -ex 'thread apply all bt' 2>&1 | grep -E '^(Thread|#)'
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
  GAME_PIDS+=("$GAME_PID")
  GAME_LOGS+=("$GAME_LOG")
  GAME_WINDOW=""
  for _ in $(seq 1 $((GAME_START_SECONDS * 10))); do
    GAME_WINDOW=$(xdotool search --pid "$GAME_PID" --name '^Korvendal$' 2>/dev/null | head -n 1 || true)
    [ -n "$GAME_WINDOW" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$GAME_WINDOW" ] || { echo "the game window did not appear"; cat "$GAME_LOG"; return 1; }
  # The window is resized to the monitor before the first frame: the far corner shows the
  # cleared frame once it is drawn at full size
  wait_until 30 screen_pixel_is $((W - 3)) $((H - 3)) "${BACKGROUND[@]}" 0 ||
    { echo "the game drew no full-screen frame"; return 1; }
}

# game_running: the current game's process is still alive
game_running() { kill -0 "$GAME_PID" 2>/dev/null; }

# wait_game_exit SECONDS: waits for the game to end; returns its exit status
wait_game_exit() {
  local limit=$1 status
  wait_until "$limit" eval '! game_running'
  if game_running; then
    kill -9 "$GAME_PID" 2>/dev/null
    echo "the game did not end within ${limit}s"
    return 124
  fi
  wait "$GAME_PID" && status=0 || status=$?
  return "$status"
}

# window_gone: no window of the current game is left on the display
window_gone() { [ -z "$(xdotool search --pid "$GAME_PID" --name '^Korvendal$' 2>/dev/null)" ]; }

# The game's own way out: closing the window with Escape, held past a frame
close_game() { hold_key Escape 0.15 >/dev/null 2>&1 || true; }

# press X Y [SECONDS]: a left click held for a few frames, 0.2 s unless told (raylib samples
# the button once a frame, and a loaded machine draws few frames a second). A press that
# xdotool could not make fails the test.
press() {
  xdotool mousemove "$1" "$2" && sleep 0.1 && xdotool mousedown 1 && sleep "${3:-0.2}" && xdotool mouseup 1 ||
    fail "xdotool could not press at $1,$2"
  sleep 0.15
}

# hold_key KEY SECONDS; fails when xdotool does
hold_key() {
  xdotool keydown "$1" || return
  sleep "$2"
  xdotool keyup "$1"
}

# shot NAME: saves the screen as $SHOT_DIR/NAME.png and prints the path
shot() {
  local file="$SHOT_DIR/$1.png"
  import -window root "$file"
  echo "$file"
}

# look_until SECONDS NAME CHECK...: takes screenshots (the newest in LOOK) until CHECK passes,
# since the frame that shows an action may come late on a loaded machine
LOOK=""
look_until() {
  local end=$((SECONDS + $1)) name=$2
  shift 2
  while :; do
    LOOK=$(shot "$name")
    "$@" && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.3
  done
}

# pixel FILE X Y: prints "r g b" of one pixel
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}

# colour_near "R G B" R G B TOLERANCE: every channel within TOLERANCE of the wanted colour
colour_near() {
  local r g b
  read -r r g b <<<"$1"
  awk -v r="$r" -v g="$g" -v b="$b" -v R="$2" -v G="$3" -v B="$4" -v t="$5" 'function d(x) { return x < 0 ? -x : x }
    BEGIN { exit !(r != "" && d(r - R) <= t && d(g - G) <= t && d(b - B) <= t) }'
}

# screen_pixel X Y: prints "r g b" of one pixel of the screen as it is now
screen_pixel() {
  import -window root -crop "1x1+$1+$2" png:- 2>/dev/null |
    convert - -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null
}

# screen_pixel_is X Y R G B TOLERANCE: the pixel on the screen now has that colour
screen_pixel_is() { colour_near "$(screen_pixel "$1" "$2")" "$3" "$4" "$5" "$6"; }

# The middle of the field in the start-up view of a 1920 x 1080 screen, clear of the interface
FIELD_PART=900x800+510+200
# field_changes BEFORE [AFTER] [FUZZ]: prints how many pixels of the field part differ between
# two screenshots, AFTER being the screen as it is now when not given; colours within FUZZ per
# cent of each other count as equal
field_changes() {
  local before=$1 after=${2:-} fuzz=${3:-0} part="$SHOT_DIR/field-part-$RANDOM.miff" count
  convert "$before" -crop "$FIELD_PART" +repage "$part"
  count=$(if [ -n "$after" ]; then
    convert "$after" -crop "$FIELD_PART" +repage miff:-
  else
    import -window root -crop "$FIELD_PART" +repage miff:- 2>/dev/null
  fi | compare -metric AE -fuzz "$fuzz%" miff:- "$part" null: 2>&1)
  rm -f "$part"
  echo "${count%% *}"
}

# recording_mark_shows LOOKS: the blinking recording mark (a maroon dot at the lower left)
# shows in one of LOOKS looks at the screen, 0.2 s apart
recording_mark_shows() {
  local r g b
  for _ in $(seq 1 "$1"); do
    read -r r g b <<<"$(screen_pixel 30 $((H - 20)))"
    [ -n "$r" ] && [ "$r" -gt 150 ] && [ "$g" -lt 70 ] && [ "$b" -lt 90 ] && return 0
    sleep 0.2
  done
  return 1
}

DRIVER_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
READ_TEXT=(python3 "$DRIVER_ROOT/tests/support/read_text.py")
LAYOUT_FILE=$DRIVER_ROOT/tests/support/interface_layout.txt
# The interface scale the game draws at, in quarters (4: scale 1); use_interface_scale sets it
SCALE_QUARTERS=4

# use_interface_scale S: the places and the reader are taken to interface scale S (0.75, 1, 1.5...)
use_interface_scale() {
  SCALE_QUARTERS=$(awk -v s="$1" 'BEGIN { printf "%d", s * 4 + 0.5 }')
  READ_TEXT=(python3 "$DRIVER_ROOT/tests/support/read_text.py" --scale "$1")
}

# A test that runs the driver on a page it watches names the page's scale
[ -z "${KORVENDAL_UI_SCALE:-}" ] || use_interface_scale "$KORVENDAL_UI_SCALE"

# place NAME: "X Y" of a text or "X Y WIDTH HEIGHT" of a control of the interface, on this
# test's screen (W x H), from the positions file: the file's numbers are the design's, with W
# and H the screen's size in them, and each is taken to the screen at the interface scale
# (rounded, halves up, as the game rounds them)
place() {
  local fields
  fields=$(awk -v n="$1" '$1 == n { $1 = ""; print; exit }' "$LAYOUT_FILE")
  [ -n "$fields" ] || { echo "no place named $1 in $LAYOUT_FILE" >&2; return 1; }
  local values=() f screen_w=$W screen_h=$H
  local W=$((screen_w * 4 / SCALE_QUARTERS)) H=$((screen_h * 4 / SCALE_QUARTERS))
  for f in $fields; do values+=($(((f * SCALE_QUARTERS + 2) / 4))); done
  echo "${values[*]}"
}

# region_of NAME [WIDTH]: the reader's region for a place: a status text read over WIDTH design
# pixels (400 unless told), a drop-down (the priority boxes) or a button
region_of() {
  local p
  read -r -a p <<<"$(place "$1")" && [ "${#p[@]}" -gt 0 ] || return 1
  if [ "${#p[@]}" -eq 2 ]; then echo "status:${p[0]},${p[1]}${2:+,$(($2 * SCALE_QUARTERS / 4))}"
  elif [[ "$1" == *_priority ]]; then echo "dropdown:${p[0]},${p[1]},${p[2]},${p[3]}"
  else echo "button:${p[0]},${p[1]},${p[2]},${p[3]}"; fi
}

# read_text FILE REGION...: the game's texts in the regions, one line each, read exactly (see
# tests/support/read_text.py for the regions); fails, saying where, on a glyph that is not
# the font's or text that does not stand where the game puts it
read_text() { "${READ_TEXT[@]}" "$@"; }

# read_places FILE NAME[@WIDTH]...: the texts of places of the interface, one line each (a
# text read over WIDTH pixels where the next one stands closer than 400)
read_places() {
  local file=$1 regions=() name
  shift
  for name in "$@"; do regions+=("$(region_of "${name%@*}" "$([[ "$name" == *@* ]] && echo "${name#*@}")")") || return 1; done
  read_text "$file" "${regions[@]}"
}

# hud_text FILE: the four status lines of the right-hand column, on one line
hud_text() {
  local lines
  lines=$(read_places "$1" money score health level) || return 1
  echo "${lines//$'\n'/ }"
}

# game_over_text FILE: the game-over message, read exactly
game_over_text() { read_text "$1" "$(region_of game_over_message 480)"; }

# The status column disappears when the game-over screen comes up: a cheap test of a
# small strip, so that polling does not take the game's processor time
hud_gone() {
  local dark x y
  read -r x y <<<"$(place money)"
  dark=$(import -window root -crop "$((250 * SCALE_QUARTERS / 4))x$((100 * SCALE_QUARTERS / 4))+$((x - 5))+$((y - 5))" png:- 2>/dev/null |
    convert - -colorspace gray -threshold 25% -negate -format '%[fx:mean]' info:) || return 1
  awk -v d="$dark" 'BEGIN { exit !(d < 0.005) }'
}

# over_score TEXT: prints the score of a game-over message read whole, "Game over, score: N";
# fails on anything less
over_score() { [[ "$1" =~ ^Game\ over,\ score:\ ([0-9]+)$ ]] && echo "${BASH_REMATCH[1]}"; }

# sanitizer_report: non-empty when the log of any game this test started holds a sanitizer
# finding (each such line named with its log)
sanitizer_report() {
  [ ${#GAME_LOGS[@]} -eq 0 ] ||
    grep -HE 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|Undefined)' "${GAME_LOGS[@]}" 2>/dev/null || true
}

# logged TEXT: the current game's log holds TEXT
logged() { grep -qF -- "$1" "$GAME_LOG"; }

# tap KEYS: a key held past a frame, as raylib samples keys once a frame
tap() { hold_key "$1" 0.2; }

# gif_ends FILE: the file ends with the GIF trailer byte, as a finished recording does
gif_ends() { [ -s "$1" ] && [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' ')" = 3b ]; }

# gif_whole FILE: ends with the trailer, giflib reads every record up to it, ImageMagick every
# frame, quietly; prints the number of frames
gif_whole() {
  local frames errors
  gif_ends "$1" || { echo "$1 does not end with the GIF trailer"; return 1; }
  giftext "$1" >/dev/null || { echo "giflib cannot read $1"; return 1; }
  errors=$(identify -format '%w\n' "$1" 2>&1 >/dev/null) || { echo "identify fails: $errors"; return 1; }
  [ -z "$errors" ] || { echo "identify complains: $errors"; return 1; }
  frames=$(identify -format '%w\n' "$1" | wc -l)
  [ "$frames" -gt 0 ] || { echo "no frame in $1"; return 1; }
  echo "$frames"
}

# status_is MONEY SCORE HEALTH LEVEL: the status lines of the newest look. A MONEY of "+N"
# means N plus 20 for every point of score read, since enemies keep dying while the player
# shops; the score itself then cannot be known and is given as "-". A SCORE, HEALTH or LEVEL
# of "-" is not checked, but every point of health the tower has lost must be in the score:
# the enemy that took it was removed and scored. How many enemies the tower killed shows in
# the score of a game's end (over_score).
READ="" # the text last read, for the failure message
status_is() {
  local lines money score health level
  lines=$(read_places "$LOOK" money score health level 2>&1) || { READ=$lines; return 1; }
  READ=${lines//$'\n'/ }
  { read -r money; read -r score; read -r health; read -r level; } <<<"$lines"
  [[ "$money" =~ ^Money:\ ([0-9]+)$ ]] && money=${BASH_REMATCH[1]} || return 1
  [[ "$score" =~ ^Score:\ ([0-9]+)$ ]] && score=${BASH_REMATCH[1]} || return 1
  [[ "$health" =~ ^Tower\ health:\ ([0-9]+)$ ]] && health=${BASH_REMATCH[1]} || return 1
  [[ "$level" =~ ^Level:\ ([0-9]+)$ ]] && level=${BASH_REMATCH[1]} || return 1
  local want_money=$1
  [[ "$1" == +* ]] && want_money=$((${1#+} + 20 * score))
  [[ "$money" == "$want_money" ]] && [[ "$2" == - || "$score" == "$2" ]] &&
    [[ "$3" == - || "$health" == "$3" ]] && [[ "$4" == - || "$level" == "$4" ]] &&
    [ "$score" -ge $((20 - health)) ]
}

# places_read TEXT NAME...: the texts at the named places of the newest look, read exactly
# and joined by " / ", are TEXT
places_read() {
  local want=$1 lines
  shift
  lines=$(read_places "$LOOK" "$@" 2>&1) || { READ=$lines; return 1; }
  READ=$(awk 'NR > 1 { printf " / " } { printf "%s", $0 }' <<<"$lines")
  [ "$READ" = "$want" ]
}

# Purchases: the buttons' places and label formats, and the rule of prices. Every purchase
# raises the base price by 10; damage and attack speed cost the base price, an extra
# projectile 3 x base + 120, the splash unlock 2 x base + 150, splash area 2 x base.
declare -A PURCHASE_LABEL=([single_damage]="Damage cost: %d" [single_speed]="Attack speed cost: %d"
  [extra_projectile]="Extra projectiles cost: %d" [splash_unlock]="Unlock cost: %d"
  [splash_damage]="Damage cost: %d" [splash_speed]="Attack speed cost: %d" [splash_area]="Area cost: %d")
price_of() { # NAME BASE
  case $1 in
    extra_projectile) echo $((3 * $2 + 120)) ;;
    splash_unlock) echo $((2 * $2 + 150)) ;;
    splash_area) echo $((2 * $2)) ;;
    *) echo "$2" ;;
  esac
}
# shown_purchases UNLOCKED: the purchase buttons the open panel shows
shown_purchases() {
  if [ "$1" = 1 ]; then echo single_damage single_speed extra_projectile splash_damage splash_speed splash_area
  else echo single_damage single_speed extra_projectile splash_unlock; fi
}

# prices_are BASE UNLOCKED: every purchase button of the open upgrades panel in the newest
# look shows its price by the rule for base price BASE, read exactly
prices_are() {
  local names want=() name
  read -ra names <<<"$(shown_purchases "$2")"
  for name in "${names[@]}"; do
    # shellcheck disable=SC2059
    want+=("$(printf "${PURCHASE_LABEL[$name]}" "$(price_of "$name" "$1")")")
  done
  places_read "$(printf '%s / ' "${want[@]}" | sed 's| / $||')" "${names[@]}"
}

# status_numbers FILE: "MONEY SCORE HEALTH LEVEL" of the status lines in a picture, read exactly
status_numbers() {
  local lines
  lines=$(read_places "$1" money score health level) || return 1
  sed -nE '1s/^Money: ([0-9]+)$/\1/p; 2s/^Score: ([0-9]+)$/\1/p; 3s/^Tower health: ([0-9]+)$/\1/p
    4s/^Level: ([0-9]+)$/\1/p' <<<"$lines" | paste -sd ' '
}

# buy_and_check NAME BASE UNLOCKED: with the upgrades panel open at base price BASE, waits
# until the money pays for the purchase NAME, buys it, and checks that the money fell by its
# price (enemies removed meanwhile add 20 each) and that every price the panel then shows
# follows the rule at BASE + 10. With the statistics panel open too (STATS_OPEN=1), the same
# look must show the statistics of what this game has bought (GAME_BOUGHT), so no fall of the
# tower can come between the purchase and the look at its effect. Fails the test on anything
# else read; returns 2 when the tower falls first, before the purchase is seen through. The
# wait is for the money or the fall: a busy machine draws fewer frames and the game's time
# runs slower, so no clock says when either comes (the test's own time limit stands above).
STATS_OPEN=0
GAME_BOUGHT=() # the kinds of purchase made in the current game, in turn
buy_and_check() {
  local name=$1 base=$2 unlocked=$3 price numbers money score
  price=$(price_of "$name" "$base")
  while :; do
    LOOK=$(shot "before-$name")
    hud_gone && return 2
    numbers=$(status_numbers "$LOOK" 2>&1) || { hud_gone && return 2; fail "status lines before buying $name: $numbers"; }
    read -r money score _ <<<"$numbers"
    [ "$money" -ge "$price" ] && break
    game_running || fail "the game ended while waiting for the money for $name (last read $numbers)"
    sleep 1
  done
  press_place "$name"
  [ "$name" = splash_unlock ] && unlocked=1
  if ! look_until "$PRESS_PATIENCE" "bought-$name" status_is "+$((money - price - 20 * score))" - - -; then
    hud_gone && return 2
    fail "money after buying $name for $price from $money at score $score: $READ"
  fi
  GAME_BOUGHT+=("$name")
  if ! look_until "$PRESS_PATIENCE" "prices-after-$name" prices_and_stats_are $((base + 10)) "$unlocked"; then
    hud_gone && return 2
    fail "after buying $name at base $base: $READ"
  fi
  echo "bought $name for $price at $SECONDS s; every price then read as the rule gives at base $((base + 10))$(
    [ "$STATS_OPEN" = 0 ] || echo ", and the statistics as $name makes them")"
}

# prices_and_stats_are BASE UNLOCKED: prices_are, and with the statistics panel open
# (STATS_OPEN=1) stats_are for this game's purchases, in the same look
prices_and_stats_are() {
  prices_are "$1" "$2" || return 1
  [ "$STATS_OPEN" = 0 ] || stats_are "${GAME_BOUGHT[@]}"
}

# stats_are KIND...: the open statistics panel in the newest look shows what a new game shows
# once each named kind has been bought once (the splash lines only once it is unlocked)
stats_are() {
  local places=("${STATS_PLACES[@]}")
  [[ " $* " == *" splash_unlock "* ]] || places=("${STATS_PLACES[@]:0:4}")
  places_read "$(stats_after "$@")" "${places[@]}"
}

# stats_after KIND...: the statistics panel's lines, joined by " / ", once each named kind of
# purchase has been bought once in a new game
stats_after() {
  local k=" $* " damage=1 speed=0.667 count=1
  [[ "$k" == *" single_damage "* ]] && damage=2
  [[ "$k" == *" single_speed "* ]] && speed=0.741 # 1 / (1.5 - 0.15)
  [[ "$k" == *" extra_projectile "* ]] && count=2
  local text="Single target tower / Damage: $damage / Attack speed: $speed/s / Projectile count: $count"
  if [[ "$k" == *" splash_unlock "* ]]; then
    damage=10 speed=0.125 area=1.500
    [[ "$k" == *" splash_damage "* ]] && damage=12
    [[ "$k" == *" splash_speed "* ]] && speed=0.132 # 1 / (8 - 0.4)
    [[ "$k" == *" splash_area "* ]] && area=1.600
    text+=" / Splash tower / Damage: $damage / Attack speed: $speed/s / Area : $area"
  fi
  echo "$text"
}
# shellcheck disable=SC2034 # the places of the stats panel's lines, for the tests that read it
STATS_PLACES=(stats_single stats_single_damage stats_single_speed stats_projectiles stats_splash stats_splash_damage
  stats_splash_speed stats_splash_area)

# place_centre NAME: "X Y", the middle of a control of the interface
place_centre() {
  local p
  read -r -a p <<<"$(place "$1")" && [ "${#p[@]}" -eq 4 ] || return 1
  echo "$((p[0] + p[2] / 2)) $((p[1] + p[3] / 2))"
}
# place_part NAME: "WIDTHxHEIGHT+X+Y", the bounds of a control of the interface, for a crop
place_part() {
  local p
  read -r -a p <<<"$(place "$1")" && [ "${#p[@]}" -eq 4 ] || return 1
  echo "${p[2]}x${p[3]}+${p[0]}+${p[1]}"
}

# press_place NAME [SECONDS]: a press in the middle of a control of the interface
press_place() {
  local x y
  read -r x y <<<"$(place_centre "$1")" && [ -n "$y" ] || fail "no place $1"
  press "$x" "$y" "${2:-}"
}

# shop_and_check NAME [HOLD]: the start / buy / price check every platform's play test makes,
# on a new game just started: the status lines of a new game; the Upgrades panel opened shows
# every price of a new game; a damage purchase for 10 leaves the money at 90 (plus 20 for each
# enemy removed meanwhile) and every price raised by the rule. Presses are held HOLD seconds
# (0.2 unless told). The panel is left open. Fails the test with what it read.
shop_and_check() {
  local how=${1:-game} hold=${2:-0.2} patience=${SHOP_PATIENCE:-$PRESS_PATIENCE}
  look_until $((patience * 3)) "$how-start" status_is 100 0 20 10 || fail "$how: new-game status lines read: $READ"
  press_place upgrades_toggle "$hold"
  look_until "$patience" "$how-upgrades" prices_are 10 0 || fail "$how: upgrade buttons of a new game read: $READ"
  places_read "Single target tower / Splash tower" single_heading@285 splash_heading@175 ||
    fail "$how: the upgrades panel's headings read: $READ"
  press_place single_damage "$hold"
  look_until "$patience" "$how-bought" status_is +90 - - - || fail "$how: money after buying damage for 10: $READ"
  look_until "$patience" "$how-price" prices_are 20 0 || fail "$how: upgrade buttons after the purchase read: $READ"
  GAME_BOUGHT=(single_damage)
}

# fail MESSAGE: ends the test, leaving the screenshots for inspection
fail() {
  echo "FAIL: $*"
  echo "screenshots and logs in $SHOT_DIR"
  finish_test
  exit 1
}
