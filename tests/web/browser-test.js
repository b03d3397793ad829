// The web viewer in a real browser: Debian's chromium, headless, driven by playwright-core.
// A collection published with lumivox-web is served from a small static server; each check
// compares the page with the native program's headless run of the same keys.
//
//   node browser-test.js LUMIVOX_BINARY DEMO_DIR LUMIVOX_WEB_SCRIPT
// Exit 0: all passed; 1: a failure; 77: skipped for want of chromium or playwright-core, except
// in a CI run (CI=true), which must run everything and fails for want of them (as a missing
// corpus fails a part of the run there).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('./static-server.js');
const { findChromium, kChromiumArgs } = require('./chromium.js');
const { execFileSync, spawnSync } = require('child_process');

const [lumivox, demoDir, publishTool] = process.argv.slice(2).map((p) => path.resolve(p));


const ciRun = process.env.CI === 'true';

// Ends the run for want of something: skipped, or failed in a CI run.
function skipWithout(what) {
  if (ciRun) {
    console.log('FAIL: missing in a CI run (CI=true), where nothing may skip: ' + what);
    process.exit(1);
  }
  console.log('skipped: ' + what);
  process.exit(77);
}

const chromiumPath = findChromium();
if (!chromiumPath) skipWithout('no chromium on PATH');
let chromium;
try {
  ({ chromium } = require('playwright-core'));
} catch (err) {
  skipWithout('playwright-core is not installed (scripts/setup runs npm ci in tests/web)');
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lumivox-web-test-'));
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok: ' : 'FAIL: ') + what);
  if (!ok) failures++;
}

// ---- the native program's run of the same collection and keys
function nativeRun(collection, keys, name, extraEnv) {
  const dir = path.join(work, 'native-' + name);
  fs.mkdirSync(path.join(dir, 'dumps'), { recursive: true });
  for (const f of fs.readdirSync(collection)) {
    const from = path.join(collection, f);
    if (fs.statSync(from).isFile()) fs.copyFileSync(from, path.join(dir, f));
  }
  const result = spawnSync(lumivox, [], {
    cwd: dir,
    env: Object.assign({}, process.env, {
      LUMIVOX_HOST: 'headless', LUMIVOX_KEYS: keys, LUMIVOX_DUMP: 'dumps',
      LUMIVOX_DUMP_PNG: '1', LUMIVOX_AUDIO: 'audio.wav',
    }, extraEnv || {}),
  });
  const dumps = {};
  for (const f of fs.readdirSync(path.join(dir, 'dumps'))) {
    dumps[f] = fs.readFileSync(path.join(dir, 'dumps', f));
  }
  return { dumps, audio: fs.readFileSync(path.join(dir, 'audio.wav')), stdout: result.stdout.toString(),
    exitCode: result.status };
}

// ---- a published collection and a server for it
function publish(collection, name, change) {
  const out = path.join(work, 'page-' + name);
  execFileSync(publishTool, [collection, out], { stdio: 'ignore' });
  if (change) change(out);
  return out;
}

// The text screen (header, glyphs, attributes) without the header's time.
function screenRows(dumpText) {
  return dumpText.replace(/ t=\d+/, '');
}

async function openPage(context, server, query, before) {
  const page = await context.newPage();
  const errors = [], warnings = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'warning') warnings.push(m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  if (before) await page.addInitScript(before);
  await page.goto(`http://127.0.0.1:${server.address().port}/${query || ''}`);
  return { page, errors, warnings };
}

// What the audio may mix in a window after a stop: the window's own time, the time just before
// the stop, what the worklet asks ahead (at most two chunks of 4096 frames) and a chunk over;
// the backlog of a stop of seconds would be many times that.
function mixLimit(stop, rate) {
  return Math.round((stop.window + 0.02) * rate) + 3 * 4096;
}

