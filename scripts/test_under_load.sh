#!/usr/bin/env bash
# The suite's real-time tests (the scripted games, the page, Windows under wine, the release's
# clean systems) run while both processors are kept busy by another program, as on a loaded
# machine: each must pass whether the game runs quick or slow. stress-ng keeps one worker a
# processor at full load from the start to the end (the set-up and builds run under it too).
# Arguments go to ./test.sh, after the labels (-L script|web|windows|release unless
# KORVENDAL_LOAD_LABELS says otherwise). As root on a fresh Debian 12 machine, as ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v stress-ng >/dev/null || apt-get install -y -qq --no-install-recommends stress-ng >/dev/null ||
  { apt-get update -qq && apt-get install -y -qq --no-install-recommends stress-ng >/dev/null; }
workers=$(nproc)
stress-ng --cpu "$workers" --cpu-load 100 --timeout 4h --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null' EXIT
echo "test_under_load: $workers stress-ng workers keep every processor busy (load average now $(cut -d' ' -f1 /proc/loadavg))"
status=0
./test.sh -L "${KORVENDAL_LOAD_LABELS:-script|web|windows|release}" "$@" || status=$?
echo "test_under_load: the load average over the last 15 minutes: $(cut -d' ' -f3 /proc/loadavg)"
exit "$status"
