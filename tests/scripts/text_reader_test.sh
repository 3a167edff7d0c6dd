#!/usr/bin/env bash
# The scripted tests' text reader (tests/support/read_text.py) against the game's own drawing:
# tools/font_sheet draws every character and the interface's texts through the interface's
# own text functions on this machine's renderer. The glyph table learnt from that drawing is
# the one the reader keeps; every text reads back exactly, every character the interface uses
# among them; a mark that is no glyph of the font fails naming its place; a text that reads
# right but stands a pixel off fails as misplaced. Argument: the game binary (font_sheet is
# built beside it). Run from the project root.
set -uo pipefail
sheet_tool="$(dirname "$1")/font_sheet"
source "$(dirname "$0")/game_driver.sh"
[ -x "$sheet_tool" ] || fail "no font_sheet beside $1"
start_virtual_display 640x480 || fail "no virtual display"
trap stop_virtual_display EXIT

# A sanitizer build keeps the driver libraries loaded, as the game does (start_game_once)
if [ -n "${KORVENDAL_TEST_PRELOAD:-}" ]; then
  export LD_PRELOAD=$KORVENDAL_TEST_PRELOAD ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi

# The glyphs as this renderer draws them, and its letters' edges in the samples' status lines,
# are the reader's table
"$sheet_tool" glyphs "$SHOT_DIR/glyphs.png" >"$SHOT_DIR/glyphs.lst" || fail "font_sheet could not draw the glyphs"
"$sheet_tool" samples "$SHOT_DIR/samples.png" >"$SHOT_DIR/samples.lst" || fail "font_sheet could not draw the samples"
"${READ_TEXT[@]}" learn "$SHOT_DIR/glyphs.png" "$SHOT_DIR/glyphs.lst" "$SHOT_DIR/samples.png" "$SHOT_DIR/samples.lst" \
  >"$SHOT_DIR/glyphs.txt" || fail "the glyphs could not be learnt from the sheets"
diff -q "$SHOT_DIR/glyphs.txt" tests/support/glyphs.txt >/dev/null ||
  fail "this renderer draws the font otherwise than tests/support/glyphs.txt: $(diff "$SHOT_DIR/glyphs.txt" tests/support/glyphs.txt | head -n 20)"
echo "the font as drawn here: $(grep -c '^[0-9]' tests/support/glyphs.txt) characters and $(grep -c '^edge' tests/support/glyphs.txt) edge lines, as the reader's table holds them"

# Every sample text, as a status line and as a button label, reads back exactly
regions=()
wanted=()
while read -r kind a b c d rest; do
  if [ "$kind" = status ]; then
    regions+=("status:$a,$b,650")
    wanted+=("$(sed -E 's/ +$//' <<<"$c $d $rest")")
  else
    regions+=("button:$a,$b,$c,$d")
    wanted+=("$rest")
  fi
done <"$SHOT_DIR/samples.lst"
[ "${#regions[@]}" -ge 20 ] || fail "font_sheet listed only ${#regions[@]} samples"
got=$(read_text "$SHOT_DIR/samples.png" "${regions[@]}") || fail "the samples could not be read: $got"
differences=$(diff <(printf '%s\n' "${wanted[@]}") <(echo "$got")) || fail "samples read otherwise: $differences"
# The interface's characters are all among them
all=$(printf '%s' "${wanted[@]}")
for ch in {0..9} {a..z} {A..Z} : . / % ','; do
  [[ "$all" == *"$ch"* ]] || fail "no sample holds '$ch'"
done
echo "${#regions[@]} texts read exactly, every digit and letter and : . / % , among them"

# A mark that is no glyph: one font pixel (3 x 3 screen pixels) added beside the last "0" of
# "Money: 100" (the first sample, at 10, 10): the reading fails and names the place
convert "$SHOT_DIR/samples.png" -fill black -draw "rectangle 118,20 120,22" "$SHOT_DIR/unknown.png"
out=$(read_text "$SHOT_DIR/unknown.png" "status:10,10,650" 2>&1)
status=$?
[ "$status" -eq 1 ] && [[ "$out" == *"status line at 10,10: unknown glyph at x 118..130 after 'Money: 10'"* ]] ||
  fail "a letter with a pixel too many read as: $out (status $status)"
echo "a glyph that is not the font's: $(head -n 1 <<<"$out")"

# Where the text stands, apart from what it says: the first status line and the first button
# label moved by one pixel read the same letters but fail as standing elsewhere
convert "$SHOT_DIR/samples.png" -region 400x30+8+6 -roll +0+1 "$SHOT_DIR/lower.png"
out=$(read_text "$SHOT_DIR/lower.png" "status:10,10,650" 2>&1)
status=$?
[ "$status" -eq 3 ] && [[ "$out" == *"'Money: 100' stands at 10,11, not at 10,10"* ]] ||
  fail "a status line a pixel lower read as: $out (status $status)"
button=$(grep -m 1 '^button' "$SHOT_DIR/samples.lst" | cut -d' ' -f2-5 | tr ' ' ',')
convert "$SHOT_DIR/samples.png" -region 560x24+720+18 -roll +1+0 "$SHOT_DIR/right.png"
out=$(read_text "$SHOT_DIR/right.png" "button:$button" 2>&1)
status=$?
[ "$status" -eq 3 ] && [[ "$out" == *"'Money: 100' stands at "*" not at "* ]] ||
  fail "a button label a pixel to the right read as: $out (status $status)"
echo "text moved by a pixel: $(head -n 1 <<<"$out")"
echo "PASS: the reader reads the game's own drawing exactly and names what it cannot read"
finish_test
