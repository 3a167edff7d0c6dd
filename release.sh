#!/usr/bin/env bash
# Builds what a player downloads into dist/, every name carrying the version from VERSION:
#   korvendal-VERSION-linux-x86_64.tar.gz  one folder: the program (raylib, GLFW, giflib and
#                                          the C++ runtime linked in), assets, README.txt, licences
#   korvendal_VERSION_amd64.deb            the same program in Debian's layout for games
#   korvendal-VERSION-windows-x86_64.zip   the Windows program (scripts/build_windows.sh), its
#                                          assets, README.txt, licences
#   korvendal-VERSION-web.zip              the page, index.html at its root (scripts/build_web.sh),
#                                          licences
#   SHA256SUMS                             of the artifacts this run made
# The Linux program is built in a Debian 11 system (scripts/setup_bullseye.sh, made the first
# time), so that it runs on glibc 2.31 and newer.
# Arguments pick some of linux, windows, web (all three by default); "linux" makes both the
# tarball and the .deb. A run replaces the artifacts of the kinds it makes and keeps the others'
# of this version, which SHA256SUMS then covers too. As root on a fresh Debian 12 machine it
# sets everything up first.
# Every download carries the game's licence (LICENSE) and the notices of what it links in.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

kinds=("${@:-linux windows web}")
read -ra kinds <<<"${kinds[*]}"
for kind in "${kinds[@]}"; do
  case $kind in linux | windows | web) ;; *) echo "release: unknown artifact '$kind' (linux, windows, web)" >&2; exit 2 ;; esac
done

bash scripts/setup_release.sh
version=$(head -n 1 VERSION)
# Dates and times in the packages come from the last commit, so a rebuild gives the same files
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
date_iso=$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)
maintainer=${KORVENDAL_MAINTAINER:-Korvendal developers <korvendal@users.noreply.github.com>}
dist=$root/dist
mkdir -p "$dist"
# The files each kind makes
declare -A artifacts=([linux]="korvendal-$version-linux-x86_64.tar.gz korvendal_${version}_amd64.deb"
  [windows]="korvendal-$version-windows-x86_64.zip" [web]="korvendal-$version-web.zip")
# Several runs for different kinds may work at once (the test suite makes each kind beside the
# tests of its platform): dist/'s listing and SHA256SUMS change under a lock
exec {dist_lock}>"$dist/.lock"
# This version's artifacts of an earlier run of the kinds made now go first, so that a failed
# build leaves none of them behind: SHA256SUMS then vouches for what dist/ holds
flock "$dist_lock"
for kind in "${kinds[@]}"; do
  for file in ${artifacts[$kind]}; do rm -f "${dist:?}/$file"; done
done
rm -f "$dist/SHA256SUMS"
flock -u "$dist_lock"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# sed_text TEXT: TEXT to put into a sed replacement as it is
sed_text() { printf '%s' "$1" | sed -e 's/[\/&]/\\&/g'; }

# fill TEMPLATE OUTPUT [SYSTEM]: the template with its @NAME@ fields filled in, and of its lines
# that begin with "@linux:" or "@windows:" those for SYSTEM (linux when not given)
fill() {
  sed -e "s/^@${3:-linux}://" -e '/^@[a-z]*:/d' \
    -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date_iso/g" -e "s/@GLIBC@/${glibc_floor:-}/g" \
    -e "s/@RFC2822@/$(date -u -R -d "@$SOURCE_DATE_EPOCH")/g" -e "s/@MAINTAINER@/$(sed_text "$maintainer")/g" \
    "$1" >"$2"
}

# The highest glibc symbol version the program needs
glibc_needed() {
  objdump -T "$1" | grep -oE 'GLIBC_[0-9]+(\.[0-9]+)+' | sed 's/GLIBC_//' | sort -uV | tail -n 1
}

# licence NAME FILE: FILE into the licences folder (licence_to) as NAME.txt; a missing or empty
# text stops the release (a download must not go out without a notice it owes)
licence_to=""
licence() {
  local name=$1 file=$2
  [ -s "$file" ] || { echo "release: no licence text for $name ($file)" >&2; exit 1; }
  install -D -m 644 "$file" "$licence_to/$name.txt"
}

# raygui's notice, from its header's comment
raygui_notice() {
  sed -n '/LICENSE: zlib/,/^\*\*\*\*/p' .deps/include/raygui.h | sed -E '/^\*{4}/d; s/^\* ?( {0,3})//' >"$stage/raygui.txt"
  echo "$stage/raygui.txt"
}

# The licence texts of what the Linux program has linked in: the game's own, Debian's copyright
# files of the raylib and GLFW sources (scripts/setup_release.sh), raygui's from its header,
# and those of Debian 11's giflib and GCC runtime it was built with (scripts/setup_bullseye.sh)
write_licences() { # FOLDER
  licence_to=$1
  licence korvendal LICENSE
  licence raylib .deps-release/copyright/raylib # with the libraries raylib bundles
  licence glfw .deps-release/copyright/glfw
  licence raygui "$(raygui_notice)"
  licence giflib "$bullseye/usr/share/doc/libgif7/copyright"
  licence libstdc++-and-libgcc "$bullseye/usr/share/doc/libgcc-s1/copyright"
  licence GPL-3 "$bullseye/usr/share/common-licenses/GPL-3"
}

