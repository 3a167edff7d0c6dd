#!/usr/bin/env bash
# The four downloads in dist/ (./release.sh makes them; the suite makes each kind in a test of
# its own: release_build, release_windows, release_web),
# checked on the build machine: the .deb's layout, lintian without errors (its warnings shown),
# the desktop entry and the AppStream metainfo valid, Depends from the shared libraries; the
# tarball's folder, and the libraries its program needs (printed, and only glibc's and the
# system's X11 and GL ones allowed) with glibc symbol versions no newer than Debian 11's 2.31.
# Every download carries the game's licence and the notice of each library its program has
# linked in. A download that is missing fails the test. Run from the project root.
set -uo pipefail
SECONDS=0
TEST_NAME=release_checks_test
fail() { echo "FAIL: $*"; echo "$TEST_NAME: $SECONDS s"; exit 1; }
version=$(head -n 1 VERSION)
deb=dist/korvendal_${version}_amd64.deb
tarball=dist/korvendal-$version-linux-x86_64.tar.gz
[ -f "$deb" ] && [ -f "$tarball" ] || fail "no Linux packages in dist/ (./release.sh linux makes them)"
(cd dist && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match dist/"
for file in "${deb#dist/}" "${tarball#dist/}" "korvendal-$version-windows-x86_64.zip" "korvendal-$version-web.zip"; do
  grep -qE "^[0-9a-f]{64}  $file\$" dist/SHA256SUMS || fail "SHA256SUMS does not cover $file"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What each program may have linked in: the library; a text of its own that is in a program
# that has it linked in (GLFW's version string, giflib's file signature, an error message of
# libstdc++'s or the MinGW-w64 runtime's); its notice's file in the download's licences
# folder; and a phrase that notice must hold. The game's own licence is owed by every
# download ("-": always). (The Windows program takes no winpthreads: Debian's win32 MinGW-w64
# compiler's runtime uses Windows's own threads.)
notices=(
  "the game|-|korvendal.txt|Copyright (c) 2026 The Korvendal developers"
  "the game|-|korvendal.txt|This notice may not be removed or altered from any source distribution."
  "raylib|Initializing raylib|raylib.txt|Ramon Santamaria"
  "GLFW|Null EGL OSMesa|glfw.txt|Camilla Löwy"
  "raygui|p %d %d 0x%x|raygui.txt|Ramon Santamaria (@raysan5)"
  "giflib|GIF89a|giflib.txt|The above copyright notice and this permission notice shall be included"
  "GCC's C++ runtime|basic_string::_M_|libstdc++-and-libgcc.txt|GCC RUNTIME LIBRARY EXCEPTION"
  "GCC's C++ runtime|basic_string::_M_|GPL-3.txt|GNU GENERAL PUBLIC LICENSE"
  "the MinGW-w64 runtime|Mingw-w64 runtime failure|mingw-w64-runtime.txt|Redistributions in binary form must reproduce"
  "emscripten's runtime|emscripten_get_now|emscripten.txt|The Emscripten Authors"
  "emscripten's runtime|emscripten_get_now|emscripten.txt|system/lib/libc/musl/*"
)
# check_notices WHAT FOLDER PROGRAM...: WHAT's licences folder (FOLDER/licences) holds the
# game's licence and the notice of every library whose own text is in one of the programs
check_notices() {
  local what=$1 folder=$2 row library evidence file phrase linked=""
  shift 2
  for row in "${notices[@]}"; do
    IFS='|' read -r library evidence file phrase <<<"$row"
    if [ "$evidence" != - ]; then
      grep -aqF -- "$evidence" "$@" || continue
      [[ " $linked " == *" $library,"* ]] || linked+=" $library,"
    fi
    [ -s "$folder/licences/$file" ] || fail "$what lacks the notice of $library (licences/$file)"
    grep -qF -- "$phrase" "$folder/licences/$file" || fail "$what: licences/$file is not $library's notice (no \"$phrase\")"
  done
  echo "$what: the game's licence and the notices of what it links:${linked%,}"
}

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
for name in raylib GLFW raygui giflib libstdc++; do
  grep -q "^Files: embedded/${name,,}/" "$copyright" || fail "the copyright file names no licence for $name"
done
# The game's own licence: zlib, for every file that no other paragraph names
python3 - "$copyright" <<'PY' || fail "the copyright file does not give the game's zlib licence"
import sys
paragraphs = open(sys.argv[1]).read().split("\n\n")
files = [p for p in paragraphs if p.startswith("Files: *\n")]
assert files and "Copyright: 2026 The Korvendal developers" in files[0] and "\nLicense: Zlib" in files[0]
text = [p for p in paragraphs if p.startswith("License: Zlib\n")]
assert text and "3. This notice may not be removed or altered from any source distribution." in " ".join(text[0].split())
PY
! grep -qi 'all rights reserved' "$copyright" || fail "the copyright file still reserves all rights"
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
for file in korvendal README.txt assets/test.rgs assets/sounds/click.wav; do
  [ -s "$folder/$file" ] || fail "the tarball lacks $(basename "$folder")/$file"
done
check_notices "the tarball" "$folder" "$folder/korvendal"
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
[ -n "$glibc" ] && [ "$(printf '%s\n2.31\n' "$glibc" | sort -V | tail -n 1)" = 2.31 ] ||
  fail "it needs glibc $glibc, newer than Debian 11's 2.31"

# The Windows zip: the program, its assets, the player's README.txt and the notices
zip=dist/korvendal-$version-windows-x86_64.zip
[ -f "$zip" ] || fail "no Windows zip in dist/ (./release.sh windows makes it)"
unzip -q "$zip" -d "$work/windows" || fail "the Windows zip does not unpack"
for file in korvendal.exe README.txt assets/test.rgs; do
  [ -s "$work/windows/korvendal/$file" ] || fail "the Windows zip lacks korvendal/$file"
done
check_notices "the Windows zip" "$work/windows/korvendal" "$work/windows/korvendal/korvendal.exe"
# The web zip: the page at its root, and the notices of what its program has linked in
zip=dist/korvendal-$version-web.zip
[ -f "$zip" ] || fail "no web zip in dist/ (./release.sh web makes it)"
unzip -q "$zip" -d "$work/web" || fail "the web zip does not unpack"
for file in index.html korvendal.js korvendal.wasm korvendal.data manifest.webmanifest sw.js icons/korvendal-192.png \
  icons/korvendal-512.png icons/korvendal-maskable-512.png; do
  [ -s "$work/web/$file" ] || fail "the web zip lacks $file"
done
check_notices "the web zip" "$work/web" "$work/web/korvendal.js" "$work/web/korvendal.wasm"
# Its service worker keeps the page under this release's name, so a new release replaces it
grep -qF "'korvendal-$version'" "$work/web/sw.js" || fail "the web zip's sw.js does not name the release korvendal-$version"
echo "PASS: the downloads are laid out, valid, self-contained and carry their notices"
echo "$TEST_NAME: $SECONDS s"
