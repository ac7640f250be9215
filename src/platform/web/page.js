// The page around the game: downloads the game with a progress bar, then
// asks for full screen and landscape on the first touch, starts the sound on
// the first gesture, pauses and writes the store back when the tab is hidden,
// and registers the service worker that keeps the game for offline play.
'use strict';
(function () {
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var files = ['dragbike.wasm', 'dragbike.data'];
  var started = performance.now();

  var failed = false;
  function fail(text) {
    failed = true;
    status.textContent = text;
    loading.style.display = 'flex';
    console.error('dragbike: ' + text);
  }

  // Both big files at once, with their bytes counted for the bar.
  function download() {
    var total = 0, done = 0, sizes = {};
    function show() {
      if (failed) return;  // the message stays
      var f = total > 0 ? done / total : 0;
      fill.style.width = Math.round(Math.min(1, f) * 100) + '%';
      status.textContent = 'Loading… ' + (done / 1048576).toFixed(1) + ' MB';
    }
    return Promise.all(files.map(function (name) {
      return fetch(name).then(function (r) {
        if (!r.ok) throw new Error(name + ': HTTP ' + r.status);
        var size = Number(r.headers.get('Content-Length')) || 0;
        sizes[name] = size;
        total += size;
        if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function (b) { done += b.byteLength; show(); return b; });
        var reader = r.body.getReader(), parts = [], got = 0;
        function pump() {
          return reader.read().then(function (step) {
            if (step.done) {
              var out = new Uint8Array(got), at = 0;
              parts.forEach(function (p) { out.set(p, at); at += p.length; });
              return out.buffer;
            }
            parts.push(step.value);
            got += step.value.length;
            done += step.value.length;
            show();
            return pump();
          });
        }
        return pump();
      });
    }));
  }

  function startGame(buffers) {
    window.Module = {
      canvas: canvas,
      wasmBinary: buffers[0],
      // The file packager asks for its data here instead of fetching it again.
      getPreloadedPackage: function (name) { return name.indexOf('dragbike.data') >= 0 ? buffers[1] : null; },
      print: function (t) { console.log(t); },
      printErr: function (t) { console.warn(t); },
      dragbikeFirstFrame: function () {
        window.dragbikeFirstFrameMs = performance.now() - started;
        loading.style.display = 'none';
      },
      dragbikeFailed: function (code) { fail('The game could not start (status ' + code + ').'); },
      dragbikeStopped: function () { fail('The game has stopped. Reload the page to play again.'); },
      dragbikeDownload: offerFile,
      dragbikePickBackup: function () { picker.value = ''; picker.click(); },
      onAbort: function (what) { fail('The game stopped: ' + what); }
    };
    var s = document.createElement('script');
    s.src = 'dragbike.js';
    s.onerror = function () { fail('dragbike.js could not be loaded.'); };
    document.body.appendChild(s);
  }

  // The settings screen's backup: the export saved as a download, the import
  // from a file the player picks, its answer shown over the game a moment.
  function offerFile(bytes, name) {
    var url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
  }
  var picker = document.getElementById('picker');
  var note = document.getElementById('note');
  var noteTimer = 0;
  function showNote(text) {
    note.textContent = text;
    note.style.display = 'block';
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function () { note.style.display = 'none'; }, 5000);
  }
  picker.addEventListener('change', function () {
    var file = picker.files && picker.files[0];
    if (!file) return;
    // A byte past the longest backup is enough to refuse a larger file.
    file.slice(0, 65537).arrayBuffer().then(function (buf) {
      showNote(Module.dragbikeImportBytes(new Uint8Array(buf), file.name));
    }, function (e) { showNote('The file could not be read: ' + e.message); });
  });

  download().then(startGame, function (e) { fail('Download failed: ' + e.message + '. Reload to try again.'); });

  function audio() { return window.Module && Module.SDL2 && Module.SDL2.audioContext; }
  function focusLost() { if (window.Module && Module._dragbike_focus_lost) Module._dragbike_focus_lost(); }

  // Browsers start sound suspended until a gesture; touchend/pointerup are gestures, touchstart is not.
  function gesture(e) {
    var ctx = audio();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume();
    if (e.pointerType === 'touch' || e.type === 'touchend') askFullScreen();
  }
  var askedFullScreen = false;
  function askFullScreen() {
    if (askedFullScreen) return;
    askedFullScreen = true;
    var el = document.documentElement;
    var req = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!req) return;
    var p = req.call(el, { navigationUI: 'hide' });
    var lock = function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('landscape').catch(function () {});
    };
    if (p && p.then) p.then(lock, function () {}); else lock();
  }
  ['pointerup', 'touchend', 'keydown', 'click'].forEach(function (t) {
    document.addEventListener(t, gesture, { capture: true, passive: true });
  });
  // No long-press menu, no double-tap zoom, no pinch.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  // Hidden tab: the frame loop stops, so pause and write back now; sound off until it shows.
  document.addEventListener('visibilitychange', function () {
    var ctx = audio();
    if (document.hidden) {
      focusLost();
      if (ctx) ctx.suspend();
    } else if (ctx) {
      ctx.resume();
    }
  });
  window.addEventListener('pagehide', focusLost);
  // Turned upright mid-race: the "turn your phone" screen covers the game, so pause it.
  var portrait = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  var onTurn = function () { if (portrait.matches) focusLost(); };
  if (portrait.addEventListener) portrait.addEventListener('change', onTurn); else portrait.addListener(onTurn);

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('dragbike: no offline copy: ' + e.message); });
    });
  }
})();
