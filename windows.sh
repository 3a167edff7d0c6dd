#!/usr/bin/env bash
# Set up everything and build the Windows version of the game: build/windows/korvendal-windows.zip
# (unpack it on Windows and run korvendal\korvendal.exe). Without a display, also play the
# program under wine on a virtual display for five seconds and save a screenshot of it.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/build_windows.sh
zip=build/windows/korvendal-windows.zip
echo "the game for Windows: $root/$zip ($(du -k "$zip" | cut -f1) KiB)"

source scripts/wine.sh
if [ -n "${DISPLAY:-}" ]; then
  echo "to play it here under wine: (cd $root/build/windows/korvendal && $WINE korvendal.exe)"
  exit 0
fi

source scripts/xvfb.sh
start_virtual_display 1920x1080
trap 'end_wine; stop_virtual_display' EXIT
prepare_wine
log=build/windows/windows-run.log
(cd build/windows/korvendal && exec "$WINE" korvendal.exe) >"$log" 2>&1 &
game=$!
shown=""
for _ in $(seq 1 600); do
  xdotool search --name '^Korvendal$' >/dev/null 2>&1 && shown=yes && break
  kill -0 "$game" 2>/dev/null || { cat "$log" >&2; echo "the game ended before its window showed" >&2; exit 1; }
  sleep 0.1
done
[ -n "$shown" ] || { cat "$log" >&2; echo "the game's window did not show within a minute" >&2; exit 1; }
sleep 5
shot="$root/build/windows/screenshot.png"
import -window root "$shot"
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
echo "screenshot: $shot"
