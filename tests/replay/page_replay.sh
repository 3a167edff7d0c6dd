#!/usr/bin/env bash
# The page's game for replay_check.py: builds the page where it is missing or old, then plays
# KORVENDAL_REPLAY in it (page_replay.mjs). Argument: the browser, chromium or firefox. Runs
# from anywhere.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build_web.sh korvendal >&2
exec node --no-warnings tests/replay/page_replay.mjs "$(pwd)/build/web" "${1:-chromium}"
