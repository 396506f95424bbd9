// The page going hidden is the app going to the background: no frame of the game runs until
// it is shown again. The level's opening instruction lasts its five seconds of play; hidden
// for ten seconds in the middle of it, the play panel comes ten seconds later than without.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

// Seconds from the level's first frame to its play panel (the stick), hiding the page for
// `hiddenMs` one second in.
async function instructionSeconds(browser, url, hiddenMs) {
  const page = await s.openGame(browser, url, ['--scene', 'GamePlay']);
  await s.waitFor(page, 'the level', (st) => st.scene === 'GamePlay');
  const start = Date.now();
  let framesHidden = null;
  if (hiddenMs > 0) {
    await s.sleep(1000);
    assert.equal(await s.controlRect(page, 'Joystick'), null, 'the instruction is still up');
    await s.setHidden(page, true);
    const before = await page.evaluate(() => window.dolphinPark.frames);
    await s.sleep(hiddenMs);
    framesHidden = (await page.evaluate(() => window.dolphinPark.frames)) - before;
    assert.equal((await s.state(page)).paused, true, 'the game is paused while the page is hidden');
    await s.setHidden(page, false);
  }
  await s.waitFor(page, 'the play panel', (st) => s.shown(st, 'Joystick'), 40000);
  const seconds = (Date.now() - start) / 1000;
  assert.equal((await s.state(page)).paused, false, 'the game plays again once the page is shown');
  return { seconds, framesHidden };
}

test('a level does not advance while the page is hidden', async (t) => {
  const server = await s.startServer();
  const browser = await s.launch(s.tempProfile(), { width: 640, height: 360 });
  t.after(async () => { await browser.close(); server.stop(); });

  const plain = await instructionSeconds(browser, server.url, 0);
  const hidden = await instructionSeconds(browser, server.url, 10000);
  assert.equal(hidden.framesHidden, 0, 'no game frame ran while hidden');
  const later = hidden.seconds - plain.seconds;
  assert.ok(later > 8.5 && later < 12.5, `the panel came ${later.toFixed(1)} s later (${plain.seconds} s without hiding)`);
});
