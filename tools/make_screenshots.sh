#!/usr/bin/env bash
# Plays the real game on a virtual display and saves the README's interface pictures:
#   docs/panels.png     the three panels open, a priority list unfolded
#   docs/game-over.png  the game-over screen after the unguarded tower has fallen
# Usage: tools/make_screenshots.sh [path/to/korvendal]   (run from anywhere; needs Xvfb,
# xdotool, ImageMagick's import and tesseract, all installed by scripts/setup.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
game_binary=${1:-build/play/korvendal}
mkdir -p docs

source scripts/xvfb.sh
start_virtual_display 1920x1080
width=1920
height=1080

press() { # x y: hold the left button for a few frames, as a player's click
  xdotool mousemove "$1" "$2" mousedown 1 sleep 0.2 mouseup 1 sleep 0.3
}

shoot() { # file
  import -window root "$1"
}

"$game_binary" >/tmp/korvendal_screens.log 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null || true; stop_virtual_display' EXIT
sleep 4

# Spend the opening money on a damage upgrade so the panels show a game in progress
press 215 100                     # Upgrades
press 215 200                     # Damage cost: 10
press $((width - 135)) 320        # Target priority
press 195 370                     # Show tower stats
sleep 6
press $((width - 385)) 400        # open the splash priority list
xdotool mousemove $((width - 385)) $((380 + 3 * 42 + 20))  # hover "Lowest health"
sleep 0.5
shoot "$root/docs/panels.png"
press $((width - 385)) $((380 + 3 * 42 + 20))  # choose it, which closes the list

# Leave the tower to its fate and wait for the game-over screen: its Restart button, light
# on dark, reads cleanly where the message over the busy scene may not
for _ in $(seq 1 240); do
  sleep 5
  import -window root -crop "230x40+$((width / 2 - 200))+$((height / 4 + 150))" /tmp/korvendal_button.png
  text=$(tesseract /tmp/korvendal_button.png - --psm 7 2>/dev/null || true)
  if [[ $text == *Restart* ]]; then
    sleep 1
    shoot "$root/docs/game-over.png"
    echo "screenshots: docs/panels.png docs/game-over.png"
    exit 0
  fi
done
echo "the tower did not fall within twenty minutes" >&2
exit 1
