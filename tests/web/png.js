// Reads the 8-bit RGB/RGBA PNGs chromium's screenshots are, for checks on
// what a page shows.
'use strict';
const zlib = require('zlib');

function decode(buf) {
  let pos = 8, w = 0, h = 0, ch = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      w = data.readUInt32BE(0);
      h = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error('unsupported PNG');
      ch = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = w * ch, px = Buffer.alloc(h * stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= ch ? px[y * stride + x - ch] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= ch && y > 0 ? px[(y - 1) * stride + x - ch] : 0;
      let v = src[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  return { width: w, height: h, channels: ch, pixels: px };
}

// Share of the picture taken by its most common colour, and how many colours
// (to 4 bits a channel) it has: a blank or one-colour page fails both.
function colourStats(img) {
  const counts = new Map();
  const n = img.width * img.height;
  for (let i = 0; i < n; i++) {
    const o = i * img.channels;
    const key = ((img.pixels[o] >> 4) << 8) | ((img.pixels[o + 1] >> 4) << 4) | (img.pixels[o + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  let top = 0;
  for (const c of counts.values()) top = Math.max(top, c);
  return { colours: counts.size, topShare: top / n };
}

// The part of a picture between fractions of its width and height.
function crop(img, x0, y0, x1, y1) {
  const l = Math.floor(img.width * x0), t = Math.floor(img.height * y0);
  const w = Math.floor(img.width * x1) - l, h = Math.floor(img.height * y1) - t;
  const px = Buffer.alloc(w * h * img.channels);
  for (let y = 0; y < h; y++) {
    img.pixels.copy(px, y * w * img.channels, ((t + y) * img.width + l) * img.channels, ((t + y) * img.width + l + w) * img.channels);
  }
  return { width: w, height: h, channels: img.channels, pixels: px };
}

module.exports = { decode, colourStats, crop };
