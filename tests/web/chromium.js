// Debian's chromium for the browser tests: where it is, and the flags every test starts it with
// (nothing fetched in the background, no first-run pages, sound muted but allowed to start).
'use strict';
const fs = require('fs');
const path = require('path');

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) {
      // Debian's launcher is a shell script in front of the browser itself.
      const real = '/usr/lib/chromium/chromium';
      const text = fs.readFileSync(candidate).subarray(0, 2).toString();
      return text === '#!' && fs.existsSync(real) ? real : candidate;
    }
  }
  return null;
}

const kChromiumArgs = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-default-apps', '--mute-audio', '--autoplay-policy=no-user-gesture-required'];

module.exports = { findChromium, kChromiumArgs };