// The page stopped for a while, as a frozen page or a background one whose timers are held
// back: the debugger stops its main thread (a headless page stays visible and running when it
// is minimized, behind another tab or set frozen). A sampler in the page records its own
// counters (frames painted, audio frames mixed) every 20 ms; what it painted and mixed from just
// before the stop to 200 ms after it is what comes back at once.
async function stopPage(context, page, seconds) {
  await page.evaluate(() => {
    const p = window.lumivox;
    p.samples = [];
    p.sampler = setInterval(() => p.samples.push([performance.now(), p.frames, p.audio.frames]), 20);
  });
  // A few samples from before the stop.
  await page.waitForFunction(() => window.lumivox.samples.length >= 3);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Debugger.enable');
  await cdp.send('Debugger.pause');
  await new Promise((r) => setTimeout(r, seconds * 1000));
  await cdp.send('Debugger.resume');
  await cdp.send('Debugger.disable');
  await cdp.detach();
  // The samples of the 200 ms after the return (the first one after a gap of the stop's length).
  await page.waitForFunction(() => {
    const t = window.lumivox.samples;
    const gap = t.findIndex((x, i) => i > 0 && x[0] - t[i - 1][0] > 1000);
    return gap > 0 && t[t.length - 1][0] > t[gap][0] + 250;
  }, null, { timeout: 30000 });
  const samples = await page.evaluate(() => {
    clearInterval(window.lumivox.sampler);
    return window.lumivox.samples;
  });
  const gap = samples.findIndex((s, i) => i > 0 && s[0] - samples[i - 1][0] > 1000);
  if (gap < 0) return { stopped: 0, frames: 0, audioFrames: 0, window: 0 };
  const before = samples[gap - 1];
  let after = samples[gap];
  for (const s of samples.slice(gap)) if (s[0] <= samples[gap][0] + 200) after = s;
  return { stopped: (samples[gap][0] - before[0]) / 1000, frames: after[1] - before[1],
    audioFrames: after[2] - before[2], window: (after[0] - samples[gap][0]) / 1000 };
}

// The live screen of a page (the dumps' format, without the time) once it is want, or what it
// is when 30 s have passed; checked as what.
async function waitScreen(page, want, what) {
  let got = '';
  try {
    await page.waitForFunction((w) => {
      const p = window.lumivox.program;
      if (!p || !p._WebScreenText) return false;
      return p.UTF8ToString(p._WebScreenText()).replace(/ t=\d+/, '') === w;
    }, want, { timeout: 30000, polling: 50 });
    got = want;
  } catch (err) {
    got = await page.evaluate(() => (window.lumivox.program ?
      window.lumivox.program.UTF8ToString(window.lumivox.program._WebScreenText()) : '')
      .replace(/ t=\d+/, ''));
  }
  check(got === want, what + (got === want ? '' : ':\n' + got.split('\n').slice(0, 25).join('\n')));
}

async function testModeRun(context, server, keys) {
  const { page, errors } = await openPage(context, server, '?test&keys=' + encodeURIComponent(keys));
  await page.waitForFunction(() => window.lumivox && window.lumivox.state === 'finished', null,
    { timeout: 60000 });
  const result = await page.evaluate(() => {
    const FS = window.lumivox.program.FS;
    const b64 = (bytes) => {
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(s);
    };
    const dumps = {};
    for (const f of FS.readdir('/dumps')) {
      if (f !== '.' && f !== '..') dumps[f] = b64(FS.readFile('/dumps/' + f));
    }
    return { dumps, audio: b64(FS.readFile('/capture.wav')), finalText: window.lumivox.finalText,
      exitCode: window.lumivox.exitCode, snapshots: Object.keys(window.lumivox.snapshots) };
  });
  return { page, errors, result };
}

// Canvas snapshot against a PNG, dot for dot, decoded by the browser.
async function canvasEqualsPng(page, name, png) {
  return page.evaluate(async ({ name, png }) => {
    const shot = window.lumivox.snapshots[name];
    if (!shot) return 'no snapshot ' + name;
    const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    if (bitmap.width !== shot.width || bitmap.height !== shot.height) {
      return `size ${shot.width}x${shot.height}, PNG ${bitmap.width}x${bitmap.height}`;
    }
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const want = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let differ = 0;
    for (let i = 0; i < want.length; i++) if (want[i] !== shot.data[i]) differ++;
    return differ === 0 ? '' : differ + ' bytes differ';
  }, { name, png: png.toString('base64') });
}

