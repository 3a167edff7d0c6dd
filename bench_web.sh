#!/usr/bin/env bash
# The browser build's figures in one run (headless Chromium, software WebGL 2): download size,
# navigation to the first frame against a bare raylib page's, frame times of a typical game and
# at capacity as linked now and before. Also saves the seeded picture
# build/web/extra/browser-shot.png to compare with the desktop's.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build_web.sh korvendal frame_bench frame_bench_before bare_page
exec node --no-warnings web/measure.mjs "$(pwd)/build/web" \
  "$(pwd)/build/web/extra/browser-shot.png"
