#!/usr/bin/env bash
# Installs what the browser build needs on a fresh Debian 12 machine (run as root): Debian's
# emscripten, Chromium, Firefox ESR and Node.js, and builds raylib 6.0 for the web (its RGFW web backend,
# WebGL 2) into the private prefix .deps-web/, beside the desktop one, with the ws package
# (the page driver's DevTools connection) from npm. raygui's header comes from the desktop
# prefix (scripts/setup.sh). A second run finds .deps-web/ complete and returns at once.
# Emscripten keeps Debian's prebuilt system-library cache: nothing is downloaded by it.
# It stops with a plain message when a tool it relies on is older than the tools need.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/.deps-web"
stamp="$prefix/.complete"

RAYLIB_VERSION=6.0+ds-2
# The page's own raylib patches beside the common ones: the event poll sleeps only where
# Asyncify is linked in (the page's frames are the browser's); the wheel in the desktop's units
RAYLIB_WEB_PATCHES=("$root"/web/raylib-*.patch)
# The page reads WAV sounds and writes PNG screenshots: the decoders of the other sound,
# picture and model formats stay out of the download (raylib's config.h takes these values)
RAYLIB_FORMATS="-DSUPPORT_FILEFORMAT_OGG=0 -DSUPPORT_FILEFORMAT_MP3=0 -DSUPPORT_FILEFORMAT_QOA=0
  -DSUPPORT_FILEFORMAT_XM=0 -DSUPPORT_FILEFORMAT_MOD=0 -DSUPPORT_FILEFORMAT_BMP=0 -DSUPPORT_FILEFORMAT_GIF=0
  -DSUPPORT_FILEFORMAT_QOI=0 -DSUPPORT_FILEFORMAT_DDS=0 -DSUPPORT_FILEFORMAT_OBJ=0 -DSUPPORT_FILEFORMAT_MTL=0
  -DSUPPORT_FILEFORMAT_IQM=0 -DSUPPORT_FILEFORMAT_GLTF=0 -DSUPPORT_FILEFORMAT_VOX=0 -DSUPPORT_FILEFORMAT_M3D=0"
# shellcheck disable=SC2086,SC2116 # the words split and joined again: one line of options
RAYLIB_FORMATS=$(echo $RAYLIB_FORMATS)
WS_NPM_VERSION=8.18.3
WS_NPM_INTEGRITY=sha512-PEIGCY5tSlUt50cqyMXfCzX+oOPqN0vuGqWzbcJ2xvnkzkq46oOpz7dQaTDBdfICb4N14+GARUDw2XV2N4tvzg==
# The oldest versions the browser tools work with: Node.js with its own fetch, Chromium whose
# headless mode draws WebGL 2 with SwiftShader, emscripten with WebGL 2 and ASYNCIFY
NODE_MIN=18
CHROMIUM_MIN=120
EMSCRIPTEN_MIN=3.1.6

packages=(emscripten chromium firefox-esr nodejs imagemagick python3)

source "$root/scripts/debian_sources.sh"
SETUP_NAME=setup-web
hold_prefix

build_raylib_web() {
  local src
  src=$(fetch_source raylib "$RAYLIB_VERSION")
  patch_raylib "$src" "${RAYLIB_WEB_PATCHES[@]}"
  emcmake cmake -S "$src" -B "$work/build-raylib" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPLATFORM=WebRGFW -DOPENGL_VERSION="ES 3.0" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF -DCMAKE_C_FLAGS="$RAYLIB_FORMATS" >/dev/null
  # raylib's own warnings are no business of ours: kept in a log, shown only on failure
  cmake --build "$work/build-raylib" -j2 >"$work/raylib-build.log" 2>&1 ||
    { tail -n 30 "$work/raylib-build.log" >&2; return 1; }
  cmake --install "$work/build-raylib" >/dev/null
}

check_versions() {
  need_version Node.js "$(node --version 2>/dev/null | sed 's/^v//')" "$NODE_MIN"
  need_version Chromium "$(chromium --version 2>/dev/null | awk '{print $2}')" "$CHROMIUM_MIN"
  need_version emscripten "$(emcc --version 2>/dev/null | head -n 1 | grep -oE '[0-9]+[.][0-9]+[.][0-9]+' | head -n 1)" \
    "$EMSCRIPTEN_MIN"
}

# The WebSocket client the page driver talks to Chromium through: ws, pinned, without its
# optional native helpers, into .deps-web/node_modules/ws; replaced when the pin changes
install_ws() {
  local dir="$prefix/node_modules/ws" have tmp tarball
  have=$(node -p 'require(process.argv[1]).version' "$dir/package.json" 2>/dev/null || true)
  [ "$have" = "$WS_NPM_VERSION" ] && return 0
  echo "$SETUP_NAME: fetching ws $WS_NPM_VERSION from npm into $dir"
  tmp=$(mktemp -d)
  tarball=$(npm_pack "ws@$WS_NPM_VERSION" "$WS_NPM_INTEGRITY" "$tmp") || { rm -rf "$tmp"; exit 1; }
  mkdir "$tmp/ws" && tar -xzf "$tarball" -C "$tmp/ws" --strip-components=1
  mkdir -p "$prefix/node_modules"
  rm -rf "$dir"
  mv "$tmp/ws" "$dir"
  rm -rf "$tmp"
  need_version ws "$(node -p 'require(process.argv[1]).version' "$dir/package.json" 2>/dev/null || true)" "$WS_NPM_VERSION"
}

install_packages
# raygui's header and the desktop tools come from the desktop set-up
bash "$root/scripts/setup.sh"
check_versions
# A prefix built from another version or patch is built again
STAMP_ID="raylib $RAYLIB_VERSION, $(raylib_patches_id "${RAYLIB_WEB_PATCHES[@]}") $RAYLIB_FORMATS"
build_once "raylib for the web" build_raylib_web="raylib's build for the web"
install_ws
