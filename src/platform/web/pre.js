// Runs inside the generated module before main: the store's folder is an
// IndexedDB-backed file system, read back before the first scene loads and
// copied back after every write of the store (on a timer only to try a failed
// copy again).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/store');
  FS.mount(IDBFS, {}, '/store');
  addRunDependency('dragbike-store');
  FS.syncfs(true, function (err) {
    if (err) {
      // A copy back now would replace the saved folder with this session's
      // empty one: the saved progress stays untouched instead.
      Module.dragbikeStoreUnread = true;
      console.warn('dragbike: the saved settings could not be read back (' + err +
                   '); this session plays without them and keeps nothing');
    }
    removeRunDependency('dragbike-store');
  });
});

// One copy at a time; a write during a copy asks for one more after it. A
// copy that failed is tried again a little later, so the change still gets
// there once IndexedDB takes it. This emscripten's IDBFS never calls back
// when the copy's transaction aborts (a full disk does that), so a copy with
// no answer after kNoAnswerMs counts as failed.
(function () {
  var kNoAnswerMs = 5000, kRetryMs = 3000;
  var busy = false, again = false, warned = false, copy = 0;
  function finished(n, err) {
    if (n !== copy || !busy) return;  // a late answer from a copy given up on
    busy = false;
    if (err) {
      if (!warned) console.warn('dragbike: the settings could not be saved, trying again (reported once): ' + err);
      warned = true;
      setTimeout(Module.dragbikeSyncStore, kRetryMs);
    }
    if (again) {
      again = false;
      Module.dragbikeSyncStore();
    } else if (!err) {
      Module.dragbikeSyncs = (Module.dragbikeSyncs || 0) + 1;  // copies that got there (the test waits on it)
    }
  }
  Module.dragbikeSyncStore = function () {
    if (Module.dragbikeStoreUnread) return;
    if (busy) { again = true; return; }
    busy = true;
    var n = ++copy;
    var timer = setTimeout(function () { finished(n, 'no answer from IndexedDB'); }, kNoAnswerMs);
    FS.syncfs(false, function (err) {
      clearTimeout(timer);
      finished(n, err);
    });
  };
})();

// The settings screen's backup, on the file system's side: the exported file
// handed to the page as bytes, and a picked file's bytes put where the game's
// import reads them (then removed: the folder's own backup stays as it was).
Module.dragbikeOfferBackup = function (path, name) {
  if (Module.dragbikeDownload) Module.dragbikeDownload(FS.readFile(path), name);
};
Module.dragbikeImportBytes = function (bytes, name) {
  var path = '/tmp/dragbike-picked-save.txt';
  FS.writeFile(path, bytes);
  try {
    return Module.ccall('dragbike_import_backup', 'string', ['string', 'string'], [path, name]);
  } finally {
    FS.unlink(path);
  }
};
