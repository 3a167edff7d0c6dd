#!/usr/bin/env bash
# Prints the game's measured figures in one run: the enemy, projectile and targeting
# benchmarks, the simulation cost of a frame at capacity, the drawing cost at capacity at
# two window sizes with peak memory, and the time from process start to the first frame.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/setup.sh
# The benchmark build of its own (CMakePresets.json): Release, the benchmarks, no tests
cmake --preset bench >/dev/null
cmake --build build/bench -j"$(nproc)" >/dev/null
source scripts/xvfb.sh

echo "== machine: $(nproc) cores, $(awk '/MemTotal/{printf "%.0f GiB", $2/1048576}' /proc/meminfo)"
for bench in build/bench/bench/*_bench; do
  case $(basename "$bench") in render_bench) continue ;; esac
  echo "== $(basename "$bench")"
  # A benchmark that fails is reported, not run a second time
  "$bench" --benchmark_min_time=1 2>/dev/null | grep -E '^(BM_|-|Benchmark)' ||
    { echo "$(basename "$bench") failed" >&2; exit 1; }
done

# A screen large enough for the 3840 x 2160 window of the render benchmark
start_virtual_display 3840x2160
echo "== renderer: $(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/{print $2}'), load $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -x build/bench/bench/render_bench ]; then
  echo "== render_bench"
  # No audio device here: keep raylib's sound warnings out of the figures
  build/bench/bench/render_bench 2>&1 | grep -v -E '^WARNING: (SOUND|AUDIO)'
fi
stop_virtual_display

# The game fills the screen it starts on: time its start-up on a 1920 x 1080 one
start_virtual_display 1920x1080

echo "== start-up: process start to the first frame on screen (median of 5)"
times=()
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  build/bench/korvendal >/dev/null 2>&1 &
  pid=$!
  while :; do
    kill -0 "$pid" 2>/dev/null || { echo "the game ended before its first frame" >&2; exit 1; }
    if win=$(xdotool search --pid "$pid" --name '^Korvendal$' 2>/dev/null | head -n 1) && [ -n "$win" ]; then
      colour=$(import -window root -crop 1x1+5+1070 -depth 8 txt:- 2>/dev/null | tail -n 1 || true)
      [[ "$colour" == *"(124,218,166)"* ]] && break
    fi
    sleep 0.01
  done
  times+=($(( ($(date +%s%N) - start) / 1000000 )))
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
printf '%s\n' "${times[@]}" | sort -n | sed -n 3p | sed 's/^/start-up ms: /'
