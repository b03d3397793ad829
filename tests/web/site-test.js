// The site lumivox-site publishes, in a real browser: Debian's chromium, headless, driven by
// playwright-core, on a small archive built here (a corpus pack and made-up pieces). The front
// page, a pack, a piece with its text layer laid over the picture, the search answering a word of
// the art, "Play in its own viewer" reaching the pack's menu, keyboard-only navigation, a
// phone-sized viewport, no console errors, and axe-core's checks with no serious or critical
// finding.
//
//   node site-test.js LUMIVOX_SITE CORPUS_PACKS
// Exit 0: all passed; 1: a failure; 77: no chromium, playwright-core or axe-core (skipped).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./static-server.js');
const { findChromium, kChromiumArgs } = require('./chromium.js');
const { execFileSync } = require('child_process');

const [siteTool, corpusPacks] = process.argv.slice(2).map((p) => path.resolve(p));


function skip(why) {
  console.log(why + ': skipped');
  process.exit(77);
}
const chromiumPath = findChromium();
if (!chromiumPath) skip('no chromium on PATH');
let chromium, axeSource;
try {
  ({ chromium } = require('playwright-core'));
  axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
} catch (err) {
  skip('playwright-core or axe-core is not installed (scripts/setup runs npm ci in tests/web)');
}

if (!fs.existsSync(path.join(corpusPacks, 'pack_ode2ptk.zip'))) skip('no corpus packs at ' + corpusPacks);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lumivox-site-test-'));
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what);
  if (!ok) failures++;
}

// The archive: a corpus pack in a year/group folder, and a folder of made-up pieces.
const source = path.join(work, 'source');
fs.mkdirSync(path.join(source, '1996', 'groupa'), { recursive: true });
fs.copyFileSync(path.join(corpusPacks, 'pack_ode2ptk.zip'), path.join(source, '1996', 'groupa', 'pack_ode2ptk.zip'));
const madeUp = path.join(source, '1997', 'made-up');
fs.mkdirSync(madeUp, { recursive: true });
fs.writeFileSync(path.join(madeUp, 'ZEBRA.ANS'),
  Buffer.from('\x1b[1;33mZEBRAFISH\x1b[0m swims here\r\n\xc9\xcd\xbb ruled\r\n', 'latin1'));
fs.writeFileSync(path.join(madeUp, 'PLAIN.ASC'), 'just some plain words\r\n');
const out = path.join(work, 'site');
execFileSync(siteTool, [source, out], { stdio: 'inherit' });

