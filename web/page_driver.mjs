// Serves the built page on 127.0.0.1 and drives it in a headless browser: Chromium through the
// DevTools protocol, Firefox through WebDriver BiDi, WebKitGTK through W3C WebDriver, all behind
// one set of methods
// (navigation, screenshots, mouse, wheel and keys, the window's size, downloads, and the page's
// log and uncaught errors). Runs on Debian 12's Node 18: the WebSocket client is the ws package
// that scripts/setup_web.sh puts into .deps-web/node_modules. Used by web.sh, the browser tests
// and the benchmark.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, writeFileSync, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, resolve as resolvePath, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const wsModule = new URL('../.deps-web/node_modules/ws/wrapper.mjs', import.meta.url);
if (!existsSync(wsModule)) {
  console.error(`page driver: ${wsModule.pathname} is missing: run scripts/setup_web.sh`);
  process.exit(1);
}
const { default: WebSocket } = await import(wsModule.href);

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A browser that outlives its test holds a core and a display: each runs under a guard, in a
// process group of its own, and the guard ends the whole group once the test's end of a pipe
// closes, which happens however the test ends (its own exit, Ctrl+C, a time-out's kill, even
// SIGKILL); the watcher waiting for that ignores the signals that stop the test, which reach
// it too. The guard itself ends with the browser. kill() of the returned process ends both.
const GUARD = `exec 3<&0
setsid "$@" </dev/null &
browser=$!
( trap '' INT TERM HUP; read -r _ <&3; kill -KILL -- "-$browser" 2>/dev/null ) &
watcher=$!
wait "$browser"
status=$?
kill "$watcher" 2>/dev/null
exit "$status"`;
function spawnGuarded(command, args, options = {}) {
  const proc = spawn('bash', ['-c', GUARD, 'browser-guard', command, ...args], { ...options, stdio: ['pipe', 'ignore', 'pipe'] });
  proc.stdin.on('error', () => {}); // the guard may be gone already
  proc.kill = () => { proc.stdin.end(); return true; };
  return proc;
}

// serve(DIR, PORT=0, { refuse }): a static server of DIR on 127.0.0.1; resolves to
// { url, port, close, cut, requests }, requests holding every path asked for. A file named in REFUSE is
// answered 404, as a host that lost it would. Only files inside DIR are ever served: an
// address that leads outside it, however it is spelt (.. in any encoding, a backslash, a NUL
// byte, a link out of the folder), is refused with 403.
export function serve(dir, port = 0, { refuse = [] } = {}) {
  const requests = [];
  const root = realpathSync(dir);
  const inside = (file) => file === root || file.startsWith(`${root}${sep}`);
  const server = createServer((request, response) => {
    requests.push(request.url);
    // An address that does not decode is the asker's fault: it gets 400 and the server goes on
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400).end('bad request');
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    // Taken as a path below the folder, whatever it climbs; a backslash or a NUL is no part
    // of any file the page has
    const file = resolvePath(root, `.${sep}${path}`);
    if (/[\\\0]/.test(path) || !inside(file)) {
      response.writeHead(403).end('forbidden');
      return;
    }
    let real;
    try { real = existsSync(file) && statSync(file).isFile() ? realpathSync(file) : null; } catch { real = null; }
    if (real && !inside(real)) {
      response.writeHead(403).end('forbidden');
      return;
    }
    if (!real || refuse.some((name) => file.endsWith(`/${name}`))) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(readFileSync(real));
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => {
    // close() stops it taking connections; cut() also drops the ones open, as a lost network does
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, port: server.address().port,
              close: () => server.close(), cut: () => { server.close(); server.closeAllConnections(); }, requests });
  }));
}

// The DOM's key codes of the keys the tests press: letters by themselves, and these
const KEY_CODES = { F12: 123, Escape: 27 };
const keyCode = (name) => KEY_CODES[name] ?? name.toUpperCase().charCodeAt(0);
const domCode = (name) => (name in KEY_CODES ? name : `Key${name.toUpperCase()}`);

