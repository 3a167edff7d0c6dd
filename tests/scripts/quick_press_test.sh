#!/usr/bin/env bash
# Quick presses on the real game, as a quick finger or a touchpad's tap makes them: six quick
# clicks on "Show tower stats" work it six times, a quick F12 tap saves a screenshot, a quick
# Escape ends the game with status 0 (tests/scripts/quick_presses.sh). Runs on a virtual
# display of its own (Xvfb) and needs xdotool. Argument: the game binary. Run from the project
# root.
set -euo pipefail
game=$(realpath "$1")
root=$(pwd)
source "$root/tests/scripts/game_driver.sh"
source "$root/tests/scripts/quick_presses.sh"
use_own_display 1920x1080

work=$(mktemp -d)
trap 'end_test; rm -rf "$work"' EXIT
ln -s "$root/assets" "$work/assets"

start_game "$game" "$work" || fail "the game did not start"
check_quick_presses "$work"
finish_test
