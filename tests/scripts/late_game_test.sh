#!/usr/bin/env bash
# A late game read exactly, as a player sees it after an hour of good play: the real program's
# start-up and frame loop over a game with 100 purchases of every kind made and level 45 come
# (tools/late_game.cpp). The status lines (four-digit money, level 45), every button's
# four-digit price by the rule of prices, then two purchases (single-target damage, an extra
# projectile for over 3000), each with the money and every price after it, all read with the
# same reader and rule as the other tests (game_driver.sh). Argument: the game binary, beside
# which late_game is built. Run from the project root.
set -uo pipefail
late=$(dirname "$1")/late_game
source "$(dirname "$0")/game_driver.sh"
[ -x "$late" ] || fail "no late_game beside $1"
use_own_display 1920x1080

PURCHASES=100 MONEY=5000
base=$((10 + 10 * PURCHASES)) # every purchase raised the base price by 10

# check_late_game: the checks on a late game just started; returns 2 when its tower falls
# first (it is strong, but the enemies of level 45 come fast), failing the test on anything
# else
check_late_game() {
  look_until 30 late-start status_is "+$MONEY" - - 45 || { hud_gone && return 2; fail "status lines of the late game: $READ"; }
  echo "late game: $READ"
  press_place upgrades_toggle
  look_until "$PRESS_PATIENCE" late-prices prices_are "$base" 1 || { hud_gone && return 2; fail "prices of the late game at base $base: $READ"; }
  echo "late game: $READ"
  buy_and_check single_damage "$base" 1 || return
  buy_and_check extra_projectile $((base + 10)) 1 || return
}

# The driver starts a program without arguments: this one gives them
launcher=$SHOT_DIR/late-game
printf '#!/bin/sh\nexec %q %d %d\n' "$(realpath "$late")" "$PURCHASES" "$MONEY" >"$launcher"
chmod +x "$launcher"

# A fall of the tower before the checks are through starts the late game again; five falls in a
# row would mean the late game is not what it should be
for attempt in 1 2 3 4 5; do
  start_game "$launcher" || fail "the late game did not start"
  check_late_game && status=0 || status=$?
  [ "$status" -eq 2 ] || break
  echo "the late game's tower fell before its checks were through: started again"
  kill -9 "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
done
[ "$status" -eq 0 ] || fail "the late game's tower fell $attempt times before its checks were through"
close_game
wait_game_exit 30
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
echo "PASS: a late game's status lines, prices and purchases read exactly"
finish_test
