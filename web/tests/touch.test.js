// A new player goes from the loading bar to the end of the tutorial by touch alone: every
// press is a finger on the page, through the browser's own touch events, two at once where
// the stick and a button are held together. What the win brought (its coins, the next
// level) is still there after a reload and after the browser is closed and opened again on
// the same profile; a second tab of the game is refused; a failed level is revived.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support.js');

// A finger held on a control and moved by (dx, dy) over `ms`, then lifted.
async function drag(page, rect, dx, dy, ms, id = 1) {
  const x = rect.x + rect.w / 2;
  const y = rect.y + rect.h / 2;
  await s.touch(page, 'touchStart', [{ x, y, id }]);
  const steps = 6;
  for (let i = 1; i <= steps; i++) {
    await s.sleep(40);
    await s.touch(page, 'touchMove', [{ x: x + (dx * i) / steps, y: y + (dy * i) / steps, id }]);
  }
  await s.sleep(ms);
  await s.touch(page, 'touchEnd', []);
}

async function hold(page, name, ms) {
  const rect = await s.controlRect(page, name);
  assert.ok(rect, `${name} is shown`);
  await s.touch(page, 'touchStart', [{ x: rect.x + rect.w / 2, y: rect.y + rect.h / 2, id: 2 }]);
  await s.sleep(ms);
  await s.touch(page, 'touchEnd', []);
}

async function prompt(page, words, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last = '';
  while (Date.now() < end) {
    last = await s.text(page, 'Tutorial_Txt');
    if (last.includes(words)) return last;
    await s.sleep(100);
  }
  throw new Error(`the tutorial never asked for "${words}"; it says "${last}"`);
}

const size = { width: 960, height: 540 };
const profile = s.tempProfile();
let server;
let won = null;  // the store after the tutorial's win

// From the main menu to a level by the taps a player makes: PLAY, the level, then PLAY in
// the dolphin shop. Each screen is given a moment before its tap, as a finger would.
async function playLevelByTouch(page, level) {
  await s.waitFor(page, 'the main menu', (st) => st.scene === 'MainMenu' && s.shown(st, 'StartGame'));
  await s.sleep(800);
  await s.tapControl(page, 'StartGame');
  await s.waitFor(page, 'level selection', (st) => st.scene === 'Level Selection');
  await s.sleep(800);
  await s.tapControl(page, `SelectLevel_${level}`);
  await s.waitFor(page, 'the dolphin shop', (x) => x.scene === 'Character Selection' && s.shown(x, 'LoadNextScene'), 30000);
  await s.sleep(800);
  await s.tapControl(page, 'LoadNextScene');
}

test.before(async () => { server = await s.startServer(); });
test.after(() => server.stop());

test('a new player plays the tutorial to its end by touch alone', async (t) => {
  const browser = await s.launch(profile, size);
  t.after(() => browser.close());
  const page = await s.openGame(browser, server.url);

  await playLevelByTouch(page, 0);
  await s.waitFor(page, 'the tutorial', (x) => x.scene === 'GamePlay' && s.shown(x, 'Tutorial_Txt'), 30000);

  await prompt(page, 'joystick');
  const stick = await s.controlRect(page, 'Joystick');
  assert.ok(stick, 'the stick is shown');
  const dolphinAt = (st) => {
    const key = Object.keys(st.positions).find((k) => k.split('/').pop().startsWith('Dolphin_'));
    assert.ok(key, 'the player\'s dolphin is in the level');
    return st.positions[key];
  };
  const before = dolphinAt(await s.state(page));
  // A swim of a few seconds, not a flick.
  await drag(page, stick, 0, -stick.h * 0.4, 3400);
  await prompt(page, 'free look');
  const look = await s.controlRect(page, 'FreeLookArea');
  assert.ok(look, 'the look area is shown');
  // Most of the way across the look area: the view turns a good way round.
  await drag(page, { x: look.x + look.w * 0.9, y: look.y + look.h * 0.3, w: 0, h: 0 }, -look.w * 0.8, 0, 400, 3);
  await prompt(page, 'dive');
  // Two fingers at once: one on the stick, one holding DOWN. Both act.
  const down = await s.controlRect(page, 'OnDownPressed');
  assert.ok(down, 'DOWN is shown');
  const sx = stick.x + stick.w / 2, sy = stick.y + stick.h / 2;
  const dx = down.x + down.w / 2, dy = down.y + down.h / 2;
  const atDive = dolphinAt(await s.state(page));
  await s.touch(page, 'touchStart', [{ x: sx, y: sy, id: 1 }, { x: dx, y: dy, id: 2 }]);
  for (let i = 1; i <= 6; i++) {
    await s.sleep(40);
    await s.touch(page, 'touchMove', [{ x: sx, y: sy - (stick.h * 0.4 * i) / 6, id: 1 }, { x: dx, y: dy, id: 2 }]);
  }
  // DOWN held until the dolphin is on the pool's floor.
  await s.sleep(2200);
  const diving = dolphinAt(await s.state(page));
  await s.touch(page, 'touchEnd', []);
  assert.ok(diving[1] < atDive[1] - 0.2, `DOWN took the dolphin under: ${atDive} -> ${diving}`);
  assert.ok(Math.hypot(diving[0] - atDive[0], diving[2] - atDive[2]) > 0.5, `the stick swam it on meanwhile: ${atDive} -> ${diving}`);
  await prompt(page, 'surface');
  await hold(page, 'OnUpPressed', 2500);
  await prompt(page, 'jump');
  await s.tapControl(page, 'Jump');
  await prompt(page, 'Congratulations');
  const after = dolphinAt(await s.state(page));
  assert.ok(Math.hypot(after[0] - before[0], after[2] - before[2]) > 1, `the dolphin swam: ${before} -> ${after}`);

  // The win is stored, and written to the browser's storage.
  const st = await s.waitFor(page, 'the win to be stored', (x) => (x.store.UnlockedLevels ?? 0) >= 1 && (x.store['Total Coins'] ?? 0) > 0, 30000);
  await page.waitForFunction(() => Module.storage && Module.storage.available && !Module.storage.dirty && !Module.storage.busy && Module.storage.syncs > 0,
    { timeout: 10000 });
  won = st.store;
});

