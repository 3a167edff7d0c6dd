// Plays the browser build in headless Chromium as a person would and judges by screenshots
// (pixels and OCR, with the desktop tests' helpers) and by the page's log.
// Usage: node browser_test.mjs BUILD_DIR [SECONDS_OF_PLAY]
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, logErrors, serve, sleep } from '../../web/page_driver.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const driver = join(here, '..', 'scripts', 'game_driver.sh');
const [buildDir, playSeconds = '60'] = process.argv.slice(2);
const shots = mkdtempSync(join(tmpdir(), 'korvendal-web-'));
console.log(`screenshots in ${shots}`);

// The desktop tests' OCR and pixel helpers, called on our screenshots
const helper = (fn, ...args) =>
  execFileSync('bash', ['-c', `source "$0"; ${fn} "$@"`, driver, ...args.map(String)],
               { env: { ...process.env, SHOT_DIR: shots }, encoding: 'utf8' }).trim();
const changedPixels = (a, b) => {
  try {
    return Number(execFileSync('compare', ['-metric', 'AE', '-fuzz', '5%', a, b, 'null:'],
                               { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
  } catch (e) { return Number(String(e.stderr).split(' ')[0]); } // compare exits 1 on a difference
};

let failures = 0, passes = 0;
const check = (what, ok, detail = '') => {
  if (ok) passes++; else failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : `: ${detail}`}`);
};

const server = await serve(buildDir);
const browser = await Browser.launch(1200, 700);
// Count the page's audio contexts and their states, which the game itself does not show
await browser.send('Page.addScriptToEvaluateOnNewDocument', { source: `
  window.audioContexts = [];
  const Base = window.AudioContext;
  window.AudioContext = class extends Base { constructor(...a) { super(...a); audioContexts.push(this); } };` });
let step = 0;
const shot = async (name) => browser.screenshot(join(shots, `${String(++step).padStart(2, '0')}-${name}.png`));
// The audio backend opens and closes a probing context or two: the one left open counts
const audioStates = () => browser.evaluate('audioContexts.map((c) => c.state).filter((s) => s != "closed").join(",")');
// The status lines read at several enlargements: tesseract now and then merges the pixel
// font's "11" into one "1" at one size or another, never at all of them
const statusReadings = (file, W) => {
  const readings = [helper('ocr', file, W - 255, 40, 250, 135)];
  for (const [scale, blur] of [[500, 4], [400, 3], [300, 2]]) {
    const out = join(shots, `status-${scale}.png`);
    execFileSync('convert', [file, '-crop', `250x135+${W - 255}+40`, '+repage', '-colorspace', 'gray', '-filter',
                             'point', '-resize', `${scale}%`, '-blur', `0x${blur}`, '-bordercolor', 'white',
                             '-border', '30', out]);
    let text = execFileSync('tesseract', [out, '-', '--psm', '6'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
      .replace(/\s+/g, ' ').trim();
    // The digit fix-ups of the desktop helper: O beside a digit is 0, | I l after a colon are 1
    for (let last = ''; last !== text;) {
      last = text;
      text = text.replace(/([0-9])[Oo]/g, '$10').replace(/[Oo]([0-9])/g, '0$1').replace(/(: [0-9]*)[|Il]/, '$11');
    }
    readings.push(text);
  }
  return readings;
};
const number = (text, label) => Number(new RegExp(`${label}: ([0-9]+)`).exec(text)?.[1]);

try {
  await browser.navigate(server.url);
  const first = await browser.waitForLog(/KORVENDAL: first frame drawn/, 60);
  check('the game draws its first frame', first !== null, 'no frame within 60 s');
  if (first === null) throw new Error('the page did not start');
  await sleep(1500);
  const W = await browser.evaluate('window.innerWidth'), H = await browser.evaluate('window.innerHeight');
  check('the canvas fills the window',
        (await browser.evaluate('[canvas.width, canvas.height].join("x")')) === `${W}x${H}`);

  let f = await shot('start');
  const corner = helper('pixel', f, 5, H - 5);
  check('the field\'s background fills the corner', corner === '124 218 166', `corner is ${corner}`);
  let readings = statusReadings(f, W);
  check('new-game status lines', readings.some((t) => /Money: 100\b/.test(t) && /Score: 0\b/.test(t) &&
        /Tower health: 20\b/.test(t)), `read: ${readings.join(' | ')}`);
  check('the page starts silent', /^(suspended,?)+$/.test(await audioStates()),
        `audio contexts: ${await audioStates()}`);

  // Upgrades panel, then a damage purchase for 10
  await browser.press(215, 100);
  check('sound starts with the first press', /^(running,?)+$/.test(await audioStates()),
        `audio contexts: ${await audioStates()}`);
  f = await shot('upgrades');
  let label = helper('button_text', f, 80, 180, 270, 40);
  check('the Upgrades panel opens with damage at 10', /Damage cost: 10\b/.test(label), `button reads: ${label}`);
  await browser.press(215, 200);
  f = await shot('bought-damage');
  // Enemies keep dying while the player shops: 20 more for each point of score
  readings = statusReadings(f, W);
  check('money after buying damage for 10',
        readings.some((t) => number(t, 'Money') === 90 + 20 * number(t, 'Score')), `read: ${readings.join(' | ')}`);
  label = helper('button_text', f, 80, 180, 270, 40);
  check('damage then costs 20', /Damage cost: 20\b/.test(label), `button reads: ${label}`);

  // A smaller browser window: the canvas and the status lines follow it
  await browser.send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 640, deviceScaleFactor: 1, mobile: false });
  await sleep(800);
  check('the canvas follows the resized window',
        (await browser.evaluate('[canvas.width, canvas.height].join("x")')) === '1000x640');
  f = await shot('resized');
  readings = statusReadings(f, 1000);
  check('the status lines stay in the top right corner', readings.some((t) => /Money: [0-9]+/.test(t)),
        `read: ${readings.join(' | ')}`);

  // Holding W moves the view: far more changes than the enemies' own movement makes
  await browser.press(215, 100); // the panel closes, the field shows
  const still1 = await shot('still-1');
  await sleep(600);
  const still2 = await shot('still-2');
  await browser.holdKey('w', 0.6);
  const moved = await shot('moved');
  const idle = changedPixels(still1, still2), panned = changedPixels(still2, moved);
  check('holding W moves the view', panned > 4 * idle + 2000, `changed pixels ${panned} (idle ${idle})`);

  // F12: the picture reaches the browser's downloads as screenshot000.png, whole
  const downloads = mkdtempSync(join(tmpdir(), 'korvendal-downloads-'));
  await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await browser.holdKey('F12', 0.3);
  const picture = join(downloads, 'screenshot000.png');
  for (let i = 0; i < 100 && !existsSync(picture); i++) await sleep(100);
  let size = 'no file';
  try {
    size = execFileSync('identify', ['-format', '%wx%h', picture], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) { size = existsSync(picture) ? `unreadable: ${String(e.stderr).trim()}` : size; }
  check('F12 downloads the picture as screenshot000.png', size === '1000x640', `${picture}: ${size}`);

  // Play on to the full time, then nothing may have gone wrong
  await sleep(Math.max(0, Number(playSeconds) * 1000 - (Date.now() - first.time)));
  const frames0 = await browser.evaluate('Module.framesDrawn');
  await sleep(2000);
  const frames1 = await browser.evaluate('Module.framesDrawn');
  await shot('end');
  check(`after ${playSeconds} s of play the game still draws`, frames1 - frames0 >= 20,
        `${frames1 - frames0} frames in 2 s`);
  const errors = logErrors(browser.log);
  check('no uncaught exception', browser.exceptions.length === 0, browser.exceptions.join('\n'));
  check('no error in the page\'s log', errors.length === 0, errors.join('\n'));
} catch (error) {
  check('the browser test ran to its end', false, error.message);
} finally {
  await browser.close();
  server.close();
}
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
