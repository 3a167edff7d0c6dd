#!/usr/bin/env bash
# The Linux packages in dist/ (./release.sh linux) as players get them: in a clean Debian 11
# (bullseye, the oldest system they are built for) and a clean Debian 13 (trixie), each made
# here with debootstrap's minbase (the two side by side), with nothing for building in it
# and a player account that is not root. This test's virtual display is bound into each; the
# host's xdotool and OCR drive and read the game. In each system:
#   The .deb: apt-get install ./file takes its dependencies from the archive. Its desktop
#   entry's Icon names an icon the package installs, and the player starts the game as the
#   desktop menu does, by the entry's Exec line, in their home folder: the game's icon on its
#   window, the status lines of a new game, Upgrades and a damage purchase that changes money
#   and every price (game_driver.sh's shop_and_check), one quick click (press and release in
#   one frame) opening the statistics panel, F12's screenshot000.png in the home folder,
#   Escape ending with status 0; apt-get purge leaves none of its files behind.
#   The tarball, with the .deb gone: unpacked by the player and played the same way from the
#   home folder, not its own.
# KORVENDAL_RELEASE_SYSTEMS picks some of "bullseye trixie" (both by default).
# Needs root (debootstrap, chroot, mounts) and Debian's archive. Run from the project root.
set -uo pipefail
root=$(pwd)
source "$root/tests/scripts/game_driver.sh"
source "$root/scripts/debian_sources.sh"
SETUP_NAME=$TEST_NAME

version=$(head -n 1 VERSION)
deb=korvendal_${version}_amd64.deb
tarball=korvendal-$version-linux-x86_64.tar.gz
[ -f "dist/$deb" ] && [ -f "dist/$tarball" ] || fail "no Linux packages in dist/ (./release.sh linux makes them)"
[ "$(id -u)" -eq 0 ] || fail "the clean system is made with debootstrap and chroot, which need root"
mirror=$(system_mirror) || fail "no Debian mirror found in the apt sources"

read -ra suites <<<"${KORVENDAL_RELEASE_SYSTEMS:-bullseye trixie}"
declare -A release_of=([bullseye]="Debian 11" [trixie]="Debian 13")
for suite in "${suites[@]}"; do
  [ -n "${release_of[$suite]:-}" ] || fail "unknown system '$suite' (bullseye, trixie)"
done

mounted=()
systems=()
# mount_in WHERE MOUNT-ARGUMENTS...: a mount inside the clean system, undone on exit
mount_in() {
  local where=$sys$1
  shift
  mkdir -p "$where" && mount "$@" "$where" && mounted+=("$where")
}
# However the test ends: no game, no display, no mount and no clean system left behind. A
# system's folder is removed only once nothing is mounted in it (a bound folder of the host
# would be emptied too).
clean_up() {
  local i pid dir
  for pid in "${GAME_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  # A debootstrap still running is stopped and waited for: it undoes its own mounts
  for pid in "${bootstraps[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
  done
  for dir in "${systems[@]}"; do
    if grep -q " $dir/" /proc/mounts; then
      echo "still mounted in $dir, left in place: $(grep " $dir/" /proc/mounts | cut -d' ' -f2 | tr '\n' ' ')"
    else
      rm -rf --one-file-system "$dir"
    fi
  done
  end_test # last: a sanitizer finding ends the test there
}
# The display first: it sets a trap of its own, which clean_up then takes over
use_own_display 1920x1080
bootstraps=()
trap clean_up EXIT

# The systems are fetched side by side: most of the time goes in waiting for the archive
declare -A dir_of pid_of
started=$SECONDS
for suite in "${suites[@]}"; do
  dir_of[$suite]=$(mktemp -d "/var/tmp/korvendal-$suite.XXXXXX")
  chmod 755 "${dir_of[$suite]}"
  systems+=("${dir_of[$suite]}")
  debootstrap --variant=minbase "$suite" "${dir_of[$suite]}" "$mirror" >"$SHOT_DIR/debootstrap-$suite.log" 2>&1 &
  pid_of[$suite]=$!
  bootstraps+=("$!")
done
for suite in "${suites[@]}"; do
  wait "${pid_of[$suite]}" || fail "debootstrap of $suite failed: $(tail -n 5 "$SHOT_DIR/debootstrap-$suite.log")"
done
bootstraps=()
echo "clean ${suites[*]} made in $((SECONDS - started)) s"

