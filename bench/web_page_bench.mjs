// The page in a browser as a user meets it, zant beside its peers: the floor, the same
// page as a static PNG <img> (docs/page.png, written by the program itself) scaled the
// same way, and, for the key, a page whose keydown listener says it ended. All pages are
// served by one local HTTP server and opened in Chromium, taking turns, each in a fresh
// browser context (no cache):
//
//   1. from the navigation's start to the first contentful paint (Chromium's own paint
//      timing), and to the page drawn: zant's first putImageData of the page (after
//      compiling and instantiating the module and running the program up to its key
//      wait), the floor's image decoded;
//   2. the page's weight: the bytes of every file it loads, as sent and gzipped (as a
//      web server compressing them would send them), and its number of requests (a
//      file asked for twice counts twice); zant.html's too;
//   3. while zant waits for a key, over three seconds: the processor time of the page's
//      scripts (Chromium's ScriptDuration);
//   4. from a key's event to the page saying the run ended, with JSPI, without it (the
//      run replayed) and the bare listener, taking turns;
//   5. dropped keys (Ctrl+Up, which the PC does not report), each sent when the last
//      was handled: the time a key takes over the first hundred and over the hundred
//      after DROPPED (10 000) of them, with JSPI and without it.
//
// Prints medians and the ratios to the peers.
//
// Usage: node bench/web_page_bench.mjs [build/web/page [runs [dropped]]]
// Needs: the web build, node 20, npm ci in tests/web (playwright-core), chromium.
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launchBrowser, servePage } from '../tests/web/support.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const pageDir = resolve(process.argv[2] || join(root, 'build/web/page'));
const runs = Number(process.argv[3] || 21);
const dropped = Number(process.argv[4] || 10000);

// The floor: one image, letterboxed at 4:3, nearest neighbour, black bars.
const floorHtml = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>zant</title>
<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
img { position: fixed; inset: 0; width: 100vw; height: 100vh; object-fit: contain;
      image-rendering: pixelated; }</style></head>
<body><img id="page" src="page.png" alt="September 2009">
<script>document.getElementById('page').decode().then(() => performance.mark('zant-first-page'));</script>
</body></html>
`;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// The key's peer: a page that ends at the first keydown.
const listenerHtml = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>zant</title></head>
<body data-state="waiting">
<script>addEventListener('keydown', () => { document.body.dataset.state = 'ended'; });</script>
</body></html>
`;

const dir = mkdtempSync(join(tmpdir(), 'zant-web-bench-'));
// The page's files: index.html and zant.html, the module inside each.
for (const name of ['index.html', 'zant.html']) copyFileSync(join(pageDir, name), join(dir, name));
copyFileSync(join(root, 'docs/page.png'), join(dir, 'page.png'));
writeFileSync(join(dir, 'floor.html'), floorHtml);
writeFileSync(join(dir, 'listener.html'), listenerHtml);

const browser = await launchBrowser();
const server = await servePage(dir);

async function firstPage(path) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 960 } });
  const page = await context.newPage();
  const loaded = new Set();
  let requests = 0;
  page.on('request', (request) => {
    if (!request.url().endsWith('favicon.ico')) ++requests;
  });
  page.on('response', (response) => loaded.add(new URL(response.url()).pathname.slice(1)));
  await page.goto(server.url + path);
  await page.waitForFunction(() => performance.getEntriesByName('zant-first-page').length > 0 &&
                                   performance.getEntriesByName('first-contentful-paint').length > 0);
  const [ms, paintMs] = await page.evaluate(() => [
    performance.getEntriesByName('zant-first-page')[0].startTime,
    performance.getEntriesByName('first-contentful-paint')[0].startTime]);
  const names = [...loaded].filter((name) => existsSync(join(dir, name))).sort();
  const bytes = names.reduce((sum, name) => sum + statSync(join(dir, name)).size, 0);
  return { ms, paintMs, bytes, requests, names, context, page };
}

