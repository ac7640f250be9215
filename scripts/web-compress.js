// Writes FILE.gz (gzip -9) and FILE.br (brotli, best) beside each file of a
// folder, so a host sends the smaller copy the browser takes
// (scripts/web-serve.js chooses one by Accept-Encoding). PNGs are compressed
// already and get none. node scripts/web-compress.js DIR
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function compressFolder(dir) {
  const sizes = {};
  for (const name of fs.readdirSync(dir).sort()) {
    const file = path.join(dir, name);
    if (!fs.statSync(file).isFile() || /\.(gz|br|png)$/.test(name)) continue;
    const raw = fs.readFileSync(file);
    const gz = zlib.gzipSync(raw, { level: 9 });
    const br = zlib.brotliCompressSync(raw, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: raw.length,
    } });
    fs.writeFileSync(file + '.gz', gz);
    fs.writeFileSync(file + '.br', br);
    sizes[name] = { raw: raw.length, gzip: gz.length, br: br.length };
  }
  return sizes;
}

module.exports = { compressFolder };

if (require.main === module) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node scripts/web-compress.js DIR');
    process.exit(2);
  }
  compressFolder(dir);
}