test('coins and unlocked levels are kept across a reload and a browser restart', async (t) => {
  assert.ok(won, 'the tutorial was won');
  let browser = await s.launch(profile, size);
  t.after(() => browser.close());
  let page = await s.openGame(browser, server.url);
  const kept = (st) => ({ coins: st.store['Total Coins'], levels: st.store.UnlockedLevels });
  assert.deepEqual(kept(await s.state(page)), kept({ store: won }), 'after the browser restart');

  // A second tab of the same game is refused while this one plays.
  const second = await browser.newPage();
  await second.goto(server.url);
  await second.waitForFunction(() => window.dolphinPark && window.dolphinPark.refused === true, { timeout: 15000 });
  assert.match(await second.evaluate(() => document.getElementById('status').textContent), /already open in another tab/);
  assert.equal(await second.evaluate(() => typeof Module.calledRun), 'undefined', 'the second tab never starts the game');
  await second.close();

  await page.reload();
  await page.waitForFunction(() => window.dolphinPark && window.dolphinPark.frames > 0, { timeout: 60000 });
  assert.deepEqual(kept(await s.state(page)), kept({ store: won }), 'after a reload');
  await s.waitFor(page, 'the main menu after the reload', (st) => st.scene === 'MainMenu' && s.shown(st, 'StartGame'));
});

test('a failed level is revived by a rewarded ad, whose reward lands once the ad has closed', async (t) => {
  assert.ok(won, 'the tutorial was won, so the second level is open');
  const browser = await s.launch(profile, size);
  t.after(() => browser.close());
  const page = await s.openGame(browser, server.url, ['--ads', 'alwaysfill']);
  await playLevelByTouch(page, 1);
  await s.waitFor(page, 'the second level', (x) => x.scene === 'GamePlay' && s.shown(x, 'Joystick'), 30000);

  // Left alone, the dolphin's health runs out.
  await s.waitFor(page, 'the level to fail', (x) => s.shown(x, 'GameOverMenu') && s.shown(x, 'RevivePlayer'), 90000);
  await s.sleep(500);
  await s.tapControl(page, 'RevivePlayer');
  let st = await s.waitFor(page, 'the rewarded ad', (x) => s.shown(x, 'AdsOverlay/AdClick_btn'), 20000);
  // Watched to its end: the reward is earned, but it lands only once the ad is closed.
  const end = Date.now() + 60000;
  while (Date.now() < end && !(await s.text(page, 'AdCountdown_txt')).includes('Reward earned')) await s.sleep(200);
  assert.match(await s.text(page, 'AdCountdown_txt'), /Reward earned/);
  st = await s.state(page);
  assert.ok(s.shown(st, 'GameOverMenu') && s.shown(st, 'AdsOverlay/AdClick_btn'), 'no revive while the ad is up');
  await s.tapControl(page, 'AdClose_btn', 10000);
  st = await s.waitFor(page, 'the revive', (x) => !s.shown(x, 'AdsOverlay/AdClick_btn') && !s.shown(x, 'GameOverMenu') && s.shown(x, 'Joystick'), 20000);
  assert.equal(st.paused, false, 'the level plays on');
});

test('a level hidden for ten seconds fails ten seconds later than without', async (t) => {
  assert.ok(won, 'the tutorial was won, so the second level is open');
  const browser = await s.launch(profile, size);
  t.after(() => browser.close());
  const page = await s.openGame(browser, server.url);
  await playLevelByTouch(page, 1);

  // Seconds from the play panel to the failure, the dolphin's health running out untouched.
  const untilFailure = async (hiddenMs) => {
    await s.waitFor(page, 'the play panel', (x) => x.scene === 'GamePlay' && s.shown(x, 'Joystick') && !s.shown(x, 'GameOverMenu'), 30000);
    const start = Date.now();
    if (hiddenMs > 0) {
      await s.sleep(3000);
      await s.setHidden(page, true);
      await s.sleep(hiddenMs);
      await s.setHidden(page, false);
    }
    await s.waitFor(page, 'the level to fail', (x) => s.shown(x, 'GameOverMenu'), 120000);
    return (Date.now() - start) / 1000;
  };
  const plain = await untilFailure(0);
  await s.sleep(800);
  await s.tapControl(page, 'Retry_btn');
  const hidden = await untilFailure(10000);
  const later = hidden - plain;
  assert.ok(later > 8.5 && later < 12.5, `it failed ${later.toFixed(1)} s later (${plain.toFixed(1)} s without hiding)`);
});
