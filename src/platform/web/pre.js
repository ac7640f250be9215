// Runs inside the generated module before main: the store's folder is an
// IndexedDB-backed file system, read back before the first scene loads and
// copied back after every write of the store (never on a timer).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/store');
  FS.mount(IDBFS, {}, '/store');
  addRunDependency('dragbike-store');
  FS.syncfs(true, function (err) {
    if (err) console.warn('dragbike: the saved settings could not be read back: ' + err);
    removeRunDependency('dragbike-store');
  });
});

// One copy at a time; a write during a copy asks for one more after it.
(function () {
  var busy = false, again = false, warned = false;
  Module.dragbikeSyncStore = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err && !warned) console.warn('dragbike: the settings could not be saved (reported once): ' + err);
      if (err) warned = true;
      if (again) { again = false; Module.dragbikeSyncStore(); }
      else Module.dragbikeSyncs = (Module.dragbikeSyncs || 0) + 1;  // copies finished (the test waits on it)
    });
  };
})();
