#!/usr/bin/env bash
# A page test that is stopped leaves no browser or server behind: its browser, the browser's
# helpers and its page server end with it. Stopped as Ctrl+C stops it (SIGINT to its whole process group), and
# as a time-out that kills only the test's own Node process (SIGKILL, no handler runs), each
# once the test's browser is up and its page is playing. Run from the project root.
set -uo pipefail
SECONDS=0
TEST_NAME=browser_stop_test
fail() { echo "FAIL: $*"; echo "$TEST_NAME: $SECONDS s"; exit 1; }
bash scripts/build_web.sh korvendal font_sheet || fail "the page did not build"

temp_base=${TMPDIR:-/tmp}
run=""
trap '[ -z "$run" ] || kill -KILL -- "-$run" 2>/dev/null; pkill -KILL -f "$TMPDIR/korvendal-" 2>/dev/null' EXIT

# left: the browser and the server of the stopped test still running: any browser with its
# profile in the test's own temporary folder, and the test's Node process, which holds the
# page server (a zombie has ended: only its entry waits for a parent to clear it). The
# driver's shell that was asking the test for a screenshot ends by itself once it finds the
# test gone.
left() {
  local pid state
  for pid in $(pgrep -g "$run" node 2>/dev/null) $(pgrep -f "$TMPDIR/korvendal-"); do
    state=$(ps -o stat= -p "$pid" 2>/dev/null) || continue
    [[ "$state" == Z* ]] || echo "$pid $(ps -o args= -p "$pid" 2>/dev/null)"
  done
}
gone() { [ -z "$(left)" ]; }

# stop_and_look HOW SIGNAL WHOM: starts the Chromium page test in a process group of its own,
# waits for its browser to show the game's first frame (the test's own screenshot folder
# fills), stops it so, and waits for everything of it to end
stop_and_look() {
  local how=$1 signal=$2 whom=$3 target node
  export TMPDIR
  TMPDIR=$(mktemp -d -p "$temp_base")
  setsid bash tests/web/browser_test.sh 60 chromium >"$TMPDIR/test.log" 2>&1 &
  run=$!
  for _ in $(seq 1 600); do
    [ -n "$(find "$TMPDIR" -maxdepth 2 -name '*-start.png' 2>/dev/null)" ] && break
    kill -0 "$run" 2>/dev/null || fail "$how: the page test ended before its page played: $(tail -n 5 "$TMPDIR/test.log")"
    sleep 0.5
  done
  pgrep -f "$TMPDIR/korvendal-chromium-" >/dev/null || fail "$how: no browser of the test's was found running"
  if [ "$whom" = group ]; then
    target=-$run
  else
    node=$(pgrep -g "$run" -f 'browser_test\.mjs' | head -n 1)
    [ -n "$node" ] || fail "$how: the test's Node process was not found"
    target=$node
  fi
  echo "$how: stopping the page test with SIG$signal to $([ "$whom" = group ] && echo its process group || echo its Node process alone)"
  kill "-$signal" -- "$target" || fail "$how: could not send SIG$signal"
  local end=$((SECONDS + 30))
  until gone; do
    [ "$SECONDS" -lt "$end" ] || fail "$how: still running 30 s after the stop: $(left)"
    sleep 0.5
  done
  echo "$how: the browser, its helpers and the page server all ended"
  wait "$run" 2>/dev/null
  run=""
  rm -rf "$TMPDIR"
}

stop_and_look "Ctrl+C" INT group
stop_and_look "a time-out's kill" KILL node
echo "PASS: a stopped page test leaves no browser and no server behind"
echo "$TEST_NAME: $SECONDS s"
