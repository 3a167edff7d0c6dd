// Plays the browser build in a headless browser (Chromium or Firefox; WebKitGTK in the "smoke"
// mode) as a person would and judges by screenshots (pixels, and the game's text read exactly
// with the desktop tests' driver and reader) and by the page's log. With "prices", only the
// prices, across a run of purchases of every kind, however long the game takes to pay for them.
// Usage: node browser_test.mjs BUILD_DIR [SECONDS_OF_PLAY [chromium|firefox|webkit [MODE]]]
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { drawFontSheets, launchBrowser, logErrors, serve, sleep } from '../../web/page_driver.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const driver = join(here, '..', 'scripts', 'game_driver.sh');
const pageInput = join(here, 'page_input.sh');
const readText = join(here, '..', 'support', 'read_text.py');
const [buildDir, playSeconds = '60', engine = 'chromium', mode = ''] = process.argv.slice(2);
// The reader's glyph table of this browser's renderer, learnt from its drawing of the font
const glyphTable = join(here, '..', 'support', `glyphs-${engine}.txt`);
const shots = mkdtempSync(join(tmpdir(), `korvendal-web-${engine}-`));
console.log(`${engine}: screenshots in ${shots}`);
// One notch of a mouse wheel as each engine reports it, in pixels
const NOTCH = { chromium: 120, firefox: 114 }[engine];
// The camera's height as the page starts, and the height one notch moves it
const START_HEIGHT = 50, WHEEL_STEP = 5;

// The desktop tests' driver, reading text with this renderer's table
const driverEnv = (extra = {}) => ({ ...process.env, SHOT_DIR: shots, KORVENDAL_GLYPHS: glyphTable, ...extra });
// A helper of the driver called on our screenshots, for a page of W x H
const helper = (fn, ...args) =>
  execFileSync('bash', ['-c', `source "$0"; ${fn} "$@"`, driver, ...args.map(String)],
               { env: driverEnv(), encoding: 'utf8' }).trim();
// The interface's scale on the page the driver looks at (Module.interfaceScale: a page smaller
// than the design's layout draws it smaller); followScale reads it again after a page changes
let uiScale = 1;
const followScale = async (page = browser) => { uiScale = Number(await page.evaluate('Module.interfaceScale')) || 1; };
const helperAt = (W, H, fn, ...args) =>
  execFileSync('bash', ['-c', `source "$0"; ${fn} "$@"`, driver, ...args.map(String)],
               { env: driverEnv({ W: String(W), H: String(H), KORVENDAL_UI_SCALE: String(uiScale) }), encoding: 'utf8',
                 stdio: ['ignore', 'pipe', 'pipe'] }).trim();
// The middle of a control of the interface on a page of W x H, from the driver's places
const centreOf = (W, H, name) => helperAt(W, H, 'place_centre', name).split(' ').map(Number);