// Snapshots the live canvas until it equals a native PNG, for up to 30 s: the page paints a
// screen at an animation frame after the program has drawn it, and a fade ends after its text
// is there. '' once equal, else the last difference.
async function canvasBecomesPng(page, name, png) {
  const until = Date.now() + 30000;
  let why = '';
  do {
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
    await page.evaluate((n) => window.lumivox.snapshot(n), name);
    why = await canvasEqualsPng(page, name, png);
  } while (why !== '' && Date.now() < until);
  return why;
}

async function main() {
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    hasTouch: true,  // the page's taps (touchscreen.tap)
    headless: true,
    args: kChromiumArgs,
  });
  const servers = [];
  try {
    // 1. The test mode: the same keys at the same virtual times as the native run.
    const keys = 'Enter,Esc,Down,Enter,Esc,Esc';
    const native = nativeRun(demoDir, keys, 'demo');
    const demoPage = publish(demoDir, 'demo');
    const server = await serve(demoPage);
    servers.push(server);
    const t = await testModeRun(context, server, keys);
    check(t.errors.length === 0, 'test mode: no console errors ' + t.errors.join(' | '));
    const names = Object.keys(native.dumps).sort();
    const same = names.filter((n) => Buffer.from(t.result.dumps[n] || '', 'base64').equals(native.dumps[n]));
    check(same.length === names.length && Object.keys(t.result.dumps).length === names.length,
      `test mode: the ${names.length} dump files equal the native run's (${same.length} equal)`);
    check(Buffer.from(t.result.audio, 'base64').equals(native.audio),
      `test mode: the audio copy equals the native WAV (${native.audio.length} bytes)`);
    check(t.result.finalText === native.stdout, 'test mode: the final screen equals the native one');
    let canvasSame = 0;
    const pngs = names.filter((n) => n.endsWith('.png'));
    for (const n of pngs) {
      const why = await canvasEqualsPng(t.page, n.replace(/\.png$/, ''), native.dumps[n]);
      if (why) console.log('  ' + n + ': ' + why); else canvasSame++;
    }
    check(pngs.length > 5 && canvasSame === pngs.length,
      `test mode: the canvas at each of the ${pngs.length} dumps equals the native PNG dot for dot`);
    await t.page.close();

    // 2. The real page: the menu, keys moving it and opening a piece, the music playing.
    const menuRun = nativeRun(demoDir, 'Down,Enter,Down,Esc', 'menu');
    const keyDumps = Object.keys(menuRun.dumps).filter((n) => /-key\.txt$/.test(n)).sort();
    const [menu, moved, piece, scrolled, back] = keyDumps.map((n) => screenRows(menuRun.dumps[n].toString()));
    const live = await openPage(context, server, '');
    await live.page.waitForFunction(() => window.lumivox.timings.firstKeyWait !== null);
    check(await live.page.evaluate(() => !document.getElementById('hint').hidden),
      'page: a hint asks for a key or a click for sound');
    const screen = () => live.page.evaluate(() =>
      window.lumivox.program ? window.lumivox.program.UTF8ToString(window.lumivox.program._WebScreenText()) : '');
    const keyWaitScreen = async (want, what) => {
      const until = Date.now() + 30000;
      let got = '';
      while (Date.now() < until) {
        got = screenRows(await screen());
        if (got === want) break;
        await new Promise((r) => setTimeout(r, 50));
      }
      // The program waits for a key with the screen there (a key sent during a fade is flushed).
      if (got === want) {
        await live.page.waitForFunction(() => window.lumivox.waitingForKey, null, { timeout: 30000 })
          .catch(() => {});
      }
      check(got === want, what + (got === want ? '' : ':\n' + got.split('\n').slice(0, 25).join('\n')));
    };
    await keyWaitScreen(menu, 'page: the menu as in the native run');
    // The canvas shows it from an animation frame on, as the native PNG of the same dump.
    const menuPng = menuRun.dumps[keyDumps[0].replace(/\.txt$/, '.png')];
    const why = await canvasBecomesPng(live.page, 'live-menu', menuPng);
    check(why === '', 'page: the canvas shows the menu dot for dot as the native PNG ' + why);
    await live.page.keyboard.press('ArrowDown');
    await keyWaitScreen(moved, 'page: Down moves the menu bar');
    check(await live.page.evaluate(() => document.getElementById('hint').hidden),
      'page: the hint goes with the first key');
    await live.page.waitForFunction(() => window.lumivox.audio.frames > 0);
    const kind = await live.page.evaluate(() => window.lumivox.audio.kind);
    check(kind === 'worklet', `page: the sound plays through an audio worklet (${kind})`);
    // The piece fades in; the page stops in the middle of it and comes back: the fade goes on
    // at the animation frames' pace, the music from where it stopped.
    const framesBefore = await live.page.evaluate(() => window.lumivox.frames);
    await live.page.keyboard.press('Enter');
    // The fade has begun: frames are painted again.
    await live.page.waitForFunction((n) => window.lumivox.frames > n + 1, framesBefore);
    const rate = await live.page.evaluate(() => window.lumivox.audio.rate);
    const stop = await stopPage(context, live.page, 3);
    check(stop.stopped > 2.5 && stop.frames >= 1 && stop.frames <= 20,
      `page: back after ${stop.stopped.toFixed(1)} s stopped in a fade, the fade goes on: ` +
      `${stop.frames} frames painted in the next 200 ms`);
    check(stop.stopped > 2.5 && stop.audioFrames <= mixLimit(stop, rate),
      `page: back after a stop, ${stop.audioFrames} audio frames mixed in the next ` +
      `${(stop.window * 1000).toFixed(0)} ms (at most ${mixLimit(stop, rate)})`);
    await keyWaitScreen(piece, 'page: Enter opens the piece');
    await live.page.keyboard.press('ArrowDown');
    await keyWaitScreen(scrolled, 'page: Down scrolls the piece');
    await live.page.waitForFunction(() => window.lumivox.audio.loudFrames > 0, null, { timeout: 30000 })
      .catch(() => {});
    const audio = await live.page.evaluate(() => window.lumivox.audio);
    check(audio.context !== null && audio.loudFrames > 0,
      `page: the music plays through Web Audio at ${audio.rate} Hz (${audio.loudFrames} of ${audio.frames} frames sound)`);
    await live.page.keyboard.press('Escape');
    await keyWaitScreen(back, 'page: Esc goes back to the menu');
    // The menu takes keys once its own fade has ended: the canvas then equals the native PNG.
    const backWhy = await canvasBecomesPng(live.page, 'live-back',
      menuRun.dumps[keyDumps[4].replace(/\.txt$/, '.png')]);
    check(backWhy === '', 'page: the canvas shows the menu again dot for dot as the native PNG ' + backWhy);
    check(live.errors.length === 0, 'page: no console errors ' + live.errors.join(' | '));
    check(live.warnings.length === 0, 'page: no console warnings ' + live.warnings.join(' | '));
    await live.page.keyboard.press('Escape');
    await live.page.waitForFunction(() => window.lumivox.state === 'finished', null, { timeout: 30000 });
    const ended = await live.page.evaluate(() => ({
      text: document.getElementById('final-text').textContent,
      button: !document.getElementById('final').hidden,
    }));
    check(ended.button && ended.text.includes('Lumivox'), 'page: the final screen and a button to start again');
    await live.page.click('#again');
    await keyWaitScreen(menu, 'page: started again, up to the menu');
    await live.page.close();

    // 2b. A browser without audio worklets (plain http on another address than localhost) and
    // a page whose worklet file cannot be fetched: the ScriptProcessorNode plays the music, and
    // a stop leaves no backlog there either.
    const noWorklet = await serve(publish(demoDir, 'no-worklet',
      (o) => fs.unlinkSync(path.join(o, 'lumivox-audio.js'))));
    servers.push(noWorklet);
    for (const [what, on, before] of [
      ['no audio worklet', server, () => { delete BaseAudioContext.prototype.audioWorklet; }],
      ['no worklet file', noWorklet, null]]) {
      const old = await openPage(context, on, '', before);
      await old.page.waitForFunction(() => window.lumivox.state === 'running');
      await old.page.mouse.click(5, 5);
      await old.page.waitForFunction(() => window.lumivox.audio.loudFrames > 0, null, { timeout: 30000 });
      const oldRate = await old.page.evaluate(() => window.lumivox.audio.rate);
      const oldStop = await stopPage(context, old.page, 2);
      const kind = await old.page.evaluate(() => window.lumivox.audio.kind);
      const oldLimit = mixLimit(oldStop, oldRate);
      check(kind === 'script-processor' && oldStop.stopped > 1.5 && oldStop.audioFrames <= oldLimit,
        `${what}: the music plays through a ${kind || 'no'} node; back after ` +
        `${oldStop.stopped.toFixed(1)} s stopped, ${oldStop.audioFrames} audio frames mixed in ` +
        `${(oldStop.window * 1000).toFixed(0)} ms (at most ${oldLimit})`);
      check(old.errors.length === 0, `${what}: no console errors ` + old.errors.join(' | '));
      await old.page.close();
    }

    // 2c. Touch and mouse: a tap on the second entry opens it (as Down, Enter), the wheel
    // scrolls the piece a row (as Down), the back control returns to the menu (as Esc).
    {
      const p = await openPage(context, server, '');
      await p.page.waitForFunction(() => window.lumivox.timings.firstKeyWait !== null, null, { timeout: 30000 });
      await waitScreen(p.page, menu, 'touch: the menu');
      const box = await p.page.evaluate(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      });
      // The second entry's row (the menu's rows begin at row 8), in its middle.
      const rowY = (row) => box.y + ((row - 0.5) / 25) * box.height;
      await p.page.touchscreen.tap(box.x + box.width * 0.3, rowY(9));
      await waitScreen(p.page, piece, 'touch: a tap on the second entry opens it');
      await p.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await p.page.mouse.wheel(0, (box.height / 25) * 1.2);
      await waitScreen(p.page, scrolled, 'mouse: the wheel scrolls the piece a row');
      check(await p.page.evaluate(() => {
        const b = document.getElementById('back');
        const r = b.getBoundingClientRect();
        return !b.hidden && r.width > 0 && r.bottom <= window.innerHeight;
      }), 'touch: a back control is shown');
      await p.page.click('#back');
      await waitScreen(p.page, back, 'touch: the back control returns to the menu');
      await p.page.mouse.click(box.x + box.width * 0.3, rowY(9));
      await waitScreen(p.page, piece, 'mouse: a click on the selected entry opens it');

      // The browser's own keys are not taken: the event reaches the window not default-prevented.
      await p.page.evaluate(() => {
        window.seenKeys = [];
        window.addEventListener('keydown', (e) => {
          window.seenKeys.push(e.code + (e.ctrlKey ? '+ctrl' : '') + ':' + e.defaultPrevented);
          e.preventDefault();  // the test's own page stays, whatever the browser would do
        });
      });
      const before = await p.page.evaluate(() => window.lumivox.sentKeys);
      for (const k of ['Control+KeyF', 'F5', 'Control+KeyR', 'Control+Equal', 'Alt+ArrowLeft', 'Tab',
        'Control+KeyC', 'ArrowDown']) {
        await p.page.keyboard.press(k);
      }
      const seen = await p.page.evaluate(() => window.seenKeys);
      const want = ['KeyF+ctrl:false', 'F5:false', 'KeyR+ctrl:false', 'Equal+ctrl:false',
        'ArrowLeft:false', 'Tab:false', 'KeyC+ctrl:false', 'ArrowDown:true'];
      const keys = seen.filter((k) => !/^(Control|Alt)/.test(k));
      check(JSON.stringify(keys) === JSON.stringify(want),
        `keys: find, reload, zoom, Back, Tab and copy pass on, Down is the viewer's (${keys.join(' ')})`);
      check(before >= 4 && p.errors.length === 0, 'touch: no console errors ' + p.errors.join(' | '));
      await p.page.close();
    }

    // 2d. A phone: the whole screen in the viewport, the hint and the back control inside it.
    {
      const phone = await context.newPage();
      await phone.setViewportSize({ width: 390, height: 844 });
      await phone.goto(`http://127.0.0.1:${server.address().port}/`);
      await phone.waitForFunction(() => window.lumivox.timings.firstKeyWait !== null, null, { timeout: 30000 });
      const fit = await phone.evaluate(() => {
        const inside = (id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5 &&
            r.width > 0;
        };
        const c = document.getElementById('screen').getBoundingClientRect();
        return { screen: inside('screen'), hint: inside('hint'), back: inside('back'),
          width: c.width, height: c.height, scrollWidth: document.documentElement.scrollWidth };
      });
      check(fit.screen && fit.hint && fit.back && fit.width >= 389 && fit.scrollWidth <= 390,
        `phone 390x844: the whole screen (${fit.width.toFixed(0)}x${fit.height.toFixed(0)}), ` +
        `the hint and the back control inside the viewport`);
      await phone.close();
    }

    // 2f. Scaling at non-integer factors (720x400 onto 1000x750): the screen as the window's
    // sharp mode scales the same frame (build/sharpscale, the window's own scaler), within the
    // noise of the browser's smoothing, and far nearer to it than dots simply repeated are.
    {
      const p = await context.newPage();
      await p.setViewportSize({ width: 1000, height: 750 });
      await p.goto(`http://127.0.0.1:${server.address().port}/`);
      await p.waitForFunction(() => window.lumivox.timings.firstKeyWait !== null, null, { timeout: 30000 });
      const menuPng = menuRun.dumps[keyDumps[0].replace(/\.txt$/, '.png')];
      const shown = await canvasBecomesPng(p, 'scaled-menu', menuPng);
      const pngIn = path.join(work, 'menu.png'), pngOut = path.join(work, 'menu-sharp.png');
      fs.writeFileSync(pngIn, menuPng);
      execFileSync(path.join(path.dirname(lumivox), 'sharpscale'), [pngIn, '1000', '750', pngOut]);
      const cmp = await p.evaluate(async ({ sharp, frame }) => {
        const decode = async (b64) => createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))],
          { type: 'image/png' }), { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
        const pixels = (source, w, h, smooth) => {
          const c = new OffscreenCanvas(w, h);
          const g = c.getContext('2d');
          g.imageSmoothingEnabled = smooth;
          g.drawImage(source, 0, 0, w, h);
          return g.getImageData(0, 0, w, h).data;
        };
        const screen = document.getElementById('screen');
        const w = screen.width, h = screen.height;
        const want = pixels(await decode(sharp), w, h, false);
        const got = pixels(screen, w, h, false);
        const repeated = pixels(await decode(frame), w, h, false);
        const measure = (a) => {
          let sum = 0, far = 0;
          for (let i = 0; i < a.length; i += 4) {
            let most = 0;
            for (let k = 0; k < 3; k++) {
              const d = Math.abs(a[i + k] - want[i + k]);
              sum += d;
              most = Math.max(most, d);
            }
            if (most > 48) far++;
          }
          return { mean: sum / (w * h * 3), far: far / (w * h) };
        };
        return { w, h, page: measure(got), repeated: measure(repeated) };
      }, { sharp: fs.readFileSync(pngOut).toString('base64'), frame: menuPng.toString('base64') });
      check(shown === '' && cmp.w === 1000 && cmp.h === 750 && cmp.page.mean < 2 && cmp.page.far < 0.01 &&
        cmp.page.far * 4 < cmp.repeated.far,
        `scaling 720x400 onto ${cmp.w}x${cmp.h}: as the window's sharp mode within the noise ` +
        `(mean difference ${cmp.page.mean.toFixed(2)}, ${(cmp.page.far * 100).toFixed(2)} % of dots far off; ` +
        `dots repeated: ${cmp.repeated.mean.toFixed(2)}, ${(cmp.repeated.far * 100).toFixed(2)} %)`);
      await p.close();
    }

    // 2e. A collection of 3,000 files beside the demo's: every one fetched, never more than
    // the bound in flight, and the viewer's menu as the native run's.
    {
      const many = path.join(work, 'many');
      fs.mkdirSync(many);
      for (const f of fs.readdirSync(demoDir)) {
        if (fs.statSync(path.join(demoDir, f)).isFile()) fs.copyFileSync(path.join(demoDir, f), path.join(many, f));
      }
      for (let i = 0; i < 3000; i++) fs.writeFileSync(path.join(many, `F${String(i).padStart(4, '0')}.TXT`), 'file ' + i);
      const count = fs.readdirSync(many).length;
      const want = nativeRun(many, 'Down', 'many');
      const wantMenu = screenRows(want.dumps[Object.keys(want.dumps).filter((n) => /-key\.txt$/.test(n)).sort()[0]].toString());
      const s = await serve(publish(many, 'many'));
      servers.push(s);
      const p = await openPage(context, s, '');
      await p.page.waitForFunction((n) => window.lumivox.fetch.fetched + window.lumivox.fetch.failed === n,
        count, { timeout: 120000 });
      const f = await p.page.evaluate(() => window.lumivox.fetch);
      check(f.fetched === count && f.failed === 0 && f.mostInFlight <= 8,
        `3,000 files: all ${f.fetched} of ${count} fetched, ${f.failed} failed, at most ${f.mostInFlight} in flight`);
      await waitScreen(p.page, wantMenu, '3,000 files: the menu as the native run');
      check(p.errors.length === 0 && p.warnings.length === 0,
        '3,000 files: no console errors or warnings ' + p.errors.concat(p.warnings).slice(0, 3).join(' | '));
      await p.page.close();
    }

    // 3. The corpus's art packed as a collection (when the corpus is there): the same run.
    const corpus = process.env.LUMIVOX_CORPUS_DIR || path.resolve(__dirname, '../../../shared/corpus');
    const pack = path.join(path.dirname(lumivox), 'lumivox-pack');
    if (fs.existsSync(path.join(corpus, 'ansi')) && fs.existsSync(pack)) {
      const packed = path.join(work, 'packed');
      execFileSync(pack, ['--demo', demoDir, path.join(corpus, 'ansi'), packed], { stdio: 'ignore' });
      const corpusKeys = 'Enter,PgDn,PgDn,Esc,End,Enter,Down,Esc,Esc';
      const want = nativeRun(packed, corpusKeys, 'packed');
      const s = await serve(publish(packed, 'packed'));
      servers.push(s);
      const r = await testModeRun(context, s, corpusKeys);
      const wantNames = Object.keys(want.dumps).sort();
      const equal = wantNames.filter((n) => Buffer.from(r.result.dumps[n] || '', 'base64').equals(want.dumps[n]));
      check(wantNames.length > 0 && equal.length === wantNames.length &&
        Buffer.from(r.result.audio, 'base64').equals(want.audio),
        `corpus art packed: the ${wantNames.length} dump files and the audio copy equal the native run's`);
      await r.page.close();
    } else if (ciRun) {
      check(false, 'corpus art packed: missing in a CI run (CI=true): ' + path.join(corpus, 'ansi') +
        (fs.existsSync(pack) ? '' : ' or ' + pack));
    } else {
      console.log('skipped: the corpus art (no ' + path.join(corpus, 'ansi') + ')');
    }

    // 4. A browser without WebAssembly: a plain message, nothing started.
    {
      const p = await context.newPage();
      await p.addInitScript('delete window.WebAssembly');
      await p.goto(`http://127.0.0.1:${server.address().port}/`);
      await p.waitForFunction(() => window.lumivox && window.lumivox.state === 'failed', null, { timeout: 10000 });
      const message = await p.evaluate(() => document.getElementById('status').textContent);
      check(message.includes('WebAssembly') && (await p.evaluate(() => window.lumivox.program === null)),
        `no WebAssembly: the page says so ("${message}")`);
      await p.close();
    }

    // 4b. Without Web Audio the program finds no sound card and runs silently, as the native
    // one does without a card: the same menu, and the keys work.
    {
      const silent = nativeRun(demoDir, 'Down,Enter', 'silent', { LUMIVOX_MACHINE: 'soundcard=none' });
      const silentKeys = Object.keys(silent.dumps).filter((n) => /-key\.txt$/.test(n)).sort()
        .map((n) => screenRows(silent.dumps[n].toString()));
      const p = await openPage(context, server, '',
        'delete window.AudioContext; delete window.webkitAudioContext');
      await p.page.waitForFunction(() => window.lumivox.timings.firstKeyWait !== null, null, { timeout: 30000 });
      await waitScreen(p.page, silentKeys[0], 'no Web Audio: the menu as the native run without a card');
      await p.page.keyboard.press('ArrowDown');
      await waitScreen(p.page, silentKeys[1], 'no Web Audio: Down moves the menu bar');
      await p.page.keyboard.press('Enter');
      await waitScreen(p.page, silentKeys[2], 'no Web Audio: Enter opens the piece, silently');
      const a = await p.page.evaluate(() => ({ open: window.lumivox.audio.open, frames: window.lumivox.audio.frames }));
      check(!a.open && a.frames === 0 && p.errors.length === 0,
        `no Web Audio: no audio opened, nothing mixed, no console errors ${p.errors.join(' | ')}`);
      await p.page.close();
    }

    // 4c. Every failure on the page: a cut program, a missing script, a list without files, the
    // page opened as a file; each stops with its message shown.
    const failures = [
      ['a cut lumivox-web.wasm', (o) => fs.truncateSync(path.join(o, 'lumivox-web.wasm'), 100000),
        /lumivox-web\.wasm is cut: 100000 of \d+ bytes/],
      ['a damaged lumivox-web.wasm', (o) => {
        const f = path.join(o, 'lumivox-web.wasm');
        const b = fs.readFileSync(f);
        b.fill(0, 1000, 2000);
        fs.writeFileSync(f, b);
      }, /lumivox-web\.wasm is damaged/],
      ['a missing lumivox-web.js', (o) => fs.unlinkSync(path.join(o, 'lumivox-web.js')),
        /lumivox-web\.js cannot be fetched \(404/],
      ['a files.json without files', (o) => fs.writeFileSync(path.join(o, 'files.json'), '{"ownFont":false}'),
        /files\.json\) holds no list of files/],
      ['a files.json that is no JSON', (o) => fs.writeFileSync(path.join(o, 'files.json'), '{"files":[{"na'),
        /files\.json\) cannot be read: it is no JSON/],
    ];
    for (const [what, change, want] of failures) {
      const s = await serve(publish(demoDir, 'fail-' + what.replace(/\W+/g, '-'), change));
      servers.push(s);
      const p = await context.newPage();
      await p.goto(`http://127.0.0.1:${s.address().port}/`);
      await p.waitForFunction(() => window.lumivox && window.lumivox.state === 'failed', null, { timeout: 30000 });
      const shown = await p.evaluate(() => {
        const status = document.getElementById('status');
        const box = status.getBoundingClientRect();
        return { text: status.textContent, visible: !document.getElementById('panel').hidden && box.height > 0 };
      });
      check(want.test(shown.text) && shown.visible, `${what}: the page says so ("${shown.text}")`);
      await p.close();
    }
    {
      const p = await context.newPage();
      await p.goto('file://' + path.join(demoPage, 'index.html'));
      await p.waitForFunction(() => window.lumivox && window.lumivox.state === 'failed', null, { timeout: 10000 });
      const text = await p.evaluate(() => document.getElementById('status').textContent);
      check(/must be served by a web server/.test(text) && /python3 -m http\.server/.test(text),
        `opened as a file: the page says it must be served, and how ("${text}")`);
      await p.close();
    }

    // 5. A file that cannot be fetched and a broken one: the program's own messages.
    const cases = [
      ['missing', 'Vok.VKM', (dir) => fs.unlinkSync(path.join(dir, 'Vok.VKM'))],
      ['broken', 'Vok.vkp', (dir) => fs.truncateSync(path.join(dir, 'Vok.vkp'), 300)],
    ];
    for (const [name, file, change] of cases) {
      const changed = path.join(work, 'collection-' + name);
      fs.mkdirSync(changed);
      for (const f of fs.readdirSync(demoDir)) {
        if (fs.statSync(path.join(demoDir, f)).isFile()) fs.copyFileSync(path.join(demoDir, f), path.join(changed, f));
      }
      change(changed);
      const want = nativeRun(changed, 'Enter,Esc,Esc', name);
      const out = publish(demoDir, name, (o) => change(path.join(o, 'collection')));
      const s = await serve(out);
      servers.push(s);
      const r = await testModeRun(context, s, 'Enter,Esc,Esc');
      check(r.result.finalText === want.stdout && r.result.exitCode === want.exitCode,
        `${name} ${file}: the page shows the program's own message, as the native run (exit ${want.exitCode}): ` +
        JSON.stringify(want.stdout.split('\n').filter((l) => l)[0] || ''));
      await r.page.close();
    }
  } finally {
    await context.close();
    for (const s of servers) s.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failures ? 1 : 0);
}

main().catch((err) => {
  console.log('FAIL: ' + (err && err.stack ? err.stack : err));
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(1);
});
