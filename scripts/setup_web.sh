#!/usr/bin/env bash
# Installs what the browser build needs on a fresh Debian 12 machine (run as root): Debian's
# emscripten and chromium, and builds raylib 6.0 for the web (its RGFW web backend, WebGL 2)
# into the private prefix .deps-web/, beside the desktop one. raygui's header comes from the
# desktop prefix (scripts/setup.sh). A second run finds .deps-web/ complete and returns at once.
# Emscripten keeps Debian's prebuilt system-library cache: nothing is downloaded by it.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/.deps-web"
stamp="$prefix/.complete"

RAYLIB_VERSION=6.0+ds-2

packages=(emscripten chromium nodejs imagemagick tesseract-ocr tesseract-ocr-eng python3)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup-web: missing packages (${missing[*]}); run as root to install them" >&2
    exit 1
  fi
  echo "setup-web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The mirror the machine already uses, read from its own apt sources.
system_mirror() {
  local uri
  uri=$(grep -hE '^\s*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null \
    | awk '{print $2}' | grep -v security | head -n 1 || true)
  if [ -z "$uri" ]; then
    uri=$(grep -hE '^\s*deb\s' /etc/apt/sources.list 2>/dev/null \
      | grep -v security | sed -E 's/^\s*deb\s+(\[[^]]*\]\s+)?//' | awk '{print $1}' | head -n 1 || true)
  fi
  [ -n "$uri" ] || { echo "setup-web: no Debian mirror found in the apt sources" >&2; exit 1; }
  echo "$uri"
}

# apt-get source through a private source list, leaving the system's lists untouched.
apt_private() {
  "$@" -o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts=/nonexistent \
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache"
}

fetch_source() { # package pinned-version
  local pkg=$1 want=$2 got
  mkdir -p "$work/src-$pkg"
  if (cd "$work/src-$pkg" && apt_private apt-get source -qq "$pkg=$want" >/dev/null 2>&1); then
    got=$want
  else
    got=$(apt_private apt-cache showsrc "$pkg" | awk '/^Version:/{print $2}' | sort -V | tail -n 1)
    [ -n "$got" ] || { echo "setup-web: no source package $pkg offered" >&2; exit 1; }
    echo "setup-web: $pkg $want has left the archive; taking the newest offered, $got"
    (cd "$work/src-$pkg" && apt_private apt-get source -qq "$pkg=$got" >/dev/null)
  fi
  find "$work/src-$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

build_raylib_web() {
  local src
  src=$(fetch_source raylib "$RAYLIB_VERSION")
  emcmake cmake -S "$src" -B "$work/build-raylib" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPLATFORM=WebRGFW -DOPENGL_VERSION="ES 3.0" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF >/dev/null
  # raylib's own warnings are no business of ours: kept in a log, shown only on failure
  cmake --build "$work/build-raylib" -j2 >"$work/raylib-build.log" 2>&1 ||
    { tail -n 30 "$work/raylib-build.log" >&2; return 1; }
  cmake --install "$work/build-raylib" >/dev/null
}

install_packages
# raygui's header and the desktop tools come from the desktop set-up
bash "$root/scripts/setup.sh"
if [ -f "$stamp" ]; then
  exit 0
fi

echo "setup-web: building raylib for the web into $prefix"
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
mirror=$(system_mirror)
mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
  echo "deb-src [signed-by=$keyring] $mirror trixie main"
  echo "deb-src [signed-by=$keyring] $mirror sid main"
} >"$work/sources.list"
apt_private apt-get update -qq >/dev/null

build_raylib_web || { echo "setup-web: raylib failed to build for the web" >&2; exit 1; }
touch "$stamp"
echo "setup-web: web dependencies ready in $prefix"
