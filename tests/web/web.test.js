// The browser build in Debian's headless chromium: the menu, a tap on Play, the joystick's
// two-finger sprint, a hidden tab pausing the match, progress across a reload, a second tab, a
// failed download, a seeded script whose dump matches the desktop build's to the bit, and a replay
// the desktop build recorded playing in the page to the same dumps. scripts/web-test.sh serves the
// site and runs this.
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { test, before, after } = require('node:test');
const puppeteer = require('puppeteer-core');

const site = process.env.SNAKE_WEB_URL;
const chromium = process.env.SNAKE_CHROMIUM;
const native = process.env.SNAKE_NATIVE;
const shots = process.env.SNAKE_WEB_SHOTS;
const viewport = { width: 1280, height: 720, hasTouch: true };

let browser;

before(async () => {
  assert.ok(site && chromium && native && shots && process.env.SNAKE_WEB_SITE, 'run through scripts/web-test.sh');
  fs.mkdirSync(shots, { recursive: true });
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
});

after(async () => {
  if (browser) await browser.close();
});

// `prepare`, a function and its arguments, runs in the page before any of its own scripts.
async function open(context, query = '', prepare = null, size = viewport) {
  const page = await context.newPage();
  if (prepare) await page.evaluateOnNewDocument(...prepare);
  await page.setViewport(size);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(site + query);
  await page.waitForFunction(() => window.snakeAutomation, { timeout: 20000 });
  await page.evaluate(() => window.snakeAutomation.started);
  return page;
}

const run = (page, line) => page.evaluate((l) => window.snakeAutomation.run(l), line);
const dump = async (page, what) => JSON.parse(await run(page, 'dump ' + what));

async function until(page, what, wanted, timeout = 15000) {
  const end = Date.now() + timeout;
  let seen;
  while (Date.now() < end) {
    // During the splash the game scene's parts are not in the dump yet.
    seen = await dump(page, what).catch((e) => e.message);
    if (JSON.stringify(seen) === JSON.stringify(wanted)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`${what} stayed ${JSON.stringify(seen)}, not ${JSON.stringify(wanted)}`);
}

// The colour at points of a screenshot, read back through the page's own image decoder.
async function colours(page, file, points) {
  const png = await page.screenshot({ path: path.join(shots, file) });
  return page.evaluate(async (data, at) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return at.map(([x, y]) => Array.from(context.getImageData(Math.round(x), Math.round(y), 1, 1).data.slice(0, 3)));
  }, Buffer.from(png).toString('base64'), points);
}

const centre = (rect) => [rect[0] + rect[2] / 2, rect[1] + rect[3] / 2];

// As when the player switches to another tab: the page says it is hidden (or visible again).
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

