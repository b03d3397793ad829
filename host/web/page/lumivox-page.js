// The page around the web program: fetches the collection (files.json lists it) into the
// program's file system with a progress bar, starts the program on the web host, hands it keys,
// animation frames and timers for its waits, plays its mix through Web Audio once a key or a
// click allows sound, and shows the final screen with a button to start again when it ends.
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
    page.state = 'failed';
    $('progress').hidden = true;
    say(text);
  }

  // ---- the canvas: dot for dot, scaled by the page to 4:3 with black bars
  function fitCanvas() {
    const w = window.innerWidth, h = window.innerHeight;
    const width = Math.min(w, (h * 4) / 3);
    canvas.style.width = Math.floor(width) + 'px';
    canvas.style.height = Math.floor((width * 3) / 4) + 'px';
  }
  window.addEventListener('resize', fitCanvas);
  fitCanvas();

  let image = null;
  page.paint = function (rgba, width, height) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (!image || image.width !== width || image.height !== height) {
      image = context.createImageData(width, height);
    }
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    page.frames++;
    if (page.timings.firstFrame === null) page.timings.firstFrame = performance.now();
  };

  // The canvas's pixels as shown, read through a canvas of its own that is made for reading
  // (the screen's canvas stays one the browser draws fast).
  let reader = null;
  page.snapshot = function (name) {
    if (!reader) reader = document.createElement('canvas');
    reader.width = canvas.width;
    reader.height = canvas.height;
    const g = reader.getContext('2d', { alpha: false, willReadFrequently: true });
    g.drawImage(canvas, 0, 0);
    page.snapshots[name] = {
      width: canvas.width,
      height: canvas.height,
      data: g.getImageData(0, 0, canvas.width, canvas.height).data,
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

  function onGesture() {
    if (!page.gesture) {
      page.gesture = true;
      $('hint').hidden = true;
    }
    startAudio();
  }

  // A page shown again or woken from being frozen plays on where the browser had stopped it.
  const onShown = () => { if (page.gesture && !document.hidden) startAudio(); };
  document.addEventListener('visibilitychange', onShown);
  document.addEventListener('resume', onShown);

  // ---- keys: the window's key table, in the program
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
      (e.getModifierState && e.getModifierState('CapsLock') ? 8 : 0);
  }

  function onKey(e, down) {
    if (down) onGesture();
    const program = page.program;
    if (!program || page.state !== 'running' || testMode) return;
    const taken = program.ccall('WebKeyEvent', 'number',
      ['string', 'string', 'number', 'number', 'number'],
      [e.code || '', e.key || '', modifiers(e), e.repeat ? 1 : 0, down ? 1 : 0]);
    if (taken) {
      e.preventDefault();
      page.waitingForKey = false;
      if (page.waker) page.waker();
    } else if (down && ['Tab', 'Backspace', 'F1', 'F3', 'F5', 'F10', 'Space', 'ArrowUp',
      'ArrowDown', 'PageUp', 'PageDown', 'Home', 'End'].includes(e.code)) {
      e.preventDefault();  // the page never scrolls or leaves under the viewer
    }
  }
  document.addEventListener('keydown', (e) => onKey(e, true));
  document.addEventListener('keyup', (e) => onKey(e, false));
  document.addEventListener('pointerdown', onGesture);

  // ---- the end and a new start
  page.finished = function (code) {
    if (page.state !== 'running') return;
    page.state = 'finished';
    page.exitCode = code;
    $('final-text').textContent = page.finalText;
    $('final').hidden = false;
    $('panel').hidden = false;
    $('hint').hidden = true;
    say(code === 0 ? 'The viewer has ended.' : 'The viewer has ended (exit code ' + code + ').');
  };

  $('again').addEventListener('click', () => {
    if (page.state === 'finished') start();
  });

  // ---- the collection
  async function fetchAll() {
    let list;
    try {
      const response = await fetch('files.json', { cache: 'no-cache' });
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      list = await response.json();
    } catch (err) {
      fail('The collection\'s list of files (files.json) cannot be fetched: ' + err.message);
      return false;
    }
    const total = list.files.reduce((sum, f) => sum + (f.size || 0), 0) || 1;
    let done = 0;
    const progress = $('progress');
    // A file that cannot be fetched is left out: the program then reports it missing, as DOS
    // did for a file that was not there.
    const fetchOne = async (url) => {
      try {
        const response = await fetch(url);
        if (!response.ok) return null;
        const reader = response.body.getReader();
        const parts = [];
        let length = 0;
        for (;;) {
          const { done: end, value } = await reader.read();
          if (end) break;
          parts.push(value);
          length += value.length;
          done += value.length;
          progress.value = Math.min(1, done / total);
        }
        const data = new Uint8Array(length);
        let at = 0;
        for (const p of parts) {
          data.set(p, at);
          at += p.length;
        }
        return data;
      } catch (err) {
        return null;
      }
    };
    say('Loading the collection…');
    const results = await Promise.all(list.files.map(async (f) => {
      const data = await fetchOne('collection/' + encodeURIComponent(f.name));
      if (!data) console.warn('lumivox: cannot fetch ' + f.name);
      return { name: f.name, data };
    }));
    page.files = results.filter((f) => f.data);
    page.font = await fetchOne('lumivox/font.psf.gz');
    page.ownFont = list.ownFont === true;
    page.timings.loaded = performance.now();
    return true;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('cannot load ' + src));
      document.head.appendChild(s);
    });
  }

  async function start() {
    page.state = 'running';
    page.finalText = '';
    page.exitCode = null;
    page.snapshots = {};
    $('final').hidden = true;
    $('progress').hidden = true;
    $('panel').hidden = true;
    if (!page.gesture && !testMode) $('hint').hidden = false;
    const args = (query.get('args') || '').split(' ').filter((a) => a);
    page.program = null;
    const program = await window.LumivoxProgram({
      page,
      arguments: args,
      print: (line) => { page.finalText += line + '\n'; },
      printErr: (line) => { console.warn(line); page.finalText += line + '\n'; },
      preRun: [(m) => {
        const FS = m.FS, ENV = m.ENV;
        FS.mkdir('/collection');
        for (const f of page.files) FS.writeFile('/collection/' + f.name, f.data);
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
    page.program = program;
  }

  async function main() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      fail('This browser cannot run WebAssembly, which the viewer needs.');
      return;
    }
    if (!AudioContextClass) {
      fail('This browser has no Web Audio, which the viewer\'s sound needs.');
      return;
    }
    if (!(await fetchAll())) return;
    try {
      await loadScript('lumivox-web.js');
    } catch (err) {
      fail('The viewer cannot be loaded: ' + err.message);
      return;
    }
    await start();
  }

  main();
})();
