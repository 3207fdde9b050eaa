// What the browser tests and the benchmark share: the tools (playwright-core, Chromium,
// the native program, faketime), a static server for the page, Chromium itself, PNG
// decoding, the pages they expect and the sampling of a screenshot.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, extname, join } from 'node:path';
import { inflateSync } from 'node:zlib';

export const kPageWidth = 640;
export const kPageHeight = 200;

export function skip(reason) {
  console.log(`skipped: ${reason}`);
  process.exit(77);
}

export function fail(message) {
  console.error(`FAILED: ${message}`);
  process.exitCode = 1;
}

function onPath(name) {
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(folder, name);
    if (folder && existsSync(candidate)) return candidate;
  }
  return null;
}

// The page's folder (index.html, zant.html), from ZANT_WEB_PAGE_DIR.
export function pageDir() {
  const dir = process.env.ZANT_WEB_PAGE_DIR;
  if (!dir || !existsSync(join(dir, 'zant.html'))) skip(`no built page in ${dir}`);
  return dir;
}

// playwright-core: from ZANT_WEB_NODE_MODULES, the node modules the web build installed
// from the lock file (tests/web/CMakeLists.txt), where set; else as node finds it (npm
// ci in tests/web).
async function importPlaywright() {
  const modules = process.env.ZANT_WEB_NODE_MODULES;
  if (!modules) return import('playwright-core');
  const reason = join(modules, 'not-installed.txt');
  if (existsSync(reason)) skip(readFileSync(reason, 'utf8').trim());
  return createRequire(join(modules, 'package.json'))('playwright-core');
}

// Chromium through playwright-core: ZANT_CHROMIUM, or chromium on the PATH. The
// sandbox needs an unprivileged user, so it is turned off only when running as root.
export async function launchBrowser() {
  let playwright;
  try {
    playwright = await importPlaywright();
  } catch {
    skip('playwright-core is not installed (run npm ci in tests/web)');
  }
  const executablePath = process.env.ZANT_CHROMIUM || onPath('chromium') ||
                         onPath('chromium-browser');
  if (!executablePath || !existsSync(executablePath)) skip('chromium not found');
  const args = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];
  return playwright.chromium.launch({ executablePath, args });
}

