#!/usr/bin/env bash
# The seeded headless game cross-built for Windows and run under wine must print the recorded
# trace frame by frame, as the Linux build does. Windows ends lines with CR LF; the lines
# themselves are compared. Run from the project root.
set -euo pipefail
root=$(pwd)
source "$root/scripts/wine.sh"
bash scripts/build_windows.sh
prepare_wine
trap end_wine EXIT
diff <("$WINE" build/windows/game_trace.exe | tr -d '\r') tests/trace/expected_trace.txt | head -n 20
exit "${PIPESTATUS[0]}"
