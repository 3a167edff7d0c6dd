// Plays the replay file KORVENDAL_REPLAY names in the built page, as a player's browser would
// (index.html?replay=NAME), and prints what the page's game printed: every "replay:" line of its
// console, the verdict last. Exits as the desktop program does: 0 matched, 1 differs, 2 when the
// page could not play the file. Run by replay_check.py in place of the desktop program.
// Usage: node page_replay.mjs PAGE-FOLDER [chromium|firefox]
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { Browser, Firefox, serve, sleep } from '../../web/page_driver.mjs';

const [pageFolder, engine = 'chromium'] = process.argv.slice(2);
const replay = process.env.KORVENDAL_REPLAY;
// The page and the replay, served together from a folder of their own
const site = mkdtempSync(join(tmpdir(), 'korvendal-page-replay-'));
for (const name of readdirSync(pageFolder))
  if (statSync(join(pageFolder, name)).isFile()) copyFileSync(join(pageFolder, name), join(site, name));
mkdirSync(join(site, 'replays'));
copyFileSync(replay, join(site, 'replays', basename(replay)));

const server = await serve(site);
const browser = engine === 'firefox' ? await Firefox.launch(1280, 720) : await Browser.launch(1280, 720);
let status = 2;
try {
  await browser.navigate(`${server.url}index.html?replay=replays/${encodeURIComponent(basename(replay))}`);
  const verdict = /^replay: (matched|differs|stopped|\/page\.replay: )/;
  const line = await browser.waitForLog(verdict, Number(process.env.KORVENDAL_PAGE_REPLAY_SECONDS ?? 900));
  for (const l of browser.log) if (l.text.startsWith('replay: ')) console.log(l.text);
  if (line === null) {
    console.log(`page replay: no verdict in the page's log; it says: ${browser.log.slice(-5).map((l) => l.text).join(' / ')}`);
  } else {
    status = /^replay: matched/.test(line.text) ? 0 : /^replay: (differs|stopped)/.test(line.text) ? 1 : 2;
    // The page shows it too, once the game has ended
    for (let i = 0; i < 50 && status !== 2; i++) {
      const shown = await browser.evaluate("document.getElementById('replayed').textContent");
      if (shown === line.text) break;
      if (i === 49) {
        console.log(`page replay: the page shows "${shown}", not the verdict`);
        status = 1;
      }
      await sleep(100);
    }
  }
  for (const e of browser.exceptions) console.log(`page replay: uncaught in the page: ${e}`);
  if (browser.exceptions.length) status = Math.max(status, 1);
} finally {
  await browser.close();
  server.close();
  rmSync(site, { recursive: true, force: true });
}
process.exit(status);