// A static server of the page's folder on a free local port; `close()` stops it.
export async function servePage(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://localhost').pathname.replace(/^\/+/, '') ||
                 'index.html';
    const file = join(dir, name);
    if (name.includes('..') || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'text/plain' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// --- PNG: the native snapshot (1-bit grey) and screenshots (8-bit RGB or RGBA) ---

function unfilter(data, width, height, bytesPerPixel, stride) {
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const type = data[y * (stride + 1)];
    const line = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= bytesPerPixel ? out[y * stride + x - bytesPerPixel] : 0;
      const up = y > 0 ? out[(y - 1) * stride + x] : 0;
      const corner = y > 0 && x >= bytesPerPixel ? out[(y - 1) * stride + x - bytesPerPixel] : 0;
      let predicted = 0;
      if (type === 1) predicted = left;
      else if (type === 2) predicted = up;
      else if (type === 3) predicted = (left + up) >> 1;
      else if (type === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      out[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  return out;
}

// A PNG as { width, height, grey(x, y) }, grey 0 to 255; non-interlaced grey (1 or 8
// bits) and 8-bit RGB(A) only.
export function decodePng(bytes) {
  let at = 8;
  let header = null;
  const chunks = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = body;
    if (type === 'IDAT') chunks.push(body);
    at += 12 + length;
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const [depth, colour, interlace] = [header[8], header[9], header[12]];
  const channels = { 0: 1, 2: 3, 6: 4 }[colour];
  if (!channels || interlace !== 0 || (depth !== 8 && !(depth === 1 && colour === 0))) {
    throw new Error(`PNG of depth ${depth}, colour type ${colour} not read here`);
  }
  const stride = Math.ceil((width * channels * depth) / 8);
  const pixels = unfilter(inflateSync(Buffer.concat(chunks)), width, height,
                          Math.max(1, (channels * depth) >> 3), stride);
  const grey = depth === 1 ?
      (x, y) => ((pixels[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1) * 255 :
      (x, y) => {
        const base = y * stride + x * channels;
        return channels === 1 ? pixels[base] :
                                Math.round((pixels[base] + pixels[base + 1] + pixels[base + 2]) / 3);
      };
  return { width, height, grey };
}

// A page as 640 x 200 bits, [y][x], 1 for white.
export function pageOf(image) {
  return Array.from({ length: kPageHeight },
                    (_, y) => Array.from({ length: kPageWidth }, (_, x) => (image.grey(x, y) > 127 ? 1 : 0)));
}

// libfaketime itself: preloaded rather than run through the faketime wrapper, whose
// named semaphore per process id, left behind by a killed run, makes a later wrapper
// with the same id refuse to start.
function faketimeLibrary() {
  for (const dir of ['/usr/lib/x86_64-linux-gnu/faketime', '/usr/lib/aarch64-linux-gnu/faketime',
                     '/usr/lib/faketime', '/usr/local/lib/faketime']) {
    const library = join(dir, 'libfaketime.so.1');
    if (existsSync(library)) return library;
  }
  return null;
}

// The newest modification time of the files under a folder.
function newestUnder(dir) {
  let newest = 0;
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    newest = Math.max(newest, entry.isDirectory() ? newestUnder(path) : statSync(path).mtimeMs);
  }
  return newest;
}

// The native program that gives the expected pages and reports: ZANT_NATIVE_PROGRAM,
// which the web build builds from the same sources (tests/web/CMakeLists.txt). A
// program older than any source file (ZANT_SOURCE_DIR's src) is refused: its pages
// are not those of these sources.
export function nativeProgram() {
  const program = process.env.ZANT_NATIVE_PROGRAM;
  const reason = `${program}.not-built.txt`;
  if (program && existsSync(reason)) skip(readFileSync(reason, 'utf8').trim());
  if (!program || !existsSync(program)) {
    skip(`no native zant at ${program} to draw the expected page`);
  }
  const sources = join(process.env.ZANT_SOURCE_DIR || '', 'src');
  if (process.env.ZANT_SOURCE_DIR && statSync(program).mtimeMs < newestUnder(sources)) {
    fail(`the native zant at ${program} is older than the sources in ${sources}: ` +
         'its pages are not theirs (build the web preset again)');
    process.exit(1);
  }
  return program;
}

// The page the native program draws on a date: its PNG snapshot, written with its
// output a terminal (script), the clock set by libfaketime.
export function nativePage(date) {
  const program = nativeProgram();
  if (!onPath('script')) skip('script not found');
  const library = faketimeLibrary();
  if (!library) skip('libfaketime is not installed');
  const dir = mkdtempSync(join(tmpdir(), 'zant-web-'));
  try {
    const snapshot = join(dir, 'page.png');
    const command = `LD_PRELOAD='${library}' FAKETIME='@${date} 12:00:00' ` +
                    `FAKETIME_DONT_FAKE_MONOTONIC=1 ZANT_DISPLAY=offscreen ` +
                    `ZANT_SNAPSHOT='${snapshot}' '${program}' </dev/null`;
    execFileSync('script', ['-qc', command, '/dev/null'], { stdio: 'ignore', timeout: 30000 });
    return pageOf(decodePng(readFileSync(snapshot)));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The text screen for lines of text, drawn with the PC's 8 x 8 font (ZANT_FONT, the
// tests' copy of the reference character set): what a report looks like on the PC.
function fontGlyphs() {
  const glyphs = new Map();
  for (const line of readFileSync(process.env.ZANT_FONT, 'latin1').split('\n')) {
    if (!line.trim() || line.startsWith('#')) continue;
    const [code, ...rows] = line.trim().split(/\s+/).map((field) => parseInt(field, 16));
    glyphs.set(code, rows);
  }
  return glyphs;
}

export function textPage(lines) {
  const glyphs = fontGlyphs();
  const page = Array.from({ length: kPageHeight }, () => new Array(kPageWidth).fill(0));
  lines.forEach((text, row) => {
    [...text].forEach((character, column) => {
      const glyph = glyphs.get(character.charCodeAt(0));
      for (let y = 0; y < 8; ++y) {
        for (let x = 0; x < 8; ++x) page[row * 8 + y][column * 8 + x] = (glyph[y] >> (7 - x)) & 1;
      }
    });
  });
  return page;
}

// The largest rectangle of the page's shape (4:3, or 16:5 for square pixels) in a
// viewport, centred; with `whole`, the largest whole multiple of 640 x 480 (or 640 x
// 200) that fits, where one does.
export function pageRect(width, height, square, whole = false) {
  const [aw, ah] = square ? [16, 5] : [4, 3];
  const multiple = Math.min(Math.floor(width / 640), Math.floor(height / (square ? 200 : 480)));
  if (whole && multiple >= 1) {
    const [w, h] = [640 * multiple, (square ? 200 : 480) * multiple];
    return { x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), w, h };
  }
  let [w, h] = [width, height];
  if (width * ah <= height * aw) h = Math.round((width * ah) / aw);
  else w = Math.round((height * aw) / ah);
  return { x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), w, h };
}

// The page pixel that pixel `index` of a side `count` pixels long shows, where the page's
// side is `units` long: the one under its centre, the one rule of the window.
const underCentre = (index, count, units) => Math.floor(((2 * index + 1) * units) / (2 * count));

// Compares every pixel of a screenshot with the page scaled by the one rule: inside the
// page's rectangle the page pixel under the pixel's centre, black around it. A browser
// that scaled the page itself (a small canvas enlarged by CSS) breaks ties between two
// page rows or columns its own way, and fails this where a row or a column of the
// viewport's pixels has its centre on the edge between two page pixels.
export function compareEveryPixel(shotPng, expected, square, whole = false) {
  const shot = decodePng(shotPng);
  const rect = pageRect(shot.width, shot.height, square, whole);
  for (let sy = 0; sy < shot.height; ++sy) {
    const inY = sy >= rect.y && sy < rect.y + rect.h;
    const y = inY ? underCentre(sy - rect.y, rect.h, kPageHeight) : -1;
    for (let sx = 0; sx < shot.width; ++sx) {
      const inside = inY && sx >= rect.x && sx < rect.x + rect.w;
      const x = inside ? underCentre(sx - rect.x, rect.w, kPageWidth) : -1;
      const wanted = inside ? expected[y][x] * 255 : 0;
      const seen = shot.grey(sx, sy);
      if (seen !== wanted) {
        return `the ${shot.width} x ${shot.height} shot's pixel (${sx}, ${sy}) is ${seen}, ` +
               `expected ${wanted}` + (inside ? ` (page pixel (${x}, ${y}))` : ' (a bar)');
      }
    }
  }
  return null;
}

// The page a screenshot shows, 640 x 200 bits: each page pixel sampled at the centre of
// its rectangle.
export function shotPage(shotPng, square, whole = false) {
  const shot = decodePng(shotPng);
  const rect = pageRect(shot.width, shot.height, square, whole);
  return Array.from({ length: kPageHeight }, (_, y) => Array.from({ length: kPageWidth }, (_, x) => {
    const sy = rect.y + Math.floor(((y + 0.5) * rect.h) / kPageHeight);
    const sx = rect.x + Math.floor(((x + 0.5) * rect.w) / kPageWidth);
    return shot.grey(sx, sy) > 127 ? 1 : 0;
  }));
}

// Where a text stands on a page: the first text cell (row and column from 0) at which
// its glyphs in the PC's font (ZANT_FONT) are drawn, or null.
export function findText(page, text) {
  const glyphs = fontGlyphs();
  const cellMatches = (row, column, code) => glyphs.get(code).every((bits, y) => {
    for (let x = 0; x < 8; ++x) {
      if (page[row * 8 + y][column * 8 + x] !== ((bits >> (7 - x)) & 1)) return false;
    }
    return true;
  });
  for (let row = 0; row < kPageHeight / 8; ++row) {
    for (let column = 0; column + text.length <= kPageWidth / 8; ++column) {
      if ([...text].every((c, i) => cellMatches(row, column + i, c.charCodeAt(0)))) {
        return { row, column };
      }
    }
  }
  return null;
}

// Compares a screenshot with a page: every page pixel sampled at the centre of its
// rectangle, and the bars around it black. Returns a one-line difference, or null.
export function compareShot(shotPng, expected, square, whole = false) {
  const shot = decodePng(shotPng);
  const rect = pageRect(shot.width, shot.height, square, whole);
  for (let y = 0; y < kPageHeight; ++y) {
    const sy = rect.y + Math.floor(((y + 0.5) * rect.h) / kPageHeight);
    for (let x = 0; x < kPageWidth; ++x) {
      const sx = rect.x + Math.floor(((x + 0.5) * rect.w) / kPageWidth);
      const seen = shot.grey(sx, sy);
      if ((seen > 127 ? 1 : 0) !== expected[y][x] || (seen !== 0 && seen !== 255)) {
        return `page pixel (${x}, ${y}) at (${sx}, ${sy}) of the ${shot.width} x ${shot.height} ` +
               `shot is ${seen}, expected ${expected[y][x] * 255}`;
      }
    }
  }
  for (let sy = 0; sy < shot.height; sy += 3) {
    for (let sx = 0; sx < shot.width; sx += 3) {
      const inside = sx >= rect.x && sx < rect.x + rect.w && sy >= rect.y && sy < rect.y + rect.h;
      if (!inside && shot.grey(sx, sy) !== 0) return `the bar at (${sx}, ${sy}) is not black`;
    }
  }
  return null;
}
