#!/usr/bin/env bash
# Set up everything, build the browser version of the game and serve it on 127.0.0.1.
# Without a display, play the page for five seconds in headless Chromium instead and save a
# screenshot of it.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

bash scripts/build_web.sh

if [ -n "${DISPLAY:-}" ]; then
  echo "the game: http://127.0.0.1:${KORVENDAL_PORT:-8080}/ (Ctrl+C stops the server)"
  # The paths and the port go in as arguments, never into the script's text
  exec node --input-type=module -e "
    const { pathToFileURL } = await import('node:url');
    const { serve } = await import(pathToFileURL(process.argv[1]).href);
    await serve(process.argv[2], Number(process.argv[3]));" \
    "$root/web/page_driver.mjs" "$root/build/web" "${KORVENDAL_PORT:-8080}"
fi

shot="$root/build/web/screenshot.png"
rm -f "$shot"
node --no-warnings web/page_driver.mjs shot "$root/build/web" "$shot" 5
echo "screenshot: $shot"
