#!/usr/bin/env bash
# The browser draws the same picture as the desktop: the seeded busy field of the desktop
# render benchmark (KORVENDAL_BENCH_SHOT, on the display) against the browser frame
# benchmark's #shot at 1920 x 1080. Pixels may differ only along the edges of shapes and
# letters, where the two rasterisers cover pixels differently (and along a few edges too faint
# for the edge finder): at most 0.5 % of the picture may differ by more than 2 % in any colour
# channel away from the edges of either picture. A light or a highlight worked out differently
# on one face is more than that.
# Argument: the desktop render_bench binary. Needs DISPLAY. Run from the project root.
set -euo pipefail
cd "$(dirname "$0")/../.."
render_bench=$1
dir=$(mktemp -d)
echo "pictures in $dir"
bash scripts/build_web.sh frame_bench

# raylib saves the screenshot under the working directory, which must be the project root
shot=build/picture-test-$$.png
KORVENDAL_BENCH_SHOT=$shot "$render_bench" >"$dir/render_bench.log" 2>&1 ||
  { tail -n 20 "$dir/render_bench.log"; echo "FAIL: the desktop render benchmark failed"; exit 1; }
mv "$shot" "$dir/desktop.png"
# The paths go in as arguments, never into the script's text
node --no-warnings --input-type=module -e "
  const { pathToFileURL } = await import('node:url');
  const [driver, web, out] = process.argv.slice(1);
  const { Browser, serve, sleep } = await import(pathToFileURL(driver).href);
  const server = await serve(web);
  const browser = await Browser.launch(1920, 1080);
  await browser.navigate(server.url + 'extra/frame_bench.html#shot');
  if (!await browser.waitForLog(/shot ready/, 120)) { console.log('the browser drew no picture'); process.exit(1); }
  await sleep(300);
  await browser.screenshot(out);
  await browser.close();
  server.close();" "$(pwd)/web/page_driver.mjs" "$(pwd)/build/web" "$dir/browser.png"

# The page's line of keys at the bottom is no part of the game's picture
for f in desktop browser; do convert "$dir/$f.png" -crop 1920x1040+0+0 +repage "$dir/$f-field.png"; done
# (at full precision: ImageMagick would print a million as 1e+06)
count() { convert "$1" -precision 16 -format '%[fx:round(mean*w*h)]' info:; }
# Pixels where any one colour channel differs by more than 2 % (a grey level would hide an
# error in blue alone), and the edges of either picture, in any channel
convert "$dir/desktop-field.png" "$dir/browser-field.png" -compose difference -composite \
  -separate -threshold 2% -evaluate-sequence max "$dir/differ.png"
for f in desktop browser; do
  convert "$dir/$f-field.png" -separate -morphology Edge Square:1 -threshold 2% -evaluate-sequence max \
    -morphology Dilate Square:1 "$dir/$f-edges.png"
done
convert "$dir/desktop-edges.png" "$dir/browser-edges.png" -compose lighten -composite "$dir/edges.png"
convert "$dir/differ.png" \( "$dir/edges.png" -negate \) -compose multiply -composite "$dir/off-edge.png"
differ=$(count "$dir/differ.png")
off_edge=$(count "$dir/off-edge.png")
edges=$(count "$dir/edges.png")
echo "pixels differing: $differ, of them off the edges: $off_edge (edge pixels: $edges of $((1920 * 1040)))"
# A picture at all: the field and the status lines make plenty of edges
[ "$edges" -gt 20000 ] || { echo "FAIL: the pictures are nearly empty"; exit 1; }
[ "$off_edge" -le $((1920 * 1040 * 5 / 1000)) ] || { echo "FAIL: the pictures differ away from the edges"; exit 1; }
echo "the browser's picture matches the desktop's"
rm -rf "$dir" # kept only when the test fails
