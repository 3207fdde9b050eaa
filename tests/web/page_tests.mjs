// The page in Chromium: node page_tests.mjs GROUP, one group a test.
//   dates     the canvas against the native program's page on several dates, 4:3 and
//             square, served over HTTP
//   keys      a dropped key does not end the run, a letter does; Alt+Enter is full
//             screen; a resize while waiting redraws the page; Run again runs it again
//   report    a display without the graphics mode (and NO87 set): the report and the
//             key prompt drawn with the PC's font; the key ends the run with status 1;
//             an unknown setting refused
//   file      zant.html opened from the file system
//   fallback  the same page and keys without JSPI, and a resize while waiting
import { pathToFileURL } from 'node:url';
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import {
  compareShot, fail, launchBrowser, nativePage, pageDir, servePage, skip, textPage,
} from './support.mjs';

const kWait = { timeout: 60000 };

async function openPage(browser, url, { date, viewport = { width: 1000, height: 700 }, jspi = true }) {
  const page = await browser.newPage({ viewport, deviceScaleFactor: 1 });
  page.on('pageerror', (error) => fail(`page error: ${error}`));
  if (date) await page.clock.setFixedTime(new Date(`${date}T12:00:00`));
  if (!jspi) {
    await page.addInitScript(() => {
      delete WebAssembly.Suspending;
      delete WebAssembly.promising;
    });
  }
  await page.goto(url);
  await waitForWait(page, 0);
  return page;
}

// Waits until the program waits for a key more often than `waits` times: it has
// handled everything before.
async function waitForWait(page, waits) {
  await page.waitForFunction(
      (before) => document.body.dataset.state === 'waiting' &&
                  Number(document.body.dataset.waits) > before, waits, kWait);
  return Number(await page.evaluate(() => document.body.dataset.waits));
}

async function expectShot(page, expected, square, what) {
  const difference = compareShot(await page.screenshot(), expected, square);
  if (difference) fail(`${what}: ${difference}`);
}

async function expectEnd(page, status, what) {
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, kWait);
  const seen = await page.evaluate(() => document.body.dataset.status);
  const text = await page.textContent('#status');
  if (seen !== String(status)) fail(`${what}: ended with status ${seen}, expected ${status}`);
  if (!text.includes(`status ${status}`)) fail(`${what}: the page says "${text}"`);
  if (!(await page.isVisible('#again'))) fail(`${what}: no "Run again"`);
}

// Keys the PC's keyboard service does not report leave the wait going; the next letter
// ends it.
async function checkKeys(page, what) {
  let waits = Number(await page.evaluate(() => document.body.dataset.waits));
  for (const dropped of ['Control+ArrowUp', 'Control+ArrowDown', 'Alt+Comma', 'Alt+Backspace']) {
    await page.keyboard.press(dropped);
    waits = await waitForWait(page, waits);
  }
  await page.keyboard.press('KeyQ');
  await expectEnd(page, 0, what);
}

const kDates = ['2009-09-22', '2009-09-07', '2026-12-31', '2024-02-01', '2011-10-30'];

