#!/usr/bin/env bash
# Sets up the browser build's dependencies (once) and builds the page into build/web/:
# index.html, korvendal.js, korvendal.wasm and korvendal.data (the assets); extra/ holds the
# trace for Node and the frame benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup_web.sh
# One build at a time: tests that run beside each other (the page's, the release's web zip)
# each build what they need first, and the same targets must not be built twice at once
mkdir -p build
exec {build_lock}>build/.web-build.lock
flock "$build_lock"
# emscripten's JS optimizer needs Debian's acorn, which only Debian's own Node finds by itself
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# A build/web configured from elsewhere (before the page was part of the root project, its own
# project in web/, or another clone) is configured afresh: CMake refuses another source folder
cache=build/web/CMakeCache.txt
if [ -f "$cache" ] && [ "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")" != "$(pwd -P)" ]; then
  rm -rf "$cache" build/web/CMakeFiles
fi
# Its own folder and options: the web preset of CMakePresets.json (emscripten's toolchain file).
# Configured when new, or when the presets or a CMake file changed since: a target a changed
# file adds is unknown to the build until then
if [ ! -f "$cache" ] || [ CMakePresets.json -nt "$cache" ] || [ CMakeLists.txt -nt "$cache" ] ||
  [ web/CMakeLists.txt -nt "$cache" ]; then
  cmake --preset web >/dev/null
  touch "$cache" # cmake leaves an unchanged cache as it was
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
