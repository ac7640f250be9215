// Serves build/web on 127.0.0.1 with the right content types (the page, the
// game, the service worker, the manifest). node scripts/web-serve.js [PORT] [DIR]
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

// `cacheControl`: what the responses say about keeping them (a test stands in
// for a static server that lets the browser keep its files).
function serve(dir, port, host = '127.0.0.1', cacheControl = 'no-cache', api = null) {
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
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': cacheControl,  // no-cache: a rebuilt game shows on reload; offline is the worker's job
      });
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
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

module.exports = { serve };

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