const groups = {
  async dates(browser) {
    const dir = pageDir();
    const server = await servePage(dir);
    try {
      const cases = [
        { query: '', square: false, viewport: { width: 1000, height: 700 } },
        { query: '?aspect=square', square: true, viewport: { width: 1100, height: 500 } },
      ];
      for (const date of kDates) {
        const expected = nativePage(date);
        for (const { query, square, viewport } of cases) {
          const page = await openPage(browser, server.url + query, { date, viewport });
          await expectShot(page, expected, square, `${date}${query}`);
          await page.close();
        }
      }
    } finally {
      server.close();
    }
  },

  async keys(browser) {
    const server = await servePage(pageDir());
    try {
      const page = await openPage(browser, server.url, { date: '2009-09-22' });
      const waits = Number(await page.evaluate(() => document.body.dataset.waits));
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => document.fullscreenElement !== null, null, kWait);
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => document.fullscreenElement === null, null, kWait);
      if (await page.evaluate(() => document.body.dataset.state) !== 'waiting' ||
          Number(await page.evaluate(() => document.body.dataset.waits)) < waits) {
        fail('Alt+Enter ended the wait');
      }
      // Resized while waiting: drawn again at the new size, square pixels this time.
      const square = await openPage(browser, `${server.url}?aspect=square`, { date: '2009-09-07' });
      const before = Number(await square.evaluate(() => document.body.dataset.waits));
      await square.setViewportSize({ width: 640, height: 900 });
      await waitForWait(square, before);
      await expectShot(square, nativePage('2009-09-07'), true, 'resized while waiting');
      await square.close();
      await checkKeys(page, 'keys');
      // Run again: a new run, the page again.
      await page.click('#again');
      await waitForWait(page, 0);
      await expectShot(page, nativePage('2009-09-22'), false, 'run again');
      await page.close();
    } finally {
      server.close();
    }
  },

  async report(browser) {
    // The report's line as the native program writes it, redirected (status 1). On the
    // screen the program's first step clears it, NO87's line too, as on the PC; then
    // the report on the second row and the key prompt two rows below.
    const program = process.env.ZANT_NATIVE_PROGRAM;
    if (!program || !existsSync(program)) skip(`no native zant at ${program} to give the report`);
    const native = spawnSync(program, [], {
      env: { ...process.env, NO87: '  Hello there', ZANT_DISPLAY: 'none' },
      stdio: ['ignore', 'pipe', 'ignore'],
    }).stdout.toString('latin1');
    const report = native.split('\r\n').find((line) => line.startsWith('Illegal function call'));
    if (!report) fail(`the native program gave no report: ${JSON.stringify(native)}`);
    const lines = ['', report, '', 'Hit any key to return to system'];
    const server = await servePage(pageDir());
    try {
      const page = await openPage(browser, `${server.url}?display=none&no87=${encodeURIComponent('  Hello there')}`, {});
      await expectShot(page, textPage(lines), false, 'report');
      await page.keyboard.press('Space');
      await expectEnd(page, 1, 'report');
      await page.close();
      // A setting the page does not know is refused with one line, status 2, no run.
      const refused = await browser.newPage();
      await refused.goto(`${server.url}?display=window`);
      await refused.waitForFunction(() => document.body.dataset.state === 'ended', null, kWait);
      const said = await refused.textContent('#status');
      if (said !== 'zant: display=window is none of auto, none' ||
          (await refused.evaluate(() => document.body.dataset.status)) !== '2') {
        fail(`a refused setting: "${said}"`);
      }
      await refused.close();
    } finally {
      server.close();
    }
  },

  async file(browser) {
    const url = pathToFileURL(join(pageDir(), 'zant.html')).href;
    const page = await openPage(browser, url, { date: '2024-02-01' });
    await expectShot(page, nativePage('2024-02-01'), false, 'zant.html from file://');
    await checkKeys(page, 'file');
    await page.close();
  },

  async fallback(browser) {
    const url = pathToFileURL(join(pageDir(), 'zant.html')).href;
    const page = await openPage(browser, url, { date: '2009-09-22', jspi: false });
    if (await page.evaluate(() => document.body.dataset.jspi) !== 'no') fail('JSPI still there');
    const expected = nativePage('2009-09-22');
    await expectShot(page, expected, false, 'without JSPI');
    // Resized while waiting: drawn again at the new size.
    const waits = Number(await page.evaluate(() => document.body.dataset.waits));
    await page.setViewportSize({ width: 700, height: 900 });
    await waitForWait(page, waits);
    await expectShot(page, expected, false, 'without JSPI, resized');
    await checkKeys(page, 'without JSPI');
    await page.close();
  },
};

const group = groups[process.argv[2]];
if (!group) {
  console.error(`usage: page_tests.mjs ${Object.keys(groups).join('|')}`);
  process.exit(2);
}
const browser = await launchBrowser();
try {
  await group(browser);
} finally {
  await browser.close();
}
if (!process.exitCode) console.log(`${process.argv[2]}: passed`);
