// What the browser tests share: the page served with the isolation headers, Debian's
// chromium drawing WebGL2 on its software rasteriser, and the game's own state and
// controls read through the page.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const readline = require('node:readline');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const buildDir = process.env.DP_WEB_BUILD || path.join(root, 'build', 'web', 'src', 'app', 'web');
const chromium = process.env.DP_CHROMIUM || '/usr/bin/chromium';

// The server prints its address on its first line.
async function startServer() {
  if (!fs.existsSync(path.join(buildDir, 'dolphin-park.html'))) throw new Error(`no browser build in ${buildDir}`);
  const child = spawn('python3', [path.join(root, 'web', 'serve.py'), buildDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: child.stdout });
  const url = await new Promise((resolve, reject) => {
    lines.once('line', resolve);
    child.once('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
  return { url, stop: () => child.kill() };
}

function tempProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'dp-profile-'));
}

async function launch(profile, { width = 1280, height = 720 } = {}) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    defaultViewport: null,
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--no-sandbox', '--no-first-run', '--no-default-browser-check', '--disable-extensions',
      '--autoplay-policy=no-user-gesture-required', `--window-size=${width},${height}`,
    ],
  });
}

// Opens the game with these flags and waits for its first frame. Console lines are kept.
async function openGame(browser, url, args = [], { timeoutMs = 60000 } = {}) {
  const page = (await browser.pages())[0] || (await browser.newPage());
  const log = { console: [], errors: [] };
  page.on('console', (m) => log.console.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.errors.push(String(e)));
  const query = args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
  await page.goto(query ? `${url}?${query}` : url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.dolphinPark && (window.dolphinPark.frames > 0 || window.dolphinPark.errors.length > 0),
    { timeout: timeoutMs, polling: 100 });
  const errors = await page.evaluate(() => window.dolphinPark.errors);
  if (errors.length) throw new Error('the game did not start: ' + errors.join('; '));
  page.gameLog = log;
  return page;
}

async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('dp_state', 'string', [], [])));
}

// A control's rectangle in CSS pixels, or null when it is not shown.
async function controlRect(page, name) {
  const text = await page.evaluate((n) => Module.ccall('dp_control_rect', 'string', ['string'], [n]), name);
  if (!text) return null;
  // The game lays out from the canvas's bottom-left corner; the page counts from the top.
  const [ratio, canvasHeight] = await page.evaluate(() => [window.devicePixelRatio || 1, Module.canvas.height]);
  const [x, y, w, h] = text.split(' ').map(Number);
  return { x: x / ratio, y: (canvasHeight - y - h) / ratio, w: w / ratio, h: h / ratio };
}

async function waitFor(page, what, test, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await state(page);
    if (test(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}; scene ${last && last.scene}`);
}

function shown(s, pathEnd) {
  return s.objects.some((o) => o === pathEnd || o.endsWith('/' + pathEnd));
}

// Touches through the browser's own input pipeline, as a phone's would arrive.
async function touch(page, type, points) {
  const session = page.__cdp || (page.__cdp = await page.createCDPSession());
  await session.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

async function tap(page, x, y) {
  await touch(page, 'touchStart', [{ x, y }]);
  await new Promise((r) => setTimeout(r, 60));
  await touch(page, 'touchEnd', []);
}

// Taps the middle of a control once it is shown; fails when it never is.
async function tapControl(page, name, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let rect = null;
  while (Date.now() < end && !(rect = await controlRect(page, name))) await new Promise((r) => setTimeout(r, 100));
  if (!rect) throw new Error(`${name} was never shown`);
  await tap(page, rect.x + rect.w / 2, rect.y + rect.h / 2);
  return rect;
}

// Minimising the window hides the page (document.visibilityState), as a phone's home button.
async function setHidden(page, hidden) {
  const session = page.__cdp || (page.__cdp = await page.createCDPSession());
  const { windowId } = await session.send('Browser.getWindowForTarget');
  await session.send('Browser.setWindowBounds', { windowId, bounds: { windowState: hidden ? 'minimized' : 'normal' } });
  await page.waitForFunction((h) => document.visibilityState === (h ? 'hidden' : 'visible'), { timeout: 10000 }, hidden);
}

module.exports = { root, buildDir, startServer, tempProfile, launch, openGame, state, controlRect, waitFor, shown, touch, tap, tapControl, setHidden };

// The page as the player sees it: a screenshot decoded to RGBA (8-bit PNG, as chromium writes).
async function picture(page) {
  const zlib = require('node:zlib');
  const png = Buffer.from(await page.screenshot({ type: 'png' }));
  let offset = 8;
  let width = 0, height = 0, colourType = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('ascii', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); colourType = body[9]; }
    if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const channels = colourType === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride);
  const line = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? line[x - channels] : 0;
      const b = prev[x];
      const c = x >= channels ? prev[x - channels] : 0;
      let p;
      switch (filter) {
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) >> 1; break;
        case 4: { const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
                  p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; break; }
        default: p = 0;
      }
      line[x] = (v + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    line.copy(prev);
  }
  const at = (x, y) => { const i = (Math.floor(y) * width + Math.floor(x)) * 4; return [out[i], out[i + 1], out[i + 2]]; };
  // Colours in 4-bit steps: how many a region holds says whether something was drawn there.
  const colours = (x0 = 0, y0 = 0, x1 = width, y1 = height) => {
    const seen = new Set();
    for (let y = Math.floor(y0); y < y1; y += 2) for (let x = Math.floor(x0); x < x1; x += 2) {
      const [r, g, b] = at(x, y); seen.add((r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    }
    return seen.size;
  };
  const mean = (x0, y0, x1, y1) => {
    const sum = [0, 0, 0]; let n = 0;
    for (let y = Math.floor(y0); y < y1; y++) for (let x = Math.floor(x0); x < x1; x++) { const p = at(x, y); sum[0] += p[0]; sum[1] += p[1]; sum[2] += p[2]; n++; }
    return sum.map((v) => v / Math.max(n, 1));
  };
  return { width, height, at, colours, mean, png };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function text(page, name) {
  return page.evaluate((n) => Module.ccall('dp_control_text', 'string', ['string'], [n]), name);
}

module.exports.picture = picture;
module.exports.sleep = sleep;
module.exports.text = text;
