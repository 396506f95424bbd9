// The network of the browser build is the page's own fetch: the remote configuration is
// fetched from its address and the analytics events are posted to the collector, both
// across origins as a portal's page would reach a studio's servers.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const s = require('./support.js');

// A studio server of its own origin: the record at /remote.json, the collector at /collect.
function studioServer() {
  const seen = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => {
      res.setHeader('Access-Control-Allow-Origin', '*');
      res.setHeader('Access-Control-Allow-Headers', '*');
      res.setHeader('Cross-Origin-Resource-Policy', 'cross-origin');
      if (req.method === 'OPTIONS') { res.writeHead(204); res.end(); return; }
      seen.push({ method: req.method, url: req.url, body });
      if (req.url.startsWith('/stall.json')) return;  // never answers
      if (req.url.startsWith('/huge.json')) {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end('{"AdsData": "' + 'x'.repeat(2 * 1024 * 1024) + '"}');
        return;
      }
      if (req.url.startsWith('/remote.json')) {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end(fs.readFileSync(path.join(s.root, 'data', 'remoteconfig', 'remote-config.json')));
      } else {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end('{}');
      }
    });
  });
  server.keepAliveTimeout = 1000;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, seen, port: server.address().port })));
}

test('the remote configuration and the analytics events go through the page\'s fetch', async (t) => {
  const game = await s.startServer();
  const studio = await studioServer();
  const browser = await s.launch(s.tempProfile(), { width: 800, height: 450 });
  t.after(async () => { await browser.close(); game.stop(); studio.server.closeAllConnections(); studio.server.close(); });

  const base = `http://127.0.0.1:${studio.port}`;
  const settings = `[services]\nremote_config = "${base}/remote.json"\nanalytics_collector = "${base}/collect"\n`;
  const page = (await browser.pages())[0];
  page.on('console', (m) => { if (process.env.DP_TEST_VERBOSE) console.log(m.text()); });
  await page.goto(`${game.url}?settings=${encodeURIComponent(settings)}`);
  await page.waitForFunction(() => window.dolphinPark && window.dolphinPark.frames > 0, { timeout: 60000 });
  await s.waitFor(page, 'the main menu', (st) => st.scene === 'MainMenu');
  const end = Date.now() + 40000;
  while (Date.now() < end && !(studio.seen.some((r) => r.url.startsWith('/remote.json')) && studio.seen.some((r) => r.method === 'POST'))) {
    await s.sleep(250);
  }
  assert.ok(studio.seen.some((r) => r.method === 'GET' && r.url.startsWith('/remote.json')), 'the record was fetched');
  const posts = studio.seen.filter((r) => r.method === 'POST');
  assert.ok(posts.length > 0, `events were posted (requests: ${studio.seen.map((r) => r.method + ' ' + r.url).join(', ')})`);
  assert.ok(posts.some((p) => p.body.length > 0), 'with the events in their body');
});

// The desktop client's limits hold in the page: a record over its 1 MB cap is refused, and a
// server that never answers is given up at the request's deadline; the game plays on.
for (const [route, says] of [['/huge.json', /larger than 1048576 bytes/], ['/stall.json', /timed out/]]) {
  test(`a remote record from ${route} is refused (${says.source}) and the game plays on`, async (t) => {
    const game = await s.startServer();
    const studio = await studioServer();
    const browser = await s.launch(s.tempProfile(), { width: 800, height: 450 });
    t.after(async () => { await browser.close(); game.stop(); studio.server.closeAllConnections(); studio.server.close(); });
    const settings = `[services]\nremote_config = "http://127.0.0.1:${studio.port}${route}"\n`;
    const page = (await browser.pages())[0];
    const lines = [];
    page.on('console', (m) => { lines.push(m.text()); if (process.env.DP_TEST_VERBOSE) console.log(m.text()); });
    await page.goto(`${game.url}?settings=${encodeURIComponent(settings)}`);
    await page.waitForFunction(() => window.dolphinPark && window.dolphinPark.frames > 0, { timeout: 60000 });
    const end = Date.now() + 25000;
    while (Date.now() < end && !lines.some((l) => says.test(l))) await s.sleep(250);
    assert.ok(lines.some((l) => says.test(l)), `the log says why: ${lines.filter((l) => /remote/i.test(l)).join(' / ')}`);
    const before = await page.evaluate(() => window.dolphinPark.frames);
    await s.sleep(1000);
    assert.ok((await page.evaluate(() => window.dolphinPark.frames)) > before, 'the game kept drawing frames');
  });
}
