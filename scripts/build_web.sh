#!/usr/bin/env bash
# Sets up the browser build's dependencies (once) and builds the page into build/web/:
# index.html, korvendal.js, korvendal.wasm, korvendal.data (the assets), and game_trace.js.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup_web.sh
if [ ! -f build/web/CMakeCache.txt ]; then
  emcmake cmake -S web -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/web -j2 >/dev/null
