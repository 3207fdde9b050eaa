// The page in Chromium: node page_tests.mjs GROUP, one group a test.
//   dates     the canvas against the native program's page on several dates, 4:3 and
//             square, served over HTTP; every pixel on the window's one rule of rows
//   keys      a dropped key does not end the run, a letter does; Alt+Enter is full
//             screen; a resize while waiting redraws the page; the browser's own keys
//             stay the browser's; Run again runs it again
//   touch     a click and a tap end the wait as a key does, and bring up no keyboard
//   access    what a screen reader gets: the canvas as an image, the page's texts in
//             reading order for two dates, the live region at the wait and the end,
//             and "Today" where the canvas shows it; the line shown with scripts off
//   settings  ?scale=whole; a refused setting as a sentence, its value cut; an unknown
//             one said after the run
//   report    a display without the graphics mode (and NO87 set): the report and the
//             key prompt drawn with the PC's font, and in the page's texts; the key ends
//             the run with status 1; an unknown setting value refused
//   file      zant.html opened from the file system
//   fallback  the same page and keys without JSPI, a resize while waiting, and the key
//             prompt ended by a key the page's key wait drops
import { pathToFileURL } from 'node:url';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import {
  compareEveryPixel, compareShot, fail, findText, launchBrowser, nativePage, nativeProgram,
  pageDir, servePage, shotPage, skip, textPage,
} from './support.mjs';

const kWait = { timeout: 60000 };

