// The page around the web program: fetches the program and the collection (files.json lists
// it) a bounded number at a time under one progress bar, starts the program on the web host as
// soon as the program is there (a file it opens before it has arrived is waited for, and fetched
// next), hands it keys, taps, swipes and the wheel, animation frames and timers for its waits,
// plays its mix through Web Audio once a key or a click allows sound (without Web Audio the
// program finds no sound card and runs silently), scales its frame as the window's sharp mode
// does, shows every failure on the page, and shows the final screen with a button to start again
// when it ends.
//
// Query options: ?test (the test mode: the headless host on its virtual clock, its dumps and
// audio copy in the program's file system and a canvas snapshot beside every dump),
// keys=... (the headless host's key script), machine=... (the machine profile),
// args=... (the command line, separated by spaces).
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const testMode = query.has('test');
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  // Requests in flight at once: a browser refuses requests past a few thousand at a time
  // (Chromium: ERR_INSUFFICIENT_RESOURCES), and a server serves few more than this at once.
  const kInFlight = 8;

  const page = {
    state: 'loading',   // loading, running, finished, failed
    program: null,
    files: [],          // {name, data} fetched once, written into every run's file system
    font: null,
    finalText: '',
    exitCode: null,
    snapshots: {},      // test mode: canvas pixels by dump name
    timings: { start: performance.now(), firstFrame: null, firstKeyWait: null, loaded: null },
    frames: 0,
    audio: { rate: 0, open: false, context: null, node: null, kind: '', frames: 0, loudFrames: 0,
      staleBuffers: 0 },
    gesture: false,
    waker: null,
    failure: '',        // the message shown when the page cannot go on
    // The fetches: bytes done of the total (program and collection), files done or failed,
    // requests in flight and the most there ever were at once.
    fetch: { total: 0, done: 0, files: 0, fetched: 0, failed: 0, inFlight: 0, mostInFlight: 0 },
    sentKeys: 0,        // keys the page's touch and mouse controls gave the program
  };
  window.lumivox = page;
  // The program's end unwinds its stack with an ExitStatus; that is no error of the page.
  const isExit = (e) => e && e.name === 'ExitStatus';
  window.addEventListener('error', (e) => { if (isExit(e.error)) e.preventDefault(); });
  window.addEventListener('unhandledrejection', (e) => { if (isExit(e.reason)) e.preventDefault(); });

  function say(text) {
    $('status').textContent = text;
  }

  function fail(text) {
    if (page.state === 'failed') return;
    page.state = 'failed';
    page.failure = text;
    $('progress').hidden = true;
    $('panel').hidden = false;
    $('panel').classList.add('failed');
    $('hint').hidden = true;
    $('back').hidden = true;
    say(text);
  }

  // ---- the canvas: the frame scaled to 4:3 as the window's sharp mode does it: enlarged by
  // whole multiples with sharp dots to at least the picture's size, then smoothed down onto it,
  // so that only dots on a seam between two frame dots blend. The frame itself is kept dot for
  // dot in a canvas of its own (the tests' snapshots read it).
  const frame = document.createElement('canvas');
  frame.width = 720;
  frame.height = 400;
  const frameContext = frame.getContext('2d', { alpha: false });
  const sharp = document.createElement('canvas');
  const sharpContext = sharp.getContext('2d', { alpha: false });
  page.scale = { width: 0, height: 0, multipleX: 0, multipleY: 0 };

  function present() {
    const w = canvas.width, h = canvas.height;
    const mx = Math.max(1, Math.ceil(w / frame.width));
    const my = Math.max(1, Math.ceil(h / frame.height));
    if (sharp.width !== frame.width * mx || sharp.height !== frame.height * my) {
      sharp.width = frame.width * mx;
      sharp.height = frame.height * my;
    }
    sharpContext.imageSmoothingEnabled = false;
    sharpContext.drawImage(frame, 0, 0, sharp.width, sharp.height);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';  // linear, as the window's second texture
    context.drawImage(sharp, 0, 0, w, h);
    page.scale = { width: w, height: h, multipleX: mx, multipleY: my };
  }

  function fitCanvas() {
    const w = window.innerWidth, h = window.innerHeight;
    const width = Math.floor(Math.min(w, (h * 4) / 3));
    const height = Math.floor((width * 3) / 4);
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    // The picture in device pixels, so that the browser scales it no more.
    const ratio = window.devicePixelRatio || 1;
    const dw = Math.max(1, Math.round(width * ratio)), dh = Math.max(1, Math.round(height * ratio));
    if (canvas.width !== dw || canvas.height !== dh) {
      canvas.width = dw;
      canvas.height = dh;
    }
    present();
  }
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  // The program's picture is put in straight from its memory: the ImageData is a view of it,
  // made again only when the picture moves or the memory grows (which replaces its buffer).
  let image = null;
  page.paint = function (rgba, width, height) {
    if (frame.width !== width || frame.height !== height) {
      frame.width = width;
      frame.height = height;
    }
    if (!image || image.width !== width || image.height !== height ||
        image.data.buffer !== rgba.buffer || image.data.byteOffset !== rgba.byteOffset) {
      image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length),
        width, height);
    }
    frameContext.putImageData(image, 0, 0);
    present();
    page.frames++;
    if (page.timings.firstFrame === null) page.timings.firstFrame = performance.now();
  };

  // The frame's pixels as painted, read through a canvas of its own that is made for reading
  // (the screen's canvases stay ones the browser draws fast).
  let reader = null;
  page.snapshot = function (name) {
    if (!reader) reader = document.createElement('canvas');
    reader.width = frame.width;
    reader.height = frame.height;
    const g = reader.getContext('2d', { alpha: false, willReadFrequently: true });
    g.drawImage(frame, 0, 0);
    page.snapshots[name] = {
      width: frame.width,
      height: frame.height,
      data: g.getImageData(0, 0, frame.width, frame.height).data,
    };
  };

  // ---- waits: a timer, an animation frame when one is wanted, or a key event
  page.wait = function (ms, frame) {
    return new Promise((resolve) => {
      let timer = 0, request = 0, done = false;
      const finish = (how) => {
        if (done) return;
        done = true;
        if (timer) clearTimeout(timer);
        if (request) cancelAnimationFrame(request);
        page.waker = null;
        resolve(how);
      };
      if (ms >= 0) timer = setTimeout(() => finish(0), ms);
      if (frame) request = requestAnimationFrame(() => finish(1));
      page.waker = () => finish(2);
    });
  };

  // The program blocks for a key with an empty keyboard buffer.
  page.keyWait = function () {
    if (page.timings.firstKeyWait === null) page.timings.firstKeyWait = performance.now();
    page.waitingForKey = true;
    showRunning();
    // The wait begins once this call is back in the program.
    setTimeout(feedControlKey, 0);
  };

  // ---- audio: the program's own mix at its own rate, pulled as Web Audio plays
  page.openAudio = function (rate) {
    if (!AudioContextClass) return false;
    page.audio.rate = rate;
    page.audio.open = true;
    if (page.gesture) startAudio();
    return true;
  };

  page.closeAudio = function () {
    page.audio.open = false;
  };

  // The program's mix for n frames (silence when nothing plays): into left and right, or
  // interleaved into left alone when right is null.
  function mix(n, left, right) {
    const a = page.audio;
    const program = page.program;
    if (!a.open || !program || page.state !== 'running') {
      left.fill(0);
      if (right) right.fill(0);
      return;
    }
    const at = program._WebMixAudio(n) >> 1;
    const heap = program.HEAP16;
    let loud = 0;
    for (let i = 0; i < n; i++) {
      const l = heap[at + i * 2], r = heap[at + i * 2 + 1];
      if (right) {
        left[i] = l / 32768;
        right[i] = r / 32768;
      } else {
        left[i * 2] = l / 32768;
        left[i * 2 + 1] = r / 32768;
      }
      if (l !== 0 || r !== 0) loud++;
    }
    a.frames += n;
    a.loudFrames += loud;
  }

  // An audio worklet (lumivox-audio.js) plays the mix where the browser has one, that is in a
  // secure context (https or localhost); a ScriptProcessorNode only where it has not (plain
  // http on another address), so that the sound plays there too.
  function startAudio() {
    const a = page.audio;
    if (!a.rate || a.context) {
      if (a.context && a.context.state === 'suspended') a.context.resume();
      return;
    }
    a.context = new AudioContextClass({ sampleRate: a.rate });
    if (a.context.audioWorklet && typeof AudioWorkletNode === 'function') {
      a.kind = 'worklet';
      a.context.audioWorklet.addModule('lumivox-audio.js').then(() => {
        a.node = new AudioWorkletNode(a.context, 'lumivox-mix',
          { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
        // The worklet asks for frames; they go back interleaved, left and right.
        a.node.port.onmessage = (event) => {
          const chunk = new Float32Array(event.data * 2);
          mix(event.data, chunk, null);
          a.node.port.postMessage(chunk, [chunk.buffer]);
        };
        a.node.connect(a.context.destination);
      }, (err) => {
        console.warn('lumivox: the audio worklet cannot be loaded (' + err.message +
          '); the sound plays through a ScriptProcessorNode');
        playThroughScriptProcessor();
      });
      return;
    }
    playThroughScriptProcessor();
  }

  function playThroughScriptProcessor() {
    const a = page.audio;
    a.kind = 'script-processor';
    const size = 2048;
    a.node = a.context.createScriptProcessor(size, 0, 2);
    let last = -Infinity;  // the playback time of the last buffer mixed
    a.node.onaudioprocess = (event) => {
      const left = event.outputBuffer.getChannelData(0);
      const right = event.outputBuffer.getChannelData(1);
      // Buffers asked for while the page was stopped queue up and all come at its return, for
      // the same playback time; only one of them is mixed, so that the music goes on from where
      // it stopped instead of rushing through the time it missed.
      if (event.playbackTime < last + size / a.rate / 2) {
        left.fill(0);
        right.fill(0);
        a.staleBuffers++;
        return;
      }
      last = event.playbackTime;
      mix(left.length, left, right);
    };
    a.node.connect(a.context.destination);
  }

  // A context the browser cannot make leaves the sound silent; keys and the rest go on.
  function tryStartAudio() {
    try {
      startAudio();
    } catch (err) {
      page.audio.error = String(err && err.message || err);
    }
  }

  function onGesture() {
    if (!page.gesture) {
      page.gesture = true;
      $('hint').hidden = true;
    }
    tryStartAudio();
  }

  // A page shown again or woken from being frozen plays on where the browser had stopped it.
  const onShown = () => { if (page.gesture && !document.hidden) tryStartAudio(); };
  document.addEventListener('visibilitychange', onShown);
  document.addEventListener('resume', onShown);

  // ---- keys: the window's key table, in the program
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0);
  }

  // The browser's own keys pass on: with Ctrl, Alt or Meta (find, reload, zoom, copy, Back and
  // the rest), the function keys (reload, full screen, the developer tools) and Tab (the page's
  // focus). The viewer's keys, the letters and digits it may wait on, and the keypad with Alt
  // (a character by its code) go to the program.
  function browserKey(e) {
    if (e.metaKey) return true;
    if (e.altKey) return !/^(Numpad|Alt)/.test(e.code);
    if (e.ctrlKey) return !/^Control/.test(e.code);
    return /^F\d+$/.test(e.code) || e.code === 'Tab' || e.code === 'ContextMenu';
  }

  function giveKey(code, key, mods, repeat, down) {
    const program = page.program;
    if (!program || page.state !== 'running' || testMode) return false;
    const taken = program.ccall('WebKeyEvent', 'number',
      ['string', 'string', 'number', 'number', 'number'],
      [code, key, mods, repeat ? 1 : 0, down ? 1 : 0]);
    if (taken) {
      page.waitingForKey = false;
      if (page.waker) page.waker();
    }
    return taken !== 0;
  }

  function onKey(e, down) {
    if (browserKey(e)) return;
    if (down) onGesture();
    if (giveKey(e.code || '', e.key || '', modifiers(e), e.repeat, down)) e.preventDefault();
  }
  document.addEventListener('keydown', (e) => onKey(e, true));
  document.addEventListener('keyup', (e) => onKey(e, false));
  document.addEventListener('pointerdown', onGesture);

  // Keys of the page's touch and mouse controls, pressed and let go one at a time as the
  // program waits for each: it discards keys typed ahead of a wait, so a tap's moves and its
  // Enter go one a wait.
  const kKeyNames = { ArrowUp: 'ArrowUp', ArrowDown: 'ArrowDown', PageUp: 'PageUp',
    PageDown: 'PageDown', Enter: 'Enter', Escape: 'Escape' };
  const controlKeys = [];
  function feedControlKey() {
    if (!page.waitingForKey || !controlKeys.length) return;
    const code = controlKeys.shift();
    if (!giveKey(code, kKeyNames[code] || code, 0, false, true)) return;
    giveKey(code, kKeyNames[code] || code, 0, false, false);
    page.sentKeys++;
  }
  function pressKey(code) {
    if (!page.program || page.state !== 'running' || testMode) return;
    controlKeys.push(code);
    feedControlKey();
  }
  page.pressKey = pressKey;

  // ---- the end and a new start
  page.finished = function (code) {
    if (page.state !== 'running') return;
    page.state = 'finished';
    page.exitCode = code;
    $('final-text').textContent = page.finalText;
    $('final').hidden = false;
    $('panel').hidden = false;
    $('hint').hidden = true;
    $('back').hidden = true;
    say(code === 0 ? 'The viewer has ended.' : 'The viewer has ended (exit code ' + code + ').');
  };

  $('again').addEventListener('click', () => {
    if (page.state === 'finished') start();
  });

  // ---- touch and mouse: a tap or a click on a menu entry opens it, a swipe or the wheel moves
  // by rows (Up and Down), the back control is Esc
  let swipe = null;
  let wheel = 0;
  function rowHeight() {
    return canvas.getBoundingClientRect().height / 25;
  }
  canvas.addEventListener('pointerdown', (e) => {
    swipe = { id: e.pointerId, y: e.clientY, startY: e.clientY, moved: false };
    if (e.pointerType !== 'mouse') canvas.setPointerCapture(e.pointerId);
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!swipe || swipe.id !== e.pointerId || (e.pointerType === 'mouse' && !e.buttons)) return;
    const step = rowHeight();
    while (Math.abs(e.clientY - swipe.y) >= step) {
      // A finger moving up moves the content up: the next rows.
      const up = e.clientY < swipe.y;
      pressKey(up ? 'ArrowDown' : 'ArrowUp');
      swipe.y += up ? -step : step;
      swipe.moved = true;
    }
  });
  canvas.addEventListener('pointerup', (e) => {
    if (!swipe || swipe.id !== e.pointerId) return;
    const tap = !swipe.moved && Math.abs(e.clientY - swipe.startY) < rowHeight() / 2;
    swipe = null;
    if (!tap || !page.program || page.state !== 'running' || testMode) return;
    const box = canvas.getBoundingClientRect();
    const row = Math.floor(((e.clientY - box.top) / box.height) * 25) + 1;
    const moves = page.program._WebMenuTap(row);
    if (Math.abs(moves) > 1000) return;
    for (let i = 0; i < Math.abs(moves); i++) pressKey(moves > 0 ? 'ArrowDown' : 'ArrowUp');
    pressKey('Enter');
  });
  canvas.addEventListener('pointercancel', () => { swipe = null; });
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    wheel += e.deltaMode === 1 ? e.deltaY * rowHeight() : e.deltaY;
    const step = rowHeight();
    while (Math.abs(wheel) >= step) {
      pressKey(wheel > 0 ? 'ArrowDown' : 'ArrowUp');
      wheel -= wheel > 0 ? step : -step;
    }
  }, { passive: false });
  $('back').addEventListener('click', () => {
    onGesture();
    pressKey('Escape');
  });

  // The page once the program shows something of its own: the controls, the hint, and the
  // collection's progress, while the rest of it comes in, as a thin bar along the top.
  function showRunning() {
    if (page.state !== 'running') return;
    $('panel').hidden = true;
    if (!testMode) $('back').hidden = false;
    if (!page.gesture && !testMode) $('hint').hidden = false;
    showProgress();
  }

  // ---- fetching: the program and the collection under one progress bar, at most kInFlight
  // requests at a time; a file the program asks for before it has come goes first
  const queue = [];
  function showProgress() {
    const f = page.fetch;
    const share = f.total ? Math.min(1, f.done / f.total) : 0;
    $('progress').value = share;
    const line = $('fetching');
    const rest = f.files - f.fetched - f.failed;
    line.hidden = page.state !== 'running' || !$('panel').hidden || rest <= 0;
    line.firstElementChild.style.width = (share * 100).toFixed(1) + '%';
  }

  // The bytes of url, counted in the progress as they come; an Error saying why otherwise.
  async function fetchBytes(url) {
    const f = page.fetch;
    f.inFlight++;
    f.mostInFlight = Math.max(f.mostInFlight, f.inFlight);
    let counted = 0;
    try {
      const response = await fetch(url);
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      const reader = response.body.getReader();
      const parts = [];
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        counted += value.length;
        f.done += value.length;
        showProgress();
      }
      const data = new Uint8Array(counted);
      let at = 0;
      for (const p of parts) {
        data.set(p, at);
        at += p.length;
      }
      return data;
    } finally {
      f.inFlight--;
    }
  }

  function pump() {
    while (page.fetch.inFlight < kInFlight && queue.length) {
      const file = queue.shift();
      file.state = 'loading';
      fetchBytes('collection/' + encodeURIComponent(file.name)).then((data) => {
        file.data = data;
        file.state = 'done';
        page.fetch.fetched++;
      }, (err) => {
        // A file that cannot be fetched is missing to the program, which reports it as DOS did
        // a file that was not there.
        console.warn('lumivox: cannot fetch ' + file.name + ' (' + err.message + ')');
        file.state = 'failed';
        page.fetch.failed++;
      }).then(() => {
        arrived(file);
        pump();
      });
    }
  }

  // A file has come (or failed): into the running program's file system in the place of its
  // stand-in, and whoever waits for it goes on.
  function arrived(file) {
    const FS = page.fs;
    if (FS) {
      try {
        if (file.state === 'done') FS.writeFile('/collection/' + file.name, file.data);
        else FS.unlink('/collection/' + file.name);
      } catch (err) {
        // The program has removed or replaced it meanwhile: its own file stays.
      }
    }
    showProgress();
    for (const wake of file.waiters.splice(0)) wake();
    if (page.fetch.fetched + page.fetch.failed === page.fetch.files) {
      page.timings.loaded = performance.now();
      for (const wake of page.allWaiters.splice(0)) wake();
    }
  }

  function pending(name) {
    const base = String(name).replace(/^.*\//, '').toLowerCase();
    return (page.byName.get(base) || []).filter((f) => f.state === 'queued' || f.state === 'loading');
  }

  // The program is about to open a file by this name (DOS names are of any case).
  page.fileDue = (name) => pending(name).length > 0;
  page.awaitFile = function (name) {
    const files = pending(name);
    for (const f of files) {
      const at = queue.indexOf(f);
      if (at > 0) {
        queue.splice(at, 1);
        queue.unshift(f);
      }
    }
    return Promise.all(files.map((f) => new Promise((resolve) => f.waiters.push(resolve))));
  };

  page.byName = new Map();
  page.allWaiters = [];
  function everythingFetched() {
    const f = page.fetch;
    if (f.fetched + f.failed === f.files) return Promise.resolve();
    return new Promise((resolve) => page.allWaiters.push(resolve));
  }

  async function fetchList() {
    let list;
    try {
      const response = await fetch('files.json', { cache: 'no-cache' });
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      const text = await response.text();
      try {
        list = JSON.parse(text);
      } catch (err) {
        throw new Error('it is no JSON (' + err.message + ')');
      }
    } catch (err) {
      fail('The collection\'s list of files (files.json) cannot be read: ' + err.message +
        '. Publish the collection again with lumivox-web.');
      return null;
    }
    if (!list || !Array.isArray(list.files) ||
        !list.files.every((f) => f && typeof f.name === 'string')) {
      fail('The collection\'s list of files (files.json) holds no list of files. ' +
        'Publish the collection again with lumivox-web.');
      return null;
    }
    return list;
  }

  // The program: its script and its WebAssembly, fetched beside the collection. A file that is
  // missing, cut or damaged is said on the page.
  async function fetchProgram(sizes) {
    const want = (name) => (sizes && typeof sizes[name] === 'number' ? sizes[name] : null);
    const get = async (name) => {
      let data;
      try {
        data = await fetchBytes(name);
      } catch (err) {
        throw new Error('The viewer\'s program ' + name + ' cannot be fetched (' + err.message +
          '). Publish the collection again with lumivox-web.');
      }
      if (want(name) !== null && data.length !== want(name)) {
        throw new Error('The viewer\'s program ' + name + ' is cut: ' + data.length + ' of ' +
          want(name) + ' bytes. Publish the collection again with lumivox-web.');
      }
      return data;
    };
    const [script, wasm] = await Promise.all([get('lumivox-web.js'), get('lumivox-web.wasm')]);
    await new Promise((resolve, reject) => {
      const url = URL.createObjectURL(new Blob([script], { type: 'text/javascript' }));
      const s = document.createElement('script');
      s.src = url;
      s.onload = () => { URL.revokeObjectURL(url); resolve(); };
      s.onerror = () => reject(new Error('The viewer\'s program lumivox-web.js cannot be run.'));
      document.head.appendChild(s);
    });
    if (typeof window.LumivoxProgram !== 'function') {
      throw new Error('The viewer\'s program lumivox-web.js is damaged: it defines no program. ' +
        'Publish the collection again with lumivox-web.');
    }
    try {
      page.wasmModule = await WebAssembly.compile(wasm);
    } catch (err) {
      throw new Error('The viewer\'s program lumivox-web.wasm is damaged (' + err.message +
        '). Publish the collection again with lumivox-web.');
    }
  }

  async function start() {
    page.state = 'running';
    page.finalText = '';
    page.exitCode = null;
    page.snapshots = {};
    page.fs = null;
    page.timings.firstKeyWait = null;
    controlKeys.length = 0;
    $('final').hidden = true;
    $('progress').hidden = false;
    $('panel').hidden = page.fetch.done >= page.fetch.total;
    say('Loading the collection…');
    const args = (query.get('args') || '').split(' ').filter((a) => a);
    page.program = null;
    let program;
    try {
      program = await window.LumivoxProgram({
        page,
        arguments: args,
        print: (line) => { page.finalText += line + '\n'; },
        printErr: (line) => { console.warn(line); page.finalText += line + '\n'; },
        instantiateWasm(imports, done) {
          WebAssembly.instantiate(page.wasmModule, imports).then((instance) => done(instance),
            (err) => fail('The viewer\'s program cannot be started: ' + err.message));
          return {};
        },
        onAbort(what) {
          fail('The viewer has stopped on an error: ' + what);
        },
        preRun: [(m) => {
          const FS = m.FS, ENV = m.ENV;
          FS.mkdir('/collection');
          // Every file is there from the start, those still on their way as stand-ins of their
          // size, so that the directory search lists them all; opening one waits for it.
          for (const f of page.collection) {
            const path = '/collection/' + f.name;
            if (f.state === 'done') {
              FS.writeFile(path, f.data);
            } else if (f.state !== 'failed') {
              FS.writeFile(path, new Uint8Array(0));
              FS.truncate(path, f.size || 0);
            }
          }
          page.fs = FS;
          if (page.font && page.ownFont) {
            FS.mkdir('/lumivox');
            FS.writeFile('/lumivox/font.psf.gz', page.font);
            ENV.LUMIVOX_FONT = '/lumivox/font.psf.gz';
          } else if (page.font) {
            // The default font where the program looks for it, corrected to the VGA's glyphs there.
            FS.mkdirTree('/usr/share/consolefonts');
            FS.writeFile('/usr/share/consolefonts/default8x16.psf.gz', page.font);
          }
          FS.chdir('/collection');
          if (query.get('machine')) ENV.LUMIVOX_MACHINE = query.get('machine');
          if (testMode) {
            FS.mkdir('/dumps');
            ENV.LUMIVOX_HOST = 'page-test';
            ENV.LUMIVOX_KEYS = query.get('keys') || '';
            ENV.LUMIVOX_DUMP = '/dumps';
            ENV.LUMIVOX_DUMP_PNG = '1';
            ENV.LUMIVOX_AUDIO = '/capture.wav';
          } else {
            ENV.LUMIVOX_HOST = 'web';
          }
        }],
        onRuntimeInitialized() { page.program = this; },
      });
    } catch (err) {
      fail('The viewer cannot be started: ' + (err && err.message || err));
      return;
    }
    if (page.state === 'running') page.program = program;
  }

  async function main() {
    if (location.protocol === 'file:') {
      fail('This page must be served by a web server: a browser fetches nothing for a page ' +
        'opened as a file. In its folder run  python3 -m http.server 8000  and open ' +
        'http://localhost:8000/');
      return;
    }
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      fail('This browser cannot run WebAssembly, which the viewer needs.');
      return;
    }
    say('Loading…');
    const list = await fetchList();
    if (!list) return;
    // The program first (its sizes tell a cut file), the font, then the collection as the bound
    // allows: all of it under one progress bar.
    const program = fetchProgram(list.program);
    program.catch(() => {});  // said on the page below, where it is awaited
    const f = page.fetch;
    page.collection = list.files.map((x) => ({ name: x.name, size: Number(x.size) || 0,
      state: 'queued', data: null, waiters: [] }));
    for (const file of page.collection) {
      const key = file.name.toLowerCase();
      if (!page.byName.has(key)) page.byName.set(key, []);
      page.byName.get(key).push(file);
    }
    f.files = page.collection.length;
    f.total = page.collection.reduce((sum, x) => sum + x.size, 0) +
      (list.program ? (list.program['lumivox-web.js'] || 0) + (list.program['lumivox-web.wasm'] || 0) : 0);
    page.ownFont = list.ownFont === true;
    page.files = page.collection;
    say('Loading the viewer and the collection…');
    queue.push(...page.collection);
    // The font first, then the collection as the bound allows.
    const font = fetchBytes('lumivox/font.psf.gz').catch((err) => {
      console.warn('lumivox: cannot fetch the font (' + err.message + ')');
      return null;
    });
    pump();
    try {
      await program;
    } catch (err) {
      fail(err.message);
      return;
    }
    page.font = await font;
    if (page.fetch.files === 0) page.timings.loaded = performance.now();
    // The test mode's run on its virtual clock holds the native run's timing only with every
    // file there from the start.
    if (testMode) await everythingFetched();
    await start();
  }

  main().catch((err) => fail('The page has stopped on an error: ' + (err && err.message || err)));
})();
