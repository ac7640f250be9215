// The build's last step: the page with its script and icon written in, and
// the worker, both stamped with the build's version (a hash of the files,
// so a new build is a new offline copy) and the page with the game files'
// sizes for its bar. node make_page.js SRC_DIR OUT_DIR
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [src, out] = process.argv.slice(2);
const read = (dir, f) => fs.readFileSync(path.join(dir, f));
const game = ['dragbike.js', 'dragbike.wasm', 'dragbike.data'];
const hash = crypto.createHash('sha256');
for (const f of ['index.html', 'page.js', 'sw.js']) hash.update(read(src, f));
for (const f of [...game, 'manifest.webmanifest']) hash.update(read(out, f));
const version = hash.digest('hex').slice(0, 16);
const sizes = Object.fromEntries(game.map((f) => [f, fs.statSync(path.join(out, f)).size]));

const script = read(src, 'page.js').toString()
  .replace('@VERSION@', version).replace('@SIZES@', JSON.stringify(sizes));
if (/<\/script/i.test(script)) throw new Error('page.js must not hold a closing script tag');
const icon = 'data:image/png;base64,' + read(out, 'icon-48.png').toString('base64');
const page = read(src, 'index.html').toString().replace('@ICON@', icon).replace('@PAGE@', () => '\n' + script);
fs.writeFileSync(path.join(out, 'index.html'), page);
fs.writeFileSync(path.join(out, 'sw.js'), read(src, 'sw.js').toString().replace('@VERSION@', version));
fs.rmSync(path.join(out, 'icon-48.png'));
console.log(version);
