// Serves the built page on 127.0.0.1 and drives it in headless Chromium through the DevTools
// protocol: navigation, screenshots, mouse and keys, and the page's log and uncaught errors.
// Runs on Debian 12's Node 18: the WebSocket client is the ws package that scripts/setup_web.sh
// puts into .deps-web/node_modules. Used by web.sh, the browser tests and the benchmark.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';

const wsModule = new URL('../.deps-web/node_modules/ws/wrapper.mjs', import.meta.url);
if (!existsSync(wsModule)) {
  console.error(`page driver: ${wsModule.pathname} is missing: run scripts/setup_web.sh`);
  process.exit(1);
}
const { default: WebSocket } = await import(wsModule.href);

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// serve(DIR, PORT=0): a static server of DIR on 127.0.0.1; resolves to { url, close }
export function serve(dir, port = 0) {
  const server = createServer((request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = join(dir, normalize(path).replace(/^(\.\.[/\\])+/, ''));
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end('not found');
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => {
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
  }));
}

// A page of headless Chromium, software WebGL 2, with its own profile
export class Browser {
  // launch(WIDTH, HEIGHT, [more Chromium switches])
  static async launch(width = 1280, height = 720, switches = []) {
    const profile = mkdtempSync(join(tmpdir(), 'korvendal-chromium-'));
    const proc = spawn('chromium', [
      '--headless', '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--remote-debugging-port=0', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      '--no-first-run', '--no-default-browser-check', '--disable-gpu-sandbox', ...switches, 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe'] });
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
      // The page gets exactly this size, whatever the headless window keeps for itself
      await browser.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
    } catch (error) {
      // A browser that did not come up is no use: it goes, with its profile
      proc.kill('SIGKILL');
      rmSync(profile, { recursive: true, force: true });
      throw error;
    }
    return browser;
  }

  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.log = [];        // { level, text, time } of console calls
    this.exceptions = []; // uncaught exceptions' descriptions
  }

  connect(url) {
    this.socket = new WebSocket(url);
    this.socket.onmessage = (event) => this.receive(JSON.parse(event.data));
    return new Promise((resolve, reject) => {
      this.socket.onopen = async () => {
        await this.send('Runtime.enable');
        await this.send('Page.enable');
        resolve();
      };
      this.socket.onerror = () => reject(new Error('no DevTools connection'));
      // A browser that has gone answers nothing more: what still waits fails now
      this.socket.onclose = () => {
        for (const { reject: fail } of this.pending.values()) fail(new Error('the browser closed its DevTools connection'));
        this.pending.clear();
      };
    });
  }

  receive(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(`${message.error.message}`));
      else resolve(message.result);
    } else if (message.method === 'Runtime.consoleAPICalled') {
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

  async evaluate(expression) {
    const result = await this.send('Runtime.evaluate', { expression, returnByValue: true });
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

  // A left press held for a few frames, as a player's click is (raylib samples the button once
  // a frame: a press and release inside one frame would never be seen)
  async press(x, y) {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await sleep(50);
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    await sleep(150);
    await this.waitFrames(2);
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
    await sleep(150);
    await this.waitFrames(2);
  }

  // holdKey('w', 0.5) or holdKey('F12', 0.3): a letter or function key held down for the time given,
  // and past two frames
  async holdKey(name, seconds) {
    const functionKey = /^F([0-9]+)$/.exec(name);
    const upper = name.toUpperCase();
    const code = functionKey ? 111 + Number(functionKey[1]) : upper.charCodeAt(0);
    const key = { key: name, code: functionKey ? name : `Key${upper}`, windowsVirtualKeyCode: code,
                  nativeVirtualKeyCode: code };
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', ...(functionKey ? {} : { text: name }), ...key });
    await sleep(seconds * 1000);
    await this.waitFrames(2);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
    await this.waitFrames(1);
  }

  async close() {
    try { await this.send('Browser.close'); } catch { /* already gone */ }
    for (let i = 0; i < 50 && this.proc.exitCode === null; i++) await sleep(100);
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    try { rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }); } catch { /* a leftover in /tmp */ }
  }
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
