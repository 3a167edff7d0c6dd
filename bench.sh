#!/usr/bin/env bash
# Measures the game's figures in one run and writes them into the desktop section of
# docs/PERFORMANCE.md (printing them as they come): the drawing cost at capacity against the
# floor frame at two window sizes, a typical game's frame with and without a GIF recording,
# peak memory, the time from process start to the first frame, and the enemy, projectile,
# targeting and whole-frame simulation benchmarks.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/setup.sh
# The benchmark build of its own (CMakePresets.json): Release, the benchmarks, no tests
cmake --preset bench >/dev/null
cmake --build build/bench -j"$(nproc)" >/dev/null
source scripts/xvfb.sh
source scripts/performance_doc.sh
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
echo "== machine: $(nproc) cores, $(awk '/MemTotal/{printf "%.0f GiB", $2/1048576}' /proc/meminfo)"
for bench in build/bench/bench/*_bench; do
  case $(basename "$bench") in render_bench) continue ;; esac
  echo "== $(basename "$bench")"
  # A benchmark that fails is reported, not run a second time
  "$bench" --benchmark_min_time=1 2>/dev/null | grep -E '^(BM_|-|Benchmark)' | tee -a "$out/simulation.txt" ||
    { echo "$(basename "$bench") failed" >&2; exit 1; }
done

# A screen large enough for the 3840 x 2160 window of the render benchmark
start_virtual_display 3840x2160
renderer=$(glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/{print $2}')
echo "== renderer: $renderer, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== render_bench"
# No audio device here: keep raylib's sound warnings out of the figures
build/bench/bench/render_bench 2>&1 | grep -v -E '^WARNING: (SOUND|AUDIO)' | tee "$out/render.txt"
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
  times+=($((($(date +%s%N) - start) / 1000000)))
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
startup=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "start-up ms: $startup"
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

declare -A figure
while read -r key value; do figure[$key]=$value; done < <(render_figures "$out/render.txt")
for key in ratio_1280 ratio_1920 game_1280 game_1920 floor_1280 floor_1920 clear_1280 clear_1920 one_by_one \
  typical recording typical_4k peak_kib; do
  [ -n "${figure[$key]:-}" ] || { echo "the render benchmark printed no $key figure" >&2; exit 1; }
done

# Google Benchmark's rows: name, real time, unit, processor time, unit
describe() {
  case $1 in
    BM_EnemyUpdate/1) echo "enemy update of one frame (movement, crowding, reach test, sweep), 1000 enemies spread evenly" ;;
    BM_EnemyUpdate/*) echo "enemy update of one frame (movement, crowding, reach test, sweep), 1000 enemies in crowds of ${1#*/}" ;;
    BM_Crowding/1) echo "crowding alone, 1000 enemies spread evenly" ;;
    BM_Crowding/*) echo "crowding alone, 1000 enemies in crowds of ${1#*/}" ;;
    BM_PlainPairLoop/1) echo "crowding as a plain pair loop (the reference), spread evenly" ;;
    BM_PlainPairLoop/*) echo "crowding as a plain pair loop (the reference), crowds of ${1#*/}" ;;
    BM_UpdateProjectilesFrame) echo "one frame of projectile flight and hits, 1000 projectiles among 1000 enemies" ;;
    BM_PickVolleyTargets/priority:0) echo "a 50-projectile volley pick over 1000 enemies, closest to the tower" ;;
    BM_PickVolleyTargets/priority:1) echo "the same, highest health" ;;
    BM_PickVolleyTargets/priority:2) echo "the same, lowest health" ;;
    BM_PickVolleyTargets/priority:3) echo "the same, strongest kind" ;;
    BM_PickVolleyTargetsWorstOrder) echo "the same, every slot beating the one before (the scan's worst order)" ;;
    BM_FrameAtCapacity*) echo "simulation of one whole frame at capacity (1000 enemies, 1000 projectiles)" ;;
    *) echo "$1" ;;
  esac
}
simulation_rows() {
  local name time unit cpu cpu_unit _
  while read -r name time unit cpu cpu_unit _; do
    [[ $name == BM_* ]] || continue
    echo "| $(describe "$name") | $time $unit (processor $cpu $cpu_unit) |"
  done <"$out/simulation.txt"
}

{
  echo "## Desktop (Linux, native)"
  echo
  echo "From one run of \`./bench.sh\` (Release build, \`build/bench\`), on a virtual display (Xvfb)."
  echo
  performance_run "$renderer" "$load_start" "$load_end"
  echo
  echo "### Ratios"
  echo
  echo "| What | Figure |"
  echo "|---|---|"
  for size in 1280 1920; do
    echo "| frame at capacity (1000 enemies, 1000 projectiles) against the floor frame (its triangles in one instanced draw per mesh, a trivial shader, blending off), game / floor, $(size_of $size) | ${figure[ratio_$size]} |"
  done
  echo "| the same frame drawn one draw per actor against the game's gathered draws, 1280 × 720 | $(divide "${figure[one_by_one]}" "${figure[game_1280]}") |"
  echo "| typical frame (60 enemies, 20 projectiles) while recording a GIF against without, 1920 × 1080 | $(divide "${figure[recording]}" "${figure[typical]}") |"
  echo
  echo "### Times and memory on this machine"
  echo
  echo "| What | Figure |"
  echo "|---|---|"
  for size in 1280 1920; do
    echo "| frame at capacity, $(size_of $size): game / floor frame / clear and present alone | ${figure[game_$size]} ms / ${figure[floor_$size]} ms / ${figure[clear_$size]} ms |"
  done
  echo "| frame at capacity drawn one draw per actor, 1280 × 720 | ${figure[one_by_one]} ms |"
  echo "| typical frame (60 enemies, 20 projectiles), 1920 × 1080 | ${figure[typical]} ms (${figure[recording]} ms while recording a GIF) |"
  echo "| typical frame, 3840 × 2160 | ${figure[typical_4k]} ms |"
  echo "| peak resident memory of a game at capacity | $((figure[peak_kib] / 1024)) MiB |"
  echo "| process start to the first frame on screen, 1920 × 1080 (median of 5) | $startup ms |"
  echo
  echo "### Simulation (Google Benchmark; the frame's budget at 60 frames a second is 16.7 ms)"
  echo
  echo "| What | Figure |"
  echo "|---|---|"
  simulation_rows
} | write_performance_section desktop
