#!/usr/bin/env bash
# The game on a high-density monitor: a 3840 x 2160 screen at 192 dpi (X11's Xft.dpi, as a 4K
# monitor at 200 % sets it) gets the interface at scale 2. The status lines, the upgrades
# panel's prices and headings and the priority boxes read exactly at twice the design's size,
# and presses on a toggle, a purchase and a drop-down's item work; F12's picture holds the
# screen's own pixels. Argument: the game binary.
# Run from the project root.
set -uo pipefail
binary=$1
source "$(dirname "$0")/game_driver.sh"
use_own_display 3840x2160
# What a desktop's display settings write for 200 %; GLFW reads it as the monitor's content scale
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t192\n' || fail "Xft.dpi could not be set"
use_interface_scale 2
# The game's captures land in its working folder
work=$(mktemp -d)
trap 'end_test; rm -rf "$work"' EXIT
ln -s "$(pwd)/assets" "$work/assets"
start_game "$(realpath "$binary")" "$work" || fail "the game did not start"

# A 4K frame of the checked build takes seconds on a busy machine (a loaded run took 251 s
# where a quiet one takes 86): each look waits up to 90 s for what a press must show
PRESS_PATIENCE=90
# Status lines, the Upgrades toggle, every price and a purchase, all at scale 2
shop_and_check high-density

# A drop-down's item: the list opens below the box, each item a box's height and raygui's gap
# (2 design pixels, so 4) further down
press_place priority_toggle
look_until "$PRESS_PATIENCE" priority-panel places_read "Closest to tower / Closest to tower" splash_priority single_priority ||
  fail "the priority boxes read: $READ"
read -r -a box <<<"$(place single_priority)"
press_place single_priority
press $((box[0] + box[2] / 2)) $((box[1] + 2 * (box[3] + 4) + box[3] / 2)) # the second item
look_until "$PRESS_PATIENCE" chosen places_read "Highest health" single_priority || fail "the chosen priority read: $READ"

# F12 keeps what the screen shows at its own pixels: a whole 3840 x 2160 picture whose status
# lines read as the screen's at scale 2
hold_key F12 0.5
wait_until "$PRESS_PATIENCE" test -s "$work/screenshot000.png" || fail "F12 saved no screenshot"
whole_shot() { [ "$(identify -format '%w %h' "$work/screenshot000.png" 2>/dev/null)" = "$W $H" ]; }
wait_until 30 whole_shot ||
  fail "the screenshot is $(identify -format '%w x %h' "$work/screenshot000.png"), not the screen's $W x $H"
in_shot=$(read_places "$work/screenshot000.png" money health level single_priority 2>&1) || fail "the screenshot's texts: $in_shot"
[[ "$in_shot" == $'Money: '*$'\nTower health: '*$'\nLevel: '*$'\nHighest health' ]] ||
  fail "the screenshot's texts read: $in_shot"
echo "at 192 dpi: status lines, prices and priority boxes read at scale 2; a toggle, a purchase and a choice worked; F12 kept the screen's $W x $H pixels"
finish_test
