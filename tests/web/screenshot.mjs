// Writes the README's picture of the page in a browser: zant.html in Chromium, 800 x 600,
// on 22 September 2009.
// Usage: node tests/web/screenshot.mjs build/web/page/zant.html docs/browser.png
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchBrowser } from './support.mjs';

const [pagePath, output] = process.argv.slice(2);
const browser = await launchBrowser();
const page = await browser.newPage({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 });
await page.clock.setFixedTime(new Date('2009-09-22T12:00:00'));
await page.goto(pathToFileURL(resolve(pagePath)).href);
await page.waitForFunction(() => document.body.dataset.state === 'waiting');
await page.screenshot({ path: output });
await browser.close();