async function openPage(browser, url,
                        { date, viewport = { width: 1000, height: 700 }, jspi = true, older = false }) {
  const page = await browser.newPage({ viewport, deviceScaleFactor: 1 });
  page.on('pageerror', (error) => fail(`page error: ${error}`));
  if (date) await page.clock.setFixedTime(new Date(`${date}T12:00:00`));
  if (!jspi) {
    await page.addInitScript(() => {
      delete WebAssembly.Suspending;
      delete WebAssembly.promising;
    });
  }
  if (older) {
    // A browser of a few years ago: no Uint8Array.fromBase64, and no module of more than
    // a few KB compiled on the page's thread (Chromium refused them so).
    await page.addInitScript(() => {
      delete Uint8Array.fromBase64;
      WebAssembly.Module = function Module() {
        throw new RangeError('WebAssembly.Module(): buffer size is larger than 4 KB');
      };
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

// What the page says at the end of a run, by its status (kept in data-status).
const kEndWords = { 0: 'zant has ended.', 1: 'zant has ended after reporting an error.' };

async function expectEnd(page, status, what) {
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, kWait);
  const seen = await page.evaluate(() => document.body.dataset.status);
  const text = await page.textContent('#status');
  if (seen !== String(status)) fail(`${what}: ended with status ${seen}, expected ${status}`);
  if (text !== kEndWords[status]) fail(`${what}: the page says "${text}"`);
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

// Whether the page took a key, by KeyboardEvent.code: its default was prevented.
async function watchDefaults(page) {
  await page.evaluate(() => {
    window.zantPrevented = {};
    window.addEventListener('keydown', (event) => {
      window.zantPrevented[event.code] = event.defaultPrevented;
    });
  });
}

// The body's accessibility tree, as Playwright writes it.
const ariaOf = (page) => page.locator('body').ariaSnapshot();

// The weeks of September 2009, Sunday first; 0 where a cell has no number.
const kWeeks = [[0, 0, 1, 2, 3, 4, 5], [6, 7, 8, 9, 10, 11, 12], [13, 14, 15, 16, 17, 18, 19],
                [20, 21, 22, 23, 24, 25, 26], [27, 28, 29, 30, 31, 0, 0]];
const kLabels = { 7: 'Labor Day', 22: 'Autumn' };

// The accessibility tree of the page waiting on a day of the month: the canvas, its
// texts as a table of weeks (each day with "Today" and its label) between the month
// line and the prompt, and the live region's word.
function waitingTree(day) {
  const header = ['Sept SUN', 'MON', 'TUE', 'WED', 'THU', 'FRI', 'SAT 2009'];
  const lines = ['- img "The page as zant draws it"', '- region "The page\'s texts":', '  - table:',
                 '    - rowgroup:', `      - row "${header.join(' ')}":`,
                 ...header.map((text) => `        - columnheader "${text}"`), '    - rowgroup:'];
  for (const week of kWeeks) {
    const cells = week.map((n) => [n && n <= 30 ? String(n) : '', n === day ? 'Today' : '',
                                   kLabels[n] || ''].filter(Boolean).join(' '));
    lines.push(`      - row "${cells.filter(Boolean).join(' ')}":`);
    for (const cell of cells) lines.push(cell ? `        - cell "${cell}"` : '        - cell');
  }
  lines.push('  - paragraph: PRESS ANY KEY TO CONTINUE',
             '- status: zant is waiting for a key, a click or a tap.');
  return lines.join('\n');
}

// Where the canvas shows "Today", as the week (from 0) and the weekday (from 0, Sunday)
// of the grid it stands in: the page's lines counted above and left of it.
function todayOnCanvas(page) {
  const at = findText(page, 'Today');
  if (!at) return null;
  const [x, y] = [at.column * 8, at.row * 8];
  const across = (row) => page[row].filter(Boolean).length > 500;
  const down = (column) => page.filter((line) => line[column]).length > 150;
  let lines = 0;
  for (let row = 0; row < y; ++row) if (across(row) && !across(row - 1)) ++lines;
  let columns = 0;
  for (let column = 0; column < x; ++column) if (down(column) && !down(column - 1)) ++columns;
  return { week: lines - 1, weekday: columns - 1 };
}

// Where the page's texts put "Today": the week (row of the table's body) and weekday
// (cell) whose text holds it.
async function todayInTexts(page) {
  return page.evaluate(() => {
    const rows = [...document.querySelectorAll('#page-text tbody tr')];
    for (const [week, row] of rows.entries()) {
      const weekday = [...row.cells].findIndex((cell) => cell.textContent.includes('Today'));
      if (weekday >= 0) return { week, weekday };
    }
    return null;
  });
}

const groups = {
  async dates(browser) {
    const dir = pageDir();
    const server = await servePage(dir);
    try {
      // The first two sizes have viewport pixels whose centres lie on the edge between two
      // page pixels (at 933 x 700, row 3 and column 466), and a canvas as large as the
      // page. Elsewhere a side whose centres are all clear of the edges is one canvas pixel
      // a page pixel, enlarged by the browser: both at 1280 x 960 (twice as wide, 4.8
      // times as tall), the columns alone at 1024 x 768 (1.6 times as wide), the rows
      // alone at 1440 x 1080 (5.4 times as tall); the last shows the page at a whole
      // multiple, 3 times.
      const cases = [
        { query: '', square: false, viewport: { width: 1000, height: 700 } },
        { query: '?aspect=square', square: true, viewport: { width: 1100, height: 500 } },
        { query: '', square: false, viewport: { width: 1280, height: 960 } },
        { query: '', square: false, viewport: { width: 1024, height: 768 } },
        { query: '', square: false, viewport: { width: 1920, height: 1080 } },
        { query: '?aspect=square&scale=whole', square: true, whole: true,
          viewport: { width: 2000, height: 700 } },
      ];
      for (const date of kDates) {
        const expected = nativePage(date);
        for (const { query, square, whole = false, viewport } of cases) {
          const page = await openPage(browser, server.url + query, { date, viewport });
          const shot = await page.screenshot();
          const at = `${date}${query} at ${viewport.width} x ${viewport.height}`;
          const difference = compareShot(shot, expected, square, whole);
          if (difference) fail(`${at}: ${difference}`);
          const off = compareEveryPixel(shot, expected, square, whole);
          if (off) fail(`${at}, every pixel: ${off}`);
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
      // The browser's own keys are left to the browser: their default (a reload, a new
      // tab) not prevented, and the run still waiting, which any of them would have
      // ended had it reached the program. The modifiers held with them are the
      // program's, as everywhere.
      await watchDefaults(page);
      const browserKeys = ['F5', 'Control+KeyR', 'Control+Shift+KeyR', 'Control+F5', 'Control+KeyW',
                           'Control+F4', 'Control+KeyT', 'Control+KeyN', 'Control+Tab',
                           'Control+PageDown', 'F12', 'Control+Shift+KeyI', 'Control+Shift+KeyJ',
                           'Control+Shift+KeyC', 'Meta+KeyQ'];
      for (const key of browserKeys) {
        await page.keyboard.press(key);
        if (await page.evaluate((code) => window.zantPrevented[code], key.split('+').pop()) !== false) {
          fail(`the page took the browser's key ${key}`);
        }
      }
      // A key the page takes, dropped: once the page waits after it, everything before
      // has been handled.
      const before = Number(await page.evaluate(() => document.body.dataset.waits));
      await page.keyboard.press('Control+ArrowUp');
      await page.waitForFunction((waits) => document.body.dataset.state === 'ended' ||
                                            Number(document.body.dataset.waits) > waits, before, kWait);
      if (await page.evaluate(() => document.body.dataset.state) !== 'waiting') {
        fail('a browser key reached the program and ended the run');
      }
      if (!(await page.evaluate(() => window.zantPrevented.ArrowUp))) {
        fail('a key of the program was left to the browser');
      }
      // Resized while waiting: drawn again at the new size, square pixels this time.
      const square = await openPage(browser, `${server.url}?aspect=square`, { date: '2009-09-07' });
      const beforeResize = Number(await square.evaluate(() => document.body.dataset.waits));
      await square.setViewportSize({ width: 640, height: 900 });
      await waitForWait(square, beforeResize);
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

  async touch(browser) {
    const server = await servePage(pageDir());
    try {
      // A click anywhere on the page (the black bars too) ends the wait as a key does.
      const clicked = await openPage(browser, server.url, { date: '2009-09-22' });
      await clicked.mouse.click(10, 350);
      await expectEnd(clicked, 0, 'a click');
      await clicked.close();
      // A tap on a touch screen: the same, and no field takes the focus, so that no
      // touch keyboard comes up.
      const context = await browser.newContext({ viewport: { width: 800, height: 1000 },
                                                 hasTouch: true, isMobile: true });
      const tapped = await context.newPage();
      tapped.on('pageerror', (error) => fail(`page error: ${error}`));
      await tapped.clock.setFixedTime(new Date('2009-09-22T12:00:00'));
      await tapped.goto(server.url);
      await waitForWait(tapped, 0);
      await tapped.touchscreen.tap(400, 500);
      await expectEnd(tapped, 0, 'a tap');
      const focused = await tapped.evaluate(() => document.activeElement.tagName);
      if (['INPUT', 'TEXTAREA'].includes(focused) ||
          await tapped.evaluate(() => document.activeElement.isContentEditable)) {
        fail(`a tap focused a ${focused}, which brings up a touch keyboard`);
      }
      // Run again, tapped: a new run, which the tap on the button does not end.
      await tapped.tap('#again');
      await waitForWait(tapped, 0);
      await context.close();
    } finally {
      server.close();
    }
  },

  async access(browser) {
    const server = await servePage(pageDir());
    try {
      // The 22nd (a Tuesday, beside "Autumn") and the 26th (a Saturday, the last column).
      for (const date of ['2009-09-22', '2031-07-26']) {
        const day = Number(date.slice(8));
        const page = await openPage(browser, server.url, { date });
        const tree = await ariaOf(page);
        if (tree !== waitingTree(day)) {
          fail(`${date}: the accessibility tree at the wait is\n${tree}\nexpected\n${waitingTree(day)}`);
        }
        const canvas = todayOnCanvas(shotPage(await page.screenshot(), false));
        const texts = await todayInTexts(page);
        if (JSON.stringify(canvas) !== JSON.stringify(texts)) {
          fail(`${date}: the canvas shows "Today" at ${JSON.stringify(canvas)}, ` +
               `the page's texts at ${JSON.stringify(texts)}`);
        }
        await page.keyboard.press('KeyQ');
        await expectEnd(page, 0, date);
        const ended = await ariaOf(page);
        const endTree = ['- img "The page as zant draws it"', '- region "The page\'s texts"',
                         '- status: zant has ended.', '- button "Run again"'].join('\n');
        if (ended !== endTree) fail(`${date}: the accessibility tree at the end is\n${ended}`);
        await page.waitForFunction(() => document.activeElement?.id === 'again', null, kWait);
        await page.close();
      }
      // With scripts off, a line says so instead of a black page.
      const context = await browser.newContext({ javaScriptEnabled: false });
      const page = await context.newPage();
      await page.goto(server.url);
      const line = page.locator('noscript p');
      if (!(await line.isVisible()) || (await line.textContent()) !==
          'zant runs in the page as a script: with JavaScript turned off there is nothing to show.') {
        fail(`with scripts off the page reads "${await page.locator('body').innerText()}"`);
      }
      await context.close();
    } finally {
      server.close();
    }
  },

  async settings(browser) {
    const server = await servePage(pageDir());
    try {
      // Whole-number scaling: 1000 x 700 holds 640 x 480 once, centred, black around.
      const whole = await openPage(browser, `${server.url}?scale=whole`, { date: '2009-09-22' });
      const shot = await whole.screenshot();
      const expected = nativePage('2009-09-22');
      const difference = compareShot(shot, expected, false, true) ||
                         compareEveryPixel(shot, expected, false, true);
      if (difference) fail(`?scale=whole: ${difference}`);
      await whole.close();
      // A refused value: a sentence, no run, status 2; a value too long to show is cut.
      const cases = [
        { query: '?display=vga', said: 'zant did not run: display=vga is neither auto nor none.' },
        { query: '?scale=half&aspect=4:3', said: 'zant did not run: scale=half is neither fit nor whole.' },
        { query: `?display=${'x'.repeat(100000)}`,
          said: `zant did not run: display=${'x'.repeat(24)}... (100008 characters) is neither auto nor none.` },
      ];
      // From the file system: a web server refuses an address that long.
      const file = pathToFileURL(join(pageDir(), 'zant.html')).href;
      for (const { query, said } of cases) {
        const refused = await browser.newPage();
        await refused.goto(file + query);
        await refused.waitForFunction(() => document.body.dataset.state === 'ended', null, kWait);
        const text = await refused.textContent('#status');
        if (text !== said || (await refused.evaluate(() => document.body.dataset.status)) !== '2' ||
            await refused.isVisible('#again')) {
          fail(`${query.slice(0, 40)}: "${text.slice(0, 200)}"`);
        }
        await refused.close();
      }
      // An unknown setting: the run goes on, and the end says it was left out.
      const unknown = await openPage(browser, `${server.url}?foo=bar`, { date: '2009-09-22' });
      await unknown.keyboard.press('KeyQ');
      await unknown.waitForFunction(() => document.body.dataset.state === 'ended', null, kWait);
      const note = await unknown.textContent('#status');
      if (note !== "zant has ended. The address's foo=bar is no setting of zant's page, and was left out.") {
        fail(`?foo=bar: "${note}"`);
      }
      await unknown.close();
    } finally {
      server.close();
    }
  },

  async report(browser) {
    // The report's line as the native program writes it, redirected (status 1). On the
    // screen the program's first step clears it, NO87's line too, as on the PC; then
    // the report on the second row and the key prompt two rows below.
    const program = nativeProgram();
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
      // The page's texts: the report as written, blanks and all, and the key prompt.
      const texts = await page.evaluate(() => [...document.querySelectorAll('#page-text p')]
          .map((p) => p.textContent));
      if (JSON.stringify(texts) !== JSON.stringify([report, 'Hit any key to return to system'])) {
        fail(`the report's texts: ${JSON.stringify(texts)}`);
      }
      const said = await page.textContent('#status');
      if (said !== 'zant is waiting for a key, a click or a tap.') fail(`at the key prompt: "${said}"`);
      await page.keyboard.press('Space');
      await expectEnd(page, 1, 'report');
      await page.close();
      // A setting value the page does not know is refused with one line, status 2, no run.
      const refused = await browser.newPage();
      await refused.goto(`${server.url}?display=window`);
      await refused.waitForFunction(() => document.body.dataset.state === 'ended', null, kWait);
      const line = await refused.textContent('#status');
      if (line !== 'zant did not run: display=window is neither auto nor none.' ||
          (await refused.evaluate(() => document.body.dataset.status)) !== '2') {
        fail(`a refused setting: "${line}"`);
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
    // At the key prompt any key the keyboard gives ends the wait, Ctrl+Up too, which the
    // page's key wait drops: a page that took it for dropped there too would wait on.
    const prompt = await openPage(browser, `${url}?display=none`, { jspi: false });
    await prompt.keyboard.press('Control+ArrowUp');
    await expectEnd(prompt, 1, 'Ctrl+Up at the key prompt, without JSPI');
    await prompt.close();
    // Without the newer ways to decode and compile the module: the same page, the same end.
    const older = await openPage(browser, url, { date: '2009-09-22', jspi: false, older: true });
    await expectShot(older, expected, false, 'an older browser');
    await older.keyboard.press('KeyQ');
    await expectEnd(older, 0, 'an older browser');
    await older.close();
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
