// Benchmark of the web viewer in Debian's chromium (headless): page load to the first painted
// frame and to the menu (the first wait for a key), and the page's main-thread time while the
// menu stands idle, before the sound starts, with its music playing and during a fade
// (chromium's TaskDuration counter), as a share of one core.
//   node bench/web-page.js PUBLISHED_DIR   (a folder lumivox-web wrote)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('../tests/web/static-server.js');
const { chromium } = require(path.join(__dirname, '../tests/web/node_modules/playwright-core'));

(async () => {
  const server = await serve(process.argv[2]);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumivox-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/lib/chromium/chromium', headless: true,
    args: ['--disable-background-networking', '--mute-audio', '--no-first-run'],
  });
  const page = await context.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.lumivox.timings.firstKeyWait !== null, null, { timeout: 60000 });
  const t = await page.evaluate(() => window.lumivox.timings);
  const at = (v) => (v - t.start).toFixed(0) + ' ms';
  console.log('collection fetched:', at(t.loaded));
  console.log('first frame:', at(t.firstFrame));
  console.log('menu (the first key wait, after the opening picture and title):', at(t.firstKeyWait));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => {
    const m = (await cdp.send('Performance.getMetrics')).metrics;
    return m.find((x) => x.name === 'TaskDuration').value;
  };
  // The menu before any key or click: no sound yet.
  const s0 = await metric();
  const silent0 = Date.now();
  await page.waitForTimeout(3000);
  const silent = (100 * ((await metric()) - s0)) / ((Date.now() - silent0) / 1000);
  console.log(`idle in the menu before sound: ${silent.toFixed(2)} % of a core on the page's main thread`);
  // A click starts the sound, as a visitor's would: the idle menu with its music playing.
  await page.mouse.click(10, 10);
  await page.waitForTimeout(1000);
  const frames0 = await page.evaluate(() => window.lumivox.frames);
  const a = await metric();
  const wall0 = Date.now();
  await page.waitForTimeout(5000);
  const b = await metric();
  const seconds = (Date.now() - wall0) / 1000;
  const frames = (await page.evaluate(() => window.lumivox.frames)) - frames0;
  const audio = await page.evaluate(() => window.lumivox.audio.frames);
  const kind = await page.evaluate(() => window.lumivox.audio.kind);
  console.log(`idle in the menu with the music playing: ${((100 * (b - a)) / seconds).toFixed(2)} % ` +
    `of a core on the page's main thread, ${frames} frames painted in ${seconds.toFixed(1)} s, ` +
    `${audio} audio frames mixed (through the ${kind} node)`);
  // A fade: Enter opens the first piece, the menu fading out and the piece fading in (one
  // frame painted an animation frame). Sampled every 250 ms; the samples with frames painted at
  // least 10 times are the fade's, their main-thread time over their wall time its share.
  await page.waitForFunction(() => window.lumivox.waitingForKey, null, { timeout: 30000 });
  await page.keyboard.press('Enter');
  let fadeTask = 0, fadeWall = 0, fadeFrames = 0;
  let lastTask = await metric(), lastWall = Date.now();
  let lastFrames = await page.evaluate(() => window.lumivox.frames);
  for (const until = Date.now() + 8000; Date.now() < until;) {
    await page.waitForTimeout(250);
    const task = await metric(), wall = Date.now();
    const painted = await page.evaluate(() => window.lumivox.frames);
    if (painted - lastFrames >= 10) {
      fadeTask += task - lastTask;
      fadeWall += (wall - lastWall) / 1000;
      fadeFrames += painted - lastFrames;
    }
    [lastTask, lastWall, lastFrames] = [task, wall, painted];
  }
  console.log(`a fade (the menu out, the piece in): ${(fadeWall ? (100 * fadeTask) / fadeWall : 0).toFixed(2)} % ` +
    `of a core on the page's main thread, ${fadeFrames} frames painted in ${fadeWall.toFixed(2)} s`);
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
})();
