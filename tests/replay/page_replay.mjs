// Plays the replay file KORVENDAL_REPLAY names in the built page, as a player's browser would
// (index.html?replay=NAME), and prints what the page's game printed: every "replay:" line of its
// console, the verdict last. Once the game has ended the page must say so, with the verdict and
// "Play again", which must start the game again. Exits as the desktop program does: 0 matched,
// 1 differs (or the page did not end as it should), 2 when the page could not play the file.
// Run by replay_check.py in place of the desktop program.
// With KORVENDAL_RECORD set, the page records the game it replays (?record=NAME) and the file it
// hands to the browser's downloads is copied there.
// Usage: node page_replay.mjs PAGE-FOLDER [chromium|firefox]
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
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
  // KORVENDAL_RECORD: the page records the replayed game too, and its download is kept there
  const recordTo = process.env.KORVENDAL_RECORD;
  const downloads = recordTo ? await browser.allowDownloads() : null;
  await browser.navigate(`${server.url}index.html?replay=replays/${encodeURIComponent(basename(replay))}` +
                         (recordTo ? '&record=page.replay' : ''));
  const verdict = /^replay: (matched|differs|stopped|\/page\.replay: )/;
  const line = await browser.waitForLog(verdict, Number(process.env.KORVENDAL_PAGE_REPLAY_SECONDS ?? 900));
  // The game's own lines of this play (not of the game "Play again" starts below)
  const played = browser.log.filter((l) => l.text.startsWith('replay: '));
  for (const l of played) console.log(l.text);
  if (line === null) {
    console.log(`page replay: no verdict in the page's log; it says: ${browser.log.slice(-5).map((l) => l.text).join(' / ')}`);
  } else {
    status = /^replay: matched/.test(line.text) ? 0 : /^replay: (differs|stopped)/.test(line.text) ? 1 : 2;
    // The page says the game has ended, with the verdict and "Play again", which starts the
    // game again from its first frame
    const cover = () => browser.evaluate(`(() => { const e = document.getElementById('ended');
      return getComputedStyle(e).display + '|' + e.innerText.replace(/\\s+/g, ' ').trim(); })()`);
    const wanted = `flex|The game has ended. ${line.text} Play again`;
    let shown = '';
    for (let i = 0; i < 50 && status !== 2 && shown !== wanted; i++) {
      shown = await cover();
      if (shown !== wanted) await sleep(100);
    }
    if (status !== 2 && shown !== wanted) {
      console.log(`page replay: the page shows "${shown}", not "${wanted}"`);
      status = 1;
    }
    if (status !== 2) {
      const from = browser.log.length;
      const [x, y] = await browser.evaluate(
        '(() => { const r = document.querySelector("#ended a").getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()');
      await browser.click(x, y); // a link: the game that drew frames has ended
      let again = false;
      for (let i = 0; i < 600 && !again; i++) {
        again = browser.log.slice(from).some((l) => /KORVENDAL: first frame drawn/.test(l.text));
        if (!again) await sleep(100);
      }
      if (!again) {
        console.log('page replay: "Play again" started no game');
        status = 1;
      }
    }
  }
  if (recordTo && status !== 2) {
    const file = join(downloads, 'page.replay');
    for (let i = 0; i < 100 && !existsSync(file); i++) await sleep(100);
    if (existsSync(file)) copyFileSync(file, recordTo);
    else {
      console.log('page replay: the page handed over no recording');
      status = 1;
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
