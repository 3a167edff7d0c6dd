#!/usr/bin/env bash
# Sets up the Windows build's dependencies (once) and cross-builds build/windows/:
# korvendal.exe (one static program), game_trace.exe (the seeded headless game), and the
# player's build/windows/korvendal-windows.zip: a folder "korvendal" with the program and its
# assets folder, unpacked and run as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup_windows.sh
# Its own folder and options: the windows preset of CMakePresets.json
cmake --preset windows >/dev/null
# The program and the trace by default; the render benchmark when asked for (bench_windows.sh)
targets=("${@:-korvendal}")
[ $# -gt 0 ] || targets+=(game_trace)
cmake --build build/windows -j"$(nproc)" --target "${targets[@]}" >/dev/null

# The zip: the program without its symbols, and the assets a desktop uses
stage=build/windows/korvendal
rm -rf "$stage" build/windows/korvendal-windows.zip
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/korvendal.exe" build/windows/korvendal.exe
cp -r assets "$stage/"
rm -rf "$stage/assets/shaders/glsl300" # the browser's shaders
(cd build/windows && zip -qrX korvendal-windows.zip korvendal)
