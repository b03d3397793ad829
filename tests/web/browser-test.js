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
function nativeRun(collection, keys, name) {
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
    }),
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
    await live.page.waitForFunction(() => window.lumivox.state === 'running');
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

    // 4. A browser without WebAssembly or without Web Audio: a plain message, nothing started.
    for (const [what, hide] of [['WebAssembly', 'delete window.WebAssembly'],
      ['Web Audio', 'delete window.AudioContext; delete window.webkitAudioContext']]) {
      const p = await context.newPage();
      await p.addInitScript(hide);
      await p.goto(`http://127.0.0.1:${server.address().port}/`);
      await p.waitForFunction(() => window.lumivox && window.lumivox.state === 'failed', null, { timeout: 10000 });
      const message = await p.evaluate(() => document.getElementById('status').textContent);
      check(message.includes(what) && (await p.evaluate(() => window.lumivox.program === null)),
        `no ${what}: the page says so ("${message}")`);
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
