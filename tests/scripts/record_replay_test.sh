#!/usr/bin/env bash
# A game played live with the real devices and recorded (KORVENDAL_RECORD), then played back
# (KORVENDAL_REPLAY) to the very same state: the presses, a key and the wheel reach the game and
# its record, and the record is exact. A recording that cannot be written is reported and leaves
# no file; a record with a release taken out no longer matches. Argument: the game binary. Run
# from the project root.
set -uo pipefail
binary=$1
source "$(dirname "$0")/game_driver.sh"
use_own_display 1280x720

# replay FILE: plays FILE back in the foreground; prints its output, returns its status
replay() {
  if [ -n "${KORVENDAL_TEST_PRELOAD:-}" ]; then
    LD_PRELOAD="$KORVENDAL_TEST_PRELOAD" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
      KORVENDAL_REPLAY=$1 "$binary" 2>&1
  else
    KORVENDAL_REPLAY=$1 "$binary" 2>&1
  fi
}

record=$SHOT_DIR/live.replay
KORVENDAL_RECORD=$record start_game "$binary" || fail "the game did not start"
press_place upgrades_toggle
press_place single_damage
hold_key a 0.3
xdotool mousemove $((W / 2)) $((H / 2)) click 4
press_place stats_toggle
close_game
wait_game_exit 30
status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"
recorded=$(grep -E '^record: [0-9]+ frames, state [0-9a-f]{16}$' "$GAME_LOG") || fail "no record line: $(tail -n 5 "$GAME_LOG")"
[ -s "$record" ] && [ ! -e "$record.part" ] || fail "the recording is not kept whole: $(ls -l "$SHOT_DIR")"
# Three presses and their releases, the key and the wheel, as the devices gave them
[ "$(grep -c ' press' "$record")" -ge 3 ] && [ "$(grep -c ' release' "$record")" -ge 3 ] &&
  grep -q ' keys A' "$record" && grep -q ' wheel 1' "$record" || fail "the record lacks the player's input: $(grep -v '^f [0-9.e-]*$' "$record")"
echo "$recorded"

out=$(replay "$record")
status=$?
played=$(grep '^replay: ' <<<"$out" | tail -n 1)
[ "$status" -eq 0 ] && [ "$played" = "replay: matched ${recorded#record: }" ] ||
  fail "the replay (status $status) says \"$played\" after \"$recorded\""
echo "$played"

# The first release taken out (a control works on its release): no panel opened and no
# purchase made, which the hashes see
sed '0,/ release$/s/ release$//' "$record" >"$SHOT_DIR/edited.replay"
out=$(replay "$SHOT_DIR/edited.replay")
status=$?
played=$(grep '^replay: ' <<<"$out" | tail -n 1)
[ "$status" -eq 1 ] && [[ "$played" == "replay: differs at frame "* ]] || fail "the edited replay (status $status) says \"$played\""
echo "edited: $played"

# A recording into a folder that does not exist: the game plays, the failure is told, no file
KORVENDAL_RECORD=$SHOT_DIR/missing/game.replay start_game "$binary" || fail "the game did not start"
close_game
wait_game_exit 30
status=$?
[ "$status" -eq 1 ] && logged "record: cannot write $SHOT_DIR/missing/game.replay.part" ||
  fail "an unwritable recording ended with status $status: $(grep record: "$GAME_LOG")"
[ ! -e "$SHOT_DIR/missing" ] || fail "an unwritable recording left something behind"
echo "PASS: a live game recorded and replayed to the same state; a failed recording reported"
finish_test