test('the menu appears, a tap on Play starts a match, two fingers on the joystick sprint, keys and the mouse steer', async () => {
  const context = await browser.createBrowserContext();
  const page = await open(context);
  await until(page, 'screens.mainMenuCanvas', true);
  assert.equal(await page.$eval('#loading', (e) => e.hidden), true);
  // No Quit on the web.
  assert.equal(await dump(page, 'buttons.OpenQuitDialog.on'), false);
  await page.keyboard.press('Escape');
  await new Promise((r) => setTimeout(r, 200));
  assert.equal(await dump(page, 'screens.quitDialog'), false, 'Escape on the menu asks nothing');
  await new Promise((r) => setTimeout(r, 500));

  const play = centre(await dump(page, 'buttons.OnPlayButton.rect'));
  const [green, ground, coin] = await colours(page, 'menu.png', [play, [1100, 360], [100, 300]]);
  assert.ok(green[1] > green[0] + 40 && green[1] > green[2] + 40, `Play is green, not ${green}`);
  assert.ok(ground[2] > ground[0] && ground[0] + ground[1] + ground[2] < 300, `the arena floor is dark blue, not ${ground}`);
  assert.notDeepEqual(coin, [0, 0, 0], 'the canvas is drawn, not blank');

  await page.touchscreen.tap(play[0], play[1]);
  await until(page, 'screens.InGameCanvas', true);
  await until(page, 'screens.InGameJoystickCanvas', true);

  const stick = await dump(page, 'joystick.rect');
  const [x, y] = centre(stick);
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([px, py], id) => ({ x: px, y: py, id })),
  });
  await touch('touchStart', [[x, y]]);
  await touch('touchMove', [[x + 60, y - 20]]);
  await until(page, 'joystick.isJoyStickPress', true);
  assert.equal(await dump(page, 'joystick.isSprint'), false);
  await touch('touchStart', [[x + 60, y - 20], [x - 80, y + 40]]);
  await until(page, 'joystick.isSprint', true);
  await colours(page, 'sprint.png', []);
  await touch('touchEnd', [[x + 60, y - 20]]);
  await until(page, 'joystick.isSprint', false);
  await touch('touchEnd', []);
  await until(page, 'joystick.isJoyStickPress', false);

  // The keyboard steers, the mouse drives the same joystick.
  await page.keyboard.down('d');
  await until(page, 'joystick.axes', [1, 0]);
  await page.keyboard.up('d');
  await until(page, 'joystick.axes', [0, 0]);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x, y - 60, { steps: 4 });
  await until(page, 'joystick.isJoyStickPress', true);
  await page.mouse.up();
  await until(page, 'joystick.isJoyStickPress', false);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// A 6-inch phone held sideways: 844x390 CSS pixels at three device pixels each. The dump's
// rectangles are in device pixels, so they are read back in CSS pixels, the size the eye sees.
const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The browser's language as a page sees it, set before the page's own scripts run.
const speaks = (language) => {
  Object.defineProperty(navigator, 'language', { configurable: true, get: () => language });
  Object.defineProperty(navigator, 'languages', { configurable: true, get: () => [language] });
};

test('on a phone the leaderboard rows and the Play button stay readable and easy to tap', async () => {
  const context = await browser.createBrowserContext();
  const page = await open(context, '', null, phone);
  await until(page, 'screens.mainMenuCanvas', true);
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  assert.equal(ratio, 3);
  const [, , playW, playH] = (await dump(page, 'buttons.OnPlayButton.rect')).map((v) => v / ratio);
  assert.ok(playW >= 44 && playH >= 44, `Play is ${playW}x${playH} CSS pixels, under 44`);
  await colours(page, 'phone-menu.png', []);

  await run(page, 'click OnPlayButton');
  await until(page, 'screens.InGameCanvas', true);
  const rows = (await dump(page, 'leaderboard.rows')).filter((r) => r);
  assert.equal(rows.length, 10);
  for (const row of rows) {
    assert.ok(row.fontSize / ratio >= 13.5, `a leaderboard row is drawn ${row.fontSize / ratio} CSS pixels high, under 13.5`);
  }
  // The rows stay inside the screen and clear of the pause button at the top left.
  const pause = (await dump(page, 'buttons.Pause.rect')).map((v) => v / ratio);
  const last = rows[rows.length - 1].rect.map((v) => v / ratio);
  assert.ok(last[0] + last[2] <= phone.width && last[1] + last[3] <= phone.height, `the last row ${last} leaves the screen`);
  assert.ok(rows.every((r) => r.rect[0] / ratio > pause[0] + pause[2]), 'a row lies over the pause button');
  // The page's full-screen button sits beside the pause button, not over it.
  const full = await page.$eval('#fullscreen', (e) => { const r = e.getBoundingClientRect(); return e.hidden ? null : [r.left, r.top]; });
  if (full) assert.ok(full[0] >= pause[0] + pause[2], `the full-screen button at ${full[0]} covers the pause button ending at ${pause[0] + pause[2]}`);
  await colours(page, 'phone-match.png', []);
  await context.close();
});

