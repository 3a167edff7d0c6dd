#!/usr/bin/env bash
# Sets up the browser build's dependencies (once) and builds the page into build/web/:
# index.html, korvendal.js, korvendal.wasm and korvendal.data (the assets); extra/ holds the
# trace for Node and the frame benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup_web.sh
# emscripten's JS optimizer needs Debian's acorn, which only Debian's own Node finds by itself
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# (configured again when web/CMakeLists.txt changed since: a target it adds is unknown before)
if [ ! -f build/web/CMakeCache.txt ] || [ web/CMakeLists.txt -nt build/web/CMakeCache.txt ]; then
  emcmake cmake -S web -B build/web -DCMAKE_BUILD_TYPE=Release >/dev/null
  touch build/web/CMakeCache.txt # cmake leaves an unchanged cache as it was
fi
# The page and the trace by default; the frame benchmark when asked for (bench_web.sh)
targets=("${@:-korvendal}")
[ $# -gt 0 ] || targets+=(game_trace)
cmake --build build/web -j2 --target "${targets[@]}" >/dev/null
# What the tests serve is the page as it stands in web/, whether or not the module linked again
if [[ " ${targets[*]} " == *" korvendal "* ]] && ! cmp -s web/index.html build/web/index.html; then
  echo "build_web: build/web/index.html is not web/index.html" >&2
  exit 1
fi
