#!/usr/bin/env bash
# Set up everything, build the browser version of the game and serve it on 127.0.0.1.
# Without a display, play the page for five seconds in headless Chromium instead and save a
# screenshot of it.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/build_web.sh

if [ -n "${DISPLAY:-}" ]; then
  # The paths and the port go in as arguments, never into the script's text; the address
  # printed is the one the server took (KORVENDAL_PORT=0 takes any free port)
  exec node --input-type=module -e "
    const { pathToFileURL } = await import('node:url');
    const { serve } = await import(pathToFileURL(process.argv[1]).href);
    const { url } = await serve(process.argv[2], Number(process.argv[3]));
    console.log('the game: ' + url + ' (Ctrl+C stops the server)');" \
    "$root/web/page_driver.mjs" "$root/build/web" "${KORVENDAL_PORT:-8080}"
fi

shot="$root/build/web/screenshot.png"
rm -f "$shot"
node --no-warnings web/page_driver.mjs shot "$root/build/web" "$shot" 5
echo "screenshot: $shot"