// The menu, upgrades, shop and game over fill the reference height, so on a phone they take the
// layout of wide, short screens: every caption a player reads at least 12 CSS pixels high, in
// either language. (The coin pill's small BANK caption is the pill's own, and stays.)
test('on a phone the menu, upgrades, shop and game-over captions are readable in both languages', async () => {
  for (const language of ['en-US', 'zh-CN']) {
    const context = await browser.createBrowserContext();
    const page = await open(context, '', [speaks, language], phone);
    await until(page, 'screens.mainMenuCanvas', true);
    const ratio = await page.evaluate(() => window.devicePixelRatio);
    const readable = async (canvas, shot) => {
      await run(page, 'frames 3');
      const captions = (await dump(page, 'captions')).filter((c) => c.canvas === canvas);
      assert.ok(captions.length > 0, `${canvas} shows no caption`);
      for (const c of captions) {
        assert.ok(c.fontSize / ratio >= 12, `${language}: ${canvas}'s ${c.name} is drawn ${(c.fontSize / ratio).toFixed(1)} CSS pixels high`);
      }
      await colours(page, `phone-${language}-${shot}.png`, []);
    };
    await readable('mainMenuCanvas', 'menu');
    const screens = [['OpenAbilityPanel', '_abilityPanel', 'CloseAbilityPanel', 'upgrades'],
      ['OpenShopPanel', '_shopPanel', 'CloseShopPanel', 'shop']];
    for (const [openIt, canvas, close, shot] of screens) {
      await run(page, 'click ' + openIt);
      await until(page, 'screens.' + canvas, true);
      await readable(canvas, shot);
      await run(page, 'click ' + close);
    }
    await run(page, 'click OnPlayButton');
    await until(page, 'screens.InGameCanvas', true);
    await run(page, 'seconds 1');
    await run(page, 'kill player');
    await until(page, 'screens.gameOverCanvas', true, 20000);
    await readable('gameOverCanvas', 'game-over');
    assert.deepEqual(page.errors, []);
    await context.close();
  }
});

// A browser set to Chinese gets the game in Chinese: the catalogue the game chose, the Play
// button's caption drawn in the cut-down font's Chinese glyphs (not in English and not blank), and
// the page's own texts around the game.
test('a browser in Chinese shows the game in Chinese', async () => {
  const caption = async (language) => {
    const context = await browser.createBrowserContext();
    const page = await open(context, '', [speaks, language]);
    await until(page, 'screens.mainMenuCanvas', true);
    const shown = await dump(page, 'settings');
    // Automation reads the English source text in any language.
    const label = await dump(page, 'labels');
    const play = await dump(page, 'buttons.OnPlayButton.rect');
    await run(page, 'frames 3');
    // The caption's middle third of the button, right of its icon, sampled on a grid.
    const points = [];
    for (let i = 0; i < 24; ++i) {
      for (let j = 0; j < 8; ++j) points.push([play[0] + play[2] * (0.4 + 0.5 * i / 24), play[1] + play[3] * (0.3 + 0.4 * j / 8)]);
    }
    const seen = await colours(page, `chinese-${language}-menu.png`, points);
    // The page's own texts follow the browser too.
    const pageTexts = await page.evaluate(() => ({
      lang: document.documentElement.lang, title: document.title,
      turn: document.getElementById('turn-title').textContent, full: document.getElementById('fullscreen').title,
    }));
    assert.deepEqual(page.errors, []);
    await context.close();
    return { shown, label, pageTexts, ink: seen.map(([r, g, b]) => r > 200 && g > 200 && b > 200) };
  };
  const zh = await caption('zh-CN');
  assert.equal(zh.shown.languageShown, 'zh_CN');
  assert.equal(zh.shown.language, 'system', 'chosen from the browser, not from Settings');
  const en = await caption('en-US');
  assert.equal(en.shown.languageShown, 'en');
  assert.deepEqual(zh.label, en.label);
  const inked = zh.ink.filter((x) => x).length;
  assert.ok(inked > 10, `the Chinese caption has ${inked} light pixels of ${zh.ink.length}: nothing drawn`);
  assert.notDeepEqual(zh.ink, en.ink, 'the caption is drawn as in English');
  assert.equal(zh.pageTexts.lang, 'zh-CN');
  assert.equal(en.pageTexts.lang, 'en');
  for (const k of ['title', 'turn', 'full']) {
    assert.notEqual(zh.pageTexts[k], en.pageTexts[k], `the page's ${k} is in English in a Chinese browser`);
    assert.ok(/[\u4e00-\u9fff]/.test(zh.pageTexts[k]), `the page's ${k} "${zh.pageTexts[k]}" holds no Chinese`);
  }
});