// A page of headless Chromium, software WebGL 2 (SwiftShader), with its own profile
export class Browser {
  // launch(WIDTH, HEIGHT, { webgl: false } for a browser without WebGL)
  static async launch(width = 1280, height = 720, { webgl = true } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'korvendal-chromium-'));
    const proc = spawnGuarded('chromium', [
      '--headless', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--remote-debugging-port=0', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      '--no-first-run', '--no-default-browser-check', '--disable-gpu-sandbox',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      ...(webgl ? [] : ['--disable-webgl']), 'about:blank',
    ]);
    proc.stderr.on('data', () => {});
    const browser = new Browser(proc, profile);
    try {
      // Chromium writes the port it took into the profile
      const portFile = join(profile, 'DevToolsActivePort');
      for (let i = 0; i < 300 && !existsSync(portFile); i++) await sleep(100);
      if (!existsSync(portFile)) throw new Error('chromium did not start');
      await sleep(100);
      const port = readFileSync(portFile, 'utf8').split('\n')[0];
      const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
      const page = targets.find((t) => t.type === 'page');
      if (!page) throw new Error('chromium has no page');
      await browser.connect(page.webSocketDebuggerUrl);
      await browser.send('Runtime.enable');
      await browser.send('Page.enable');
      // The page gets exactly this size, whatever the headless window keeps for itself
      await browser.setViewport(width, height);
    } catch (error) {
      // A browser that did not come up is no use: it goes, with its profile
      proc.kill();
      rmSync(profile, { recursive: true, force: true });
      throw error;
    }
    return browser;
  }

  constructor(proc, profile) {
    this.engine = 'chromium';
    this.protocol = 'DevTools';
    this.closeCommand = 'Browser.close';
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.log = [];        // { level, text, time } of console calls
    this.exceptions = []; // uncaught exceptions' descriptions
  }

  // The connection to the browser: replies settle what was sent, events go to event(); a
  // browser that has gone answers nothing more, so what still waits fails then
  connect(url) {
    this.socket = new WebSocket(url);
    this.socket.onmessage = (message) => this.receive(JSON.parse(message.data));
    return new Promise((resolve, reject) => {
      this.socket.onopen = () => resolve();
      this.socket.onerror = () => reject(new Error(`no ${this.protocol} connection`));
      this.socket.onclose = () => {
        for (const { reject: fail } of this.pending.values()) fail(new Error(`the browser closed its ${this.protocol} connection`));
        this.pending.clear();
      };
    });
  }

  receive(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      const error = this.errorOf(message);
      if (error) reject(new Error(error));
      else resolve(message.result);
    } else {
      this.event(message);
    }
  }

  errorOf(message) { return message.error?.message; }

  event(message) {
    if (message.method === 'Runtime.consoleAPICalled') {
      const text = message.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
      this.log.push({ level: message.params.type, text, time: message.params.timestamp });
    } else if (message.method === 'Runtime.exceptionThrown') {
      const details = message.params.exceptionDetails;
      this.exceptions.push(details.exception?.description ?? details.text);
    }
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  // The value of EXPRESSION in the page (a promise's, once it settles)
  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    return result.result.value;
  }

  async navigate(url) { await this.send('Page.navigate', { url }); }

  // Waits until the page's log has a line matching PATTERN; resolves to it or null
  async waitForLog(pattern, seconds) {
    for (let i = 0; i < seconds * 10; i++) {
      const line = this.log.find((l) => pattern.test(l.text));
      if (line) return line;
      await sleep(100);
    }
    return null;
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    writeFileSync(file, Buffer.from(data, 'base64'));
    return file;
  }

  // Waits until the game's page has drawn COUNT more frames (Module.framesDrawn), as long as
  // the frames take on a busy machine; on a page without the count, or after 20 s, it returns
  async waitFrames(count) {
    const drawn = () => this.evaluate('typeof Module == "object" && Module.framesDrawn || 0');
    const start = await drawn();
    if (!start) return;
    for (let i = 0; i < 200 && (await drawn()) < start + count; i++) await sleep(100);
  }

  // A script run in every document before the page's own
  async addInitScript(source) { await this.send('Page.addScriptToEvaluateOnNewDocument', { source }); }

  // The page's size, as a browser window of that size gives it
  async setViewport(width, height) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  }

  // A device's screen: WIDTH x HEIGHT CSS pixels at RATIO device pixels each, a phone's or a
  // tablet's (MOBILE: its viewport rules too)
  async setDevice(width, height, ratio, mobile) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile });
  }

  // Lets the page download; resolves to the folder the files land in
  async allowDownloads() {
    const dir = join(this.profile, 'downloads');
    await this.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
    return dir;
  }

  // The protocol's input, which the methods below are made of: the pointer moved, its left
  // button down, up, or down and up back to back; a key down, up, or down and up back to back
  async mouse(type, buttons = 0) {
    const { x, y } = this.pointerAt;
    await this.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons, clickCount: 1 });
  }
  async pointerMove(x, y) {
    this.pointerAt = { x, y };
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  }
  async buttonDown() { await this.mouse('mousePressed', 1); }
  async buttonUp() { await this.mouse('mouseReleased'); }
  async buttonDownUp() { await Promise.all([this.mouse('mousePressed', 1), this.mouse('mouseReleased')]); }

  async key(type, name) {
    const functionKey = name.length > 1;
    await this.send('Input.dispatchKeyEvent', {
      type, key: name, code: domCode(name), windowsVirtualKeyCode: keyCode(name), nativeVirtualKeyCode: keyCode(name),
      ...(type === 'keyDown' && !functionKey ? { text: name } : {}),
    });
  }
  async keyDown(name) { await this.key('keyDown', name); }
  async keyUp(name) { await this.key('keyUp', name); }
  async keyDownUp(name) { await Promise.all([this.key('keyDown', name), this.key('keyUp', name)]); }

  // A touch screen instead of a mouse (phones and tablets): touches as its fingers make them
  async enableTouch() {
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  // FINGERS: [x, y] of each finger on the screen, CSS pixels; none lifts them all
  async touch(type, fingers) {
    await this.send('Input.dispatchTouchEvent', { type, touchPoints: fingers.map(([x, y], id) => ({ x, y, id })) });
  }
  // A tap held for two frames, as a finger's tap is
  async tap(x, y) {
    await this.touch('touchStart', [[x, y]]);
    await this.waitFrames(2);
    await this.touch('touchEnd', []);
    await sleep(150);
    await this.waitFrames(2);
  }
  // Fingers moved from FROM to TO ([[x, y], ...] each) in STEPS, a frame or so apart, then lifted.
  // Headless Chromium acknowledges each touch seconds later while a heavy page draws on, so a
  // few steps make the move.
  async gesture(from, to, steps = 4) {
    const at = (k) => from.map(([x, y], i) => [x + (to[i][0] - x) * k / steps, y + (to[i][1] - y) * k / steps]);
    await this.touch('touchStart', at(0));
    await this.waitFrames(2);
    for (let k = 1; k <= steps; k++) {
      await this.touch('touchMove', at(k));
      await this.waitFrames(1);
    }
    await this.touch('touchEnd', []);
    await this.waitFrames(2);
  }

  // One step of a mouse wheel at X, Y: DELTA pixels as the browser reports them, positive down
  async wheel(x, y, delta) {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x, y, deltaX: 0, deltaY: delta });
  }

  // A left press held for a few frames, as a player's click often is (HOLD seconds, and two
  // frames)
  async press(x, y, hold = 0.15) {
    await this.pointerMove(x, y);
    await sleep(50);
    await this.buttonDown();
    await sleep(hold * 1000);
    await this.waitFrames(2);
    await this.buttonUp();
    await sleep(150);
    await this.waitFrames(2);
  }

  // A quick click: the press and its release sent back to back, as a tap on a touchpad makes
  // them, both reaching the page before its next frame
  async click(x, y) {
    await this.pointerMove(x, y);
    await this.buttonDownUp();
  }

  // holdKey('w', 0.5) or holdKey('F12', 0.3): a letter or named key held down for the time
  // given, and past two frames
  async holdKey(name, seconds) {
    await this.keyDown(name);
    await sleep(seconds * 1000);
    await this.waitFrames(2);
    await this.keyUp(name);
    await this.waitFrames(1);
  }

  // A quick tap: the key down and up back to back
  async tapKey(name) { await this.keyDownUp(name); }

  // The browser asked to close, killed if it does not; its profile goes
  async close() {
    try { await this.send(this.closeCommand); } catch { /* already gone */ }
    for (let i = 0; i < 50 && this.proc.exitCode === null; i++) await sleep(100);
    if (this.proc.exitCode === null) this.proc.kill();
    try { rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); } catch { /* a leftover in /tmp */ }
  }
}

