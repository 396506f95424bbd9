// The page draws the game: the loading bar gives way to the game's own first frame, the
// main menu and a level are real pictures (sky, pool, buttons where the game says they are),
// and the browser's console has no error in it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

test('the main menu and a level draw real pictures, with no error in the console', async (t) => {
  const server = await s.startServer();
  const browser = await s.launch(s.tempProfile());
  t.after(async () => { await browser.close(); server.stop(); });

  const page = await s.openGame(browser, server.url);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none',
    'the loading bar goes with the first frame');
  await s.waitFor(page, 'the main menu', (st) => st.scene === 'MainMenu' && s.shown(st, 'StartGame'));
  await s.sleep(800);  // the menu's buttons slide in
  const menu = await s.picture(page);
  assert.ok(menu.colours() > 300, `the menu has ${menu.colours()} colours: a scene, not a flat fill`);
  const sky = menu.mean(0, 0, menu.width, menu.height * 0.08);
  assert.ok(sky[2] > sky[0] + 40, `the top of the menu is sky blue: ${sky}`);
  const play = await s.controlRect(page, 'StartGame');
  assert.ok(play, 'PLAY is shown');
  const inside = menu.mean(play.x + play.w * 0.3, play.y + play.h * 0.7, play.x + play.w * 0.7, play.y + play.h * 0.9);
  assert.ok(inside[1] > inside[0] + 40 && inside[1] > inside[2] + 40, `PLAY is drawn green where the game puts it: ${inside}`);

  await page.goto(server.url + '?arg=--scene&arg=GamePlay');
  await page.waitForFunction(() => window.dolphinPark && window.dolphinPark.frames > 0, { timeout: 60000 });
  await s.waitFor(page, 'the level', (st) => st.scene === 'GamePlay' && s.shown(st, 'Joystick'));
  await s.sleep(1500);
  const level = await s.picture(page);
  assert.ok(level.colours() > 300, `the level has ${level.colours()} colours`);
  const top = level.mean(0, 0, level.width, level.height * 0.06);
  assert.ok(top[2] > top[0] + 40, `the sky is above the level: ${top}`);
  const stick = await s.controlRect(page, 'Joystick');
  assert.ok(level.colours(stick.x, stick.y, stick.x + stick.w, stick.y + stick.h) > 8, 'the stick is drawn where it is pressed');

  const errors = page.gameLog.console.filter((m) => m.type === 'error').map((m) => m.text);
  assert.deepEqual([...errors, ...page.gameLog.errors], [], 'no error in the browser console');
});
