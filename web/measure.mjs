// The browser build's figures, in headless Chromium with software WebGL 2: the page's download
// size, navigation to the first drawn frame, and frame times of a typical game and at capacity.
// With a file name, also saves the frame benchmark's seeded picture at 1920 x 1080 to compare
// with the desktop render benchmark's KORVENDAL_BENCH_SHOT.
// Usage: node measure.mjs BUILD_DIR [SHOT.png]
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, serve, sleep } from './page_driver.mjs';

const [dir, shotFile] = process.argv.slice(2);
const pageFiles = ['index.html', 'korvendal.js', 'korvendal.wasm', 'korvendal.data'];
const bytes = pageFiles.map((f) => statSync(join(dir, f)).size);
console.log(`download: ${(bytes.reduce((a, b) => a + b) / 1048576).toFixed(2)} MiB (` +
            pageFiles.map((f, i) => `${f} ${(bytes[i] / 1024).toFixed(0)} KiB`).join(', ') + ')');

const server = await serve(dir);
const firsts = [];
for (let run = 0; run < 3; run++) {
  const browser = await Browser.launch(1280, 720);
  await browser.navigate(server.url);
  const line = await browser.waitForLog(/first frame drawn at/, 60);
  firsts.push(Number(/at ([0-9]+) ms/.exec(line.text)[1]));
  await browser.close();
}
firsts.sort((a, b) => a - b);
console.log(`navigation to first drawn frame: ${firsts[1]} ms (median of 3: ${firsts.join(', ')})`);

for (const [width, height] of [[1280, 720], [1920, 1080]]) {
  const browser = await Browser.launch(width, height);
  await browser.navigate(`${server.url}extra/frame_bench.html#bench`);
  await browser.waitForLog(/KORVENDAL BENCH: done/, 600);
  for (const l of browser.log.filter((l) => /KORVENDAL BENCH: .*ms/.test(l.text))) console.log(l.text.replace('KORVENDAL BENCH: ', 'frame: '));
  await browser.close();
}

if (shotFile) {
  const browser = await Browser.launch(1920, 1080);
  await browser.navigate(`${server.url}extra/frame_bench.html#shot`);
  await browser.waitForLog(/shot ready/, 120);
  await sleep(500);
  await browser.screenshot(shotFile);
  await browser.close();
  console.log(`picture: ${shotFile}`);
}
server.close();
