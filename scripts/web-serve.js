// Serves build/web on 127.0.0.1 with the right content types (the page, the
// game, the service worker, the manifest), each file as its precompressed
// copy (FILE.br, FILE.gz beside it) when the browser takes that encoding.
//   node scripts/web-serve.js [PORT] [DIR]
// With DRAGBIKE_API=HOST:PORT (a `dragbike serve`), /v1/ is passed to it, so
// the page and the boards' API share one origin.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.json': 'application/json',
};

// The encodings a request's Accept-Encoding takes, best first: brotli, then gzip.
function encodings(header) {
  const q = {};
  for (const part of String(header || '').split(',')) {
    const [token, ...params] = part.toLowerCase().split(';');
    const name = token.trim();
    if (!name) continue;
    const p = params.map((s) => s.trim()).find((s) => s.startsWith('q='));
    q[name] = p ? Number(p.slice(2)) : 1;
  }
  const takes = (e) => (e in q ? q[e] > 0 : '*' in q && q['*'] > 0);
  return [['br', '.br'], ['gzip', '.gz']].filter(([e]) => takes(e));
}

// The copy to send: a compressed one only if it is as new as the file
// (a file changed after its copies were made is sent as it is).
function pick(file, st, header) {
  for (const [encoding, ext] of encodings(header)) {
    try {
      const cst = fs.statSync(file + ext);
      if (cst.isFile() && cst.mtimeMs >= st.mtimeMs) return { path: file + ext, size: cst.size, encoding };
    } catch (e) { /* no such copy */ }
  }
  return { path: file, size: st.size, encoding: null };
}

// `cacheControl`: what the responses say about keeping them (a test stands in
// for a static server that lets the browser keep its files). `onSent(path,
// bytes, encoding, accepts)` hears of every file sent (the tests count them).
function serve(dir, port, host = '127.0.0.1', cacheControl = 'no-cache', api = null, onSent = null) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    if (api && req.url.startsWith('/v1/')) {
      proxy(api, req, res);
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, rel);
    if (!file.startsWith(root + path.sep) || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      const sent = pick(file, st, req.headers['accept-encoding']);
      const headers = {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': sent.size,
        'Cache-Control': cacheControl,  // no-cache: a rebuilt game shows on reload; offline is the worker's job
        'Vary': 'Accept-Encoding',
      };
      if (sent.encoding) headers['Content-Encoding'] = sent.encoding;
      res.writeHead(200, headers);
      if (onSent) onSent(rel, req.method === 'HEAD' ? 0 : sent.size, sent.encoding, req.headers['accept-encoding'] || '');
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(sent.path).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

// Hands the request to the API server as it came and its answer back as it goes.
function proxy(api, req, res) {
  const [host, port] = [api.slice(0, api.lastIndexOf(':')), Number(api.slice(api.lastIndexOf(':') + 1))];
  const up = http.request({ host, port, method: req.method, path: req.url, headers: req.headers }, (r) => {
    res.writeHead(r.statusCode, r.headers);
    r.pipe(res);
  });
  up.on('error', () => {
    if (!res.headersSent) res.writeHead(503, { 'Content-Type': 'application/json', 'Retry-After': '5' });
    res.end('{"error":"the boards server is not running"}');
  });
  req.pipe(up);
}

module.exports = { serve, encodings };

if (require.main === module) {
  const port = Number(process.argv[2] || 8080);
  const dir = process.argv[3] || path.join(__dirname, '..', 'build', 'web');
  serve(dir, port, '127.0.0.1', 'no-cache', process.env.DRAGBIKE_API || null).then((s) => {
    console.log(`Drag Bike: http://127.0.0.1:${s.address().port}/  (Ctrl+C stops)`);
  }, (e) => {
    console.error(`web-serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
