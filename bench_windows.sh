#!/usr/bin/env bash
# The Windows build's drawing figures next to the native ones, in one run on one virtual
# display: the render benchmark cross-built for Windows and run under wine, then the same
# benchmark built for Linux; also the size of the player's zip. Prints them as they come and
# writes them into the Windows section of docs/PERFORMANCE.md.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/build_windows.sh korvendal render_bench
# The native figures from the benchmark build (CMakePresets.json), as ./bench.sh's
cmake --preset bench >/dev/null
cmake --build build/bench -j"$(nproc)" --target render_bench >/dev/null
source scripts/wine.sh
source scripts/xvfb.sh
source scripts/performance_doc.sh
out=$(mktemp -d)
start_virtual_display 3840x2160
trap 'end_wine; stop_virtual_display; rm -rf "$out"' EXIT
prepare_wine

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
renderer=$(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/{print $2}')
zip_kib=$(du -k build/windows/korvendal-windows.zip | cut -f1)
exe_kib=$(du -k build/windows/korvendal/korvendal.exe | cut -f1)
echo "== machine: $(nproc) cores, renderer $renderer, load $load_start"
echo "== zip: $zip_kib KiB; korvendal.exe $exe_kib KiB"
# No audio device under wine or here: keep raylib's sound warnings out of the figures.
# Under wine the processor times come from Windows' clock, which counts in 10 ms steps.
echo "== render_bench under wine (Windows build)"
"$WINE" build/windows/bench/render_bench.exe 2>&1 | tr -d '\r' | grep -v -E '^WARNING: (SOUND|AUDIO)' |
  tee "$out/wine.txt"
echo "== render_bench native (Linux build)"
build/bench/bench/render_bench 2>&1 | grep -v -E '^WARNING: (SOUND|AUDIO)' | tee "$out/native.txt"
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

declare -A wine native
while read -r key value; do wine[$key]=$value; done < <(render_figures "$out/wine.txt")
while read -r key value; do native[$key]=$value; done < <(render_figures "$out/native.txt")
keys=(typical recording typical_4k game_1280 game_1920 clear_1280 clear_1920)
for key in "${keys[@]}"; do
  [ -n "${wine[$key]:-}" ] && [ -n "${native[$key]:-}" ] ||
    { echo "the render benchmark printed no $key figure" >&2; exit 1; }
done
describe() {
  case $1 in
    typical) echo "typical frame (60 enemies, 20 projectiles), 1920 × 1080" ;;
    recording) echo "the same while recording a GIF" ;;
    typical_4k) echo "typical frame, 3840 × 2160" ;;
    game_*) echo "frame at capacity (1000 enemies, 1000 projectiles), $(size_of "${1#*_}")" ;;
    clear_*) echo "clear and present alone, $(size_of "${1#*_}")" ;;
  esac
}

{
  echo "## Windows under wine"
  echo
  echo "From one run of \`./bench_windows.sh\`: the render benchmark cross-built for Windows and run"
  echo "under wine ($("$WINE" --version 2>/dev/null || echo "version unknown")), then built for Linux (\`build/bench\`), on one virtual display. Wine hands"
  echo "the GL calls to the same renderer. (The floor frame's game / floor ratio means nothing"
  echo "under wine, whose instanced floor draw is slow: it is left out.)"
  echo
  performance_run "$renderer" "$load_start" "$load_end"
  echo
  echo "### Ratios (under wine / native)"
  echo
  echo "| What | Figure |"
  echo "|---|---|"
  for key in "${keys[@]}"; do
    echo "| $(describe "$key") | $(divide "${wine[$key]}" "${native[$key]}") |"
  done
  echo
  echo "### Times on this machine (under wine / native)"
  echo
  echo "| What | Figure |"
  echo "|---|---|"
  echo "| the player's zip / \`korvendal.exe\` in it | $zip_kib KiB / $exe_kib KiB |"
  for key in "${keys[@]}"; do
    echo "| $(describe "$key") | ${wine[$key]} ms / ${native[$key]} ms |"
  done
} | write_performance_section windows
