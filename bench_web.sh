#!/usr/bin/env bash
# The browser build's figures in one run (headless Chromium, software WebGL 2): download size,
# navigation to the first frame, frame times of a typical game and at capacity. Also saves
# the seeded picture build/web/extra/browser-shot.png to compare with the desktop's.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/build_web.sh korvendal frame_bench
exec node --no-warnings web/measure.mjs "$(pwd)/build/web" \
  "$(pwd)/build/web/extra/browser-shot.png"
