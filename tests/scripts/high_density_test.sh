#!/usr/bin/env bash
# The game on a high-density monitor: a 3840 x 2160 screen at 192 dpi (X11's Xft.dpi, as a 4K
# monitor at 200 % sets it) gets the interface at scale 2. The status lines, the upgrades
# panel's prices and headings and the priority boxes read exactly at twice the design's size,
# and presses on a toggle, a purchase and a drop-down's item work. Argument: the game binary.
# Run from the project root.
set -uo pipefail
binary=$1
source "$(dirname "$0")/game_driver.sh"
use_own_display 3840x2160
# What a desktop's display settings write for 200 %; GLFW reads it as the monitor's content scale
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.dpi:\t192\n' || fail "Xft.dpi could not be set"
use_interface_scale 2
start_game "$binary" || fail "the game did not start"

# Status lines, the Upgrades toggle, every price and a purchase, all at scale 2
SHOP_PATIENCE=30 shop_and_check high-density

# A drop-down's item: the list opens below the box, each item a box's height and raygui's gap
# (2 design pixels, so 4) further down
press_place priority_toggle
look_until 30 priority-panel places_read "Closest to tower / Closest to tower" splash_priority single_priority ||
  fail "the priority boxes read: $READ"
read -r -a box <<<"$(place single_priority)"
press_place single_priority
press $((box[0] + box[2] / 2)) $((box[1] + 2 * (box[3] + 4) + box[3] / 2)) # the second item
look_until 30 chosen places_read "Highest health" single_priority || fail "the chosen priority read: $READ"
echo "at 192 dpi: status lines, prices and priority boxes read at scale 2; a toggle, a purchase and a choice worked"
finish_test
