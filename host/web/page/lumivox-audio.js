// The page's audio worklet: plays the program's mix, which the page's main thread makes in
// chunks it asks for here. A few thousand frames are asked for ahead (kAhead, queued or on their
// way), never more, so a main thread that stops for a while (a frozen or throttled page) leaves
// no backlog of requests: the output is silent meanwhile and the music goes on from where it
// stopped, without rushing through the time it missed.
'use strict';

// Frames the main thread mixes at a time. Each chunk is a message each way, and the main
// thread's cost goes with their number: in the idle menu with its music, chunks of 2048 frames
// took 1.4 % of a core, chunks of 4096 0.9 % (bench/web-page.js).
const kChunk = 4096;
// Frames queued or asked for that make the worklet ask for no more: about 45 ms more than a
// chunk, what a busy main thread may be late without the sound breaking up.
const kAhead = kChunk + 2048;

class LumivoxMix extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];   // interleaved stereo Float32Arrays from the main thread
    this.offset = 0;    // frames of chunks[0] already played
    this.queued = 0;    // frames in chunks, not yet played
    this.asked = 0;     // frames asked for, not yet come
    this.port.onmessage = (event) => {
      const chunk = event.data;
      const frames = chunk.length >> 1;
      this.asked = Math.max(0, this.asked - frames);
      if (frames === 0) return;
      this.chunks.push(chunk);
      this.queued += frames;
    };
    this.ask();
  }

  ask() {
    while (this.queued + this.asked < kAhead) {
      this.port.postMessage(kChunk);
      this.asked += kChunk;
    }
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const chunk = this.chunks[0];
      const frames = chunk.length >> 1;
      const n = Math.min(left.length - i, frames - this.offset);
      for (let k = 0; k < n; k++) {
        left[i + k] = chunk[(this.offset + k) * 2];
        right[i + k] = chunk[(this.offset + k) * 2 + 1];
      }
      i += n;
      this.offset += n;
      this.queued -= n;
      if (this.offset === frames) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    // Nothing queued (the main thread is late or stopped): silence for the rest.
    left.fill(0, i);
    if (right !== left) right.fill(0, i);
    this.ask();
    return true;
  }
}

registerProcessor('lumivox-mix', LumivoxMix);
