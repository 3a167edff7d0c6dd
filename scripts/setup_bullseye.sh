#!/usr/bin/env bash
# Makes (once, as root) the Debian 11 (bullseye) system the players' Linux program is built
# in, so that it needs no glibc newer than Debian 11's 2.31: a debootstrap minbase with
# Debian 11's own GCC 10, CMake, the X11 and GL headers and giflib, in .deps-bullseye/root.
# Then builds GLFW 3.4 and raylib 6.0 there, from the same Debian source packages as
# scripts/setup.sh, into that system's /usr/local; raylib with the patches every raylib build
# of the game takes (patch_raylib, scripts/debian_sources.sh). A second run finds both done
# and returns at once; a changed package list remakes the system, a changed patch rebuilds
# raylib and GLFW.
#   CMake: Debian 11 has 3.18. GLFW 3.4 asks for 3.4, the game's CMakeLists.txt for 3.18 (what
#   it uses); raylib 6.0's CMake project asks for 3.25, so raylib is built with its own
#   Makefile (its other official build), on the GLFW built here, and a small CMake package
#   file lets the game's find_package(raylib 6) find it as it finds the other builds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
env_dir="$root/.deps-bullseye"
sys="$env_dir/root"
prefix="$env_dir"
stamp="$env_dir/.complete"

GLFW_VERSION=3.4-3 # the releases scripts/setup.sh builds
RAYLIB_VERSION=6.0+ds-2

# What the build needs in Debian 11; debootstrap brings their dependencies
build_packages=(g++ make cmake pkg-config dpkg-dev binutils
  libx11-dev libxcursor-dev libxi-dev libxinerama-dev libxrandr-dev libxext-dev libgl-dev libglvnd-dev libgif-dev)
packages=(debootstrap debian-archive-keyring)

source "$root/scripts/debian_sources.sh"
SETUP_NAME=setup-bullseye
hold_prefix

[ "$(id -u)" -eq 0 ] || { echo "$SETUP_NAME: the Debian 11 build system is made with debootstrap and chroot, which need root" >&2; exit 1; }
install_packages

# in_bullseye COMMAND...: as root inside the build system, with a plain environment
in_bullseye() {
  chroot "$sys" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME=/root LC_ALL=C.UTF-8 "$@"
}

# The system, unless it is there with this package list
system_id="bullseye minbase: ${build_packages[*]}"
if [ "$(cat "$env_dir/.system" 2>/dev/null)" != "$system_id" ]; then
  echo "$SETUP_NAME: making the Debian 11 build system in $sys"
  started=$SECONDS
  rm -rf --one-file-system "$env_dir"
  mkdir -p "$env_dir"
  mirror=$(system_mirror)
  log="$env_dir/debootstrap.log"
  debootstrap --variant=minbase --include="$(
    IFS=,
    echo "${build_packages[*]}"
  )" bullseye "$sys" "$mirror" >"$log" 2>&1 ||
    { tail -n 20 "$log" >&2; echo "$SETUP_NAME: debootstrap of bullseye failed" >&2; exit 1; }
  in_bullseye gcc --version | head -n 1
  echo "$system_id" >"$env_dir/.system"
  echo "$SETUP_NAME: Debian 11 build system made in $((SECONDS - started)) s"
fi

# A build from other raylib patches is built again
# shellcheck disable=SC2119 # the common patches alone, none of this platform's own
STAMP_ID="glfw $GLFW_VERSION, raylib $RAYLIB_VERSION, $(raylib_patches_id), system: $system_id"

# The sources are fetched on this machine (its apt, Debian's keyring) and built inside
build_glfw_bullseye() {
  local src
  src=$(fetch_source glfw3 "$GLFW_VERSION")
  rm -rf "$sys/build-deps/glfw"
  mkdir -p "$sys/build-deps"
  cp -a "$src" "$sys/build-deps/glfw"
  in_bullseye cmake -S /build-deps/glfw -B /build-deps/glfw-build -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr/local -DGLFW_BUILD_WAYLAND=OFF -DGLFW_BUILD_X11=ON \
    -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON >/dev/null
  in_bullseye cmake --build /build-deps/glfw-build -j2 >/dev/null
  in_bullseye cmake --install /build-deps/glfw-build >/dev/null
  rm -rf "$sys/build-deps/glfw" "$sys/build-deps/glfw-build"
}

build_raylib_bullseye() {
  local src
  src=$(fetch_source raylib "$RAYLIB_VERSION")
  # shellcheck disable=SC2119 # the common patches alone, none of this platform's own
  patch_raylib "$src"
  rm -rf "$sys/build-deps/raylib"
  mkdir -p "$sys/build-deps"
  cp -a "$src" "$sys/build-deps/raylib"
  # As the CMake builds: the desktop platform on GLFW with OpenGL 3.3, optimised as CMake's
  # Release (-O3, assertions off); raylib's own warnings kept in a log, shown on failure
  in_bullseye make -C /build-deps/raylib/src -j2 PLATFORM=PLATFORM_DESKTOP GRAPHICS=GRAPHICS_API_OPENGL_33 \
    USE_EXTERNAL_GLFW=TRUE RAYLIB_LIBTYPE=STATIC CUSTOM_CFLAGS="-O3 -DNDEBUG -fPIC" \
    >"$work/raylib-build.log" 2>&1 || { tail -n 30 "$work/raylib-build.log" >&2; return 1; }
  install -D -m 644 "$sys/build-deps/raylib/src/libraylib.a" "$sys/usr/local/lib/libraylib.a"
  for header in raylib.h raymath.h rlgl.h; do
    install -D -m 644 "$sys/build-deps/raylib/src/$header" "$sys/usr/local/include/$header"
  done
  # What find_package(raylib 6) reads: the library as the imported target "raylib", with the
  # definitions and system libraries the CMake build's export carries
  mkdir -p "$sys/usr/local/lib/cmake/raylib"
  cat >"$sys/usr/local/lib/cmake/raylib/raylib-config.cmake" <<'EOF'
# raylib built with its Makefile (scripts/setup_bullseye.sh), as an imported static library
if(NOT TARGET raylib)
  add_library(raylib STATIC IMPORTED)
  set_target_properties(raylib PROPERTIES
    IMPORTED_LOCATION "/usr/local/lib/libraylib.a"
    INTERFACE_INCLUDE_DIRECTORIES "/usr/local/include"
    INTERFACE_COMPILE_DEFINITIONS "PLATFORM_DESKTOP;GRAPHICS_API_OPENGL_33"
    INTERFACE_LINK_LIBRARIES "m;X11")
endif()
EOF
  local version=${RAYLIB_VERSION%%+*}
  cat >"$sys/usr/local/lib/cmake/raylib/raylib-config-version.cmake" <<EOF
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION OR NOT PACKAGE_FIND_VERSION_MAJOR EQUAL ${version%%.*})
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()
EOF
  rm -rf "$sys/build-deps/raylib"
}

build_once "GLFW and raylib in Debian 11" build_glfw_bullseye="GLFW's build in Debian 11" \
  build_raylib_bullseye="raylib's build in Debian 11"
