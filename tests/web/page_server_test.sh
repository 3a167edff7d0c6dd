#!/usr/bin/env bash
# The page's local server (./web.sh) serves its own folder and nothing outside it: every way
# of spelling an address that climbs out (.. plain and encoded, encoded slashes, backslashes,
# absolute paths, a NUL byte, a request line without its leading slash) is answered 403 or
# 404, and neither a file of ours beside the folder nor /etc/passwd ever comes back. The
# server serves the page before and after. Run from the project root.
set -uo pipefail
SECONDS=0
TEST_NAME=page_server_test
fail() { echo "FAIL: $*"; echo "$TEST_NAME: $SECONDS s"; exit 1; }

work=$(mktemp -d)
# A known file just outside the served folder, which must never come back
secret=build/page-server-secret-$$.txt
secret_text="not for the page's visitors $RANDOM$RANDOM"
echo "$secret_text" >"$secret"
server=""
trap 'rm -f "$secret"; [ -z "$server" ] || kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

# The server as a player starts it (a display named, so that it serves), on a free port
DISPLAY=${DISPLAY:-:0} KORVENDAL_PORT=0 bash ./web.sh >"$work/server.log" 2>&1 &
server=$!
url=""
for _ in $(seq 1 600); do
  url=$(sed -nE 's|^the game: (http://127\.0\.0\.1:[0-9]+/) .*|\1|p' "$work/server.log")
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || fail "./web.sh ended without serving: $(tail -n 5 "$work/server.log")"
  sleep 0.5
done
[ -n "$url" ] || fail "./web.sh did not say where it serves within 300 s: $(tail -n 5 "$work/server.log")"
echo "serving at $url"
base=${url%/}
name=$(basename "$secret")

# get TARGET: "STATUS BODY-FILE" for a request whose target is sent exactly as given
count=0
get() {
  count=$((count + 1))
  local body="$work/body-$count" status
  status=$(curl -s --path-as-is --max-time 10 -o "$body" -w '%{http_code}' --request-target "$1" "$base/") || status=none
  echo "$status $body"
}

read -r status body <<<"$(get /)"
[ "$status" = 200 ] && grep -q '<canvas' "$body" || fail "the page itself: status $status"

targets=(
  "/../$name" "/..%2f$name" "/%2e%2e/$name" "/%2e%2e%2f$name" "/%2E%2E%2F$name" "/.%2e/$name"
  "/..%5c$name" "/..\\$name" "/%2e%2e%5c$name" "/web/../../$name" "/extra/..%2f..%2f$name"
  "/..%2f..%2f..%2f..%2f..%2f..%2f..%2f..%2fetc%2fpasswd" "/../../../../../../../../etc/passwd"
  "/..%5c..%5c..%5c..%5c..%5c..%5c..%5c..%5cetc%5cpasswd" "//etc/passwd" "/%2fetc%2fpasswd" "/etc/passwd"
  "/$(cd build && pwd)/$name" "/%2f$(cd build && pwd | sed 's|/|%2f|g')%2f$name"
  "../$name" "..%2f$name" "http://127.0.0.1/../$name" "/index.html%00" "/%00../$name" "/..%00/$name"
  "/....//$name" "/..;/$name"
)
for target in "${targets[@]}"; do
  read -r status body <<<"$(get "$target")"
  case $status in
    403 | 404 | 400) ;;
    *) fail "$target answered $status: $(head -c 200 "$body")" ;;
  esac
  ! grep -qF "$secret_text" "$body" || fail "$target gave out the file beside the served folder"
  ! grep -q '^root:' "$body" || fail "$target gave out /etc/passwd"
  echo "$status $target"
done
read -r status _ <<<"$(get /korvendal.wasm)"
[ "$status" = 200 ] || fail "the server stopped serving the page's files: status $status"
kill -0 "$server" 2>/dev/null || fail "the server ended"
echo "PASS: ${#targets[@]} addresses out of the folder refused; the page served before and after"
echo "$TEST_NAME: $SECONDS s"