// The automation's own key values of the named keys (WebDriver's), letters standing for themselves
const WEBDRIVER_KEYS = { F12: '\uE03C', Escape: '\uE00C' };
const webdriverKey = (name) => WEBDRIVER_KEYS[name] ?? name;

// A page of Firefox (Debian's firefox-esr) with its own profile, driven through WebDriver
// BiDi. The methods are Browser's. It runs on the display in DISPLAY (a virtual one will do):
// headless, Firefox offers no WebGL on a machine without a GPU.
export class Firefox extends Browser {
  static async launch(width = 1280, height = 720, { webgl = true } = {}) {
    if (!process.env.DISPLAY) throw new Error('Firefox needs a display for WebGL 2 (none in DISPLAY)');
    const profile = mkdtempSync(join(tmpdir(), 'korvendal-firefox-'));
    const downloads = join(profile, 'downloads');
    // No first-run pages or update checks; WebGL on the software renderer (or off, when asked);
    // downloads straight into the profile's folder
    const prefs = {
      'browser.shell.checkDefaultBrowser': false, 'browser.startup.homepage_override.mstone': 'ignore',
      'datareporting.policy.dataSubmissionEnabled': false, 'toolkit.telemetry.reportingpolicy.firstRun': false,
      'app.update.disabledForTesting': true, 'network.captive-portal-service.enabled': false,
      'network.connectivity-service.enabled': false, 'browser.safebrowsing.update.enabled': false,
      'webgl.force-enabled': webgl, 'webgl.disabled': !webgl,
      'browser.download.folderList': 2, 'browser.download.dir': downloads, 'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.helperApps.neverAsk.saveToDisk': 'image/png', 'browser.download.panel.shown': true,
    };
    writeFileSync(join(profile, 'user.js'),
                  Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(''));
    const proc = spawnGuarded('firefox-esr', [
      '--no-remote', '--profile', profile, '--remote-debugging-port=0',
      '--width', String(width), '--height', String(height), 'about:blank',
    ], { env: { ...process.env, MOZ_CRASHREPORTER_DISABLE: '1' } });
    const browser = new Firefox(proc, profile);
    browser.downloads = downloads;
    try {
      // Firefox says where its WebDriver BiDi listens
      const address = await new Promise((resolve, reject) => {
        let text = '';
        const timer = setTimeout(() => reject(new Error('firefox did not start')), 60000);
        proc.stderr.on('data', (chunk) => {
          text += chunk;
          const m = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(text);
          if (m) { clearTimeout(timer); resolve(m[1]); }
        });
        proc.on('exit', () => { clearTimeout(timer); reject(new Error('firefox ended before it listened')); });
      });
      await browser.connect(`${address}/session`);
      await browser.send('session.new', { capabilities: {} });
      await browser.send('session.subscribe', { events: ['log.entryAdded'] });
      const { contexts } = await browser.send('browsingContext.getTree', {});
      browser.context = contexts[0].context;
      await browser.setViewport(width, height);
    } catch (error) {
      proc.kill();
      rmSync(profile, { recursive: true, force: true });
      throw error;
    }
    return browser;
  }

