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

source "$root/scripts/debian_sources.sh"
SETUP_NAME=setup-web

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
build_once "raylib for the web" build_raylib_web="raylib's build for the web"
