// The browser build's figures, in headless Chromium with software WebGL 2: the page's download
// size; navigation to the first drawn frame, the game's page and a bare raylib page (raylib's
// window and a cleared screen, same raylib, same link) loaded in turn; and frame times of a
// typical game and at capacity, linked as the page is now and as it was before.
// With a file name, also saves the frame benchmark's seeded picture at 1920 x 1080 to compare
// with the desktop render benchmark's KORVENDAL_BENCH_SHOT.
// Usage: node measure.mjs BUILD_DIR [SHOT.png]
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { Browser, serve, sleep } from './page_driver.mjs';

const [dir, shotFile] = process.argv.slice(2);
const MiB = 1048576;
const ROUNDS = 5;

const sizes = (files) => {
  const bytes = files.map((f) => statSync(join(dir, f)).size);
  const total = bytes.reduce((a, b) => a + b);
  return `${(total / MiB).toFixed(2)} MiB (` + files.map((f, i) => `${f.replace(/.*\//, '')} ${(bytes[i] / 1024).toFixed(0)} KiB`).join(', ') + ')';
};
console.log(`download, the game's page: ${sizes(['index.html', 'korvendal.js', 'korvendal.wasm', 'korvendal.data'])}`);
console.log(`download, bare raylib page: ${sizes(['extra/bare_page.html', 'extra/bare_page.js', 'extra/bare_page.wasm'])}`);

const server = await serve(dir);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// A fresh browser for every load, the two pages taking turns
const firstFrame = async (path) => {
  const browser = await Browser.launch(1280, 720);
  try {
    await browser.navigate(server.url + path);
    const line = await browser.waitForLog(/first frame drawn at/, 60);
    if (!line) throw new Error(`${path}: no first frame within 60 s`);
    return Number(/at ([0-9]+) ms/.exec(line.text)[1]);
  } finally {
    await browser.close();
  }
};
const game = [], bare = [];
for (let round = 0; round < ROUNDS; round++) {
  game.push(await firstFrame(''));
  bare.push(await firstFrame('extra/bare_page.html'));
}
const ratio = median(game) / median(bare);
console.log(`navigation to first drawn frame, the game: ${median(game)} ms (${game.join(', ')})`);
console.log(`navigation to first drawn frame, bare raylib page: ${median(bare)} ms (${bare.join(', ')})`);
console.log(`navigation to first drawn frame, game / bare: ${ratio.toFixed(2)} (medians of ${ROUNDS}, loaded in turn)`);

// Frame times, before and after, in turn (each frame waits for the software renderer: slow)
for (const [width, height] of [[1280, 720]]) {
  for (const [name, label] of [['frame_bench_before', 'before'], ['frame_bench', 'now']]) {
    const browser = await Browser.launch(width, height);
    await browser.navigate(`${server.url}extra/${name}.html#bench`);
    const done = await browser.waitForLog(/KORVENDAL BENCH: done/, 600);
    for (const l of browser.log.filter((l) => /KORVENDAL BENCH: .*ms/.test(l.text))) {
      console.log(l.text.replace('KORVENDAL BENCH: ', `frame, ${label}: `));
    }
    await browser.close();
    if (!done) throw new Error(`${name}: the frame benchmark did not finish`);
  }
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
