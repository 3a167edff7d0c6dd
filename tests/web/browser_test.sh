#!/usr/bin/env bash
# The browser build, played in a headless browser: Chromium through the DevTools protocol, or
# Firefox through WebDriver BiDi. Builds the web dependencies and the page first where they are
# missing, and tools/font_sheet's page, whose drawing of the font the text reader's table for
# the browser is checked against. Run from the project root. Arguments: seconds of play (60 by
# default), the browser (chromium by default, or firefox), and a mode: "prices" to check only the
# prices across a run of purchases of every kind (minutes: as long as the game takes to pay for
# them), "exit" for Exit and "Play again" on an untouched page, "screens" for the page on the
# screens of phones, tablets and high-density laptops, "install" for the installable page that
# starts offline, "touch" for play by touch on a phone and a tablet (in Firefox, the phone).
# The browser "webkit" (WebKitGTK's MiniBrowser through WebKitWebDriver, installed here where
# missing) plays the "smoke" mode: the font, the first frame and the start / buy / price check.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build_web.sh korvendal font_sheet
if [ "${2:-chromium}" = webkit ]; then
  command -v WebKitWebDriver >/dev/null ||
    apt-get install -y -qq --no-install-recommends webkit2gtk-driver >/dev/null ||
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends webkit2gtk-driver >/dev/null; }
  # MiniBrowser is a window with a tool bar: the font sheets' 1400 x 1400 page and the bar fit
  source scripts/xvfb.sh
  start_virtual_display 1920x1600 || { echo "FAIL: no virtual display"; exit 1; }
fi
# Firefox draws WebGL 2 only on a display, a virtual one of its own, and sounds only through a
# sound server: one of its own with a null sink as the speaker
if [ "${2:-chromium}" = firefox ]; then
  source scripts/xvfb.sh
  start_virtual_display 1920x1080 || { echo "FAIL: no virtual display"; exit 1; }
  sound=$(mktemp -d)
  mkdir -p "$sound"/{runtime,state,config,home}
  # Root is refused the user's server unless told otherwise; the warning it prints is expected
  env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$sound/home" XDG_CONFIG_HOME="$sound/config" \
    PULSE_RUNTIME_PATH="$sound/runtime" PULSE_STATE_PATH="$sound/state" \
    pulseaudio -n --daemonize=no --realtime=no --high-priority=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --log-target=stderr -L "module-native-protocol-unix socket=$sound/native auth-anonymous=1" \
    -L "module-null-sink sink_name=speaker rate=48000 channels=2" >"$sound/server.log" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$sound"; stop_virtual_display' EXIT
  export PULSE_SERVER=unix:$sound/native
  for _ in $(seq 1 100); do pactl info >/dev/null 2>&1 && break; sleep 0.2; done
  pactl info >/dev/null 2>&1 || { echo "FAIL: the sound server did not start: $(cat "$sound/server.log")"; exit 1; }
fi
node --no-warnings tests/web/browser_test.mjs "$(pwd)/build/web" "${1:-60}" "${2:-chromium}" "${3:-}"
