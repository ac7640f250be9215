// Draws the page's icons (a drag bike on the strip, in the game's colours)
// as PNG files: node make_icons.js OUT_DIR. No image tools needed.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const CRC = new Int32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c;
});
function crc32(buf) {
  let c = -1;
  for (const b of buf) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
function png(size, rgba) {
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0);
  ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
                        chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// Shapes in a 0..1 square; the first that covers a point colours it.
const BG = [16, 20, 24], ORANGE = [245, 166, 35], ROAD = [52, 58, 66], WHITE = [235, 235, 235];
function ring(cx, cy, r, w) { return (x, y) => Math.abs(Math.hypot(x - cx, y - cy) - r) < w; }
function disc(cx, cy, r) { return (x, y) => Math.hypot(x - cx, y - cy) < r; }
function bar(ax, ay, bx, by, w) {
  return (x, y) => {
    const dx = bx - ax, dy = by - ay;
    const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
    return Math.hypot(x - ax - t * dx, y - ay - t * dy) < w;
  };
}
const shapes = [
  [ring(0.30, 0.60, 0.13, 0.028), WHITE],   // rear wheel
  [ring(0.74, 0.60, 0.11, 0.026), WHITE],   // front wheel
  [disc(0.30, 0.60, 0.025), WHITE],
  [disc(0.74, 0.60, 0.022), WHITE],
  [bar(0.30, 0.60, 0.50, 0.50, 0.03), ORANGE],  // swing arm to the engine
  [bar(0.42, 0.44, 0.66, 0.40, 0.05), ORANGE],  // tank and seat
  [bar(0.66, 0.40, 0.74, 0.60, 0.025), ORANGE], // fork
  [bar(0.62, 0.34, 0.70, 0.33, 0.02), ORANGE],  // bars
  [bar(0.44, 0.50, 0.60, 0.50, 0.045), ORANGE], // engine
  [(x, y) => y > 0.73 && y < 0.83, ROAD],       // the strip
  [(x, y) => y > 0.775 && y < 0.785 && (x * 10) % 2 < 1, WHITE],
];

function draw(size) {
  const ss = 4, out = Buffer.alloc(size * size * 4);
  for (let py = 0; py < size; py++) {
    for (let px = 0; px < size; px++) {
      const acc = [0, 0, 0];
      for (let sy = 0; sy < ss; sy++) {
        for (let sx = 0; sx < ss; sx++) {
          const x = (px + (sx + 0.5) / ss) / size, y = (py + (sy + 0.5) / ss) / size;
          const hit = shapes.find(([inside]) => inside(x, y));
          const c = hit ? hit[1] : BG;
          for (let k = 0; k < 3; k++) acc[k] += c[k];
        }
      }
      const o = (py * size + px) * 4;
      for (let k = 0; k < 3; k++) out[o + k] = Math.round(acc[k] / (ss * ss));
      out[o + 3] = 255;  // full bleed, so it also works masked
    }
  }
  return png(size, out);
}

const dir = process.argv[2] || '.';
// 48: the page's own icon, written into the page (one request less).
for (const size of [48, 192, 512]) fs.writeFileSync(path.join(dir, `icon-${size}.png`), draw(size));
