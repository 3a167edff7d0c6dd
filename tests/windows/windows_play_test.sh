#!/usr/bin/env bash
# The Windows program as a player gets it: the zip unpacked and korvendal.exe run under wine
# on a virtual display. It must be one windowed program (the GUI subsystem, no DLL of its own
# beside it); the status lines of a new game; the Upgrades panel and a purchase that changes
# money and every price, read exactly; F12 and
# Ctrl+F12 captures in the working folder, beside an earlier screenshot they never replace;
# Escape ending the program with status 0; started again from the folder above, the assets
# beside the program found and quick presses taken as on Linux (tests/scripts/quick_presses.sh);
# at 192 dpi on a 2560 x 1440 screen, the interface at scale 2. Run from the project root.
set -uo pipefail
root=$(pwd)
# wine starts a program more slowly than Linux does, and more slowly still on a busy machine
GAME_START_SECONDS=90
source "$root/tests/scripts/game_driver.sh"
source "$root/tests/scripts/quick_presses.sh"
source "$root/scripts/wine.sh"

bash scripts/build_windows.sh || fail "the Windows build failed"

# One program: it may import only DLLs every Windows has
dlls=$(x86_64-w64-mingw32-objdump -p build/windows/korvendal/korvendal.exe | awk '/DLL Name/{print tolower($3)}') &&
  [[ "$dlls" == *kernel32.dll* ]] || fail "the imports of korvendal.exe cannot be read: $dlls"
for dll in $dlls; do
  case $dll in
    kernel32.dll | user32.dll | gdi32.dll | shell32.dll | opengl32.dll | winmm.dll | msvcrt.dll) ;;
    *) fail "korvendal.exe needs $dll, which Windows does not have" ;;
  esac
done

# A windowed program: the GUI subsystem, so Windows opens no console window beside the game
subsystem=$(x86_64-w64-mingw32-objdump -p build/windows/korvendal/korvendal.exe | awk '$1 == "Subsystem" { print $2 }')
[ "$subsystem" = 00000002 ] || fail "korvendal.exe is not a windowed (GUI subsystem) program: subsystem ${subsystem:-unread}"

# The game's icon and its version go with the program as resources: icon, icon group, version
types=$(x86_64-w64-mingw32-objdump -p build/windows/korvendal/korvendal.exe |
  sed -nE 's/^[0-9a-f]+   Entry: ID: 0x0*([0-9a-f]+),.*/\1/p' | tr '\n' ' ')
for type in 3 e 10; do
  [[ " $types" == *" $type "* ]] || fail "korvendal.exe lacks its icon or version resources (types: $types)"
done
strings -el build/windows/korvendal/korvendal.exe | grep -qx "$(head -n 1 VERSION)" ||
  fail "korvendal.exe does not carry the version $(head -n 1 VERSION)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q build/windows/korvendal-windows.zip -d "$work" || fail "the zip does not unpack"
folder="$work/korvendal"
[ -f "$folder/korvendal.exe" ] && [ -d "$folder/assets" ] || fail "the zip holds: $(ls "$folder")"
convert -size 8x8 xc:orange "$folder/screenshot000.png"
cp "$folder/screenshot000.png" "$work/earlier.png"
# The game is started as the driver starts any binary: by a launcher that becomes wine
printf '#!/bin/sh\nexec %s korvendal.exe\n' "$WINE" >"$work/under-wine"
chmod +x "$work/under-wine"

use_own_display 1920x1080
trap 'end_wine; end_test; rm -rf "$work"' EXIT
prepare_wine || fail "no wine prefix"
start_game "$work/under-wine" "$folder" || fail "the game did not start under wine"

shop_and_check wine
echo "status lines, Upgrades and a purchase, every price read, as on Linux"

tap F12
wait_until 30 logged "[screenshot001.png] Screenshot taken successfully" || fail "F12 saved no screenshot001.png"
cmp -s "$folder/screenshot000.png" "$work/earlier.png" || fail "F12 replaced the earlier screenshot000.png"
[ "$(identify -format '%w %h' "$folder/screenshot001.png")" = "$W $H" ] ||
  fail "screenshot001.png is not a whole ${W}x$H picture"
tap ctrl+F12
wait_until 30 logged "[screenrec000.gif] Start animated GIF recording" || fail "Ctrl+F12 started no recording"
sleep 3
tap ctrl+F12
wait_until 30 logged "[screenrec000.gif] Finish animated GIF recording" || fail "Ctrl+F12 did not finish the recording"
frames=$(gif_whole "$folder/screenrec000.gif") || fail "the recording: $frames"
echo "F12 and Ctrl+F12: screenshot001.png beside the earlier one, screenrec000.gif whole with $frames frames"

close_game
status=0
wait_game_exit 30 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Escape"

# Started from the folder above, as from a console elsewhere: the game finds its assets
# beside the program and draws lit, with its sounds and style
printf '#!/bin/sh\nexec %s korvendal/korvendal.exe\n' "$WINE" >"$work/from-above"
chmod +x "$work/from-above"
start_game "$work/from-above" "$work" || fail "the game did not start from the folder above"
look_until 30 start-above status_is 100 0 20 10 || fail "status lines read: $READ"
logged "reading them from" || fail "the game did not take the assets beside the program: $(head -n 5 "$GAME_LOG")"
! grep -E "Failed to open|not valid" "$GAME_LOG" || fail "assets were missed"
echo "started from the folder above: the assets beside the program were found"
# Quick presses, as on Linux; the quick Escape tap ends this game
check_quick_presses "$work"

# At 192 dpi (wine's LogPixels, as Windows' display scaling at 200 % sets it) on a 2560 x 1440
# screen (the interface at scale 2 needs 1780 x 1360; a 4K screen's frames take the software
# renderer under wine more than twice as long), in a copy of the prefix so no other test meets
# the setting: the program is DPI aware, so it gets the screen's own pixels, and the interface
# comes at scale 2, read exactly and pressed
end_wine
cp -a "$WINEPREFIX" "$work/wine-192dpi" || fail "the wine prefix could not be copied"
export WINEPREFIX=$work/wine-192dpi
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
  fail "LogPixels could not be set"
use_own_display 2560x1440
trap 'end_wine; end_test; rm -rf "$work"' EXIT
use_interface_scale 2
start_game "$work/under-wine" "$folder" || fail "the game did not start under wine at 192 dpi"
shop_and_check wine-192dpi
echo "at 192 dpi: status lines, Upgrades and a purchase, every price read at scale 2"
close_game
wait_game_exit 30 || fail "the game at 192 dpi did not end after Escape"
# No thread of any of its games faulted, even where the game still ended with status 0 (wine's
# XInput, unloaded by GLFW at exit under a thread of its own, did so until the program kept it)
faults=$(wine_faults "${GAME_LOGS[@]}")
[ -z "$faults" ] || fail "wine reported a fault in the program: $faults"
echo "PASS: the Windows program plays, buys, captures, takes quick presses and ends with status 0 under wine"
finish_test
