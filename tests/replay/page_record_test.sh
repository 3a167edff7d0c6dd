#!/usr/bin/env bash
# The page records a game as the desktop does: the same replay played on the desktop and in the
# page (Chromium), each recording the game it played (?record=NAME in the page, handed to the
# browser's downloads), must give the very same file, line for line: the same frames, seeds and
# hashes. So a game recorded in a player's browser plays back on the desktop. Argument: the
# desktop program. Run from the project root.
set -uo pipefail
binary=$1
replay=tests/replay/games/camera.replay
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 tests/replay/replay_check.py --record "$out/desktop.replay" "$replay" "$binary" || exit 1
python3 tests/replay/replay_check.py --record "$out/page.replay" "$replay" bash tests/replay/page_replay.sh chromium || exit 1
if ! diff "$out/desktop.replay" "$out/page.replay" >"$out/diff"; then
  echo "FAIL: the page's recording differs from the desktop's:"
  head -n 20 "$out/diff"
  exit 1
fi
echo "PASS: the page and the desktop recorded the same $(grep -c '^f ' "$out/page.replay") frames, $(tail -n 1 "$out/page.replay")"
