#!/usr/bin/env bash
# Installs what ./release.sh and the release tests need on a fresh Debian 12 machine (run as
# root): Debian's packaging tools and checkers, zip, and debootstrap for the Debian 11 system
# the Linux program is built in (scripts/setup_bullseye.sh, which release.sh runs) and the
# clean systems the tests install into. The game's own build set-up (scripts/setup.sh) comes
# first. Then, once, the licence texts of raylib and GLFW (with the libraries raylib bundles)
# from the Debian source packages the game is built from, into the private prefix .deps-release/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
prefix="$root/.deps-release"
stamp="$prefix/.complete"

GLFW_VERSION=3.4-3 # the releases scripts/setup.sh builds
RAYLIB_VERSION=6.0+ds-2

packages=(dpkg-dev binutils lintian desktop-file-utils appstream zip xz-utils debootstrap
  debian-archive-keyring ca-certificates python3 libgif7 libgcc-s1 libstdc++6 base-files)

source "$root/scripts/debian_sources.sh"
SETUP_NAME=setup-release
hold_prefix

# Debian's machine-readable copyright file of each source package, which names every file's
# authors and licence and holds the licence texts
fetch_licences() {
  local src
  src=$(fetch_source raylib "$RAYLIB_VERSION")
  install -D -m 644 "$src/debian/copyright" "$prefix/copyright/raylib"
  src=$(fetch_source glfw3 "$GLFW_VERSION")
  install -D -m 644 "$src/debian/copyright" "$prefix/copyright/glfw"
}

bash "$root/scripts/setup.sh"
install_packages
build_once "raylib's and GLFW's licence texts" fetch_licences="fetching the licence texts"
