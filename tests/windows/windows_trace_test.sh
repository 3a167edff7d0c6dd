#!/usr/bin/env bash
# The seeded headless game cross-built for Windows and run under wine must print the recorded
# trace frame by frame, as the Linux build does. Windows ends lines with CR LF; the lines
# themselves are compared. Run from the project root.
set -euo pipefail
root=$(pwd)
source "$root/scripts/wine.sh"
bash scripts/build_windows.sh
# A console program: no display, so the first start's set-up window shows on none
unset DISPLAY
trap end_wine EXIT
prepare_wine
bash tests/trace/trace_test.sh "$WINE" build/windows/game_trace.exe
