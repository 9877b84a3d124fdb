// Measures the browser build (scripts/web-bench.sh): the time from opening the page to the menu,
// then the game's own --stats over FRAMES frames of a match that plays itself.
'use strict';

const puppeteer = require('puppeteer-core');

(async () => {
  const frames = Number(process.argv[2] || 1800);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.SNAKE_CHROMIUM, headless: true, args });
  const run = async (page, line) => page.evaluate((l) => window.snakeAutomation.run(l), line);

  const menu = [];
  for (let i = 0; i < 3; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const start = Date.now();
    await page.goto(process.env.SNAKE_WEB_URL);
    await page.waitForFunction(() => window.snakeAutomation);
    await page.evaluate(() => window.snakeAutomation.started);
    for (;;) {
      const shown = await run(page, 'dump screens.mainMenuCanvas').catch(() => 'false');
      if (shown.trim() === 'true') break;
      await new Promise((r) => setTimeout(r, 20));
    }
    menu.push(Date.now() - start);
    await context.close();
  }
  console.log(`menu shown after opening the page: ${menu.join(' ms, ')} ms`);

  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const lines = [];
  const done = new Promise((resolve) => {
    page.on('console', (m) => {
      const text = m.text();
      if (/^(frames|frame work|frame interval|last frame)/.test(text)) lines.push(text);
      if (text.startsWith('last frame')) resolve();
    });
  });
  await page.goto(process.env.SNAKE_WEB_URL + '?stats=' + frames);
  await done;
  console.log(lines.join('\n'));
  await browser.close();
})().catch((e) => {
  console.error('web-bench: ' + e.message);
  process.exit(1);
});
