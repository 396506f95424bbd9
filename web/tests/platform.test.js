// What a phone's browser may refuse the game: storage (some private modes give none, or fail
// to open it) and sound before the player's first touch. The game says so and plays on.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

let server;
test.before(async () => { server = await s.startServer(); });
test.after(() => server.stop());

const refusals = [
  ['the browser has no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); }],
  ['IndexedDB refuses to open', () => {
    const open = () => {
      const request = {};
      setTimeout(() => { request.error = new DOMException('refused', 'InvalidStateError'); if (request.onerror) request.onerror({ target: request, preventDefault() {} }); }, 0);
      return request;
    };
    Object.defineProperty(IDBFactory.prototype, 'open', { value: open, configurable: true });
  }],
];

for (const [name, refuse] of refusals) {
  test(`without storage (${name}) the page says so and the game plays without saving`, async (t) => {
    const browser = await s.launch(s.tempProfile(), { width: 800, height: 450 });
    t.after(() => browser.close());
    const page = (await browser.pages())[0];
    await page.evaluateOnNewDocument(refuse);
    await s.openGame(browser, server.url);
    await page.waitForFunction(() => window.dolphinPark.storageUnavailable !== undefined, { timeout: 15000 });
    const shown = await page.evaluate(() => ({ text: document.getElementById('notice').textContent, display: getComputedStyle(document.getElementById('notice')).display }));
    assert.equal(shown.display, 'block');
    assert.match(shown.text, /progress will not be kept/);
    // The game goes on: the main menu comes up and its presses work.
    await s.waitFor(page, 'the main menu', (st) => st.scene === 'MainMenu' && s.shown(st, 'StartGame'));
    await s.sleep(800);
    await s.tapControl(page, 'StartGame');
    await s.waitFor(page, 'level selection', (st) => st.scene === 'Level Selection');
    assert.deepEqual(page.gameLog.errors, [], 'no uncaught error in the page');
  });
}

test('before the first touch the page asks for one to start the sound, and the touch starts it', async (t) => {
  const browser = await s.launch(s.tempProfile(), { width: 800, height: 450 });
  t.after(() => browser.close());
  const page = await s.openGame(browser, server.url);
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext, { timeout: 15000 });
  // Headless chromium lets sound start anyway; a phone's browser keeps the context suspended
  // until a gesture, as this does.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('tap')).display === 'block', { timeout: 5000 });
  await s.tap(page, 400, 225);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
  await page.waitForFunction(() => getComputedStyle(document.getElementById('tap')).display === 'none', { timeout: 5000 });
});

test('a mouse and a keyboard play too: a click presses PLAY, Esc goes back', async (t) => {
  const browser = await s.launch(s.tempProfile(), { width: 800, height: 450 });
  t.after(() => browser.close());
  const page = await s.openGame(browser, server.url);
  await s.waitFor(page, 'the main menu', (st) => st.scene === 'MainMenu' && s.shown(st, 'StartGame'));
  await s.sleep(800);
  const play = await s.controlRect(page, 'StartGame');
  await page.mouse.click(play.x + play.w / 2, play.y + play.h / 2);
  await s.waitFor(page, 'level selection', (st) => st.scene === 'Level Selection' && s.shown(st, 'BackToMainMenu'));
  await s.sleep(800);
  await page.keyboard.press('Escape');
  await s.waitFor(page, 'the main menu again', (st) => st.scene === 'MainMenu');
});
