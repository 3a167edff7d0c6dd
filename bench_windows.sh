#!/usr/bin/env bash
# The Windows build's drawing figures next to the native ones, in one run on one virtual
# display: the render benchmark cross-built for Windows and run under wine, then the same
# benchmark built for Linux. Also prints the size of the player's zip.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/build_windows.sh korvendal render_bench
# The native figures from the benchmark build (CMakePresets.json), as ./bench.sh's
cmake --preset bench >/dev/null
cmake --build build/bench -j"$(nproc)" --target render_bench >/dev/null
source scripts/wine.sh
source scripts/xvfb.sh
start_virtual_display 3840x2160
trap 'end_wine; stop_virtual_display' EXIT
prepare_wine

echo "== machine: $(nproc) cores, renderer $(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/{print $2}'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== zip: $(du -k build/windows/korvendal-windows.zip | cut -f1) KiB; korvendal.exe $(du -k build/windows/korvendal/korvendal.exe | cut -f1) KiB"
# No audio device under wine or here: keep raylib's sound warnings out of the figures.
# Under wine the processor times come from Windows' clock, which counts in 10 ms steps.
echo "== render_bench under wine (Windows build)"
"$WINE" build/windows/bench/render_bench.exe 2>&1 | tr -d '\r' | grep -v -E '^WARNING: (SOUND|AUDIO)'
echo "== render_bench native (Linux build)"
build/bench/bench/render_bench 2>&1 | grep -v -E '^WARNING: (SOUND|AUDIO)'
