#!/usr/bin/env bash
# Set up everything, build the game under AddressSanitizer and UndefinedBehaviorSanitizer,
# and run the whole test suite (window tests on a virtual display).
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/setup.sh
# The web's, Windows' and the release's set-ups start now, beside the builds below: the tests
# that need them run them again and wait for these (each holds its prefix while it works), so
# a failure shows there, with its message
mkdir -p build
early=()
for setup in setup_bullseye setup_release setup_web setup_windows; do
  bash "scripts/$setup.sh" >"build/early-$setup.log" 2>&1 &
  early+=("$!")
done

# Two builds, each in its own folder (CMakePresets.json): the benchmarks' plain Release build
# keeps them compiling (the picture test runs its render benchmark), and the suite runs from
# the sanitizer one, which builds the tests. Each must stay warning-free: its output goes to a
# log, shown whole when it fails and as its warnings when it has any, which fail the run too.
build() { # PRESET
  local log="build/$1.log"
  if ! { cmake --preset "$1" && cmake --build "build/$1" -j"$(nproc)"; } >"$log" 2>&1; then
    cat "$log"
    echo "test.sh: the $1 build failed" >&2
    exit 1
  fi
  if grep -E -i -B2 -A6 'warning[: ]' "$log"; then
    echo "test.sh: the $1 build has warnings" >&2
    exit 1
  fi
}
build bench
build sanitize

# The window tests share this display; the scripted tests start displays of their own
if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_virtual_display 1920x1080
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(pwd)/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Three at a time: the scripted tests each drive a game that keeps about half a core busy
status=0
# Tests labelled "long" are left out of the run: ctest -L long runs them
ctest --test-dir build/sanitize --output-on-failure --no-tests=error --timeout 600 -j3 -LE long "$@" || status=$?
# The early set-ups, long done; only they are waited for, as the virtual display started above
# is a child of this shell too and runs until it exits
for pid in "${early[@]}"; do wait "$pid" || true; done
# The time each scripted test took, as the tests print it
grep -hE '^[a-z_]+_test: [0-9]+ s$' build/sanitize/Testing/Temporary/LastTest*.log 2>/dev/null || true
exit "$status"