async function main() {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: kChromiumArgs,
  });
  const server = await serve(out);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const errors = [];
  const watch = (page) => {
    page.on('console', (m) => { if (m.type() === 'error') errors.push(page.url() + ': ' + m.text()); });
    page.on('pageerror', (e) => errors.push(page.url() + ': ' + String(e)));
    return page;
  };
  const axeCheck = async (page, what) => {
    await page.addScriptTag({ content: axeSource });
    const result = await page.evaluate(() => window.axe.run(document));
    const bad = result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
    check(bad.length === 0, `axe: ${what} has no serious or critical finding ` +
      bad.map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 2).map((n) => n.target).join(', ')}`).join('; '));
  };
  try {
    const page = watch(await context.newPage());
    // The front page.
    await page.goto(base + 'index.html');
    check(await page.title() === 'Art archive', 'front page: its title');
    const packLinks = await page.locator('main a[href^="packs/"]').count();
    check(packLinks === 2, `front page: both packs are linked (${packLinks})`);
    check(await page.locator('h3', { hasText: '1996' }).count() === 1, 'front page: the packs by year');
    await axeCheck(page, 'the front page');

    // Keyboard only: the skip link first, then on to the first pack and its first piece.
    await page.goto(base + 'index.html');
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.textContent) === 'Skip to the content',
      'keyboard: the first Tab reaches the skip link');
    for (let i = 0; i < 40; i++) {
      await page.keyboard.press('Tab');
      if (await page.evaluate(() => (document.activeElement.getAttribute('href') || '').startsWith('packs/'))) break;
    }
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    check(/\/packs\/[^/]+\/index\.html$/.test(page.url()), 'keyboard: Enter opens a pack ' + page.url());
    for (let i = 0; i < 40; i++) {
      await page.keyboard.press('Tab');
      if (await page.evaluate(() => (document.activeElement.getAttribute('href') || '').startsWith('p/'))) break;
    }
    await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
    check(/\/p\/[^/]+\.html$/.test(page.url()), 'keyboard: Enter opens a piece ' + page.url());

    // The pack of made-up pieces and its piece page.
    const packHref = await (async () => {
      await page.goto(base + 'index.html');
      return page.locator('main a[href*="made-up"]').first().getAttribute('href');
    })();
    await page.goto(base + packHref);
    const thumbs = await page.locator('.grid img[loading="lazy"]').count();
    check(thumbs === 2, `pack page: a lazy thumbnail for each piece (${thumbs})`);
    check(await page.locator('a', { hasText: 'Play in its own viewer' }).count() === 1, 'pack page: Play in its own viewer');
    await axeCheck(page, 'a pack page');
    await page.goto(base + packHref.replace(/index\.html$/, 'p/zebra.ans.html'));
    await page.waitForFunction(() => document.querySelector('.frame img').complete);
    const layout = await page.evaluate(() => {
      const img = document.querySelector('.frame img');
      const text = document.querySelector('.text');
      const node = text.firstChild;
      const range = document.createRange();
      range.setStart(node, 0);
      range.setEnd(node, 'ZEBRAFISH swims here'.length);
      const r = range.getBoundingClientRect(), i = img.getBoundingClientRect();
      return { natural: img.naturalWidth, width: r.width, left: r.left - i.left, top: r.top - i.top,
        text: text.textContent, alt: img.alt, srcset: img.getAttribute('srcset') };
    });
    check(layout.natural === 720, `piece page: the picture is loaded (${layout.natural} dots wide)`);
    check(layout.text.startsWith('ZEBRAFISH swims here\n╔═╗ ruled'), 'piece page: the text layer holds the cells as Unicode');
    check(Math.abs(layout.width - 20 * 9) <= 2 && Math.abs(layout.left) <= 1 && Math.abs(layout.top) <= 2,
      `piece page: 20 letters of text cover 20 cells of the picture (${layout.width.toFixed(1)} px at ${layout.left.toFixed(1)},${layout.top.toFixed(1)})`);
    check(/ 2x$/.test(layout.srcset), 'piece page: a 2x picture through srcset');
    await axeCheck(page, 'a piece page');

    // Search: a word of the art finds the piece.
    await page.goto(base + 'search.html?q=zebrafish');
    await page.waitForFunction(() => document.querySelectorAll('#results a').length > 0);
    const found = await page.locator('#results a').first().getAttribute('href');
    check(/zebra\.ans\.html$/.test(found), 'search: a word of the art finds its piece ' + found);
    await axeCheck(page, 'the search page');
    await page.goto(base + 'groups/index.html');
    await axeCheck(page, 'the groups page');
    await page.goto(base + 'artists/index.html');
    await axeCheck(page, 'the artists page');

    // A phone: nothing wider than the screen but the picture's own scroller.
    const phone = watch(await context.newPage());
    await phone.setViewportSize({ width: 390, height: 844 });
    for (const url of ['index.html', packHref, packHref.replace(/index\.html$/, 'p/zebra.ans.html')]) {
      await phone.goto(base + url);
      const wide = await phone.evaluate(() => document.documentElement.scrollWidth);
      check(wide <= 390, `phone: ${url} fits 390 px (${wide})`);
    }
    await phone.close();

    // Play in its own viewer: the real program up to the pack's menu.
    await page.goto(base + packHref);
    await Promise.all([page.waitForNavigation(), page.locator('a', { hasText: 'Play in its own viewer' }).click()]);
    await page.waitForFunction(() => window.lumivox && window.lumivox.program &&
      window.lumivox.program.UTF8ToString(window.lumivox.program._WebScreenText()).includes('PLAIN'),
    null, { timeout: 60000 });
    check(true, 'play: the pack\'s own viewer shows its menu with its pieces');
    check(errors.length === 0, 'no console errors ' + errors.join(' | '));
  } catch (err) {
    check(false, 'the run: ' + (err.stack || err));
  } finally {
    server.close();
    await context.close();
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
}

main();
