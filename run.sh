#!/usr/bin/env bash
# Set up everything, build the game and play it. Without a display, run it for five
# seconds on a virtual one and save a screenshot of its window instead.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/setup.sh
# The players' build of its own (CMakePresets.json): Release, no tests, no benchmarks
cmake --preset play >/dev/null
cmake --build build/play -j"$(nproc)" --target korvendal >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  exec build/play/korvendal
fi

source scripts/xvfb.sh
start_virtual_display 1920x1080
build/play/korvendal >build/play/korvendal.log 2>&1 &
game=$!
sleep 5
shot="$root/build/play/screenshot.png"
window=$(xdotool search --name '^Korvendal$' | head -n 1 || true)
if [ -n "$window" ]; then
  import -window "$window" "$shot"
else
  import -window root "$shot"
fi
# Escape is the game's own way out
xdotool key Escape >/dev/null 2>&1 || true
for _ in $(seq 1 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill "$game" 2>/dev/null || true
wait "$game" 2>/dev/null || true
echo "screenshot: $shot"
