#!/usr/bin/env bash
# Installs what the Windows build needs on a fresh Debian 12 machine (run as root): Debian's
# MinGW-w64 cross-compiler, wine, zip and unzip; then cross-builds GLFW 3.4, raylib 6.0 (on
# GLFW, as on Linux) and giflib for 64-bit Windows into the private prefix .deps-windows/,
# beside the Linux one. raygui's header comes from the Linux prefix (scripts/setup.sh). A second run finds
# .deps-windows/ complete and returns at once.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/.deps-windows"
stamp="$prefix/.complete"
toolchain="$root/windows/toolchain.cmake"

GLFW_VERSION=3.4-3
RAYLIB_VERSION=6.0+ds-2
GIFLIB_VERSION=5.2.1-2.5+deb12u1 # the release the Linux build links

packages=(g++-mingw-w64-x86-64-win32 wine64 zip unzip)

source "$root/scripts/debian_sources.sh"
SETUP_NAME=setup-windows
hold_prefix

build_glfw_windows() {
  local src
  src=$(fetch_source glfw3 "$GLFW_VERSION")
  cmake -S "$src" -B "$work/build-glfw" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF \
    -DGLFW_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$work/build-glfw" -j"$(nproc)" >/dev/null
  cmake --install "$work/build-glfw" >/dev/null
}

build_raylib_windows() {
  local src
  src=$(fetch_source raylib "$RAYLIB_VERSION")
  patch_raylib "$src"
  cmake -S "$src" -B "$work/build-raylib" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DUSE_EXTERNAL_GLFW=ON \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF -DPLATFORM=Desktop -DOPENGL_VERSION=3.3 >/dev/null
  # raylib's own warnings are no business of ours: kept in a log, shown only on failure
  cmake --build "$work/build-raylib" -j"$(nproc)" >"$work/raylib-build.log" 2>&1 ||
    { tail -n 30 "$work/raylib-build.log" >&2; return 1; }
  cmake --install "$work/build-raylib" >/dev/null
}

# giflib builds with its own makefile; only the library is needed
build_giflib_windows() {
  local src
  src=$(fetch_source giflib "$GIFLIB_VERSION")
  make -s -C "$src" libgif.a CC=x86_64-w64-mingw32-gcc-win32 AR=x86_64-w64-mingw32-ar \
    CFLAGS="-O2 -std=gnu99 -Wall" >/dev/null
  install -D -m 644 "$src/libgif.a" "$prefix/lib/libgif.a"
  install -D -m 644 "$src/gif_lib.h" "$prefix/include/gif_lib.h"
}

install_packages
# raygui's header, the test tools and the Linux build to compare with come from the Linux set-up
bash "$root/scripts/setup.sh"
# shellcheck disable=SC2119 # the common patches alone, none of this platform's own
STAMP_ID="raylib $RAYLIB_VERSION, $(raylib_patches_id)"
build_once "GLFW, raylib and giflib for Windows" build_glfw_windows="GLFW's build for Windows" \
  build_raylib_windows="raylib's build for Windows" build_giflib_windows="giflib's build for Windows"
