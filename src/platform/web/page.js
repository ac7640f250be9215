// The page around the game (the build puts it inside index.html): downloads
// the game with a bar that follows the bytes as they arrive, asks for full
// screen and landscape on the first touch, starts the sound on the first
// gesture, pauses and writes the store back when the tab is hidden, and hands
// the files it downloaded to the service worker's offline copy, so nothing is
// fetched twice.
'use strict';
(function () {
  // Stamped by the build: the offline copy's name and the files' own sizes
  // (a compressing host's Content-Length is not what the page reads).
  var VERSION = '@VERSION@';
  var SIZES = @SIZES@;
  // The page as it came, before anything changed it: the offline copy's page.
  var html = '<!doctype html>\n' + document.documentElement.outerHTML;
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var status = document.getElementById('status');
  var files = ['dragbike.js', 'dragbike.wasm', 'dragbike.data'];
  var types = { 'dragbike.js': 'text/javascript', 'dragbike.wasm': 'application/wasm',
    'dragbike.data': 'application/octet-stream' };
  var started = performance.now();
  var offline = 'serviceWorker' in navigator && window.isSecureContext;
  var seed = offline && !navigator.serviceWorker.controller;  // a first visit fills the copy

  var failed = false;
  function fail(text) {
    failed = true;
    status.textContent = text;
    loading.style.display = 'flex';
    console.error('dragbike: ' + text);
  }

  // The three files at once, every arriving chunk moving the bar.
  function download() {
    var total = 0, done = 0;
    files.forEach(function (f) { total += SIZES[f] || 0; });
    function show() {
      if (failed) return;  // the message stays
      var f = total > 0 ? Math.min(1, done / total) : 0;
      fill.style.width = (f * 100).toFixed(1) + '%';
      status.textContent = 'Loading… ' + Math.floor(f * 100) + ' %';
    }
    return Promise.all(files.map(function (name) {
      // The copy handed to the worker must be this build's, not one a host let the browser keep.
      return fetch(name, seed ? { cache: 'no-cache' } : {}).then(function (r) {
        if (!r.ok) throw new Error(name + ': HTTP ' + r.status);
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

  // A first visit's files go into the worker's copy as they came, before
  // the worker is registered: its install then finds them there.
  function keepOffline(buffers) {
    if (!offline) return Promise.resolve();
    if (!seed) return register();
    return caches.open('dragbike-' + VERSION).then(function (c) {
      var puts = files.map(function (f, i) {
        return c.put(f, new Response(buffers[i], { headers: { 'Content-Type': types[f] } }));
      });
      puts.push(c.put('./', new Response(html, { headers: { 'Content-Type': 'text/html; charset=utf-8' } })));
      return Promise.all(puts);
    }).then(register, function (e) {
      console.warn('dragbike: the offline copy could not be started: ' + e.message);
    });
  }
  function register() {
    return navigator.serviceWorker.register('sw.js').then(function () {}, function (e) {
      console.warn('dragbike: no offline copy: ' + e.message);
    });
  }

  function startGame(buffers) {
    window.Module = {
      canvas: canvas,
      wasmBinary: buffers[1],
      // The file packager asks for its data here instead of fetching it again.
      getPreloadedPackage: function (name) { return name.indexOf('dragbike.data') >= 0 ? buffers[2] : null; },
      print: function (t) { console.log(t); },
      printErr: function (t) { console.warn(t); },
      dragbikeSound: sound,
      dragbikeFirstFrame: function () {
        window.dragbikeFirstFrameMs = performance.now() - started;
        loading.style.display = 'none';
        keepOffline(buffers);
      },
      dragbikeFailed: function (code) { fail('The game could not start (status ' + code + ').'); },
      dragbikeStopped: function () { fail('The game has stopped. Reload the page to play again.'); },
      dragbikeDownload: offerFile,
      dragbikePickBackup: function () { picker.value = ''; picker.click(); },
      onAbort: function (what) { fail('The game stopped: ' + what); }
    };
    // Run as a global script from the bytes in hand (a blob: URL would be
    // one more load for the browser's network to hold up).
    try {
      (0, eval)(new TextDecoder().decode(buffers[0]) + '\n//# sourceURL=dragbike.js');
    } catch (e) {
      fail('dragbike.js could not be run: ' + e.message);
    }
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

  // The sound: an AudioWorklet that plays the blocks the game renders after
  // each frame (web_audio.cpp) and counts the blocks it had nothing for.
  // Made on the first gesture, so the browser never holds it back.
  var WORKLET = [
    'class DragbikeSound extends AudioWorkletProcessor {',
    '  constructor() {',
    '    super();',
    '    this.queue = []; this.at = 0; this.fed = false; this.missing = 0; this.blocks = 0;',
    '    this.port.onmessage = (e) => { this.queue.push(e.data); this.fed = true; };',
    '  }',
    '  process(inputs, outputs) {',
    '    const left = outputs[0][0], right = outputs[0][1] || left, n = left.length;',
    '    let i = 0;',
    '    while (i < n && this.queue.length) {',
    '      const b = this.queue[0];',
    '      const take = Math.min(n - i, b.length / 2 - this.at);',
    '      for (let k = 0; k < take; k++, i++) { left[i] = b[2 * this.at]; right[i] = b[2 * this.at + 1]; this.at++; }',
    '      if (2 * this.at >= b.length) { this.queue.shift(); this.at = 0; }',
    '    }',
    '    if (i < n && this.fed) this.missing++;',
    '    for (; i < n; i++) left[i] = right[i] = 0;',
    '    if (++this.blocks % 32 === 0) this.port.postMessage({ missing: this.missing, blocks: this.blocks });',
    '    return true;',
    '  }',
    '}',
    "registerProcessor('dragbike-sound', DragbikeSound);"
  ].join('\n');
  var sound = {
    ctx: null, node: null, head: 0, lead: 0.06, late: 0, missing: 0, blocks: 0, lastAsk: 0, gaps: [],
    // The rate once the worklet plays (0 before: the game renders nothing yet).
    rate: function () { return sound.node ? sound.ctx.sampleRate : 0; },
    // Frames to render now: up to a little past the next frame. Falling
    // behind (a long frame) means the worklet ran dry: stay further ahead.
    // The lead covers two and a half of the longest frames of the last two seconds (60 ms at least).
    wanted: function () {
      if (!sound.node || sound.ctx.state !== 'running') return 0;
      var now = sound.ctx.currentTime;
      var t = performance.now() / 1000, gap = t - sound.lastAsk;
      sound.lastAsk = t;
      if (gap > 0 && gap < 0.5) {
        sound.gaps.push([t, gap]);
        while (sound.gaps[0][0] < t - 2) sound.gaps.shift();
        var longest = 0;
        sound.gaps.forEach(function (g) { longest = Math.max(longest, g[1]); });
        sound.lead = Math.min(0.25, Math.max(sound.lead * 0.999, 0.06, 2.5 * longest));
      }
      if (sound.head < now) {
        if (sound.head > 0) { sound.late++; sound.lead = Math.min(0.25, sound.lead + 0.03); }
        sound.head = now;
      }
      return Math.max(0, Math.round((now + sound.lead - sound.head) * sound.ctx.sampleRate));
    },
    post: function (samples, frames) {
      sound.node.port.postMessage(samples, [samples.buffer]);
      sound.head += frames / sound.ctx.sampleRate;
    },
    start: function () {
      if (sound.ctx) return;
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC || !window.AudioWorkletNode) return;
      var ctx = sound.ctx = new AC({ latencyHint: 'interactive' });
      var url = URL.createObjectURL(new Blob([WORKLET], { type: 'text/javascript' }));
      ctx.audioWorklet.addModule(url).then(function () {
        var node = new AudioWorkletNode(ctx, 'dragbike-sound', { numberOfInputs: 0, outputChannelCount: [2] });
        node.port.onmessage = function (e) {
          // A block the worklet went without (a stall this side could not see): stay further ahead.
          if (e.data.missing > sound.missing) sound.lead = Math.min(0.25, sound.lead + 0.03);
          sound.missing = e.data.missing;
          sound.blocks = e.data.blocks;
        };
        node.connect(ctx.destination);
        sound.node = node;
      }, function (e) { console.warn('dragbike: no sound: ' + e.message); });
    },
    // A page going away rejects a pending suspend or resume: nothing to do then.
    suspend: function () { if (sound.ctx) sound.ctx.suspend().catch(function () {}); },
    resume: function () { if (sound.ctx && sound.ctx.state === 'suspended') sound.ctx.resume().catch(function () {}); }
  };
  window.dragbikeSound = sound;

  download().then(startGame, function (e) { fail('Download failed: ' + e.message + '. Reload to try again.'); });

  function focusLost() { if (window.Module && Module._dragbike_focus_lost) Module._dragbike_focus_lost(); }

  // Browsers let sound start only in a gesture; touchend/pointerup are gestures, touchstart is not.
  function gesture(e) {
    if (!document.hidden) {
      sound.start();
      sound.resume();
    }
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
  // SDL cancels every touch it takes; a touch the browser has made
  // uncancelable (one that may scroll) would log a console error for it.
  if (window.TouchEvent) {
    var cancelTouch = TouchEvent.prototype.preventDefault;
    TouchEvent.prototype.preventDefault = function () { if (this.cancelable) cancelTouch.call(this); };
  }
  // No long-press menu, no double-tap zoom, no pinch.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  // Hidden tab: the frame loop stops, so pause and write back now; sound off until it shows.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      focusLost();
      sound.suspend();
    } else {
      sound.resume();
    }
  });
  window.addEventListener('pagehide', focusLost);
  // Turned upright mid-race: the "turn your phone" screen covers the game, so pause it.
  var portrait = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
  var onTurn = function () { if (portrait.matches) focusLost(); };
  if (portrait.addEventListener) portrait.addEventListener('change', onTurn); else portrait.addListener(onTurn);
})();
