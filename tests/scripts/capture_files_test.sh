#!/usr/bin/env bash
# Capture files on the real game: F12 never replaces an earlier screenshot; SIGTERM, SIGINT
# and SIGHUP end a recording with a GIF that reads whole; on a full, a nearly full and a
# read-only disk no capture leaves a file, the log says why, the recording mark goes away and
# the game runs on. Needs a display (Xvfb), xdotool, ImageMagick, giflib-tools and root (for
# the small tmpfs). Argument: the game binary. Run from the project root.
set -euo pipefail
game=$(realpath "$1")
root=$(pwd)
source "$root/tests/scripts/game_driver.sh"
use_own_display 1920x1080

work=$(mktemp -d)
disk="$work/disk"
cleanup() {
  if [ -n "$GAME_PID" ]; then # gone before its working directory is unmounted
    kill -9 "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
  fi
  ! mountpoint -q "$disk" || umount "$disk" || true
  rm -rf "$work"
  end_test || true
}
trap cleanup EXIT

captures_in() { (cd "$1" && ls -d screenshot* screenrec* 2>/dev/null) || true; }

# The blinking recording mark must not show over a second
no_recording_mark() {
  if recording_mark_shows 6; then
    echo "the recording mark shows"
    return 1
  fi
}

#----------------------------------------------------------------------------------
# 1. F12 next to an earlier screenshot
#----------------------------------------------------------------------------------
plain="$work/plain"
mkdir -p "$plain"
ln -s "$root/assets" "$plain/assets"
convert -size 8x8 xc:orange "$plain/screenshot000.png"
cp "$plain/screenshot000.png" "$work/earlier.png"

start_game "$game" "$plain" || fail "the game did not start"
tap F12
wait_until 30 logged "[screenshot001.png] Screenshot taken successfully" || fail "F12 saved no screenshot001.png"
sleep 1
cmp -s "$plain/screenshot000.png" "$work/earlier.png" || fail "F12 replaced the earlier screenshot000.png"
[ "$(identify -format '%w %h' "$plain/screenshot001.png")" = "$W $H" ] || fail "screenshot001.png is not a whole ${W}x$H picture"
[ "$(captures_in "$plain" | wc -l)" -eq 2 ] || fail "one F12 left: $(captures_in "$plain" | tr '\n' ' ')"
screenshot_size=$(stat -c %s "$plain/screenshot001.png")
close_game
wait_game_exit 30 || fail "exit status $? after Escape"
echo "F12: screenshot001.png beside the earlier screenshot000.png"

#----------------------------------------------------------------------------------
# 2. A signal during a recording: the game ends normally and the GIF is whole
#----------------------------------------------------------------------------------
for signal in TERM INT HUP; do
  folder="$work/signal-$signal"
  mkdir -p "$folder"
  ln -s "$root/assets" "$folder/assets"
  start_game "$game" "$folder" || fail "the game did not start"
  tap ctrl+F12
  wait_until 30 logged "[screenrec000.gif] Start animated GIF recording" || fail "Ctrl+F12 started no recording"
  sleep 2
  kill -s "$signal" "$GAME_PID"
  status=0
  wait_game_exit 30 || status=$?
  [ "$status" -eq 0 ] || fail "SIG$signal: exit status $status"
  logged "(signal $(kill -l "$signal")) received: closing the game" || fail "SIG$signal: not logged"
  frames=$(gif_whole "$folder/screenrec000.gif") || fail "SIG$signal: $frames"
  report=$(sanitizer_report)
  [ -z "$report" ] || fail "SIG$signal: sanitizer: $report"
  echo "SIG$signal: the game closed and screenrec000.gif reads whole, $frames frames"
done

#----------------------------------------------------------------------------------
# 3. A full, then a nearly full, then a read-only disk
#----------------------------------------------------------------------------------
mkdir -p "$disk"
mount -t tmpfs -o size=$((screenshot_size * 2 + 1024 * 1024)) tmpfs "$disk"
ln -s "$root/assets" "$disk/assets"
dd if=/dev/zero of="$disk/fill" bs=4k 2>/dev/null || true
[ "$(df --output=avail -B1 "$disk" | tail -n 1)" -eq 0 ] || fail "the disk did not fill"

start_game "$game" "$disk" || fail "the game did not start"
full="No space left on device"
tap F12
wait_until 30 logged "[screenshot000.png] Screenshot could not be saved and was removed: $full" ||
  fail "F12 on a full disk: no such log line"
tap ctrl+F12
wait_until 30 logged "[screenrec000.gif] GIF recording failed and was removed: $full" ||
  fail "Ctrl+F12 on a full disk: no such log line"
no_recording_mark || fail "full disk: the recording mark stayed"
[ -z "$(captures_in "$disk")" ] || fail "full disk: left $(captures_in "$disk" | tr '\n' ' ')"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on a full disk"
echo "full disk: no file left, both failures logged"

# Room for half a screenshot: the picture starts and then runs out of room
truncate -s "-$((screenshot_size / 2))" "$disk/fill"
before=$(grep -c "was removed: $full" "$GAME_LOG")
tap F12
wait_until 30 bash -c "[ \$(grep -c 'Screenshot could not be saved and was removed: $full' '$GAME_LOG') -ge 2 ]" ||
  fail "F12 on a nearly full disk: no such log line"
# Room for a whole screenshot, some frames of a recording
truncate -s "-$((screenshot_size / 2))" "$disk/fill"
tap ctrl+F12
wait_until 30 logged "[screenrec000.gif] Start animated GIF recording" || fail "Ctrl+F12 started no recording"
wait_until 60 bash -c "[ \$(grep -c 'GIF recording failed and was removed: $full' '$GAME_LOG') -ge 2 ]" ||
  fail "a recording that filled the disk: no such log line"
[ "$(grep -c "was removed: $full" "$GAME_LOG")" -eq $((before + 2)) ] || fail "more failures than captures"
no_recording_mark || fail "nearly full disk: the recording mark stayed"
[ -z "$(captures_in "$disk")" ] || fail "nearly full disk: left $(captures_in "$disk" | tr '\n' ' ')"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended on a nearly full disk"
echo "nearly full disk: the cut-off screenshot and GIF were removed, both failures logged"

mount -o remount,ro "$disk"
readonly="Read-only file system"
tap F12
wait_until 30 logged "Screenshot could not be saved: $readonly" || fail "F12 on a read-only disk: no such log line"
tap ctrl+F12
wait_until 30 logged "GIF recording could not be started: $readonly" || fail "Ctrl+F12 on a read-only disk: no such log line"
no_recording_mark || fail "read-only disk: the recording mark shows"
[ -z "$(captures_in "$disk")" ] || fail "read-only disk: left $(captures_in "$disk" | tr '\n' ' ')"

close_game
wait_game_exit 30 || fail "exit status $? after Escape"
report=$(sanitizer_report)
[ -z "$report" ] || fail "sanitizer: $report"
echo "read-only disk: nothing written, the reason logged; the game ran on and closed normally"
echo "PASS: captures never replace or leave a broken file; signals end the game cleanly"
finish_test
