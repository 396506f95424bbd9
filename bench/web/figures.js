#!/usr/bin/env node
// The browser build's figures, in headless chromium on its software WebGL2 (run it under
// `taskset -c 0,1` for a two-core phone-like budget): the page's download, raw and gzipped;
// navigation to the game's first frame; frames per second and the 99th-percentile frame time
// in GamePlay at 1280x720 with the render scale the game settled on; WebAssembly memory and
// the page's JavaScript heap. Prints one JSON line. Usage: figures.js [seconds of play, 10]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const s = require('../../web/tests/support.js');

async function main() {
  const seconds = Number(process.argv[2] || 10);
  const files = fs.readdirSync(s.buildDir).filter((f) => f.startsWith('dolphin-park.'));
  const download = { raw: 0, gzip: 0, files: {} };
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(s.buildDir, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    download.files[f] = { raw: bytes.length, gzip: gz };
    download.raw += bytes.length;
    download.gzip += gz;
  }
  const server = await s.startServer();
  const browser = await s.launch(s.tempProfile(), { width: 1280, height: 720 });
  try {
    const page = (await browser.pages())[0];
    await page.setViewport({ width: 1280, height: 720 });
    const firstFrames = [];
    for (let i = 0; i < 3; i++) {
      await page.goto(server.url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.dolphinPark && window.dolphinPark.firstFrameMs !== null, { timeout: 60000 });
      firstFrames.push(await page.evaluate(() => window.dolphinPark.firstFrameMs));
    }
    await page.goto(server.url + '?arg=--scene&arg=GamePlay', { waitUntil: 'load' });
    await page.waitForFunction(() => window.dolphinPark && window.dolphinPark.frames > 0, { timeout: 60000 });
    await s.waitFor(page, 'the play panel', (st) => s.shown(st, 'Joystick'), 40000);
    await s.sleep(3000);  // the render scale settles
    const frames = await page.evaluate((ms) => new Promise((resolve) => {
      const gaps = [];
      let last = performance.now();
      const end = last + ms;
      function tick(now) {
        gaps.push(now - last);
        last = now;
        if (now < end) requestAnimationFrame(tick); else resolve(gaps);
      }
      requestAnimationFrame(tick);
    }), seconds * 1000);
    const steps = await page.evaluate((n) => window.dolphinPark.frameMs.slice(-n), frames.length);
    const sorted = [...frames].sort((a, b) => a - b);
    const p99 = sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * 0.99))];
    const total = frames.reduce((a, b) => a + b, 0);
    const memory = await page.evaluate(() => ({
      wasm_bytes: Module.HEAP8 ? Module.HEAP8.buffer.byteLength : null,
      js_heap_used_bytes: performance.memory ? performance.memory.usedJSHeapSize : null,
    }));
    const renderScale = await page.evaluate(() => Module.ccall('dp_render_scale', 'number', [], []));
    const stepSorted = [...steps].sort((a, b) => a - b);
    console.log(JSON.stringify({
      download,
      first_frame_ms: firstFrames.map((v) => Math.round(v)),
      gameplay_1280x720: {
        fps: +(frames.length / (total / 1000)).toFixed(1),
        frame_ms_p99: +p99.toFixed(1),
        step_ms_mean: +(steps.reduce((a, b) => a + b, 0) / Math.max(steps.length, 1)).toFixed(2),
        step_ms_p99: +(stepSorted[Math.floor(stepSorted.length * 0.99)] || 0).toFixed(2),
        render_scale: +renderScale.toFixed(2),
      },
      memory,
    }));
  } finally {
    await browser.close();
    server.stop();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
