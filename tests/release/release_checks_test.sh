#!/usr/bin/env bash
# The Linux packages in dist/ (./release.sh linux), checked on the build machine: the .deb's
# layout, lintian without errors (its warnings shown), the desktop entry and the AppStream
# metainfo valid, Depends from the shared libraries; the tarball's folder, and the libraries
# its program needs (printed, and only glibc's and the system's X11 and GL ones allowed) with
# glibc symbol versions no newer than Debian 12's. Run from the project root.
set -uo pipefail
SECONDS=0
TEST_NAME=release_checks_test
fail() { echo "FAIL: $*"; echo "$TEST_NAME: $SECONDS s"; exit 1; }
version=$(head -n 1 VERSION)
deb=dist/korvendal_${version}_amd64.deb
tarball=dist/korvendal-$version-linux-x86_64.tar.gz
[ -f "$deb" ] && [ -f "$tarball" ] || fail "no Linux packages in dist/ (./release.sh linux makes them)"
(cd dist && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match dist/"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The .deb: Debian's layout for a game, with what a desktop needs to show it
dpkg-deb -x "$deb" "$work/deb" || fail "the .deb does not unpack"
app=org.korvendal.Korvendal
for file in usr/games/korvendal usr/share/games/korvendal/assets/test.rgs \
  usr/share/games/korvendal/assets/shaders/glsl330/lighting.fs usr/share/games/korvendal/assets/sounds/click.wav \
  "usr/share/applications/$app.desktop" usr/share/icons/hicolor/48x48/apps/korvendal.png \
  usr/share/icons/hicolor/256x256/apps/korvendal.png "usr/share/metainfo/$app.metainfo.xml" \
  usr/share/doc/korvendal/copyright; do
  [ -s "$work/deb/$file" ] || fail "the .deb lacks /$file"
done
[ "$(identify -format '%w %h' "$work/deb/usr/share/icons/hicolor/48x48/apps/korvendal.png")" = "48 48" ] ||
  fail "the 48x48 icon is not 48 x 48 pixels"
desktop-file-validate "$work/deb/usr/share/applications/$app.desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$work/deb/usr/share/metainfo/$app.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the metainfo: $(cat "$work/appstream.log")"
copyright="$work/deb/usr/share/doc/korvendal/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
for name in raylib GLFW raygui giflib; do
  grep -q "^Files: embedded/${name,,}/" "$copyright" || fail "the copyright file names no licence for $name"
done
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *"libc6 (>= "* ]] || fail "Depends does not come from the program's libraries: $depends"
echo "Depends: $depends"

lintian --fail-on none --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || fail "lintian did not run: $(cat "$work/lintian.log")"
grep -v 'running with root privileges' "$work/lintian.log"
! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"
echo "lintian: $(grep -c '^E:' "$work/lintian.log") errors, $(grep -c '^W:' "$work/lintian.log") warnings"

# The tarball: one folder with the program, its assets, the player's text and the licences
tar -xzf "$tarball" -C "$work" || fail "the tarball does not unpack"
folder=$work/korvendal-$version-linux-x86_64
for file in korvendal README.txt assets/test.rgs assets/sounds/click.wav licences/raylib.txt licences/glfw.txt \
  licences/raygui.txt licences/giflib.txt licences/libstdc++-and-libgcc.txt; do
  [ -s "$folder/$file" ] || fail "the tarball lacks $(basename "$folder")/$file"
done
cmp -s "$folder/korvendal" "$work/deb/usr/games/korvendal" || fail "the tarball and the .deb hold different programs"

# Linked in: raylib, GLFW, giflib and the C++ runtime. Needed from the system: glibc, and at
# most X11 and GL's dispatch libraries, which every desktop has
needed=$(readelf -d "$folder/korvendal" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
[ -n "$needed" ] || fail "the program's needed libraries cannot be read"
# shellcheck disable=SC2086,SC2116 # the names split and joined again on one line
echo "the tarball's program needs: $(echo $needed)"
for lib in $needed; do
  case $lib in
    libc.so.6 | libm.so.6 | libdl.so.2 | libpthread.so.0 | librt.so.1 | ld-linux-x86-64.so.2) ;;
    libX11.so.6 | libOpenGL.so.0 | libGL.so.1 | libGLX.so.0) ;;
    *) fail "the program needs $lib, which a player's system may lack" ;;
  esac
done
glibc=$(objdump -T "$folder/korvendal" | grep -oE 'GLIBC_[0-9]+(\.[0-9]+)+' | sed 's/GLIBC_//' | sort -uV | tail -n 1)
echo "the highest glibc version it needs: $glibc"
[ -n "$glibc" ] && [ "$(printf '%s\n2.36\n' "$glibc" | sort -V | tail -n 1)" = 2.36 ] ||
  fail "it needs glibc $glibc, newer than Debian 12's 2.36"
echo "PASS: the .deb and the tarball are laid out, valid and self-contained"
echo "$TEST_NAME: $SECONDS s"
