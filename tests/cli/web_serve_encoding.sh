#!/usr/bin/env bash
# ./play web's server sends each file as the compressed copy the request's
# Accept-Encoding takes (brotli before gzip, q=0 refusing one, * standing for
# the rest), with Vary and the file's own type, and never a copy older than
# its file. Usage: web_serve_encoding.sh <dragbike> <source dir>
set -euo pipefail
src="$(cd "$2" && pwd)"
command -v node >/dev/null || { echo "SKIPPED: node is not installed"; exit 0; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
node - "$src" "$tmp" <<'JS'
const [src, dir] = process.argv.slice(2);
const fs = require('fs');
const http = require('http');
const path = require('path');
const { serve } = require(path.join(src, 'scripts/web-serve.js'));
const { compressFolder } = require(path.join(src, 'scripts/web-compress.js'));
fs.writeFileSync(path.join(dir, 'dragbike.wasm'), Buffer.alloc(50000, 7));
fs.writeFileSync(path.join(dir, 'stale.js'), 'var x = 1;\n'.repeat(500));
compressFolder(dir);
// stale.js changed after its copies were made.
const later = new Date(Date.now() + 5000);
fs.utimesSync(path.join(dir, 'stale.js'), later, later);
const get = (port, file, accept) => new Promise((resolve, reject) => {
  const headers = accept === null ? {} : { 'Accept-Encoding': accept };
  http.get({ host: '127.0.0.1', port, path: '/' + file, headers }, (r) => {
    const parts = [];
    r.on('data', (d) => parts.push(d));
    r.on('end', () => resolve({ h: r.headers, body: Buffer.concat(parts) }));
  }).on('error', reject);
});
(async () => {
  const server = await serve(dir, 0);
  const port = server.address().port;
  let bad = 0;
  const cases = [
    ['dragbike.wasm', 'gzip, deflate, br', 'br'],
    ['dragbike.wasm', 'gzip', 'gzip'],
    ['dragbike.wasm', 'br;q=0, gzip;q=0.5', 'gzip'],
    ['dragbike.wasm', 'BR ; q=1', 'br'],
    ['dragbike.wasm', '*', 'br'],
    ['dragbike.wasm', '*;q=0', undefined],
    ['dragbike.wasm', 'identity', undefined],
    ['dragbike.wasm', null, undefined],
    ['stale.js', 'gzip, br', undefined],
  ];
  for (const [file, accept, want] of cases) {
    const { h, body } = await get(port, file, accept);
    const raw = fs.readFileSync(path.join(dir, file));
    const copy = want ? fs.readFileSync(path.join(dir, file + (want === 'br' ? '.br' : '.gz'))) : raw;
    const ok = h['content-encoding'] === want && body.equals(copy) && Number(h['content-length']) === copy.length &&
      h.vary === 'Accept-Encoding' && h['content-type'] === (file.endsWith('.wasm') ? 'application/wasm' : 'text/javascript; charset=utf-8');
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${file} for Accept-Encoding ${JSON.stringify(accept)}: sent ${h['content-encoding'] || 'as it is'}, ${body.length} bytes`);
    if (!ok) bad++;
  }
  server.close();
  process.exit(bad ? 1 : 0);
})();
JS