const times = { zant: [], floor: [] };
const paints = { zant: [], floor: [] };
const weights = {};
for (let run = 0; run < runs; ++run) {
  for (const [name, path] of [['zant', 'index.html'], ['floor', 'floor.html']]) {
    const { ms, paintMs, bytes, requests, names, context } = await firstPage(path);
    times[name].push(ms);
    paints[name].push(paintMs);
    weights[name] = { bytes, requests, names };
    await context.close();
  }
}

// Script time while waiting for a key.
const waiting = await firstPage('index.html');
await waiting.page.waitForFunction(() => document.body.dataset.state === 'waiting');
const session = await waiting.context.newCDPSession(waiting.page);
await session.send('Performance.enable');
const scriptSeconds = async () => (await session.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'ScriptDuration').value;
const before = await scriptSeconds();
const waitStart = Date.now();
await new Promise((done) => setTimeout(done, 3000));
const scriptMsPerSecond = ((await scriptSeconds()) - before) * 1000 / ((Date.now() - waitStart) / 1000);
await waiting.context.close();

async function openWaiting(path, jspi) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 960 } });
  const page = await context.newPage();
  if (!jspi) {
    await page.addInitScript(() => {
      delete WebAssembly.Suspending;
      delete WebAssembly.promising;
    });
  }
  await page.goto(server.url + path);
  await page.waitForFunction(() => document.body.dataset.state === 'waiting');
  return { context, page };
}

// From the key to the end: zant with and without JSPI, and the bare listener.
async function keyToEnd(path, jspi) {
  const { context, page } = await openWaiting(path, jspi);
  // The watch is set before the key is sent, so that an end within the key's own event
  // is seen too.
  // The time from the event is the browser's delivery of it and the page's work; the
  // time from the first listener, the page's alone.
  await page.evaluate(() => {
    window.zantEnded = new Promise((resolve) => {
      let pressed = 0;
      let heard = 0;
      window.addEventListener('keydown', (event) => {
        pressed = event.timeStamp;
        heard = performance.now();
      }, true);
      new MutationObserver(() => {
        const now = performance.now();
        if (document.body.dataset.state === 'ended') resolve([now - pressed, now - heard]);
      }).observe(document.body, { attributes: true });
    });
  });
  await page.keyboard.press('KeyQ');
  const ms = await page.evaluate(() => window.zantEnded);
  await context.close();
  return ms;
}
const endTimes = { jspi: [], replayed: [], listener: [] };
const ownTimes = { jspi: [], replayed: [], listener: [] };
for (let run = 0; run < runs; ++run) {
  for (const [name, path, jspi] of [['jspi', 'index.html', true], ['replayed', 'index.html', false],
                                    ['listener', 'listener.html', true]]) {
    const [fromEvent, fromListener] = await keyToEnd(path, jspi);
    endTimes[name].push(fromEvent);
    ownTimes[name].push(fromListener);
  }
}

// Dropped keys, one after the other: the milliseconds of each, from its event to the
// page waiting again.
async function droppedKeys(jspi) {
  const { context, page } = await openWaiting('index.html', jspi);
  const perKey = await page.evaluate(async (count) => {
    const waits = () => Number(document.body.dataset.waits);
    const handled = (before) => new Promise((resolve) => {
      if (waits() > before) return resolve();
      const observer = new MutationObserver(() => {
        if (waits() > before) {
          observer.disconnect();
          resolve();
        }
      });
      observer.observe(document.body, { attributes: true, attributeFilter: ['data-waits'] });
    });
    const ms = [];
    for (let i = 0; i < count; ++i) {
      const before = waits();
      const start = performance.now();
      window.dispatchEvent(new KeyboardEvent('keydown', { code: 'ArrowUp', key: 'ArrowUp',
                                                          ctrlKey: true }));
      await handled(before);
      ms.push(performance.now() - start);
    }
    return ms;
  }, dropped + 100);
  const state = await page.evaluate(() => document.body.dataset.state);
  await context.close();
  if (state !== 'waiting') throw new Error(`the dropped keys ended the run (${state})`);
  const mean = (values) => values.reduce((a, b) => a + b, 0) / values.length;
  return { first: mean(perKey.slice(0, 100)), after: mean(perKey.slice(dropped)) };
}
const droppedJspi = await droppedKeys(true);
const droppedReplayed = await droppedKeys(false);