// A pad of the browser's Gamepad API, as SDL's joystick layer reads it: navigator.getGamepads()
// lists it once it is plugged in (with a gamepadconnected event), and the browser tells a change
// by a new timestamp. Buttons in the standard layout: 0 A, 1 B, 9 Start, 12 to 15 the D-pad.
function fakePad() {
  const pad = {
    id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let plugged = false;
  Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => (plugged ? [pad] : []) });
  window.testPad = {
    plug() {
      plugged = true;
      const e = new Event('gamepadconnected');
      e.gamepad = pad;
      window.dispatchEvent(e);
    },
    set(button, down) {
      pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp += 1;
    },
  };
}

test('a pad plugged into the browser moves the menu focus, starts a match and pauses it', async () => {
  const context = await browser.createBrowserContext();
  const page = await open(context, '', [fakePad]);
  await until(page, 'screens.mainMenuCanvas', true);
  // Held for one of the game's own frames and let go for two, so that it sees the press once
  // however slowly a loaded machine draws them: held longer, the focus would step on by itself as a
  // held direction repeats. A paused frame moves only the real-time clock, so frames are counted by
  // its steps.
  const frames = async (count) => {
    const end = Date.now() + 15000;
    let last = await dump(page, 'realTime');
    for (let seen = 0; seen < count;) {
      if (Date.now() > end) assert.fail(`the game did not draw ${count} frames in 15 s`);
      await new Promise((r) => setTimeout(r, 10));
      const now = await dump(page, 'realTime');
      if (now !== last) ++seen;
      last = now;
    }
  };
  const press = async (button) => {
    await page.evaluate((b) => window.testPad.set(b, true), button);
    await frames(1);
    await page.evaluate((b) => window.testPad.set(b, false), button);
    await frames(2);
  };
  // The game opens a pad plugged in at its next frame: a press before that would be lost.
  await page.evaluate(() => window.testPad.plug());
  await frames(2);
  // The first press of the D-pad shows the focus on Play; the next, down, moves it to the shop's
  // button below, and A presses it.
  await press(13);
  await press(13);
  await press(0);
  await until(page, 'screens._shopPanel', true);
  // B closes the shop as Escape does; the menu takes the focus back to Play.
  await press(1);
  await until(page, 'screens._shopPanel', false);
  await press(0);
  await until(page, 'screens.InGameCanvas', true);
  await run(page, 'seconds 0.5');
  await press(9);
  await until(page, 'paused', true);
  await press(9);
  await until(page, 'paused', false);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a tab hidden during a match finds it paused when it shows again', async () => {
  const context = await browser.createBrowserContext();
  const page = await open(context);
  await until(page, 'screens.mainMenuCanvas', true);
  await run(page, 'click OnPlayButton');
  await until(page, 'screens.InGameCanvas', true);
  assert.equal(await dump(page, 'screens.pauseCanvas'), false);
  await setHidden(page, true);
  await until(page, 'screens.pauseCanvas', true);
  await setHidden(page, false);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await dump(page, 'screens.pauseCanvas'), true, 'the match stays paused until the player resumes');
  await page.keyboard.press('p');
  await until(page, 'screens.pauseCanvas', false);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('coins set through the page survive a reload, and a second tab plays from memory', async () => {
  const context = await browser.createBrowserContext();
  const first = await open(context);
  await run(first, 'prefs set Coins int 777');
  // The store keeps the rollback journal here: the database file alone holds every commit.
  const logs = await first.evaluate(() => Module.FS.readdir('/profile').filter((n) => /-(wal|shm)$/.test(n)));
  assert.deepEqual(logs, []);
  // Every acknowledged write reaches IndexedDB within a second.
  await new Promise((r) => setTimeout(r, 1300));
  await first.reload();
  await first.evaluate(() => window.snakeAutomation.started);
  assert.equal((await run(first, 'prefs get Coins')).trim(), '777');

  const second = await open(context);
  assert.equal(await second.evaluate(() => Module.snakeStorage.ownsProfile), false);
  assert.equal(await second.$eval('#notice', (e) => e.hidden), false, 'the in-use message shows');
  assert.equal((await run(second, 'prefs get Coins')).trim(), '777', 'the second tab has the saved progress');
  await run(second, 'prefs set Coins int 5');
  await new Promise((r) => setTimeout(r, 1300));
  await second.close();
  await first.reload();
  await first.evaluate(() => window.snakeAutomation.started);
  assert.equal((await run(first, 'prefs get Coins')).trim(), '777', 'the second tab saved nothing');
  await context.close();
});

test('a browser that refuses storage plays from memory and says so once', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  // As in a private window whose IndexedDB is switched off.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
  });
  const said = [];
  page.on('console', (m) => { if (m.type() === 'warn' && m.text().startsWith('Preferences:')) said.push(m.text()); });
  await page.goto(site);
  await page.waitForFunction(() => window.snakeAutomation);
  await page.evaluate(() => window.snakeAutomation.started);
  await until(page, 'screens.mainMenuCanvas', true);
  assert.equal(await page.evaluate(() => Module.snakeStorage.usable), false);
  await run(page, 'prefs set Coins int 42');
  assert.equal((await run(page, 'prefs get Coins')).trim(), '42', 'the session plays on from memory');
  await new Promise((r) => setTimeout(r, 1300));
  assert.equal(said.length, 1, `one message, not ${JSON.stringify(said)}`);
  assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
  await context.close();
});

