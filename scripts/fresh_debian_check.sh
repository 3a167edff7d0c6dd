#!/usr/bin/env bash
# The README's two commands on a fresh Debian 12 system: debootstraps a bookworm minbase chroot
# with git, gives it only this machine's apt and npm settings (the files under
# /etc/apt/apt.conf.d/, /etc/npmrc and the CA bundle), clones a branch of this repository into
# it and runs ./run.sh, then bash .ci/run, as root there. Prints what each did and which tests
# failed. Run as root on a Debian machine; it takes about 35 minutes.
# Argument: the branch (the checked-out one by default). The log and run.sh's screenshot land
# in /var/tmp/korvendal-fresh-*/; KEEP_CHROOT=1 keeps the chroot too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
branch=${1:-$(git -C "$root" rev-parse --abbrev-ref HEAD)}
repo=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir)
[ "$(id -u)" -eq 0 ] || { echo "fresh-check: run as root" >&2; exit 1; }

SETUP_NAME=fresh-check
source "$root/scripts/debian_sources.sh"
mirror=$(system_mirror)
if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

out=$(mktemp -d /var/tmp/korvendal-fresh-XXXXXX)
chroot_dir="$out/chroot"
log="$out/log.txt"
mounted=()

# Ends what still runs inside the chroot, unmounts what was mounted into it and removes it;
# a mount that would not go keeps the chroot where it is rather than delete through it
cleanup() {
  local status=$? p m
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/root" 2>/dev/null)" = "$chroot_dir" ] && kill -9 "${p#/proc/}" 2>/dev/null
  done
  sleep 1
  for ((m = ${#mounted[@]} - 1; m >= 0; m--)); do
    umount -R "${mounted[m]}" 2>/dev/null || umount -R -l "${mounted[m]}" || true
  done
  if grep -q "^$chroot_dir/" <<<"$(findmnt -rn -o TARGET)"; then
    echo "fresh-check: mounts left under $chroot_dir; not removing it" >&2
  elif [ -z "${KEEP_CHROOT:-}" ]; then
    rm -rf --one-file-system "$chroot_dir"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step() { echo "fresh-check: $*" | tee -a "$log"; }
seconds() { echo $(($(date +%s) - $1)); }

step "branch $branch ($(git -C "$root" rev-parse --short "$branch")) in $chroot_dir, log $log"
t=$(date +%s)
debootstrap --variant=minbase --include=git bookworm "$chroot_dir" "$mirror" >>"$log" 2>&1 ||
  { step "debootstrap failed"; tail -n 20 "$log"; exit 1; }
step "debootstrap: $(seconds "$t") s"

# Only this machine's apt and npm settings and its CA bundle go in
cp -a /etc/apt/apt.conf.d/. "$chroot_dir/etc/apt/apt.conf.d/"
[ -f /etc/npmrc ] && cp /etc/npmrc "$chroot_dir/etc/npmrc"
mkdir -p "$chroot_dir/etc/ssl/certs" "$chroot_dir/usr/local/share/ca-certificates"
cp -L /etc/ssl/certs/ca-certificates.crt "$chroot_dir/etc/ssl/certs/ca-certificates.crt"
# The bundle may hold this machine's own authorities: where Debian keeps local ones too, so
# they stay in the bundle when the set-up's packages bring ca-certificates, which rebuilds it
cp -L /etc/ssl/certs/ca-certificates.crt "$chroot_dir/usr/local/share/ca-certificates/host-bundle.crt"

git clone -q --branch "$branch" --single-branch "$repo" "$chroot_dir/root/korvendal"

mount -t proc proc "$chroot_dir/proc" && mounted+=("$chroot_dir/proc")
for d in sys dev; do
  mount --rbind "/$d" "$chroot_dir/$d" && mounted+=("$chroot_dir/$d")
  mount --make-rslave "$chroot_dir/$d"
done

in_chroot() {
  chroot "$chroot_dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI=true \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/korvendal && $1" </dev/null
}

t=$(date +%s)
run_status=0
in_chroot ./run.sh >"$out/run.log" 2>&1 || run_status=$?
cat "$out/run.log" >>"$log"
shot=$(sed -n 's/^screenshot: //p' "$out/run.log" | tail -n 1)
if [ -n "$shot" ] && [ -f "$chroot_dir$shot" ]; then cp "$chroot_dir$shot" "$out/run-screenshot.png"; fi
step "./run.sh: exit status $run_status in $(seconds "$t") s${shot:+, screenshot $out/run-screenshot.png}"

t=$(date +%s)
ci_status=0
in_chroot 'bash .ci/run' >"$out/ci.log" 2>&1 || ci_status=$?
cat "$out/ci.log" >>"$log"
step "bash .ci/run: exit status $ci_status in $(seconds "$t") s"
# The screenshots and logs a failing test names are kept beside the log (the chroot goes)
sed -n 's/^screenshots and logs in //p' "$out/ci.log" | while read -r dir; do
  if [ -d "$chroot_dir$dir" ]; then cp -r "$chroot_dir$dir" "$out/" && step "kept $out/$(basename "$dir")"; fi
done
# ctest's summary and the failed tests, as it printed them
grep -E 'tests passed|tests failed' "$out/ci.log" | tee -a "$log" || true
sed -n '/The following tests FAILED/,$p' "$out/ci.log" | grep -E '^\s+[0-9]+ - ' | tee -a "$log" || true
if [ "$run_status" -eq 0 ] && [ "$ci_status" -eq 0 ]; then
  step "PASS: both commands succeeded on a fresh Debian 12"
else
  step "FAIL: see $log (run.sh: $run_status, .ci/run: $ci_status)"
  exit 1
fi
