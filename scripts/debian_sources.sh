# shellcheck shell=bash
# shellcheck disable=SC2154 # packages, prefix and stamp are the caller's, as said below
# Sourced by the set-up scripts: installing Debian packages, and fetching Debian source
# packages through a private source list that leaves the system's own apt lists untouched.
# The caller sets SETUP_NAME (the prefix of its messages), the array `packages`, and `prefix`
# and `stamp` (the private prefix it builds into, and the file that marks it complete).

# hold_prefix: this set-up has its prefix to itself until it ends; another run of it (the suite
# starts some set-ups early, beside the tests that run them again) waits, then finds it done
hold_prefix() {
  local lock
  exec {lock}>"/tmp/korvendal-setup-$(printf '%s' "$prefix" | md5sum | cut -c 1-16).lock"
  flock "$lock"
}

# The packages of `packages` not installed yet, one a line
missing_packages() {
  local p
  for p in "${packages[@]}"; do
    [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" == *"install ok installed"* ]] || echo "$p"
  done
}

install_packages() {
  local missing lock
  mapfile -t missing < <(missing_packages)
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "$SETUP_NAME: missing packages (${missing[*]}); run as root to install them" >&2
    exit 1
  fi
  # The suite's set-ups run side by side: one apt at a time, each waiting for the one before
  # (and apt for any other on the machine) rather than failing on its lock
  exec {lock}>/tmp/korvendal-apt.lock
  flock "$lock"
  mapfile -t missing < <(missing_packages)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "$SETUP_NAME: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  exec {lock}>&-
}

# npm_pack NAME@VERSION INTEGRITY DIR: fetches that npm package's tarball into DIR and prints
# its path, or stops when the tarball is not the pinned one (INTEGRITY: "sha512-" and base64,
# as npm writes it): code from the registry is used only as it was when pinned
npm_pack() {
  local package=$1 integrity=$2 dir=$3 file have want
  file=$(cd "$dir" && npm pack --loglevel=error "$package" | tail -n 1) ||
    { echo "$SETUP_NAME: $package could not be fetched from npm" >&2; exit 1; }
  have=$(sha512sum "$dir/$file" | cut -d' ' -f1)
  want=$(printf '%s' "${integrity#sha512-}" | base64 -d | od -An -v -tx1 | tr -d ' \n')
  if [ "$have" != "$want" ]; then
    echo "$SETUP_NAME: $package from npm is not the pinned package (its sha512 differs); not used" >&2
    exit 1
  fi
  echo "$dir/$file"
}

# need_version TOOL HAVE NEED: stops the set-up with a plain message when TOOL's version HAVE
# is older than NEED (or could not be read)
need_version() {
  local tool=$1 have=$2 need=$3
  if [ -z "$have" ]; then
    echo "$SETUP_NAME: could not read the version of $tool; $need or newer is needed" >&2
    exit 1
  fi
  if ! dpkg --compare-versions "$have" ge "$need"; then
    echo "$SETUP_NAME: $tool $have is too old: $need or newer is needed" >&2
    exit 1
  fi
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
  [ -n "$uri" ] || { echo "$SETUP_NAME: no Debian mirror found in the apt sources" >&2; exit 1; }
  echo "$uri"
}

# A scratch folder `work` (removed on exit) with a private list of bookworm's, trixie's and
# sid's source packages, signed by the Debian archive keyring
open_private_sources() {
  local mirror keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  work=$(mktemp -d)
  chmod 755 "$work"
  trap 'rm -rf "$work"' EXIT
  mirror=$(system_mirror)
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial"
  {
    echo "deb-src [signed-by=$keyring] $mirror bookworm main"
    echo "deb-src [signed-by=$keyring] $mirror trixie main"
    echo "deb-src [signed-by=$keyring] $mirror sid main"
  } >"$work/sources.list"
  apt_private apt-get update -qq >/dev/null
}

# apt-get source through the private source list
apt_private() {
  "$@" -o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts=/nonexistent \
    -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache"
}

# Unpacks a source package into the scratch folder and prints its folder. A pinned version
# that has left the archive gives way to the newest offered, with a message.
fetch_source() { # package pinned-version
  local pkg=$1 want=$2 got
  mkdir -p "$work/src-$pkg"
  if (cd "$work/src-$pkg" && apt_private apt-get source -qq "$pkg=$want" >/dev/null 2>&1); then
    got=$want
  else
    got=$(apt_private apt-cache showsrc "$pkg" | awk '/^Version:/{print $2}' | sort -V | tail -n 1)
    [ -n "$got" ] || { echo "$SETUP_NAME: no source package $pkg offered" >&2; exit 1; }
    echo "$SETUP_NAME: $pkg $want has left the archive; taking the newest offered, $got" >&2
    (cd "$work/src-$pkg" && apt_private apt-get source -qq "$pkg=$got" >/dev/null)
  fi
  find "$work/src-$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# build_once WHAT STEP=NAME...: unless the prefix is complete (and built from STAMP_ID), opens the private source list
# and runs each STEP (a function), stopping with "NAME failed" at the first that fails; then
# marks the prefix complete. A second run returns at once.
build_once() {
  local what=$1 step
  shift
  # The stamp holds STAMP_ID, which names what the prefix was built from, where the caller sets it
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${STAMP_ID:-}" ] && return 0
  rm -f "$stamp"
  echo "$SETUP_NAME: building $what into $prefix"
  open_private_sources
  for step in "$@"; do
    # In a subshell of its own with errexit on, so the step stops at its first failing command
    # (a step called as `step || ...` would run on past failures)
    set +e
    (set -e; "${step%%=*}")
    local status=$?
    set -e
    [ "$status" -eq 0 ] || { echo "$SETUP_NAME: ${step#*=} failed" >&2; exit 1; }
  done
  echo "${STAMP_ID:-}" >"$stamp"
  echo "$SETUP_NAME: $what ready in $prefix"
}

# The patches every raylib build of the game takes (patches/raylib-*.patch), with those of one
# platform named after them; raylib_patches_id names them all for a prefix's STAMP_ID. Every
# build of raylib, the players' Debian 11 one among them, takes them through patch_raylib: a
# patch that is missing (none in patches/, or a platform's named but not there) or that does
# not apply stops the set-up with a message.
raylib_patch_files() { # [platform patches...]
  local root_dir file files
  root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  files=("$root_dir"/patches/raylib-*.patch "$@")
  for file in "${files[@]}"; do
    [ -f "$file" ] || { echo "$SETUP_NAME: raylib's patch $file is missing" >&2; return 1; }
  done
  printf '%s\n' "${files[@]}"
}
patch_raylib() { # SRC [platform patches...]
  local src=$1 files file
  shift
  files=$(raylib_patch_files "$@") || return 1
  while read -r file; do
    patch -d "$src" -p1 --quiet --forward <"$file" ||
      { echo "$SETUP_NAME: $(basename "$file") does not apply to raylib's source" >&2; return 1; }
  done <<<"$files"
}
raylib_patches_id() { # [platform patches...]
  local files file
  files=$(raylib_patch_files "$@") || return 1
  while read -r file; do printf '%s:%s ' "$(basename "$file")" "$(sha256sum "$file" | cut -c 1-16)"; done <<<"$files"
}
