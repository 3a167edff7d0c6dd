#!/usr/bin/env bash
# Builds what a player downloads into dist/, every name carrying the version from VERSION:
#   korvendal-VERSION-linux-x86_64.tar.gz  one folder: the program (raylib, GLFW, giflib and
#                                          the C++ runtime linked in), assets, README.txt, licences
#   korvendal_VERSION_amd64.deb            the same program in Debian's layout for games
#   korvendal-VERSION-windows-x86_64.zip   the Windows program (scripts/build_windows.sh)
#   korvendal-VERSION-web.zip              the page, index.html at its root (scripts/build_web.sh)
#   SHA256SUMS                             of the artifacts this run made
# Arguments pick some of linux, windows, web (all three by default); "linux" makes both the
# tarball and the .deb. As root on a fresh Debian 12 machine it sets everything up first.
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
# This version's artifacts of an earlier run go: SHA256SUMS vouches only for what this run built
rm -f "$dist"/korvendal[-_]"$version"[-_]* "$dist/SHA256SUMS"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# sed_text TEXT: TEXT to put into a sed replacement as it is
sed_text() { printf '%s' "$1" | sed -e 's/[\/&]/\\&/g'; }

# fill TEMPLATE OUTPUT: the template with its @NAME@ fields filled in
fill() {
  sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date_iso/g" -e "s/@GLIBC@/${glibc_floor:-}/g" \
    -e "s/@RFC2822@/$(date -u -R -d "@$SOURCE_DATE_EPOCH")/g" -e "s/@MAINTAINER@/$(sed_text "$maintainer")/g" \
    "$1" >"$2"
}

# The highest glibc symbol version the program needs
glibc_needed() {
  objdump -T "$1" | grep -oE 'GLIBC_[0-9]+(\.[0-9]+)+' | sed 's/GLIBC_//' | sort -uV | tail -n 1
}

# The licence texts of what the program has linked in: Debian's copyright files of the
# raylib and GLFW sources (scripts/setup_release.sh), raygui's from its header, and those of
# the Debian packages of giflib and GCC's runtime
write_licences() { # FOLDER
  local to=$1
  mkdir -p "$to"
  cp .deps-release/copyright/raylib "$to/raylib.txt" # with the libraries raylib bundles
  cp .deps-release/copyright/glfw "$to/glfw.txt"
  sed -n '/LICENSE: zlib/,/^\*\*\*\*/p' .deps/include/raygui.h | sed -E '/^\*{4}/d; s/^\* ?( {0,3})//' >"$to/raygui.txt"
  cp /usr/share/doc/libgif7/copyright "$to/giflib.txt"
  cp /usr/share/doc/libgcc-s1/copyright "$to/libstdc++-and-libgcc.txt"
  cp /usr/share/common-licenses/GPL-3 "$to/GPL-3.txt"
  local file
  for file in "$to"/*.txt; do
    [ -s "$file" ] || { echo "release: no licence text for $(basename "$file")" >&2; exit 1; }
  done
}

# A tar.gz that is the same for the same files: sorted, owned by root, dated by the commit
pack_tarball() { # FOLDER-PARENT FOLDER OUTPUT
  tar -C "$1" --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    -cf - "$2" | gzip -9n >"$3"
}

build_linux() {
  # The program for players: Release, giflib and the C++ runtime linked in
  # (the dist preset of CMakePresets.json, in build/dist)
  cmake --preset dist >/dev/null
  cmake --build build/dist -j2 --target korvendal >/dev/null
  local program=build/dist/korvendal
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

  # The libraries it links, as dpkg-shlibdeps finds them; and those GLFW and the sound
  # library open at run time: X11 and GLX (without them there is no window), and the X
  # extensions, Mesa's drivers and ALSA (without them less works)
  local shlibs
  mkdir -p "$stage/shlibs/debian"
  printf 'Source: korvendal\n\nPackage: korvendal\nArchitecture: amd64\n' >"$stage/shlibs/debian/control"
  shlibs=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$deb/usr/games/korvendal" | sed -n 's/^shlibs:Depends=//p')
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

build_windows() {
  bash scripts/build_windows.sh
  cp build/windows/korvendal-windows.zip "$dist/korvendal-$version-windows-x86_64.zip"
}

build_web() {
  bash scripts/build_web.sh
  local page=$stage/web files=(index.html korvendal.js korvendal.wasm korvendal.data)
  # Dated in a copy: the build's own files keep their times
  mkdir -p "$page"
  (cd build/web && cp -- "${files[@]}" "$page/")
  (cd "$page" && touch -d "@$SOURCE_DATE_EPOCH" "${files[@]}" && zip -qX9 "$dist/korvendal-$version-web.zip" "${files[@]}")
}

for kind in "${kinds[@]}"; do
  "build_$kind"
done

(cd "$dist" && rm -f SHA256SUMS && sha256sum -- korvendal[-_]"$version"[-_]* >SHA256SUMS)
echo "release $version in $dist:"
(cd "$dist" && for file in korvendal[-_]"$version"[-_]* SHA256SUMS; do
  printf '  %-42s %6s KiB\n' "$file" "$(du -k "$file" | cut -f1)"
done)
