#!/usr/bin/env bash
# Runs a build's trace program (the command given) and compares what it prints with the
# recorded trace, line by line; Windows's CR LF line ends are compared as plain ones. The
# program must also end with status 0 and write nothing to its error output: a crash or a
# sanitizer report after the last line fails as much as a line that differs.
# Usage: trace_test.sh COMMAND [ARGUMENTS...]
set -uo pipefail
expected="$(dirname "$0")/expected_trace.txt"
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

"$@" >"$out" 2>"$err"
status=$?
failed=0
if [ "$status" -ne 0 ]; then
  echo "FAIL: the trace program ended with status $status"
  failed=1
fi
if [ -s "$err" ]; then
  echo "FAIL: the trace program wrote to its error output:"
  head -n 20 "$err"
  failed=1
fi
if ! tr -d '\r' <"$out" | diff - "$expected" >"$out.diff"; then
  echo "FAIL: the trace differs from the recorded one:"
  head -n 20 "$out.diff"
  failed=1
fi
rm -f "$out.diff"
[ "$failed" -eq 0 ] && echo "PASS: $(wc -l <"$expected") lines as recorded"
exit "$failed"
