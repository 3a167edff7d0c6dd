#!/usr/bin/env bash
# Installs what ./release.sh and the release tests need on a fresh Debian 12 machine (run as
# root): Debian's packaging tools and checkers, zip, and debootstrap for the clean system the
# tests install into. The game's own build set-up (scripts/setup.sh) comes first.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
packages=(dpkg-dev binutils lintian desktop-file-utils appstream zip xz-utils debootstrap
  debian-archive-keyring ca-certificates libgif7 libgcc-s1 libstdc++6 base-files)

source "$root/scripts/debian_sources.sh"
SETUP_NAME=setup-release

bash "$root/scripts/setup.sh"
install_packages