await browser.close();
server.close();

const gzipped = (names) => names.reduce((sum, name) => sum + gzipSync(readFileSync(join(dir, name)), { level: 9 }).length, 0);
const zantGz = gzipped(weights.zant.names);
const floorGz = gzipped(weights.floor.names);
const single = statSync(join(dir, 'zant.html')).size;
const singleGz = gzipped(['zant.html']);
rmSync(dir, { recursive: true, force: true });

const [zantPaintMs, floorPaintMs] = [median(paints.zant), median(paints.floor)];
console.log(`first contentful paint, median of ${runs} (1280 x 960):`);
console.log(`  zant ${zantPaintMs.toFixed(1)} ms, the PNG floor ${floorPaintMs.toFixed(1)} ms: ` +
            `${(zantPaintMs / floorPaintMs).toFixed(2)} x (target 1.3 x)`);
const [zantMs, floorMs] = [median(times.zant), median(times.floor)];
console.log(`navigation to the page drawn, median of ${runs} (1280 x 960):`);
console.log(`  zant ${zantMs.toFixed(1)} ms, the PNG floor ${floorMs.toFixed(1)} ms: ` +
            `${(zantMs / floorMs).toFixed(2)} x (target 1.5 x)`);
console.log(`page weight (${weights.zant.names.join(' ')} in ${weights.zant.requests} requests ` +
            `against ${weights.floor.names.join(' ')} in ${weights.floor.requests}):`);
console.log(`  as sent ${weights.zant.bytes} bytes against ${weights.floor.bytes}: ` +
            `${(weights.zant.bytes / weights.floor.bytes).toFixed(1)} x`);
console.log(`  gzipped ${zantGz} bytes against ${floorGz}: ${(zantGz / floorGz).toFixed(1)} x`);
console.log(`  zant.html alone: ${single} bytes, ${singleGz} gzipped`);
console.log(`script time while waiting for a key: ${scriptMsPerSecond.toFixed(2)} ms a second`);
const [jspiMs, replayedMs, listenerMs] =
    [median(endTimes.jspi), median(endTimes.replayed), median(endTimes.listener)];
console.log(`from a key's event to the end, median of ${runs} (target 2 ms):`);
console.log(`  with JSPI ${jspiMs.toFixed(2)} ms, replayed ${replayedMs.toFixed(2)} ms, ` +
            `a bare keydown listener ${listenerMs.toFixed(2)} ms: ${(jspiMs / listenerMs).toFixed(2)} x ` +
            `and ${(replayedMs / listenerMs).toFixed(2)} x the listener`);
console.log(`  of which the page's own part, from its first listener: with JSPI ` +
            `${median(ownTimes.jspi).toFixed(2)} ms, replayed ${median(ownTimes.replayed).toFixed(2)} ms, ` +
            `the listener ${median(ownTimes.listener).toFixed(2)} ms`);
console.log(`a dropped key, each sent when the last was handled (target 2 ms after ${dropped}):`);
console.log(`  with JSPI ${droppedJspi.first.toFixed(3)} ms over the first 100, ` +
            `${droppedJspi.after.toFixed(3)} ms after ${dropped}`);
console.log(`  replayed ${droppedReplayed.first.toFixed(3)} ms over the first 100, ` +
            `${droppedReplayed.after.toFixed(3)} ms after ${dropped}: ` +
            `${(droppedReplayed.after / droppedJspi.after).toFixed(2)} x JSPI`);
