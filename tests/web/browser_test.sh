#!/usr/bin/env bash
# The browser build, played in headless Chromium through the DevTools protocol. Builds the
# web dependencies and the page first where they are missing. Run from the project root.
# Argument: seconds of play (60 by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build_web.sh
exec node --no-warnings tests/web/browser_test.mjs "$(pwd)/build/web" "${1:-60}"