# in_system COMMAND...: as root inside the clean system
in_system() { chroot "$sys" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

# prepare_system: the host's way to the archive (its apt settings for fetching: a proxy,
# Release files past their date; and its certificates), /proc, shared memory, the display's
# socket, and the player's account
prepare_system() {
  grep -l '^\s*Acquire' /etc/apt/apt.conf.d/* 2>/dev/null | while read -r conf; do
    cp "$conf" "$sys/etc/apt/apt.conf.d/"
  done
  mkdir -p "$sys/etc/ssl/certs"
  cp /etc/ssl/certs/ca-certificates.crt "$sys/etc/ssl/certs/" 2>/dev/null || true
  mount_in /proc -t proc proc || fail "cannot mount /proc in the clean system"
  mount_in /dev/shm -t tmpfs -o mode=1777 shm || fail "cannot mount /dev/shm in the clean system"
  mount_in /tmp/.X11-unix --bind /tmp/.X11-unix || fail "cannot bind the display's socket into the clean system"
  in_system useradd --create-home --shell /bin/bash player || fail "no player account"
}

# entry_key FILE KEY: the value of KEY in the [Desktop Entry] group of a desktop file
entry_key() {
  awk -v key="$2" '/^\[/ { group = $0; next } group == "[Desktop Entry]" && index($0, key "=") == 1 {
    print substr($0, length(key) + 2); exit }' "$1"
}

# play_as_player COMMAND HOW: the player starts COMMAND in their home folder (in a shell
# with the player's usual environment) and plays a short game; HOW names it in messages.
# Presses are held for a second: a game in the clean system may draw only a few frames a
# second on a loaded machine, and a press must span a frame to be seen.
play_as_player() {
  local command=$1 how=$2 status x y
  printf '#!/bin/sh\nexec chroot --userspec=player:player %s /usr/bin/env -i HOME=/home/player USER=player LOGNAME=player SHELL=/bin/bash PATH=/usr/local/bin:/usr/bin:/bin:/usr/games DISPLAY=%s /bin/sh -c %q\n' \
    "$sys" "$DISPLAY" "cd && exec $command" >"$SHOT_DIR/as-player"
  chmod +x "$SHOT_DIR/as-player"
  rm -f "$sys/home/player"/screenshot*.png
  start_game "$SHOT_DIR/as-player" || fail "$how: the game did not start"
  # Read whole first: the icon's listing is long, and a reader that stops early would cut it off
  [[ "$(xprop -id "$GAME_WINDOW" _NET_WM_ICON)" == *"Icon (64 x 64)"* ]] || fail "$how: the window shows no game icon"
  # The shared start / buy / price check, as on the desktop and under wine
  # A frame may be seconds apart there while the suite's other tests build and play: each look
  # waits up to a minute for what a press must show
  SHOP_PATIENCE=60 shop_and_check "$how" 1
  # One quick click, press and release between two frames as a touchpad's tap makes them,
  # opens the statistics panel: the players' raylib carries the quick-press mend too
  read -r x y <<<"$(place_centre stats_toggle)"
  xdotool mousemove "$x" "$y" && sleep 0.5 && xdotool click 1 || fail "$how: xdotool could not click"
  look_until 60 "$how-quick-click" stats_are single_damage || fail "$how: a quick click did not open the statistics panel: $READ"
  hold_key F12 1
  wait_until 30 test -s "$sys/home/player/screenshot000.png" ||
    fail "$how: F12 wrote no screenshot000.png into the player's home folder: $(grep -i screenshot "$GAME_LOG")"
  [ "$(in_system stat -c %U /home/player/screenshot000.png)" = player ] || fail "$how: the screenshot is not the player's"
  hold_key Escape 1
  status=0
  wait_game_exit 30 || status=$?
  [ "$status" -eq 0 ] || fail "$how: exit status $status after Escape: $(tail -n 5 "$GAME_LOG")"
  # Every asset was read: shaders, sounds and style
  ! grep -E 'Failed to (open|load)|not found|not valid' "$GAME_LOG" || fail "$how: assets were missed"
}

# check_system: the .deb and the tarball in the clean system at $sys, as the player
check_system() {
  # The .deb, its dependencies taken from the archive
  cp "dist/$deb" "$sys/tmp/" && chmod 644 "$sys/tmp/$deb"
  started=$SECONDS
  in_system apt-get update -q >"$SHOT_DIR/apt-$suite.log" 2>&1 || fail "$suite: apt-get update failed: $(tail -n 5 "$SHOT_DIR/apt-$suite.log")"
  in_system apt-get install -y -q "./tmp/$deb" >>"$SHOT_DIR/apt-$suite.log" 2>&1 ||
    fail "$suite: apt-get install of the .deb failed: $(tail -n 15 "$SHOT_DIR/apt-$suite.log")"
  echo "$how_system: the .deb and its dependencies installed in $((SECONDS - started)) s"
  # shellcheck disable=SC2016 # dpkg-query's own format, not the shell's
  building=$(in_system dpkg-query -W -f '${Package}\n' | grep -E '^(gcc|g\+\+|cpp|clang|make|cmake)(-[0-9.]+)?$|-dev$')
  [ -z "$building" ] || fail "$suite: packages for building went into the clean system: $building"
  files=$(in_system dpkg-query -L korvendal) || fail "$suite: dpkg does not know the package"

  # The desktop menu's way in: the entry's Icon is one of the package's icons, and its Exec line
  # (field codes dropped: the menu passes no file) starts the game
  desktop=/usr/share/applications/org.korvendal.Korvendal.desktop
  [ -s "$sys$desktop" ] || fail "$suite deb: no desktop entry at $desktop"
  icon=$(entry_key "$sys$desktop" Icon)
  [ -n "$icon" ] || fail "$suite deb: the desktop entry names no Icon"
  if [[ "$icon" == /* ]]; then
    icons=$(grep -xF -- "$icon" <<<"$files")
  else
    icons=$(grep -E "^/usr/share/(icons/[^/]+/[^/]+/apps|pixmaps)/${icon//./\\.}\.(png|svg|xpm)\$" <<<"$files")
  fi
  [ -n "$icons" ] || fail "$suite deb: the desktop entry's Icon=$icon names no icon the package installs"
  for file in $icons; do
    identify "$sys$file" >/dev/null 2>&1 || fail "$suite deb: the icon $file is no picture"
  done
  exec_line=$(entry_key "$sys$desktop" Exec)
  command=$(sed -E 's/(^| )%[fFuUick]( |$)/ /g; s/%%/%/g; s/ +$//' <<<"$exec_line")
  [ -n "$command" ] || fail "$suite deb: the desktop entry has no Exec line"
  echo "$how_system deb: the desktop entry starts \"$command\" with Icon=$icon ($(wc -l <<<"$icons") sizes installed)"
  play_as_player "$command" "$suite-deb"
  logged "reading them from /usr/games/../share/games/korvendal/assets" ||
    fail "$suite deb: the installed assets were not taken: $(grep -m 3 -E 'SYSTEM|FILEIO' "$GAME_LOG")"
  echo "$how_system: the .deb installed from the archive, played, captured into the player's home, ended with status 0"

  in_system apt-get purge -y -q korvendal >>"$SHOT_DIR/apt-$suite.log" 2>&1 || fail "$suite: apt-get purge failed"
  left=""
  while read -r path; do
    [ -n "$path" ] || continue
    if [ -d "$sys$path" ] && [ ! -L "$sys$path" ]; then
      # A folder may stay while it is another package's or holds other packages' files
      [ -n "$(ls -A "$sys$path")" ] || in_system dpkg-query -S "$path" >/dev/null 2>&1 || left+=" $path"
    elif [ -e "$sys$path" ] || [ -L "$sys$path" ]; then
      left+=" $path"
    fi
  done <<<"$files"
  [ -z "$left" ] || fail "$suite: apt-get purge left behind:$left"
  echo "$how_system: the .deb purged: none of its $(wc -l <<<"$files") paths left"

  # The tarball, with the .deb gone: unpacked into a folder of the player's and started from home
  cp "dist/$tarball" "$sys/tmp/" && chmod 644 "$sys/tmp/$tarball"
  chroot --userspec=player:player "$sys" /bin/sh -c "mkdir -p /home/player/games && tar -xzf /tmp/$tarball -C /home/player/games" ||
    fail "$suite: the player cannot unpack the tarball"
  play_as_player "games/korvendal-$version-linux-x86_64/korvendal" "$suite-tarball"
  logged "reading them from /home/player/games/korvendal-$version-linux-x86_64/assets" ||
    fail "$suite tarball: the assets beside the program were not taken: $(grep -m 3 -E 'SYSTEM|FILEIO' "$GAME_LOG")"
  echo "$how_system: the tarball played from the home folder with its assets beside the program"
}

for suite in "${suites[@]}"; do
  sys=${dir_of[$suite]}
  how_system=${release_of[$suite]}
  prepare_system
  check_system
  echo "PASS in $how_system ($suite)"
done
echo "PASS: the .deb and the tarball install, play, capture and end as a player expects on ${suites[*]}"
finish_test
