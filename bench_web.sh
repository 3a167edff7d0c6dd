#!/usr/bin/env bash
# The browser build's figures in one run (headless Chromium, software WebGL 2): download size,
# navigation to the first frame against a bare raylib page's, frame times of a typical game and
# at capacity as linked now and before. Prints them as they come and writes them into the
# browser section of docs/PERFORMANCE.md. Also saves the seeded picture
# build/web/extra/browser-shot.png to compare with the desktop's.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
bash scripts/build_web.sh korvendal frame_bench frame_bench_before bare_page
source scripts/performance_doc.sh
out=$(mktemp)
trap 'rm -f "$out"' EXIT

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
node --no-warnings web/measure.mjs "$root/build/web" "$root/build/web/extra/browser-shot.png" | tee "$out"
load_end=$(cut -d' ' -f1-3 /proc/loadavg)
browser="headless $(chromium --version 2>/dev/null | awk 'NR == 1 {print $1, $2}' || echo Chromium), software WebGL 2 (SwiftShader)"

# measure.mjs prints "what: figure" lines (the figure after the last colon); the ratios first
rows() { # grep's pattern selecting the lines, and -v to take the others
  grep "$@" "$out" | grep -v '^picture:' | sed -E 's/^(.*): (.*)$/| \1 | \2 |/' || true
}
{
  echo "## Browser"
  echo
  echo "From one run of \`./bench_web.sh\` (the page built into \`build/web\`), in $browser."
  echo "The frame benchmark reads a pixel back at the end of each frame, which waits until the"
  echo "browser's GPU process has drawn it."
  echo
  performance_run "$browser" "$load_start" "$load_end"
  echo
  echo "### Ratios"
  echo
  echo "| What | Figure |"
  echo "|---|---|"
  rows ' / '
  echo
  echo "### Sizes and times on this machine"
  echo
  echo "| What | Figure |"
  echo "|---|---|"
  rows -v ' / '
} | write_performance_section browser
