#!/usr/bin/env bash
# The Windows program for replay_check.py: cross-builds it where it is missing or old, then runs
# korvendal.exe under wine with KORVENDAL_REPLAY given as a Windows path. Argument: the
# project's folder.
set -euo pipefail
root=$1
(cd "$root" && bash scripts/build_windows.sh) >&2
source "$root/scripts/wine.sh"
prepare_wine >&2
KORVENDAL_REPLAY=$("$WINE" winepath -w "$KORVENDAL_REPLAY" 2>/dev/null)
export KORVENDAL_REPLAY
"$WINE" "$root/build/windows/korvendal/korvendal.exe"
status=$?
end_wine
exit "$status"