test('the page buttons open the shipped pages in a new tab, in the language shown', async () => {
  const context = await browser.createBrowserContext();
  const page = await open(context);
  await until(page, 'screens.mainMenuCanvas', true);
  const languages = [
    { shown: 'en', choose: [], folder: '/pages/', lang: 'en' },
    { shown: 'zh_CN', choose: ['click OpenSettingPanel', 'click ClickLanguageButton', 'click ClickLanguageButton', 'click CloseSettingPanel'],
      folder: '/gen/locale/zh_CN/pages/', lang: 'zh-CN' },
  ];
  for (const language of languages) {
    for (const line of language.choose) await run(page, line);
    assert.equal((await dump(page, 'settings')).languageShown, language.shown);
    for (const [button, file] of [['OpenPrivacyPolicy', 'privacy.html'], ['OpenTermsAndCondition', 'terms.html'],
                                  ['OpenMoreGames', 'home.html'], ['OpenRateUs', 'rate.html']]) {
      const opened = new Promise((resolve) => context.once('targetcreated', resolve));
      await run(page, 'click ' + button);
      const target = await opened;
      const tab = await target.page();
      await tab.waitForFunction(() => document.readyState === 'complete');
      assert.ok(tab.url().endsWith(language.folder + file), `${button} opened ${tab.url()}`);
      assert.equal(await tab.evaluate(() => document.documentElement.lang), language.lang, `${file} is served in ${language.shown}`);
      assert.ok(await tab.evaluate(() => getComputedStyle(document.body).backgroundColor !== 'rgba(0, 0, 0, 0)'),
                `${file} has its style sheet`);
      await tab.close();
    }
  }
  assert.equal(page.url().startsWith(site), true, 'the game stays where it is');
  await context.close();
});

test('a failed download shows a message page, not a blank canvas', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url().endsWith('.data') ? r.abort() : r.continue()));
  await page.goto(site);
  await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
  assert.equal(await page.$eval('#loading', (e) => e.hidden), true);
  assert.equal(await page.$eval('#failure', (e) => e.dataset.reason), 'download');
  assert.ok((await page.$eval('#failure-text', (e) => e.textContent)).length > 20, 'the message says what happened');
  await page.screenshot({ path: path.join(shots, 'failure.png') });
  await context.close();
});