  constructor(proc, profile) {
    super(proc, profile);
    this.engine = 'firefox';
    this.protocol = 'WebDriver BiDi';
    this.closeCommand = 'browser.close';
  }

  errorOf(message) { return message.type === 'error' ? `${message.error}: ${message.message}` : undefined; }

  event(message) {
    if (message.method !== 'log.entryAdded') return;
    const entry = message.params;
    if (entry.type === 'javascript') this.exceptions.push(entry.text);
    else this.log.push({ level: entry.level === 'warn' ? 'warning' : entry.level, text: entry.text ?? '', time: entry.timestamp });
  }

  async evaluate(expression) {
    // The value crosses as JSON: plain numbers, strings, arrays and objects, as Chromium's do
    const result = await this.send('script.evaluate', {
      expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context: this.context }, awaitPromise: true,
    });
    if (result.type === 'exception') throw new Error(`in the page: ${result.exceptionDetails.text}`);
    return result.result.type === 'string' ? JSON.parse(result.result.value) : undefined;
  }

  async navigate(url) { await this.send('browsingContext.navigate', { context: this.context, url, wait: 'none' }); }

  async screenshot(file) {
    const { data } = await this.send('browsingContext.captureScreenshot', { context: this.context });
    writeFileSync(file, Buffer.from(data, 'base64'));
    return file;
  }

  async addInitScript(source) {
    await this.send('script.addPreloadScript', { functionDeclaration: `() => { ${source} }` });
  }

  async setViewport(width, height) {
    await this.send('browsingContext.setViewport', { context: this.context, viewport: { width, height }, devicePixelRatio: 1 });
  }

  // WebDriver BiDi sets the size and the ratio; a phone's viewport rules it does not emulate
  async setDevice(width, height, ratio) {
    await this.send('browsingContext.setViewport', { context: this.context, viewport: { width, height }, devicePixelRatio: ratio });
  }

  async allowDownloads() { return this.downloads; }

  // WebDriver's actions, each input source's list run side by side
  performActions(actions) { return this.send('input.performActions', { context: this.context, actions }); }
  async act(source) { await this.performActions([source]); }
  pointer(...actions) { return this.act({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }); }
  keys(...actions) { return this.act({ type: 'key', id: 'keyboard', actions }); }

  // A touch screen's fingers, through WebDriver BiDi's touch pointers: each of MAKE(i)'s actions
  // done by finger i, the fingers together
  async enableTouch() {}
  fingers(count, make) {
    return this.performActions(Array.from({ length: count }, (_, i) => (
      { type: 'pointer', id: `finger${i}`, parameters: { pointerType: 'touch' }, actions: make(i) })));
  }
  // A tap held for two frames, as a finger's tap is
  async tap(x, y) {
    await this.fingers(1, () => [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }, { type: 'pointerDown', button: 0 }]);
    await this.waitFrames(2);
    await this.fingers(1, () => [{ type: 'pointerUp', button: 0 }]);
    await sleep(150);
    await this.waitFrames(2);
  }
  // Fingers moved from FROM to TO ([[x, y], ...] each) in STEPS, a frame or so apart, then lifted
  async gesture(from, to, steps = 4) {
    const at = (k, i) => ({ x: Math.round(from[i][0] + (to[i][0] - from[i][0]) * k / steps),
                            y: Math.round(from[i][1] + (to[i][1] - from[i][1]) * k / steps) });
    await this.fingers(from.length, (i) => [{ type: 'pointerMove', ...at(0, i) }, { type: 'pointerDown', button: 0 }]);
    await this.waitFrames(2);
    for (let k = 1; k <= steps; k++) {
      await this.fingers(from.length, (i) => [{ type: 'pointerMove', ...at(k, i) }]);
      await this.waitFrames(1);
    }
    await this.fingers(from.length, () => [{ type: 'pointerUp', button: 0 }]);
    await sleep(150);
    await this.waitFrames(2);
  }

  async pointerMove(x, y) { await this.pointer({ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }); }
  async buttonDown() { await this.pointer({ type: 'pointerDown', button: 0 }); }
  async buttonUp() { await this.pointer({ type: 'pointerUp', button: 0 }); }
  async buttonDownUp() { await this.pointer({ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }); }
  async keyDown(name) { await this.keys({ type: 'keyDown', value: webdriverKey(name) }); }
  async keyUp(name) { await this.keys({ type: 'keyUp', value: webdriverKey(name) }); }
  async keyDownUp(name) {
    await this.keys({ type: 'keyDown', value: webdriverKey(name) }, { type: 'keyUp', value: webdriverKey(name) });
  }

  async wheel(x, y, delta) {
    await this.act({ type: 'wheel', id: 'wheel',
                     actions: [{ type: 'scroll', x: Math.round(x), y: Math.round(y), deltaX: 0, deltaY: delta }] });
  }
}

