#!/usr/bin/env bash
# Remakes the game's icon from its own models: icons/korvendal-N.png (16 to 256 pixels),
# icons/korvendal.ico for the Windows program, and assets/icon.png, the window's icon. Builds
# the drawing tool in build/play and runs it on a virtual display. Run after a change to
# the models or their colours.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset play >/dev/null
cmake --build build/play -j2 --target make_icon >/dev/null
source scripts/xvfb.sh
start_virtual_display 640x480
mkdir -p icons
build/play/make_icon icons assets/icon.png
ls -l icons assets/icon.png
