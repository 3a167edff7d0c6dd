#!/usr/bin/env bash
# Quick presses on the Windows program under wine, as on Linux: six quick clicks on "Show tower
# stats" work it six times, a quick F12 tap saves a screenshot, a quick Escape ends the program
# with status 0 (tests/scripts/quick_presses.sh). Run from the project root.
set -uo pipefail
root=$(pwd)
# wine starts a program more slowly than Linux does, and more slowly still on a busy machine
GAME_START_SECONDS=90
source "$root/tests/scripts/game_driver.sh"
source "$root/tests/scripts/quick_presses.sh"
source "$root/scripts/wine.sh"

bash scripts/build_windows.sh || fail "the Windows build failed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q build/windows/korvendal-windows.zip -d "$work" || fail "the zip does not unpack"
folder="$work/korvendal"
printf '#!/bin/sh\nexec %s korvendal.exe\n' "$WINE" >"$work/under-wine"
chmod +x "$work/under-wine"

use_own_display 1920x1080
trap 'end_wine; end_test; rm -rf "$work"' EXIT
prepare_wine || fail "no wine prefix"
start_game "$work/under-wine" "$folder" || fail "the game did not start under wine"
check_quick_presses "$folder"
finish_test