test('a browser without WebAssembly or WebGL gets a message page', async () => {
  const lacks = {
    WebAssembly: () => { delete window.WebAssembly; },
    WebGL: () => {
      const plain = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return /webgl/.test(kind) ? null : plain.call(this, kind, ...rest);
      };
    },
  };
  for (const [what, take] of Object.entries(lacks)) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(take);
    await page.goto(site);
    await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
    assert.equal(await page.$eval('#failure', (e) => e.dataset.reason), what.toLowerCase());
    assert.ok((await page.$eval('#failure-text', (e) => e.textContent)).length > 20, 'the message says what is missing');
    assert.equal(await page.evaluate(() => typeof window.Module), 'undefined', 'the game is not started');
    await context.close();
  }
});

test('bad scene data shows the message that names the file, not a blank canvas', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // The packed data's table of contents (in snake-arena.js) says where arena.json lies in snake-arena.data.
  const loader = fs.readFileSync(path.join(process.env.SNAKE_WEB_SITE, 'snake-arena.js'), 'utf8');
  const entry = /"filename":\s*"\/data\/arena\.json",\s*"start":\s*(\d+)/.exec(loader);
  assert.ok(entry, 'arena.json is in the packed data');
  const data = fs.readFileSync(path.join(process.env.SNAKE_WEB_SITE, 'snake-arena.data'));
  data[Number(entry[1])] = '!'.charCodeAt(0);
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url().endsWith('/snake-arena.data')
    ? r.respond({ status: 200, contentType: 'application/octet-stream', body: data }) : r.continue()));
  await page.goto(site);
  await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
  assert.equal(await page.$eval('#failure', (e) => e.dataset.reason), 'game');
  // The game's own line, as the desktop prints it: the file and the line that are wrong.
  const text = await page.$eval('#failure-text', (e) => e.textContent);
  assert.match(text, /arena\.json:1/, 'the message names the file and line');
  await page.screenshot({ path: path.join(shots, 'bad-data.png') });
  await context.close();
});

// What only a window's platform logs (its font, pictures and sound), and whether a device records
// vibrations, are the ways a page and a headless run are not the same program; everything else,
// every float included, must be equal to the bit.
function gameState(dump) {
  const state = { ...dump, vibrations: { ...dump.vibrations } };
  delete state.log;
  delete state.vibrations.recorded;
  return state;
}

test("a seeded script's dump equals the desktop build's", async () => {
  const script = ['seconds 0.6', 'frames 2', 'click OnPlayButton', 'frames 240', 'touch down 0 0.25 0.8',
                  'touch move 0 0.3 0.75', 'frames 60', 'touch up 0 0.3 0.75', 'frames 30', 'dump'];
  const profile = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'snake-web-seed-'));
  const desktop = JSON.parse(execFileSync(native, ['--headless', '--seed', '9', '--profile', profile, '--script', '-'],
                                          { input: script.join('\n') + '\n' }).toString());
  fs.rmSync(profile, { recursive: true, force: true });

  const context = await browser.createBrowserContext();
  const page = await open(context, '?seed=9&hold');
  let text = '';
  for (const line of script) {
    text += await run(page, line);
    // Only the script runs a held page: the tab hidden and shown again in the match, and a key
    // pressed on the page (P pauses), change nothing.
    if (line === 'frames 240') {
      await setHidden(page, true);
      await new Promise((r) => setTimeout(r, 200));
      await setHidden(page, false);
      await page.keyboard.press('p');
      await new Promise((r) => setTimeout(r, 200));
    }
  }
  const web = JSON.parse(text);
  await context.close();

  // The game's own log lines are the same; the page's font and title lines are its platform's.
  assert.deepEqual(web.log.filter((line) => !line.startsWith('Text: ') && !line.startsWith('Window: ')), desktop.log);
  assert.deepEqual(gameState(web), gameState(desktop));
  assert.ok(desktop.snakes.list.length > 30, 'the match was running');
});

