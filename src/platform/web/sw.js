// Keeps the game's files so it starts with no network after one visit. The
// build stamps VERSION from the files' contents: a new build is a new cache.
// A first visit's page has put what it downloaded into this build's cache
// already; only what is missing is fetched here.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'dragbike-' + VERSION;
var FILES = ['./', 'dragbike.js', 'dragbike.wasm', 'dragbike.data'];
// The browser fetches these itself for its install dialog: kept as they pass
// through here, not fetched a second time.
var ON_THE_WAY = /\/(manifest\.webmanifest|icon-\d+\.png)$/;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) {
    return Promise.all(FILES.map(function (f) {
      return c.match(f).then(function (hit) {
        // Past the browser's own cache: a copy it kept of an older build
        // must not go into this build's cache.
        return hit || c.add(new Request(f, { cache: 'reload' }));
      });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('dragbike-') === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The game's own files from the cache first (the page under either of its
// names); anything else from the network (the install dialog's files kept).
self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(e.request, { ignoreSearch: true }).then(function (hit) {
      if (hit) return hit;
      if (e.request.mode === 'navigate') return c.match('./').then(function (page) { return page || fetch(e.request); });
      return fetch(e.request).then(function (r) {
        if (r.ok && ON_THE_WAY.test(new URL(e.request.url).pathname)) c.put(e.request, r.clone());
        return r;
      });
    });
  }));
});