// The number of pixels of A and B whose colours differ by more than FUZZ
const changedPixels = (a, b, fuzz = '5%') => {
  try {
    return Number(execFileSync('compare', ['-metric', 'AE', '-fuzz', fuzz, a, b, 'null:'],
                               { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
  } catch (e) { return Number(String(e.stderr).split(' ')[0]); } // compare exits 1 on a difference
};

// Share of the pixels that differ by more than FUZZ, the bottom 40 pixels (the page's line of
// keys and its fullscreen button) left out
const differingShare = (a, b, fuzz) => {
  const [w, h] = execFileSync('identify', ['-format', '%w %h', a], { encoding: 'utf8' }).split(' ').map(Number);
  const crop = (f) => { const out = `${f}-field.png`; execFileSync('convert', [f, '-crop', `${w}x${h - 40}+0+0`, '+repage', out]); return out; };
  let count;
  try {
    count = Number(execFileSync('compare', ['-metric', 'AE', '-fuzz', fuzz, crop(a), crop(b), 'null:'],
                                { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
  } catch (e) { count = Number(String(e.stderr).split(' ')[0]); }
  return count / (w * (h - 40));
};

// The stats toggle on the 1000 x 680 page: its picture now, and whether it shows PICTURE within
// SECONDS
const togglePart = () => helperAt(1000, 680, 'place_part', 'stats_toggle');
const toggleShot = async (name) => {
  const file = await shot(name);
  execFileSync('convert', [file, '-crop', togglePart(), '+repage', `${file}-toggle.png`]);
  return `${file}-toggle.png`;
};
const samePicture = (a, b) => changedPixels(a, b, '0%') === 0;
const toggleShows = async (picture, seconds) => {
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    if (samePicture(await toggleShot('toggle'), picture)) return true;
    await sleep(100);
  }
  return false;
};
// Share of the middle of the view that is not the cleared background: the field and its tower
const fieldShare = (file) => {
  const [w, h] = execFileSync('identify', ['-format', '%w %h', file], { encoding: 'utf8' }).split(' ').map(Number);
  const part = `${Math.round(w / 3)}x${Math.round(h / 3)}+${Math.round(w / 3)}+${Math.round(h / 3)}`;
  const background = Number(execFileSync('convert', [file, '-crop', part, '+repage', '-fuzz', '3%', '-fill', 'white',
    '-opaque', 'rgb(124,218,166)', '-fill', 'black', '+opaque', 'white', '-format', '%[fx:mean]', 'info:'], { encoding: 'utf8' }));
  return 1 - background;
};

// Waits for a state of PAGE, not for a time: until EXPRESSION is true there, at most SECONDS
// (a busy machine draws few frames a second); resolves to whether it came
const waitFor = async (page, expression, seconds = 30) => {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
    if (await page.evaluate(expression)) return true;
  }
  return false;
};
// Whether PAGE draws COUNT more frames within SECONDS
const drawsOn = (page, count, seconds = 30) =>
  page.evaluate('Module.framesDrawn').then((start) => waitFor(page, `Module.framesDrawn >= ${start + count}`, seconds));

let failures = 0, passes = 0;
const check = (what, ok, detail = '') => {
  if (ok) passes++; else failures++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${ok || !detail ? '' : `: ${detail}`}`);
};
// The count, and the end of the run: the screenshots are kept only to look into a failure
const finishRun = () => {
  console.log(`${passes} passed, ${failures} failed`);
  if (!failures) rmSync(shots, { recursive: true, force: true });
  process.exit(failures ? 1 : 0);
};

const server = await serve(buildDir);
// The prices run plays for minutes: a smaller page draws its frames sooner, and the game's time
// (at most a 60th of a second a frame) runs nearer the clock's, yet none smaller than the
// interface at its own size (890 x 680; a smaller page draws it at half size, whose letters a
// multisampled canvas blurs); the screens run sets its own
const [pageWidth, pageHeight] = { screens: [800, 600], install: [1000, 680], touch: [800, 600] }[mode] ?? [1200, 700];
const browser = await launchBrowser(engine, pageWidth, pageHeight);

// The driver's own checks run on the page (game_driver.sh with tests/web/page_input.sh): their
// presses and screenshots come here, to a control address of this test's. The first press
// also starts the recording of the page's audio output (audioTap), which runs to the end.
let firstPress = false;
let pixelRatio = 1; // device pixels per CSS pixel of the page
let byTouch = false; // the driver's presses are a finger's taps
// When the recording began and when each press after it was sent (the clock's milliseconds):
// the first press's click lies between the first two, however late a busy page's frame plays it
const listened = { from: 0, presses: [] };
const beginListening = async (page) => {
  await page.evaluate('audioTap.begin()');
  listened.from = Date.now();
};
const recordFirstPress = async (press) => {
  await beginListening(browser);
  firstPress = true;
  await press();
};
const control = createServer(async (request, response) => {
  const url = new URL(request.url, 'http://x');
  const number = (name) => Number(url.searchParams.get(name));
  try {
    if (url.pathname === '/press') {
      // The driver's places are the screen's (device) pixels; the browser's input, CSS pixels
      const press = () => (byTouch ? browser.tap(number('x') / pixelRatio, number('y') / pixelRatio)
                                   : browser.press(number('x') / pixelRatio, number('y') / pixelRatio, number('hold')));
      listened.presses.push(Date.now());
      await (firstPress ? press() : recordFirstPress(press));
      response.end('pressed');
    } else if (url.pathname === '/shot') {
      // The name becomes part of a file name in the test's folder: a plain word only
      const name = url.searchParams.get('name') ?? '';
      if (!/^[A-Za-z0-9_-]+$/.test(name)) {
        response.writeHead(400).end('a screenshot name is letters, digits, _ and -');
        return;
      }
      response.end(await shot(name));
    } else {
      response.writeHead(404).end();
    }
  } catch (error) {
    response.writeHead(500).end(error.message);
  }
});
const controlUrl = await new Promise((resolve) => control.listen(0, '127.0.0.1', () => resolve(`http://127.0.0.1:${control.address().port}`)));
// Runs COMMANDS of the driver on the page, of size W x H; resolves to its exit status and output
const runDriver = (commands, W, H) => new Promise((resolve) => {
  const child = spawn('bash', ['-c', `source "$0"; source "$1"; ${commands}`, driver, pageInput],
                      { env: driverEnv({ PAGE_CONTROL: controlUrl, W: String(W), H: String(H), KORVENDAL_UI_SCALE: String(uiScale) }) });
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  child.on('close', (status) => resolve({ status, output: output.trim() }));
});
const lastLines = (text, n = 4) => text.split('\n').slice(-n).join(' | ');
// Count the page's audio contexts and their states, which the game itself does not show
await browser.addInitScript(`
  window.audioContexts = [];
  // The game's debug log names each sound it plays and when, as KORVENDAL_LOG=debug does on
  // the desktop: the page's Module gets the variable into its environment before main runs
  let moduleObject;
  Object.defineProperty(window, 'Module', { configurable: true, get: () => moduleObject, set: (m) => {
    moduleObject = m;
    if (m && typeof m === 'object' && !m.korvendalDebug) {
      m.korvendalDebug = true;
      m.preRun = [].concat(m.preRun || [], () => { ENV.KORVENDAL_LOG = 'debug'; });
    }
  } });
  // A tap on the page's audio output: whatever reaches a context's speakers also reaches a
  // recorder on the audio thread (an AudioWorklet, so that a busy page loses none of it),
  // which keeps the first channel once audioTap.begin() has been called
  const tapSource = \`registerProcessor('korvendal-tap', class extends AudioWorkletProcessor {
    constructor() { super(); this.on = false; this.buffer = new Float32Array(8192); this.filled = 0; this.start = 0;
                    this.port.onmessage = (e) => { this.on = e.data; }; }
    process(inputs) {
      const input = inputs[0] && inputs[0][0];
      if (this.on && input) {
        if (this.filled === 0) this.start = currentFrame;
        this.buffer.set(input, this.filled);
        this.filled += input.length;
        if (this.filled + 128 > this.buffer.length) {
          this.port.postMessage({ start: this.start, samples: this.buffer.slice(0, this.filled) });
          this.filled = 0;
        }
      }
      return true;
    }
  });\`;
  const tapModule = URL.createObjectURL(new Blob([tapSource], { type: 'text/javascript' }));
  window.audioTap = { nodes: [], recording: false,
    begin() { this.recording = true; for (const n of this.nodes) n.port.postMessage(true); },
    // The recording of the context that played (the backend's probing contexts play nothing),
    // at 22050 samples a second, the sound files' rate, as 16-bit samples in base64
    take() {
      const node = this.nodes.reduce((a, b) => (b.chunks.length > (a ? a.chunks.length : 0) ? b : a), null);
      if (!node || !node.chunks.length) return { rate: 0, data: '' };
      const chunks = node.chunks, rate = node.context.sampleRate;
      const first = chunks[0].start, last = chunks[chunks.length - 1];
      const all = new Float32Array(last.start + last.samples.length - first);
      for (const c of chunks) all.set(c.samples, c.start - first);
      const n = Math.floor(all.length * 22050 / rate), out = new Int16Array(n);
      for (let i = 0; i < n; i++) {
        const t = i * rate / 22050, k = Math.floor(t), f = t - k;
        const v = all[k] * (1 - f) + (all[k + 1] ?? 0) * f;
        out[i] = Math.max(-32768, Math.min(32767, Math.round(v * 32768)));
      }
      const bytes = new Uint8Array(out.buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return { rate: 22050, data: btoa(text) };
    } };
  const Base = window.AudioContext;
  window.AudioContext = class extends Base {
    constructor(...a) {
      super(...a);
      audioContexts.push(this);
      // (a context closed before the recorder is ready gets none)
      this.korvendalTap = this.audioWorklet.addModule(tapModule).then(() => {
        const node = new AudioWorkletNode(this, 'korvendal-tap', { numberOfOutputs: 1, outputChannelCount: [1] });
        node.chunks = [];
        node.port.onmessage = (e) => { node.chunks.push(e.data); };
        if (audioTap.recording) node.port.postMessage(true);
        audioTap.nodes.push(node);
        // It writes nothing to its output: connected to the speakers only so that it is pulled
        connect.call(node, this.destination);
        return node;
      }).catch(() => null);
    }
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(target, ...rest) {
    if (target instanceof AudioDestinationNode && target.context.korvendalTap) {
      target.context.korvendalTap.then((tap) => tap && connect.call(this, tap));
    }
    return connect.call(this, target, ...rest);
  };
  // The keys as they leave the page: taken from the browser or not
  window.keysSeen = [];
  addEventListener('load', () => addEventListener('keydown', (e) => keysSeen.push(e.code + ':' + e.defaultPrevented)));`);
// The font as this browser draws it, in PAGE: the glyph table learnt from its drawing of the
// font sheets is the reader's table for it, and every sample text reads back exactly
const checkFont = async (page) => {
  const sheets = await drawFontSheets(page, server.url, shots);
  let learnt = '';
  try {
    learnt = execFileSync('python3', [readText, 'learn', sheets.glyphs.png, sheets.glyphs.lst, sheets.samples.png,
                                      sheets.samples.lst], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) { learnt = `the table could not be learnt: ${String(e.stderr).trim()}`; }
  const [got, want] = [learnt, readFileSync(glyphTable, 'utf8')].map((t) => t.split('\n'));
  const line = got.findIndex((l, i) => l !== want[i]);
  check(`${engine} draws the font as tests/support/glyphs-${engine}.txt holds it`, line < 0 && got.length === want.length,
        `line ${line + 1} learnt as ${JSON.stringify(got[line])}, not ${JSON.stringify(want[line])}`);
  const samples = readFileSync(sheets.samples.lst, 'utf8').trim().split('\n').map((line) => {
    const f = line.split(' ');
    return f[0] === 'status' ? [`status:${f[1]},${f[2]},650`, f.slice(3).join(' ')] : [`button:${f.slice(1, 5).join(',')}`, f.slice(5).join(' ')];
  });
  let read = [];
  try {
    read = helper('read_text', sheets.samples.png, ...samples.map(([region]) => region)).split('\n');
  } catch (e) { read = [String(e.stderr).trim()]; }
  const wrong = samples.findIndex(([, text], i) => read[i] !== text);
  check(`every sample text reads back exactly in ${engine} (${samples.length} texts)`, wrong < 0,
        `${samples[wrong]?.[0]} should read ${JSON.stringify(samples[wrong]?.[1])}: ${read[wrong] ?? read[0]}`);
};
let step = 0;
// The screens run reads the canvas itself: a browser's screenshot of a page at a high density
// takes it ten seconds and more here, while the game draws, and the canvas half a second
const shot = async (name) => {
  const file = join(shots, `${String(++step).padStart(2, '0')}-${name}.png`);
  if (mode !== 'screens' && mode !== 'touch') return browser.screenshot(file);
  const url = await browser.evaluate('canvas.toDataURL("image/png")');
  writeFileSync(file, Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
  return file;
};
// The audio backend opens and closes a probing context or two: the one left open counts
const audioStates = () => browser.evaluate('audioContexts.map((c) => c.state).filter((s) => s != "closed").join(",")');

// A mode's run: BODY's checks, a failure to get through it told as one, the page's log free of
// errors (unless ERRORS is false), then the browser, the servers and the count
const runMode = async (what, body, { errors = true, cleanup = () => {} } = {}) => {
  try {
    await body();
    if (errors) {
      const found = logErrors(browser.log);
      check('no error in the page\'s log', found.length === 0 && browser.exceptions.length === 0,
            [...found, ...browser.exceptions].join('\n'));
    }
  } catch (error) {
    check(`the ${what} test ran to its end`, false, error.message);
  } finally {
    await browser.close();
    server.close();
    control.close();
    cleanup();
  }
  finishRun();
};
// The first frame of a page navigated to after the log's line FROM, or null after a minute
const firstFrameAfter = async (from) => {
  for (let i = 0; i < 600; i++) {
    const line = browser.log.slice(from).find((l) => /KORVENDAL: first frame drawn/.test(l.text));
    if (line) return line;
    await sleep(100);
  }
  return null;
};
// The page opened on a device's screen (setDevice); resolves to its first frame, or null
const openOn = async (screen, mobile) => {
  await browser.setDevice(screen.width, screen.height, screen.ratio, mobile);
  pixelRatio = screen.ratio;
  const from = browser.log.length;
  await browser.navigate(server.url);
  return firstFrameAfter(from);
};
// The canvas keeps its last frame, for shot() to read back
const keepCanvasFrames = () => browser.addInitScript(`{ const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function(kind, options) {
    return getContext.call(this, kind, kind === 'webgl2' ? { ...(options || {}), preserveDrawingBuffer: true } : options);
  }; }`);

// "smoke": the page's first steps in a browser the other modes do not play (WebKitGTK, the
// engine of every browser on an iPhone): the first frame on a canvas filling the page, the
// status lines drawn in the top right corner, and a click on Upgrades opening the panel.
// WebKitGTK draws WebGL through Mesa's own multisampling, which leaves the font's pixels partly
// covered in ways the exact reader's glyph tables do not model ("^" and "'" sample alike), so
// here the text is found, not read.
if (mode === 'smoke') {
  await runMode('smoke', async () => {
    await browser.navigate(server.url);
    check('the game draws its first frame', await browser.waitForLog(/KORVENDAL: first frame drawn/, 60) !== null, 'none within 60 s');
    const W = await browser.evaluate('innerWidth'), H = await browser.evaluate('innerHeight');
    await followScale();
    check('the canvas fills the page at scale 1', (await browser.evaluate('[canvas.width, canvas.height].join("x")')) === `${W}x${H}` && uiScale === 1,
          `${await browser.evaluate('[canvas.width, canvas.height].join("x")')} on ${W} x ${H}, scale ${uiScale}`);
    await browser.waitFrames(3);
    const start = await shot('start');
    const corner = helper('pixel', start, 5, H - 5);
    check('the field\'s background fills the corner', corner === '124 218 166', `corner is ${corner}`);
    // Each status line: the font's black in its place, and nothing of it where no line is
    const inkIn = (file, x, y, w, h) => Number(execFileSync('convert', [file, '-crop', `${w}x${h}+${x}+${y}`, '+repage',
      '-fill', 'white', '+opaque', 'black', '-format', '%[fx:round((1-mean)*w*h)]', 'info:'],
      { encoding: 'utf8' }));
    const lines = ['money', 'score', 'health', 'level'].map((name) => {
      const [x, y] = helperAt(W, H, 'place', name).split(' ').map(Number);
      return inkIn(start, x, y, 200, 24);
    });
    const [mx, my] = helperAt(W, H, 'place', 'money').split(' ').map(Number);
    const between = inkIn(start, mx, my - 30, 200, 24);
    check('the four status lines are drawn in black in their places', lines.every((n) => n > 60) && between === 0,
          `black pixels in each line: ${lines.join(', ')}; above the first: ${between}`);
    // A click on Upgrades: the panel's first purchase button shows in the buttons' colour
    const [bx, by] = helperAt(W, H, 'place', 'single_damage').split(' ').map(Number);
    const before = helper('pixel', start, bx + 5, by + 5);
    await browser.press(...centreOf(W, H, 'upgrades_toggle'));
    let after = before;
    for (let i = 0; i < 60 && after !== '47 69 80'; i++) after = helper('pixel', await shot('upgrades'), bx + 5, by + 5);
    check('a click on Upgrades opens the panel', before !== '47 69 80' && after === '47 69 80',
          `the damage button's corner: ${before} before the click, ${after} after`);
  });
}

// "screens": the page on the screens players hold, each emulated at its size and density: the
// drawing buffer is the page's size in device pixels; the interface takes the scale the screen
// allows, every control and line of it inside the page and clear of the others and of the page's
// own line of keys and button, every text read exactly at that scale, and a press on each kind
// of control works. A screen too small for it shows the note to turn the device instead.
if (mode === 'screens') {
  const screens = [
    { name: 'a phone held sideways', width: 844, height: 390, ratio: 3, mobile: true, scale: 1.5 },
    { name: 'a tablet held upright', width: 768, height: 1024, ratio: 2, mobile: true, scale: 1.5 },
    { name: 'a laptop\'s high-density screen', width: 1440, height: 900, ratio: 2, mobile: false, scale: 2 },
    { name: 'a desktop browser', width: 1280, height: 720, ratio: 1, mobile: false, scale: 1 },
    { name: 'a phone held upright', width: 390, height: 844, ratio: 3, mobile: true, scale: 1, small: true },
  ].filter((s) => engine === 'chromium' || s.ratio === 2 && !s.mobile); // Firefox: the laptop
  // The font's widths, for the extent of each text: DrawText's size is 24 x s, rounded, and it
  // sets letters a tenth of the size apart
  const glyphWidths = new Map();
  for (const line of readFileSync(glyphTable, 'utf8').split('\n')) {
    const m = /^([0-9]+) ([0-9]+) [0-9]+/.exec(line);
    if (m) glyphWidths.set(String.fromCharCode(Number(m[1])), Number(m[2]));
  }
  const textWidth = (text, s) => {
    const size = Math.floor(24 * s + 0.5);
    return [...text].reduce((w, c) => w + (glyphWidths.get(c) ?? 0), 0) * size / 10 + (text.length - 1) * Math.floor(size / 10);
  };
  // What the driver reads once every panel is open: the texts (with the width each is read
  // over, in design pixels, where another text stands closer than 400) and the controls
  const texts = ['money', 'score', 'health', 'level', 'single_heading@285', 'splash_heading@175',
                 'single_priority_heading', 'splash_priority_heading@245', 'stats_single', 'stats_single_damage',
                 'stats_single_speed', 'stats_projectiles'];
  const controls = ['upgrades_toggle', 'single_damage', 'single_speed', 'extra_projectile', 'splash_unlock',
                    'priority_toggle', 'single_priority', 'splash_priority', 'stats_toggle'];
  const overlap = (a, b) => Math.max(0, Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x)) *
                            Math.max(0, Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y));
  await keepCanvasFrames();
  await runMode('screens', async () => {
    for (const screen of screens) {
      const what = `${screen.name} (${screen.width} x ${screen.height} at ${screen.ratio})`;
      if (!await openOn(screen, screen.mobile)) { check(`${what}: the game draws`, false, 'no frame within 60 s'); continue; }
      await drawsOn(browser, 3);
      const [W, H, cssW, cssH, scale, note] = await browser.evaluate(`[canvas.width, canvas.height, innerWidth,
        innerHeight, Module.interfaceScale, getComputedStyle(document.getElementById('small')).display]`);
      check(`${what}: the drawing buffer is the page's size in device pixels`,
            W === Math.round(cssW * screen.ratio) && H === Math.round(cssH * screen.ratio),
            `${W} x ${H} for ${cssW} x ${cssH} CSS pixels`);
      check(`${what}: the interface's scale is ${screen.scale}`, scale === screen.scale, `${scale}`);
      check(`${what}: ${screen.small ? 'the note to turn the device shows' : 'no note covers the game'}`,
            note === (screen.small ? 'flex' : 'none'), `the note's display: ${note}`);
      if (screen.small) { await shot('small'); continue; }
      const started = Date.now();

      // Toggles, every price and a purchase (the shared start / buy / price check), the other
      // panels opened and a drop-down's item chosen; then every text read in one look
      const tag = `screen-${screen.width}x${screen.height}`;
      const run = await runDriver(`use_interface_scale ${scale}; SHOP_PATIENCE=30 shop_and_check ${tag}
        press_place priority_toggle; press_place stats_toggle
        look_until 30 ${tag}-panels places_read "Closest to tower / Closest to tower" splash_priority single_priority ||
          fail "the priority boxes read: $READ"
        read -r -a box <<<"$(place single_priority)"
        press_place single_priority
        press $((box[0] + box[2] / 2)) $((box[1] + 2 * (box[3] + $(( (2 * SCALE_QUARTERS + 2) / 4 ))) + box[3] / 2))
        look_until 30 ${tag}-chosen places_read "Highest health" single_priority || fail "the chosen priority read: $READ"
        read_places "$LOOK" ${texts.join(' ')} || fail "the texts read"
        echo PLACES; for name in ${[...texts, ...controls].map((t) => t.split('@')[0]).join(' ')}; do echo "$name $(place $name)"; done`,
        W, H);
      const [reading, placed = ''] = run.output.split('\nPLACES\n');
      check(`${what}: toggles, prices, a purchase and a drop-down's item, read exactly at scale ${scale}`,
            run.status === 0, lastLines(run.output));
      console.log(`     (played and read in ${((Date.now() - started) / 1000).toFixed(0)} s)`);
      if (run.status !== 0) continue;
      // Each text and control as a box in device pixels; the texts as wide as the font sets them
      const read = reading.split('\n').slice(-texts.length);
      const boxes = placed.trim().split('\n').map((line) => {
        const [name, x, y, w, h] = line.split(' ');
        const i = texts.findIndex((t) => t.split('@')[0] === name);
        return i >= 0 ? { name, x: +x, y: +y, w: textWidth(read[i], scale), h: Math.floor(24 * scale + 0.5) }
                      : { name, x: +x, y: +y, w: +w, h: +h };
      });
      const outside = boxes.filter((b) => b.x < 0 || b.y < 0 || b.x + b.w > W || b.y + b.h > H).map((b) => b.name);
      check(`${what}: every control and text lies inside the page`, outside.length === 0, outside.join(', '));
      const crossed = boxes.flatMap((a, i) => boxes.slice(i + 1).filter((b) => overlap(a, b) > 0).map((b) => `${a.name}/${b.name}`));
      check(`${what}: no control or text overlaps another`, crossed.length === 0, crossed.join(', '));
      // The page's own line of keys and Fullscreen button, where shown, in device pixels
      const bar = await browser.evaluate(`[...document.querySelectorAll('#keys, #fullscreen')]
        .filter((e) => getComputedStyle(e).display !== 'none')
        .map((e) => { const r = e.getBoundingClientRect(); return { name: e.id, x: r.x * ${screen.ratio}, y: r.y * ${screen.ratio},
                                                                     w: r.width * ${screen.ratio}, h: r.height * ${screen.ratio} }; })`);
      const covered = boxes.flatMap((b) => bar.filter((e) => overlap(b, e) > 0).map((e) => `${e.name} over ${b.name}`));
      check(`${what}: the page's ${bar.map((e) => e.name).join(' and ')} cover${bar.length === 1 ? 's' : ''} no control`,
            covered.length === 0, covered.join(', '));
    }
  });
}

// "install": the page as a phone installs it (Chromium): the browser finds nothing missing for
// installing it, the manifest comes with its own type, the service worker is asked for only
// after the first frame and keeps every file of the page under the release's name; with the
// server gone and the network cut, the page starts again and plays. Then a new release on the
// same address (the page's files with another release's name in the worker and a mark in the
// page): online it is shown at once, its worker replaces the old cache whole, and offline again
// the page is the new release's.
if (mode === 'install') {
  const pageState = () => browser.evaluate(`(async () => ({ caches: await caches.keys(),
    kept: (await Promise.all((await caches.keys()).map(async (n) => (await (await caches.open(n)).keys()).length))),
    controlled: !!navigator.serviceWorker.controller,
    release: document.querySelector('meta[name=korvendal-release]')?.content ?? '' }))()`);
  const waitState = async (test, seconds = 60) => {
    let state = null;
    for (let i = 0; i < seconds * 4; i++) {
      state = await pageState();
      if (test(state)) return state;
      await sleep(250);
    }
    return state;
  };
  const offline = async (on) => browser.send('Network.emulateNetworkConditions',
    { offline: on, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const release = readFileSync(join(here, '..', '..', 'VERSION'), 'utf8').trim();
  const newer = mkdtempSync(join(tmpdir(), 'korvendal-newer-'));
  let second = null;
  await runMode('install', async () => {
    await browser.send('Network.enable');
    await browser.navigate(server.url);
    check('the game draws its first frame', await firstFrameAfter(0) !== null);
    await followScale();
    const { installabilityErrors: errors } = await browser.send('Page.getInstallabilityErrors');
    check('Chromium finds nothing missing for installing the page', errors.length === 0,
          errors.map((e) => e.errorId).join(', '));
    const manifest = await fetch(`${server.url}manifest.webmanifest`);
    check('the manifest comes as application/manifest+json', manifest.headers.get('content-type') === 'application/manifest+json',
          manifest.headers.get('content-type'));
    const texts = browser.log.map((l) => l.text);
    const drawn = texts.findIndex((t) => /first frame drawn/.test(t));
    const kept = await waitState((s) => s.caches.length === 1 && s.kept[0] === 9 && s.controlled);
    const registered = browser.log.map((l) => l.text).findIndex((t) => /service worker registered/.test(t));
    check('the service worker is asked for after the first frame', drawn >= 0 && registered > drawn,
          `first frame at line ${drawn}, the worker at ${registered}`);
    check(`every file of the page is kept under "korvendal-${release}"`,
          kept.caches[0] === `korvendal-${release}` && kept.kept[0] === 9 && kept.controlled, JSON.stringify(kept));

    // The network gone: the server's connections dropped too, so nothing can come from it
    server.cut();
    await offline(true);
    let from = browser.log.length;
    await browser.navigate(server.url);
    check('offline, the page starts again from what it kept', await firstFrameAfter(from) !== null, 'no frame within 60 s');
    const played = await runDriver('look_until 30 offline status_is 100 0 20 10 || fail "status lines: $READ"; ' +
                                   'press_place upgrades_toggle; look_until 30 offline-upgrades prices_are 10 0 || fail "prices: $READ"',
                                   pageWidth, pageHeight);
    check('offline, the game plays: status lines, and Upgrades opens with its prices', played.status === 0, lastLines(played.output));

    // A new release at the same address
    for (const file of ['index.html', 'korvendal.js', 'korvendal.wasm', 'korvendal.data', 'manifest.webmanifest', 'sw.js']) {
      let text = readFileSync(join(buildDir, file));
      if (file === 'sw.js') text = String(text).replace(`korvendal-${release}`, 'korvendal-99.0.0');
      if (file === 'index.html') text = String(text).replace('<head>', '<head>\n<meta name="korvendal-release" content="99.0.0">');
      writeFileSync(join(newer, file), text);
    }
    execFileSync('cp', ['-r', join(buildDir, 'icons'), newer]);
    second = await serve(newer, server.port);
    await offline(false);
    from = browser.log.length;
    await browser.navigate(server.url);
    await firstFrameAfter(from);
    const replaced = await waitState((s) => s.caches.length === 1 && s.caches[0] === 'korvendal-99.0.0' && s.kept[0] === 9);
    check('online, the new release shows at once and its worker replaces the old cache whole',
          replaced.release === '99.0.0' && replaced.caches.length === 1 && replaced.caches[0] === 'korvendal-99.0.0' &&
          replaced.kept[0] === 9, JSON.stringify(replaced));
    second.cut();
    await offline(true);
    from = browser.log.length;
    await browser.navigate(server.url);
    const again = await firstFrameAfter(from);
    const state = await pageState();
    check('offline again, the page is the new release\'s', again !== null && state.release === '99.0.0', JSON.stringify(state));

    // A browser without the Fullscreen API (Safari on an iPhone): the button that would do
    // nothing is not shown; where the API is, it is
    const shown = await browser.evaluate('getComputedStyle(document.getElementById("fullscreen")).display');
    await browser.addInitScript(`for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
      Object.defineProperty(Document.prototype, name, { get: () => undefined, configurable: true });`);
    from = browser.log.length;
    await browser.navigate(server.url);
    await firstFrameAfter(from);
    const hidden = await browser.evaluate('getComputedStyle(document.getElementById("fullscreen")).display');
    check('without the Fullscreen API the Fullscreen button is hidden, and shown with it', shown !== 'none' && hidden === 'none',
          `with the API: ${shown}; without: ${hidden}`);
  }, { errors: false, cleanup: () => { server.cut(); second?.cut(); rmSync(newer, { recursive: true, force: true }); } });
}

// "touch": the page on a phone held sideways and a tablet held upright, played by touch: the
// line of keys names the touch controls; taps work a toggle, a purchase (the money falls by one
// price: no second, mouse-made click) and a drop-down's item; a finger dragged across the field
// moves it the way the finger went, and one dragged from a button moves nothing; two fingers
// spread apart bring the camera lower, as the wheel turned up does, so the field grows.
if (mode === 'touch') {
  // The field's left and right edges along the row at 60 % of the canvas's height (its last
  // frame, read back from the drawing buffer): where a run of 16 pixels off the background
  // begins and ends
  const fieldEdges = async () => {
    const row = await browser.evaluate(`(() => {
      const gl = canvas.getContext('webgl2'), w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
      const row = new Uint8Array(4 * w);
      gl.readPixels(0, h - 1 - Math.round(h * 0.6), w, 1, gl.RGBA, gl.UNSIGNED_BYTE, row);
      return Array.from(row); })()`);
    const w = row.length / 4;
    const off = (x) => Math.abs(row[4 * x] - 124) + Math.abs(row[4 * x + 1] - 218) + Math.abs(row[4 * x + 2] - 166) > 30;
    let left = -1, right = -1, run = 0;
    for (let x = 0; x < w; x++) {
      run = off(x) ? run + 1 : 0;
      if (run === 16) { if (left < 0) left = x - 15; right = x; }
      else if (run > 16) right = x;
    }
    return { left, right, width: right - left };
  };
  // The edges once the camera has come to rest (the page says so): of three looks, the middle
  // one by the left edge, so an enemy walking over an edge in one look does not count; the
  // picture is kept
  const settledEdges = async () => {
    if (!await waitFor(browser, 'Module.cameraAtRest === true', 60)) throw new Error('the camera did not come to rest in 60 s');
    const looks = [];
    for (let i = 0; i < 3; i++) {
      await browser.waitFrames(2);
      looks.push(await fieldEdges());
    }
    await shot('field');
    return looks.sort((a, b) => a.left - b.left)[1];
  };
  await keepCanvasFrames();
  await browser.enableTouch();
  byTouch = true;
  await runMode('touch', async () => {
    // Firefox, through WebDriver BiDi's touch pointers: the phone; its window says its pointer is
    // fine, so the line of keys stays the keyboard's there
    const screens = [{ name: 'a phone held sideways', width: 844, height: 390, ratio: 3 },
                     { name: 'a tablet held upright', width: 768, height: 1024, ratio: 2 }].slice(0, engine === 'chromium' ? 2 : 1);
    for (const screen of screens) {
      const what = `${screen.name} (${screen.width} x ${screen.height} at ${screen.ratio})`;
      if (!await openOn(screen, true)) { check(`${what}: the game draws`, false, 'no frame within 60 s'); continue; }
      await drawsOn(browser, 3);
      await followScale();
      const help = await browser.evaluate('document.getElementById("keys").textContent');
      if (engine === 'chromium') {
        check(`${what}: the line of keys names tap, drag and pinch`, /tap/.test(help) && /drag/.test(help) && /pinch/.test(help), help);
      }
      const [W, H] = await browser.evaluate('[canvas.width, canvas.height]');

      // Taps: the shared start / buy / price check (the money falls by one price, exactly), and
      // a drop-down's item
      const tag = `touch-${screen.width}x${screen.height}`;
      const run = await runDriver(`SHOP_PATIENCE=30 shop_and_check ${tag}
        press_place priority_toggle
        look_until 30 ${tag}-panel places_read "Closest to tower" single_priority || fail "the priority box read: $READ"
        read -r -a box <<<"$(place single_priority)"
        press_place single_priority
        press $((box[0] + box[2] / 2)) $((box[1] + 2 * (box[3] + $(( (2 * SCALE_QUARTERS + 2) / 4 ))) + box[3] / 2))
        look_until 30 ${tag}-chosen places_read "Highest health" single_priority || fail "the chosen priority read: $READ"
        press_place priority_toggle; press_place upgrades_toggle`, W, H);
      check(`${what}: taps work a toggle, a purchase (once) and a drop-down's item`, run.status === 0, lastLines(run.output));

      // A drag across the field, from its middle a quarter of the screen to the right
      const [cx, cy] = [screen.width / 2, screen.height * 0.6];
      const before = await settledEdges();
      await browser.gesture([[cx, cy]], [[cx + screen.width / 4, cy]]);
      const dragged = await settledEdges();
      const moved = dragged.left - before.left;
      check(`${what}: a finger dragged to the right takes the field with it`, before.left >= 0 && moved > W / 16,
            `left edge ${before.left} -> ${dragged.left} (device pixels)`);
      // From a button (the statistics toggle) the same drag moves nothing
      const [sx, sy] = centreOf(W, H, 'stats_toggle').map((v) => v / pixelRatio);
      await browser.gesture([[sx, sy]], [[sx + screen.width / 4, sy]]);
      const still = await settledEdges();
      check(`${what}: a drag that starts on a button moves nothing`, Math.abs(still.left - dragged.left) <= 2,
            `left edge ${dragged.left} -> ${still.left}`);
      // Two fingers spread apart: the camera comes lower and the field grows, as with the wheel
      await browser.gesture([[cx - 40, cy], [cx + 40, cy]], [[cx - 160, cy], [cx + 160, cy]]);
      const pinched = await settledEdges();
      const height = await browser.evaluate('Module.cameraHeight');
      check(`${what}: a pinch spread lowers the camera and the field grows`,
            pinched.width > still.width + W / 50 && height < 50,
            `field ${still.width} -> ${pinched.width} px wide, camera height goal ${height}`);
    }
  });
}

// The page's speakers from the first press on (audioTap.take()) against its debug log: the
// first press's click heard there, which lines the game's clock up with the recording; then
// every kind of sound the game played from then on heard where the log puts it, looked for at
// up to eight of its plays in different companies of other sounds (sound_match.py played, as
// the desktop's play test)
const matcher = join(here, '..', 'scripts', 'sound_match.py');
const python = '/usr/bin/python3'; // Debian's, with numpy
const soundFolder = join(here, '..', '..', 'assets', 'sounds');
const soundName = (cue) => cue.replace(/[A-Z]/g, (c, i) => `${i ? '-' : ''}${c.toLowerCase()}`);
// The sounds the page's debug log says the game played: the cue, the game's second it played
// at, and the log's clock (milliseconds) when it said so
const cuePlays = () => browser.log.map((l) => [/^DEBUG: AUDIO: Cue ([A-Za-z]+) played at ([0-9.]+) s$/.exec(l.text), l.time])
  .filter(([m]) => m).map(([m, time]) => ({ cue: m[1], at: Number(m[2]), time }));
// The plays of the sound CUE from the first press's click on
const playsOf = (cue) => {
  const plays = cuePlays();
  const click = plays.findIndex((p) => p.cue === 'Click');
  return click < 0 ? [] : plays.slice(click).filter((p) => p.cue === cue);
};
const LISTENED = ['SingleTargetShoot', 'SingleTargetHit', 'EnemyDies', 'Click'];
// Until each kind of sound in WANTED has played three times since the first press's click, the
// third 1.5 s ago or more (so that it lies within the recording), or SECONDS have gone: the
// game's time runs at the page's frames, slower on a busy machine, and so do its deaths
const playedThrice = async (wanted, seconds) => {
  const done = () => wanted.every((cue) => { const third = playsOf(cue)[2]; return third && Date.now() - third.time >= 1500; });
  const start = Date.now();
  for (const end = start + seconds * 1000; Date.now() < end && !done();) await sleep(250);
  console.log(`     (${wanted.map((cue) => `${playsOf(cue).length} ${cue}`).join(', ')} played, ${((Date.now() - start) / 1000).toFixed(0)} s waited for three of each)`);
};
const heardAsPlayed = (recording, wanted = LISTENED) => {
  const file = join(shots, 'speakers.raw');
  writeFileSync(file, Buffer.from(recording.data, 'base64'));
  const seconds = recording.data.length * 3 / 4 / 2 / 22050;
  const plays = cuePlays();
  const click = plays.find((p) => p.cue === 'Click');
  // The first press's click: from the recording's start until the second press was sent (at
  // least 1.5 s), as the recording's clock runs no faster than the page's time
  const second = listened.presses.find((t) => t > listened.from) ?? Date.now();
  const until = Math.max(1.5, (second - listened.from) / 1000);
  let found = 'none';
  try {
    found = execFileSync(python, [matcher, file, '22050', soundFolder, 'find', 'click', '0', until.toFixed(3)], { encoding: 'utf8' }).trim();
  } catch (e) { found = String(e.stdout).trim() || String(e.stderr).trim(); }
  check('the first press\'s click is heard at the page\'s speakers', click && recording.rate && /^[0-9.]+ [0-9.]+ [0-9.]+$/.test(found),
        `${seconds.toFixed(1)} s recorded; the log's first click: ${click ? click.at : 'none'}; the click heard: ${found}`);
  // Firefox's output drifts from its log by up to 0.3 s within a minute on this machine, and its
  // log has shown fewer clicks than the test made: there only the click is listened for
  if (!click || !/^[0-9.]+ [0-9.]+ [0-9.]+$/.test(found) || engine !== 'chromium') return;
  const [heardAt, , gain] = found.split(' ').map(Number);
  const offset = heardAt - click.at;
  // From the click on, up to a second before the recording ends
  const after = plays.filter((p) => p.at >= click.at && p.at + offset < seconds - 1);
  const kinds = [...new Set(after.map((p) => p.cue))].sort();
  let report = '';
  try {
    report = execFileSync(python, [matcher, file, '22050', soundFolder, 'played', offset.toFixed(3), String(gain), '8'],
                          { encoding: 'utf8', input: after.map((p) => `${soundName(p.cue)} ${p.at}\n`).join(''),
                            // the page's output comes up to 0.4 s off its log's time on a busy machine
                            env: { ...process.env, SOUND_MATCH_EARLY: '0.6', SOUND_MATCH_LATE: '0.8' } });
  } catch (e) { report = `${e.stdout ?? ''}${e.stderr ?? ''}`; }
  console.log(report.trim().split('\n').map((l) => `     ${l}`).join('\n'));
  // The page's own output stutters while the machine is busy (its sound is mixed on the page's
  // main thread, and a late turn repeats or drops a stretch): a play lost so is no wrong sound.
  // Each kind the game played three times or more must be heard at one of the eight of its
  // plays looked at (in as many companies of other sounds as it has); a sound mixed up with
  // another, or never played, is heard at none. A kind played once or twice (the one purchase)
  // can fall wholly into a stutter: it is shown, not judged
  const lines = report.split('\n');
  const often = kinds.filter((k) => after.filter((p) => p.cue === k).length >= 3);
  const unheard = often.map(soundName).filter((name) => !lines.some((l) => l.startsWith(`heard ${name} `)));
  check(`every kind of sound the page played often is heard where its log puts it (${often.join(', ')})`,
        unheard.length === 0 && wanted.every((k) => often.includes(k)),
        `${wanted.filter((k) => !often.includes(k)).map((k) => `${k} not played three times; `).join('')}` +
        `${unheard.map((n) => `${n} heard at none of its plays looked at; `).join('')}(${lines.filter((l) => /^MISSING/.test(l)).length} plays missed)`);
};

try {
  await browser.navigate(server.url);
  const first = await browser.waitForLog(/KORVENDAL: first frame drawn/, 60);
  check('the game draws its first frame', first !== null, 'no frame within 60 s');
  if (first === null) throw new Error('the page did not start');
  check('the loading bar is gone', await waitFor(browser, 'getComputedStyle(document.getElementById("loading")).display === "none"'));
  // The page brings its own icon: the browser asks the server for no other
  check('the page shows the game\'s icon', await browser.evaluate('document.querySelector("link[rel=icon]")?.href.startsWith("data:image/png") ?? false'));
  const asked = server.requests.filter((r) => !/^\/(index\.html|manifest\.webmanifest|sw\.js|icons\/korvendal-(maskable-)?(192|512)\.png)?$|^\/korvendal\.(js|wasm|data)$/.test(r));
  check('the page asks the server for its own files only', asked.length === 0, `asked for ${asked.join(' ')}`);
  // An address that does not decode gets 400, and the server goes on serving
  const malformed = await fetch(`${server.url}%E0%A4%A`).then((r) => r.status, (e) => e.message);
  const after = await fetch(server.url).then((r) => r.status, (e) => e.message);
  check('a malformed address gets 400 and the server serves on', malformed === 400 && after === 200,
        `malformed address: ${malformed}, then the page: ${after}`);
  // raylib says so when a file is missing or cannot be read (the page's data packed without it)
  const fileWarnings = browser.log.filter((l) => /WARNING: .*(FILEIO|Failed to (open|load|read)|file)/i.test(l.text));
  check('no raylib warning about a missing or unreadable file', fileWarnings.length === 0,
        fileWarnings.map((l) => l.text).join('\n'));
  const decoded = browser.log.filter((l) => /WAVE: Data loaded successfully/.test(l.text)).length;
  check('the nine sounds are decoded', decoded === 9, `${decoded} decoded`);
  const W = await browser.evaluate('window.innerWidth'), H = await browser.evaluate('window.innerHeight');
  await followScale();
  check('the canvas fills the window',
        (await browser.evaluate('[canvas.width, canvas.height].join("x")')) === `${W}x${H}`);

  let f = await shot('start');
  const corner = helper('pixel', f, 5, H - 5);
  check('the field\'s background fills the corner', corner === '124 218 166', `corner is ${corner}`);
  check('the page starts silent', /^(suspended,?)+$/.test(await audioStates()),
        `audio contexts: ${await audioStates()}`);

  // The desktop's start / buy / price check: the status lines of a new game, the Upgrades
  // panel's prices, a damage purchase for 10 and every price after it, read exactly. The first
  // press (the panel's toggle) opens the sound; what the speakers play from then on is recorded
  // and heard at the end.
  const shop = await runDriver('shop_and_check page', W, H);
  check('the start / buy / price check: new game, Upgrades panel, damage bought for 10, every price after it',
        shop.status === 0, lastLines(shop.output));
  check('sound starts with the first press', /^(running,?)+$/.test(await audioStates()),
        `audio contexts: ${await audioStates()}`);

  // A smaller browser window: the canvas and the status lines follow it
  await browser.setViewport(1000, 680);
  check('the canvas follows the resized window', await waitFor(browser, '[canvas.width, canvas.height].join("x") === "1000x680"'),
        await browser.evaluate('[canvas.width, canvas.height].join("x")'));
  await browser.waitFrames(2);
  await followScale();
  f = await shot('resized');
  let status = '';
  try { status = helperAt(1000, 680, 'hud_text', f); } catch (e) { status = String(e.stderr).trim(); }
  check('the status lines stay in the top right corner, read exactly',
        /^Money: [0-9]+ Score: [0-9]+ Tower health: [0-9]+ Level: [0-9]+$/.test(status), `read: ${status}`);

  // The game's keys: first the page takes the keyboard away from the canvas; the press gives it
  // back, and F12, then W, go to the game.
  await browser.evaluate('canvas.blur()');
  await browser.press(...centreOf(1000, 680, 'upgrades_toggle')); // the panel closes, the field shows
  check('a click gives the canvas the keyboard', await browser.evaluate('document.activeElement === canvas'));
  // F12: the picture reaches the browser's downloads as screenshot000.png, whole. Taken while
  // the view stands still (the camera eases on for a while after W is let go).
  // A quick tap, the key down and up before the next frame
  const downloads = await browser.allowDownloads();
  await browser.tapKey('F12');
  await browser.waitFrames(3);
  const seen = await shot('f12');
  check('F12 is kept from the browser', (await browser.evaluate('keysSeen')).includes('F12:true'),
        `keys seen: ${await browser.evaluate('keysSeen.join(" ")')}`);
  const picture = join(downloads, 'screenshot000.png');
  for (let i = 0; i < 300 && !existsSync(picture); i++) await sleep(100);
  let size = 'no file';
  try {
    size = execFileSync('identify', ['-format', '%wx%h', picture], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (e) { size = existsSync(picture) ? `unreadable: ${String(e.stderr).trim()}` : size; }
  check('F12 downloads the picture as screenshot000.png', size === '1000x680', `${picture}: ${size}`);
  if (size === '1000x680') {
    // The enemies walk on between the two pictures: a little
    const share = differingShare(picture, seen, '10%');
    check('the downloaded picture is the canvas\'s', share < 0.02, `${(share * 100).toFixed(1)} % of the pixels differ`);
  }

  const still1 = await shot('still-1');
  // The field as a page opened at this size draws it: in the middle, and not stretched
  const fresh = await launchBrowser(engine, 1000, 680);
  try {
    await fresh.navigate(server.url);
    if (!await fresh.waitForLog(/KORVENDAL: first frame drawn/, 60)) throw new Error('the page at 1000 x 680 drew no frame');
    await fresh.waitFrames(10);
    const reference = await fresh.screenshot(join(shots, `${String(++step).padStart(2, '0')}-opened-at-1000x680.png`));
    const share = differingShare(still1, reference, '10%');
    check('after the resize the field is drawn as a page opened at that size draws it', share < 0.03,
          `${(share * 100).toFixed(1)} % of the pixels differ`);
    // The second browser draws the font sheets while the game plays on in the first
    await checkFont(fresh);
  } finally {
    await fresh.close();
  }
  // Holding W moves the view: far more changes than the enemies' own movement makes
  await sleep(600);
  const still2 = await shot('still-2');
  await browser.holdKey('w', 0.6);
  const moved = await shot('moved');
  const idle = changedPixels(still1, still2), panned = changedPixels(still2, moved);
  check('holding W moves the view', panned > 4 * idle + 2000, `changed pixels ${panned} (idle ${idle})`);
  check('W is kept from the browser', (await browser.evaluate('keysSeen')).includes('KeyW:true'),
        `keys seen: ${await browser.evaluate('keysSeen.join(" ")')}`);

  // Quick clicks, press and release sent back to back: each one works the stats toggle, its
  // label then showing exactly what a held click leaves
  const statsToggle = centreOf(1000, 680, 'stats_toggle');
  await browser.press(...statsToggle);
  await sleep(500);
  const statsOpen = await toggleShot('stats-open');
  await browser.press(...statsToggle);
  await sleep(500);
  const statsClosed = await toggleShot('stats-closed');
  check('a held click on the stats toggle changes its label', !samePicture(statsOpen, statsClosed));
  // (a software renderer on a busy machine may take seconds to show the frame)
  const quickFailed = [];
  for (let i = 1; i <= 6; i++) {
    await browser.click(...statsToggle);
    if (!await toggleShows(i % 2 ? statsOpen : statsClosed, 15)) quickFailed.push(i);
  }
  check('six quick clicks work the stats toggle six times', quickFailed.length === 0,
        `clicks ${quickFailed.join(', ')} of 6 did not`);

  // The wheel: one notch as this engine reports it moves the camera's goal by one step (up lowers
  // it, as on the desktop) and the field stays in view; a touchpad's small step moves it in
  // proportion
  const height = () => browser.evaluate('Module.cameraHeight');
  check('the camera starts at its height', await height() === START_HEIGHT, `height ${await height()}`);
  await browser.wheel(600, 350, -NOTCH);
  await browser.waitFrames(2);
  const lowered = await height();
  check('one notch of the wheel up lowers the camera by one step', lowered === START_HEIGHT - WHEEL_STEP,
        `height ${lowered} after a notch of ${NOTCH} pixels`);
  await browser.waitFrames(90); // the camera eases to its goal, frame by frame
  f = await shot('wheel-notch');
  const field = fieldShare(f);
  check('after one notch the field fills the view', field > 0.5, `${(field * 100).toFixed(0)} % of the middle is the field`);
  await browser.wheel(600, 350, NOTCH);
  await browser.waitFrames(2);
  check('one notch down raises it back', await height() === START_HEIGHT, `height ${await height()}`);
  await browser.wheel(600, 350, -10);
  await browser.waitFrames(2);
  const smooth = await height();
  check('a touchpad\'s 10-pixel scroll moves it a tenth of a step', Math.abs(smooth - (START_HEIGHT - WHEEL_STEP / 10)) < 1e-4,
        `height ${smooth}`);
  await browser.wheel(600, 350, 10);
  await browser.waitFrames(2);

  // Fullscreen: the button fills the screen with the page, the button again leaves it, and a
  // later click on the field leaves the page as it is, the canvas at the window's size
  const [fx, fy] = await browser.evaluate(
    '(() => { const r = document.getElementById("fullscreen").getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()');
  await browser.press(fx, fy);
  if (engine === 'firefox' && !await browser.evaluate('document.hasFocus()')) {
    // Firefox grants fullscreen only to a focused window, which a display without a window
    // manager never gives it: the rest holds all the same
    console.log('     (Firefox on this display denies fullscreen to an unfocused window: entering is not checked)');
  } else {
    check('the fullscreen button makes the page fill the screen',
          await browser.evaluate('document.fullscreenElement === document.documentElement'));
    await browser.press(fx, fy);
    await sleep(500);
    check('the fullscreen button again leaves it', await browser.evaluate('document.fullscreenElement === null'));
  }
  await browser.press(600, 500);
  await browser.waitFrames(5);
  check('a click on the field after leaving fullscreen stays out of it',
        await browser.evaluate('document.fullscreenElement === null'),
        `fullscreen element: ${await browser.evaluate('String(document.fullscreenElement && document.fullscreenElement.id)')}`);
  const sizes = await browser.evaluate('[canvas.width, canvas.height, innerWidth, innerHeight, canvas.clientWidth, canvas.clientHeight].join(" ")');
  const [cw, ch, ww, wh, sw, sh] = sizes.split(' ').map(Number);
  check('the canvas has the window\'s size again', cw === ww && ch === wh && sw === ww && sh === wh,
        `canvas ${cw}x${ch} shown at ${sw}x${sh} in a ${ww}x${wh} window`);

  // The line of keys and the Fullscreen button, at widths from 800 pixels: side by side, never
  // one over the other, both on the page
  const overlaps = [];
  for (const width of [800, 900, 1000, 1100, 1200, 1600, 1920]) {
    await browser.setViewport(width, 700);
    await sleep(200);
    const [k, b] = await browser.evaluate(`['keys', 'fullscreen'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })`);
    const apart = k[2] <= b[0] || b[2] <= k[0] || k[3] <= b[1] || b[3] <= k[1];
    const inside = [k, b].every((r) => r[0] >= 0 && r[2] <= width && r[1] >= 0 && r[3] <= 700);
    if (!apart || !inside) overlaps.push(`${width}: keys ${k.map(Math.round)} button ${b.map(Math.round)}`);
  }
  check('the key line and the Fullscreen button never overlap', overlaps.length === 0, overlaps.join('; '));
  await browser.setViewport(1000, 680);

  // Play on to the full time, then nothing may have gone wrong
  await sleep(Math.max(0, Number(playSeconds) * 1000 - (Date.now() - first.time)));
  check(`after ${playSeconds} s of play the game still draws`, await drawsOn(browser, 20), 'not 20 frames in 30 s');
  await shot('end');
  if (engine === 'chromium') await playedThrice(LISTENED, 180); // Firefox's recording is judged by its click alone
  heardAsPlayed(await browser.evaluate('audioTap.take()'));

  // Escape belongs to the browser, never to the game: quick or held, the game plays on
  await browser.tapKey('Escape');
  await browser.holdKey('Escape', 0.3);
  check('Escape, quick or held, leaves the game playing in the page',
        await drawsOn(browser, 10) && !browser.log.some((l) => /game ended/.test(l.text)) &&
        await browser.evaluate('getComputedStyle(document.getElementById("ended")).display') === 'none');

  const errors = logErrors(browser.log);
  check('no uncaught exception', browser.exceptions.length === 0, browser.exceptions.join('\n'));
  check('no error in the page\'s log', errors.length === 0, errors.join('\n'));
} catch (error) {
  check('the browser test ran to its end', false, error.message);
} finally {
  await browser.close();
}

// Without WebGL the page says what it needs
const withoutWebgl = await launchBrowser(engine, 1000, 680, { webgl: false });
try {
  await withoutWebgl.navigate(server.url);
  const said = await withoutWebgl.waitForLog(/KORVENDAL: page says:/, 30);
  check('without WebGL the page says it needs WebGL 2', /needs WebGL 2/.test(said?.text ?? '') &&
        await withoutWebgl.evaluate('getComputedStyle(document.getElementById("failed")).display') === 'flex',
        said ? said.text : 'no message within 30 s');
} finally {
  await withoutWebgl.close();
}

// A module that cannot be fetched: the page says the game could not start
const withoutModule = await launchBrowser(engine, 1000, 680);
const moduleLost = await serve(buildDir, 0, { refuse: ['korvendal.wasm'] });
try {
  await withoutModule.navigate(moduleLost.url);
  const said = await withoutModule.waitForLog(/KORVENDAL: page says:/, 30);
  check('without its module the page says the game could not start',
        /could not start: its module did not load/.test(said?.text ?? '') &&
        await withoutModule.evaluate('getComputedStyle(document.getElementById("failed")).display') === 'flex',
        said ? said.text : 'no message within 30 s');
} finally {
  await withoutModule.close();
  moduleLost.close();
  server.close();
  control.close();
}
finishRun();