// A page of WebKitGTK (Debian's MiniBrowser, the engine of every browser on an iPhone), driven
// through WebKitWebDriver's W3C WebDriver over HTTP, on the display in DISPLAY. Input is
// WebDriver's actions, as Firefox's. Classic WebDriver has no console events and no script run
// ahead of a page's own: the pages are fetched through a proxy of this driver's, which puts the
// init scripts and a keeper of the console's lines and uncaught errors at the top of every
// HTML document, and the kept lines are collected into log while the page runs.
const CONSOLE_KEEPER = `window.korvendalConsole = []; window.korvendalErrors = [];
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level];
    console[level] = function (...args) {
      korvendalConsole.push({ level: level === 'warn' ? 'warning' : level, text: args.map(String).join(' '), time: Date.now() });
      return original.apply(this, args);
    };
  }
  addEventListener('error', (e) => korvendalErrors.push(String(e.message)));
  addEventListener('unhandledrejection', (e) => korvendalErrors.push(String(e.reason)));`;
const freePort = () => new Promise((resolve) => {
  const probe = createServer().listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => resolve(port)); });
});
export class WebKit extends Firefox {
  static async launch(width = 1280, height = 720) {
    if (!process.env.DISPLAY) throw new Error('WebKitGTK needs a display (none in DISPLAY)');
    const lib = readdirSync('/usr/lib').map((d) => `/usr/lib/${d}/webkit2gtk-4.1/MiniBrowser`).find((f) => existsSync(f));
    if (!lib) throw new Error('no MiniBrowser: install webkit2gtk-driver');
    const port = await freePort();
    const proc = spawnGuarded('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1']);
    proc.stderr.on('data', () => {});
    const browser = new WebKit(proc, null); // MiniBrowser's automation session keeps no profile
    browser.driverUrl = `http://127.0.0.1:${port}`;
    try {
      for (let i = 0; i < 300; i++) {
        if (await fetch(`${browser.driverUrl}/status`).then((r) => r.ok, () => false)) break;
        await sleep(100);
      }
      const { sessionId } = await browser.call('POST', '/session', { capabilities: { alwaysMatch: {
        pageLoadStrategy: 'none', timeouts: { script: 300000 },
        'webkitgtk:browserOptions': { binary: lib, args: ['--automation'] } } } });
      browser.session = `/session/${sessionId}`;
      browser.proxy = await browser.startProxy();
      browser.collector = setInterval(() => browser.collect(), 250);
      await browser.setViewport(width, height);
    } catch (error) {
      await browser.close();
      throw error;
    }
    return browser;
  }

  constructor(proc, profile) {
    super(proc, profile);
    this.engine = 'webkit';
    this.protocol = 'WebDriver';
    this.initScripts = [];
    this.session = '';
  }

  // One WebDriver command of this session; its value, or an error with WebDriver's message
  async call(method, path, body) {
    const reply = await fetch(`${this.driverUrl}${path.startsWith('/session') ? '' : this.session}${path}`, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await reply.json();
    if (value && value.error) throw new Error(`${value.error}: ${value.message}`);
    return value;
  }

  // The proxy in front of the page's server: HTML gets the keeper and the init scripts first
  startProxy() {
    const server = createServer(async (request, response) => {
      try {
        const upstream = await fetch(`${this.origin}${request.url}`);
        const type = upstream.headers.get('content-type') ?? 'application/octet-stream';
        let body = Buffer.from(await upstream.arrayBuffer());
        if (type.startsWith('text/html')) {
          const scripts = [CONSOLE_KEEPER, ...this.initScripts].map((s) => `<script>${s.replace(/<\//g, '<\\/')}</script>`).join('');
          const page = body.toString('utf8');
          body = Buffer.from(/<head>/i.test(page) ? page.replace(/<head>/i, (head) => `${head}${scripts}`) : `${scripts}${page}`);
        }
        response.writeHead(upstream.status, { 'Content-Type': type, 'Cache-Control': 'no-store' });
        response.end(body);
      } catch (error) {
        response.writeHead(502).end(error.message);
      }
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
  }

  // The page's kept console lines and errors since the last collection
  async collect() {
    if (this.collecting) return;
    this.collecting = true;
    try {
      const kept = await this.evaluate('[(window.korvendalConsole || []).splice(0), (window.korvendalErrors || []).splice(0)]');
      if (kept) { this.log.push(...kept[0]); this.exceptions.push(...kept[1]); }
    } catch { /* between two documents */ }
    this.collecting = false;
  }

  async evaluate(expression) {
    // The value crosses as JSON, as Firefox's does
    const result = await this.call('POST', '/execute/async', { args: [], script: `const done = arguments[0];
      (async () => JSON.stringify(await (${expression})))().then((value) => done({ value }), (e) => done({ error: String(e) }));` });
    if (result?.error) throw new Error(`in the page: ${result.error}`);
    return result?.value === undefined ? undefined : JSON.parse(result.value);
  }

  async navigate(url) {
    const address = new URL(url);
    this.origin = address.origin;
    await this.call('POST', '/url', { url: `http://127.0.0.1:${this.proxy.address().port}${address.pathname}${address.search}` });
  }

  async screenshot(file) {
    writeFileSync(file, Buffer.from(await this.call('GET', '/screenshot'), 'base64'));
    return file;
  }

  async addInitScript(source) { this.initScripts.push(source); }

  // The page's size: the window's, less what MiniBrowser keeps for its tool bar
  async setViewport(width, height) {
    for (let i = 0; i < 5; i++) {
      const [w, h] = await this.evaluate('[innerWidth, innerHeight]');
      if (w === width && h === height) return;
      const rect = await this.call('GET', '/window/rect');
      await this.call('POST', '/window/rect', { width: rect.width + width - w, height: rect.height + height - h });
      await sleep(200);
    }
    throw new Error(`MiniBrowser's page does not take the size ${width} x ${height}`);
  }

  async setDevice() { throw new Error('WebKitGTK\'s WebDriver emulates no device'); }
  async allowDownloads() { throw new Error('WebKitGTK\'s WebDriver sets no download folder'); }

  performActions(actions) { return this.call('POST', '/actions', { actions }); }

  async close() {
    clearInterval(this.collector);
    if (this.session) await this.call('DELETE', '').catch(() => {});
    this.proxy?.close();
    this.proc.kill();
    for (let i = 0; i < 50 && this.proc.exitCode === null; i++) await sleep(100);
  }
}

// launchBrowser('chromium', 'firefox' or 'webkit', WIDTH, HEIGHT, OPTIONS): a page of that engine
export const launchBrowser = (engine, ...rest) => ({ firefox: Firefox, webkit: WebKit }[engine] ?? Browser).launch(...rest);

// The game's text as this browser draws it: tools/font_sheet's page (extra/font_sheet.html,
// served from URL) drawing its "glyphs" and "samples" sheets on a 1400 x 1400 canvas, each
// screenshotted into DIR as font-SHEET.png beside its listing, font-SHEET.lst. The page's line
// of keys is hidden first, as it stands over the canvas. The viewport is left at that size.
export async function drawFontSheets(browser, url, dir) {
  await browser.setViewport(1400, 1400);
  const files = {};
  for (const sheet of ['glyphs', 'samples']) {
    const from = browser.log.length;
    await browser.navigate(`${url}extra/font_sheet.html?${sheet}`);
    const prefix = 'KORVENDAL SHEET: ';
    const logged = () => browser.log.slice(from).filter((l) => l.text.startsWith(prefix));
    for (let i = 0; i < 300 && !logged().some((l) => l.text === `${prefix}drawn`); i++) await sleep(100);
    if (!logged().some((l) => l.text === `${prefix}drawn`)) throw new Error(`the font sheet page drew no ${sheet} sheet`);
    await browser.evaluate('document.getElementById("bar").style.display = "none"');
    await sleep(200);
    const size = await browser.evaluate('[innerWidth, innerHeight, canvas.width, canvas.height].join(" ")');
    if (size !== '1400 1400 1400 1400') throw new Error(`the font sheet page is ${size}, not a 1400 x 1400 canvas`);
    files[sheet] = { png: await browser.screenshot(join(dir, `font-${sheet}.png`)), lst: join(dir, `font-${sheet}.lst`) };
    writeFileSync(files[sheet].lst, logged().filter((l) => l.text !== `${prefix}drawn`)
      .map((l) => `${l.text.slice(prefix.length)}\n`).join(''));
  }
  return files;
}

// Errors in the page's log: console errors, and the runtime's own complaints
export function logErrors(log) {
  return log.filter((l) => l.level === 'error' || /abort|exception|Aborted|RuntimeError|ERROR:/i.test(l.text))
    .map((l) => l.text);
}

// node page_driver.mjs shot DIR OUT.png SECONDS: plays the page for SECONDS and saves a screenshot
// (run as a program, not imported: its own path, however it was named, is the first argument)
const runDirectly = () => {
  try { return import.meta.url === pathToFileURL(realpathSync(process.argv[1])).href; } catch { return false; }
};
if (process.argv[2] === 'shot' && runDirectly()) {
  const [dir, out, seconds] = process.argv.slice(3);
  const server = await serve(dir);
  const browser = await Browser.launch(1280, 720);
  await browser.navigate(server.url);
  await sleep(Number(seconds) * 1000);
  await browser.screenshot(out);
  const problems = [...browser.exceptions, ...logErrors(browser.log)];
  await browser.close();
  server.close();
  for (const p of problems) console.error(`page: ${p}`);
  process.exit(problems.length ? 1 : 0);
}