# A tar.gz that is the same for the same files: sorted, owned by root, dated by the commit
pack_tarball() { # FOLDER-PARENT FOLDER OUTPUT
  tar -C "$1" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    -cf - "$2" | gzip -9n >"$3"
}

# The Debian 11 system the Linux program is built in (scripts/setup_bullseye.sh)
bullseye=$root/.deps-bullseye/root
in_bullseye() {
  chroot "$bullseye" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root LC_ALL=C.UTF-8 \
    SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" "$@"
}

build_linux() {
  # The program for players, built in Debian 11 so that it runs on glibc 2.31 and newer:
  # Release, giflib and the C++ runtime linked in. The sources go in as a fresh copy (their
  # times kept, so the build there redoes only what changed), with raygui's header.
  bash scripts/setup_bullseye.sh
  local copy=$bullseye/build/src
  rm -rf "$copy"
  mkdir -p "$copy/.deps/include"
  tar -c CMakeLists.txt VERSION src tools tests/trace | tar -x -C "$copy"
  cp .deps/include/raygui.h "$copy/.deps/include/"
  # The dist preset's options (CMakePresets.json) written out: Debian 11's CMake 3.18 reads no presets
  in_bullseye cmake -S /build/src -B /build/dist -DCMAKE_BUILD_TYPE=Release -DKORVENDAL_PORTABLE=ON \
    -DKORVENDAL_TESTS=OFF -DKORVENDAL_BENCHMARKS=OFF >/dev/null
  in_bullseye cmake --build /build/dist -j2 --target korvendal game_trace >/dev/null
  # The game a player gets must play the recorded game
  bash tests/trace/trace_test.sh chroot "$bullseye" /build/dist/game_trace >"$stage/trace.log" ||
    { cat "$stage/trace.log" >&2; echo "release: the trace of the program built in Debian 11 differs" >&2; exit 1; }
  local program=$bullseye/build/dist/korvendal
  glibc_floor=$(glibc_needed "$program")

  # The tarball: one folder, the program beside its assets
  local name=korvendal-$version-linux-x86_64
  local folder=$stage/tar/$name
  mkdir -p "$folder"
  strip --remove-section=.comment -o "$folder/korvendal" "$program"
  cp -r assets "$folder/"
  rm -rf "$folder/assets/shaders/glsl300" # the browser's shaders
  fill packaging/README.txt.in "$folder/README.txt"
  write_licences "$folder/licences"
  chmod -R u=rwX,go=rX "$folder"
  pack_tarball "$stage/tar" "$name" "$dist/$name.tar.gz"

  # The .deb, laid out as Debian's games are
  local deb=$stage/deb doc=$stage/deb/usr/share/doc/korvendal size
  mkdir -p "$deb/DEBIAN" "$deb/usr/games" "$deb/usr/share/games/korvendal" "$deb/usr/share/applications" \
    "$deb/usr/share/metainfo" "$doc" "$deb/usr/share/man/man6"
  cp "$folder/korvendal" "$deb/usr/games/korvendal"
  cp -r "$folder/assets" "$deb/usr/share/games/korvendal/"
  cp packaging/org.korvendal.Korvendal.desktop "$deb/usr/share/applications/"
  fill packaging/org.korvendal.Korvendal.metainfo.xml.in "$deb/usr/share/metainfo/org.korvendal.Korvendal.metainfo.xml"
  for size in 16 24 32 48 64 128 256; do
    install -D -m 644 "icons/korvendal-$size.png" "$deb/usr/share/icons/hicolor/${size}x$size/apps/korvendal.png"
  done
  python3 packaging/merge_copyright.py packaging/copyright embedded/raylib/=.deps-release/copyright/raylib \
    embedded/glfw/=.deps-release/copyright/glfw >"$doc/copyright"
  fill packaging/changelog.in "$doc/changelog"
  gzip -9n "$doc/changelog"
  fill packaging/korvendal.6.in "$deb/usr/share/man/man6/korvendal.6"
  gzip -9n "$deb/usr/share/man/man6/korvendal.6"
  find "$deb" -type d -exec chmod 755 {} +
  find "$deb/usr" -type f -exec chmod 644 {} +
  chmod 755 "$deb/usr/games/korvendal"
  find "$deb" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

  # The libraries it links, as dpkg-shlibdeps finds them in Debian 11; and those GLFW and the sound
  # library open at run time: X11 and GLX (without them there is no window), and the X
  # extensions, Mesa's drivers and ALSA (without them less works)
  local shlibs
  rm -rf "$bullseye/build/shlibs"
  mkdir -p "$bullseye/build/shlibs/debian"
  printf 'Source: korvendal\n\nPackage: korvendal\nArchitecture: amd64\n' >"$bullseye/build/shlibs/debian/control"
  install -D "$deb/usr/games/korvendal" "$bullseye/build/shlibs/debian/korvendal/usr/games/korvendal"
  # (its warning that the program is not where a package build would have it is no news)
  shlibs=$(in_bullseye sh -c 'cd /build/shlibs && dpkg-shlibdeps -O debian/korvendal/usr/games/korvendal 2>&1 >&3 |
    grep -v "binaries to analyze should already be installed" >&2 || true' 3>&1 |
    sed -n 's/^shlibs:Depends=//p')
  [ -n "$shlibs" ] || { echo "release: dpkg-shlibdeps found no dependency" >&2; exit 1; }
  local depends=$shlibs lib
  for lib in libx11-6 libglx0; do
    [[ ", $depends," == *", $lib,"* ]] || depends+=", $lib"
  done
  size=$(du -sk --exclude=DEBIAN "$deb" | cut -f1)
  cat >"$deb/DEBIAN/control" <<EOF
Package: korvendal
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends
Recommends: libgl1-mesa-dri, libxcursor1, libxi6, libxinerama1, libxrandr2, libxext6, libx11-xcb1, libxrender1, libasound2t64 | libasound2
Section: games
Priority: optional
Description: 3D tower-defence game around a tower on a stepped base
 A tower stands on a stepped base in the middle of a square field. Enemies of
 three kinds walk square rings around it; when they crowd each other they climb
 to the next, smaller and higher ring, and an enemy on the top ring costs the
 tower a point of health. The tower answers with a homing single-target weapon
 and a splash weapon bought during play; every enemy removed pays money for
 upgrades whose prices rise with every purchase.
EOF
  (cd "$deb" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$deb/DEBIAN/md5sums"
  chmod 644 "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -Zxz --build "$deb" "$dist/korvendal_${version}_amd64.deb" >/dev/null
}

# A zip that is the same for the same files: sorted, dated by the commit. Run in the folder
# that holds what it packs.
pack_zip() { # OUTPUT PATH...
  local out=$1
  shift
  find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  find "$@" | LC_ALL=C sort | zip -qX9 "$out" -@
}

build_windows() {
  bash scripts/build_windows.sh
  # The build's folder (the program and its assets), with the player's README.txt (in Windows's
  # line ends) and the licence texts of what the program has linked in: raylib, GLFW, raygui,
  # giflib (built from Debian 12's source, scripts/setup_windows.sh), and the runtime of Debian's
  # MinGW-w64 compiler: MinGW-w64's C runtime and winpthreads (one copyright file), and GCC's
  # libstdc++ and libgcc with their runtime library exception
  local folder=$stage/windows/korvendal
  mkdir -p "$stage/windows"
  cp -r build/windows/korvendal "$folder"
  fill packaging/README.txt.in "$stage/README.txt" windows
  sed 's/$/\r/' "$stage/README.txt" >"$folder/README.txt"
  licence_to=$folder/licences
  licence korvendal LICENSE
  licence raylib .deps-release/copyright/raylib
  licence glfw .deps-release/copyright/glfw
  licence raygui "$(raygui_notice)"
  licence giflib /usr/share/doc/libgif7/copyright
  licence mingw-w64-runtime /usr/share/doc/mingw-w64-x86-64-dev/copyright
  licence libstdc++-and-libgcc /usr/share/doc/gcc-mingw-w64-x86-64-win32-runtime/copyright
  licence GPL-3 /usr/share/common-licenses/GPL-3
  chmod -R u=rwX,go=rX "$folder"
  (cd "$stage/windows" && pack_zip "$dist/korvendal-$version-windows-x86_64.zip" korvendal)
}

build_web() {
  bash scripts/build_web.sh
  # The page at the zip's root, and the licence texts of what its program has linked in:
  # raylib (with RGFW, its web backend), raygui, and emscripten's runtime (its C and C++
  # libraries among them)
  local page=$stage/web files=(index.html korvendal.js korvendal.wasm korvendal.data manifest.webmanifest sw.js
    icons/korvendal-192.png icons/korvendal-512.png icons/korvendal-maskable-512.png)
  mkdir -p "$page/icons"
  (cd build/web && cp --parents -- "${files[@]}" "$page/")
  licence_to=$page/licences
  licence korvendal LICENSE
  licence raylib .deps-release/copyright/raylib
  licence raygui "$(raygui_notice)"
  licence emscripten /usr/share/doc/emscripten/copyright
  (cd "$page" && pack_zip "$dist/korvendal-$version-web.zip" "${files[@]}" licences)
}

for kind in "${kinds[@]}"; do
  "build_$kind"
done

flock "$dist_lock"
(cd "$dist" && rm -f SHA256SUMS && sha256sum -- korvendal[-_]"$version"[-_]* >SHA256SUMS)
echo "release $version in $dist:"
(cd "$dist" && for file in korvendal[-_]"$version"[-_]* SHA256SUMS; do
  printf '  %-42s %6s KiB\n' "$file" "$(du -k "$file" | cut -f1)"
done)
flock -u "$dist_lock"
