// The page in a browser as a user meets it, zant beside its floor: the same page as a
// static PNG <img> (docs/page.png, written by the program itself), scaled the same way.
// Both pages are served by one local HTTP server and opened in Chromium, taking turns,
// each in a fresh browser context (no cache):
//
//   1. from the navigation's start to the page drawn: zant's first putImageData of the
//      page (after compiling and instantiating the module and running the program up
//      to its key wait), the floor's image decoded;
//   2. the page's weight: the bytes of every file it loads, as sent and gzipped (as a
//      web server compressing them would send them); zant.html's too;
//   3. while zant waits for a key, over three seconds: the processor time of the page's
//      scripts (Chromium's ScriptDuration);
//   4. from a key's event to the page saying the run ended, with JSPI and without it
//      (the run replayed), taking turns.
//
// Prints medians and the ratios to the floor.
//
// Usage: node bench/web_page_bench.mjs [build/web/page [runs]]
// Needs: the web build, node 20, npm ci in tests/web (playwright-core), chromium.
import { readFileSync, writeFileSync, mkdtempSync, copyFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { launchBrowser, servePage } from '../tests/web/support.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const pageDir = resolve(process.argv[2] || join(root, 'build/web/page'));
const runs = Number(process.argv[3] || 21);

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

const dir = mkdtempSync(join(tmpdir(), 'zant-web-bench-'));
for (const name of ['index.html', 'zant.js', 'zant.wasm', 'zant.html']) {
  copyFileSync(join(pageDir, name), join(dir, name));
}
copyFileSync(join(root, 'docs/page.png'), join(dir, 'page.png'));
writeFileSync(join(dir, 'floor.html'), floorHtml);

const browser = await launchBrowser();
const server = await servePage(dir);

async function firstPage(path) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 960 } });
  const page = await context.newPage();
  const loaded = new Set();
  page.on('response', (response) => loaded.add(new URL(response.url()).pathname.slice(1)));
  await page.goto(server.url + path);
  await page.waitForFunction(() => performance.getEntriesByName('zant-first-page').length > 0);
  const ms = await page.evaluate(() => performance.getEntriesByName('zant-first-page')[0].startTime);
  const bytes = [...loaded].reduce((sum, name) => sum + statSync(join(dir, name)).size, 0);
  return { ms, bytes, files: [...loaded].sort().join(' '), context, page };
}

const times = { zant: [], floor: [] };
const weights = {};
for (let run = 0; run < runs; ++run) {
  for (const [name, path] of [['zant', 'index.html'], ['floor', 'floor.html']]) {
    const { ms, bytes, files, context } = await firstPage(path);
    times[name].push(ms);
    weights[name] = { bytes, files };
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

// From the key to the end, with and without JSPI.
async function keyToEnd(jspi) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 960 } });
  const page = await context.newPage();
  if (!jspi) {
    await page.addInitScript(() => {
      delete WebAssembly.Suspending;
      delete WebAssembly.promising;
    });
  }
  await page.goto(server.url + 'index.html');
  await page.waitForFunction(() => document.body.dataset.state === 'waiting');
  // The watch is set before the key is sent, so that an end within the key's own event
  // is seen too.
  await page.evaluate(() => {
    window.zantEnded = new Promise((resolve) => {
      let pressed = 0;
      window.addEventListener('keydown', (event) => { pressed = event.timeStamp; }, true);
      new MutationObserver(() => {
        if (document.body.dataset.state === 'ended') resolve(performance.now() - pressed);
      }).observe(document.body, { attributes: true });
    });
  });
  await page.keyboard.press('KeyQ');
  const ms = await page.evaluate(() => window.zantEnded);
  await context.close();
  return ms;
}
const endTimes = { jspi: [], replayed: [] };
for (let run = 0; run < runs; ++run) {
  endTimes.jspi.push(await keyToEnd(true));
  endTimes.replayed.push(await keyToEnd(false));
}

await browser.close();
server.close();

const gzipped = (names) => names.reduce((sum, name) => sum + gzipSync(readFileSync(join(dir, name)), { level: 9 }).length, 0);
const zantGz = gzipped(['index.html', 'zant.js', 'zant.wasm']);
const floorGz = gzipped(['floor.html', 'page.png']);
const single = statSync(join(dir, 'zant.html')).size;
const singleGz = gzipped(['zant.html']);
rmSync(dir, { recursive: true, force: true });

const [zantMs, floorMs] = [median(times.zant), median(times.floor)];
console.log(`navigation to the page drawn, median of ${runs} (1280 x 960):`);
console.log(`  zant ${zantMs.toFixed(1)} ms, the PNG floor ${floorMs.toFixed(1)} ms: ${(zantMs / floorMs).toFixed(2)} x`);
console.log(`page weight (${weights.zant.files} against ${weights.floor.files}):`);
console.log(`  as sent ${weights.zant.bytes} bytes against ${weights.floor.bytes}: ` +
            `${(weights.zant.bytes / weights.floor.bytes).toFixed(1)} x`);
console.log(`  gzipped ${zantGz} bytes against ${floorGz}: ${(zantGz / floorGz).toFixed(1)} x`);
console.log(`  zant.html alone: ${single} bytes, ${singleGz} gzipped`);
console.log(`script time while waiting for a key: ${scriptMsPerSecond.toFixed(2)} ms a second`);
const [jspiMs, replayedMs] = [median(endTimes.jspi), median(endTimes.replayed)];
console.log(`from a key to the end, median of ${runs}: with JSPI ${jspiMs.toFixed(2)} ms, ` +
            `replayed ${replayedMs.toFixed(2)} ms: ${(replayedMs / jspiMs).toFixed(2)} x`);