// A session the desktop build recorded (a match with touch steering and a two-finger sprint)
// played in the page: every dump equals the desktop's playback of it, and at its end the page
// reaches the state digest the recording ended with (a digest that differs fails the line that
// reaches the end). A session recorded in the desktop window would differ on its menu, which has
// Quit there and none in the page.
test('a replay recorded by the desktop build plays in the page to the same dumps', async () => {
  const scratch = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'snake-web-replay-'));
  const file = path.join(scratch, 'session.replay');
  const session = ['seconds 0.6', 'frames 2', 'click OnPlayButton', 'frames 120', 'touch down 0 0.2 0.8',
                   'touch move 0 0.25 0.72', 'frames 50', 'touch down 1 0.21 0.8', 'frames 90', 'touch up 1 0.21 0.8',
                   'touch move 0 0.15 0.75', 'frames 120', 'touch up 0 0.15 0.75', 'frames 60'];
  execFileSync(native, ['--headless', '--seed', '4', '--profile', scratch, '--record', file, '--script', '-'],
               { input: session.join('\n') + '\n' });
  const checks = [];
  for (let i = 0; i < 7; ++i) checks.push('frames 60', 'dump');
  const desktop = execFileSync(native, ['--headless', '--replay', file, '--script', '-'],
                               { input: checks.join('\n') + '\n', stdio: ['pipe', 'pipe', 'ignore'] })
    .toString().trim().split('\n').map(JSON.parse);
  const replay = fs.readFileSync(file);
  fs.rmSync(scratch, { recursive: true, force: true });

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.setRequestInterception(true);
  page.on('request', (r) => (new URL(r.url()).pathname.endsWith('/session.replay')
    ? r.respond({ status: 200, contentType: 'application/octet-stream', body: replay }) : r.continue()));
  await page.goto(site + '?replay=session.replay');
  await page.waitForFunction(() => window.snakeAutomation, { timeout: 20000 });
  await page.evaluate(() => window.snakeAutomation.started);
  const web = [];
  for (const line of checks) {
    const out = await run(page, line);
    if (line === 'dump') web.push(JSON.parse(out));
  }
  // On to its end (about frame 480), where the digest is checked; past it the replay plays no more.
  await run(page, 'frames 120');
  const end = JSON.parse(await run(page, 'dump'));
  await run(page, 'frames 5');
  const after = JSON.parse(await run(page, 'dump'));
  await context.close();

  assert.equal(web.length, desktop.length);
  web.forEach((d, i) => assert.deepEqual(gameState(d), gameState(desktop[i]), `dump ${i + 1}`));
  assert.ok(desktop[desktop.length - 1].snakes.list.length > 30, 'the match was running');
  assert.ok(end.frame > web[web.length - 1].frame && end.frame < web[web.length - 1].frame + 120, 'the replay ended');
  assert.deepEqual(gameState(after), gameState(end));
});

test('a replay the page cannot fetch or play shows a message page', async () => {
  const context = await browser.createBrowserContext();
  for (const [query, body, reason, text] of [
    ['?replay=missing.replay', null, 'replay', /missing\.replay could not be fetched: status 404/],
    ['?replay=junk.replay', Buffer.from('not a replay at all'), 'game', /not a replay of this game/],
  ]) {
    const page = await context.newPage();
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (!new URL(r.url()).pathname.endsWith('.replay')) return r.continue();
      return body ? r.respond({ status: 200, contentType: 'application/octet-stream', body })
                  : r.respond({ status: 404, contentType: 'text/plain', body: 'no such file' });
    });
    await page.goto(site + query);
    await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 20000 });
    assert.equal(await page.$eval('#failure', (e) => e.dataset.reason), reason, query);
    assert.match(await page.$eval('#failure-text', (e) => e.textContent), text, query);
  }
  await context.close();
});
