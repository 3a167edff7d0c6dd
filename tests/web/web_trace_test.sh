#!/usr/bin/env bash
# The seeded headless game built with emscripten and run under Node must print the recorded
# trace frame by frame, as the native build does. Run from the project root.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build_web.sh
# Node's fetch cannot read a local file: the module then loads its .wasm from disk
bash tests/trace/trace_test.sh node --no-experimental-fetch build/web/extra/game_trace.js
