# shellcheck shell=bash
# Sourced after tests/scripts/game_driver.sh by the checks the browser test runs on its page:
# the driver's presses and screenshots go to the browser test, which holds the page, through
# its control address (PAGE_CONTROL); the text is read with the page's renderer's glyph table
# (KORVENDAL_GLYPHS). W and H are the page's size.

# control PATH: asks the browser test; prints its answer, fails on a refusal. A browser test
# that can no longer be reached has ended: so does this driver, from wherever it is called
control() {
  local status=0
  curl -sf --max-time 120 "$PAGE_CONTROL/$1" || status=$?
  if [ "$status" -eq 7 ]; then
    echo "the browser test is gone: the driver ends" >&2
    kill -KILL $$
  fi
  return "$status"
}

# press X Y [SECONDS]: a left press on the page, held SECONDS (0.2 unless told) and two frames
press() {
  control "press?x=$1&y=$2&hold=${3:-0.2}" >/dev/null || fail "the page could not be pressed at $1,$2"
}

# shot NAME: the page's screenshot, saved in $SHOT_DIR; prints its path
shot() { control "shot?name=$1" || fail "no screenshot of the page"; }

# The page's game ends only with the page
game_running() { return 0; }

# hud_gone: the status column is gone from the page (the game-over screen), as the desktop's
# hud_gone tells it, on a screenshot of the page
hud_gone() {
  local dark x y
  read -r x y <<<"$(place money)"
  dark=$(convert "$(shot hud)" -crop "$((250 * SCALE_QUARTERS / 4))x$((100 * SCALE_QUARTERS / 4))+$((x - 5))+$((y - 5))" \
    -colorspace gray -threshold 25% -negate -format '%[fx:mean]' info:) || return 1
  awk -v d="$dark" 'BEGIN { exit !(d < 0.005) }'
}
