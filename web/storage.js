// The page's saves: the folder /persist (the progress store, the scores, the settings) lives in
// the browser's IndexedDB. It is read in before the game starts, and written back as soon as the
// game has changed a file in it (after the frame that wrote, in one transaction) and when the
// page is hidden or left. A browser that refuses storage leaves the game running on memory alone,
// and the page says that progress will not be kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var storage = (Module.kbStorage = {
    ok: false,        // IndexedDB took the folder
    syncing: false,   // a write-back is under way
    pending: false,   // files changed since the write-back under way began
    changes: 0,       // changes seen so far
    flushes: 0,       // write-backs finished
    lastChangeAt: 0,  // performance.now() of the last change
    lastFlushAt: 0,   // ... and of the end of the last write-back that took it
    lastFlushMs: 0,   // how long that write-back took
  });

  function flush() {
    if (!storage.ok) return;
    if (storage.syncing) {
      storage.pending = true;
      return;
    }
    storage.syncing = true;
    storage.pending = false;
    var began = performance.now(), upTo = storage.changes;
    FS.syncfs(false, function (err) {
      storage.syncing = false;
      if (err) {
        console.warn('kickbout: the saves could not be written to IndexedDB: ' + err);
      } else {
        storage.flushes++;
        storage.flushedChanges = upTo;
        storage.lastFlushAt = performance.now();
        storage.lastFlushMs = storage.lastFlushAt - began;
      }
      if (storage.pending) flush();
    });
  }
  Module.kbFlush = flush;

  // A change to a file under /persist: written back once the frame that made it is over (a store
  // commit touches its log several times in one frame).
  var queued = false;
  function changed(path) {
    if (typeof path !== 'string' || path.indexOf('/persist/') !== 0) return;
    storage.changes++;
    storage.lastChangeAt = performance.now();
    if (queued) return;
    queued = true;
    setTimeout(function () {
      queued = false;
      flush();
    }, 0);
  }
  function watch(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      changed(pathOf.apply(null, arguments));
      return result;
    };
  }
  watch('write', function (stream) { return stream && stream.path; });
  watch('ftruncate', function (fd) { var s = FS.getStream(fd); return s && s.path; });
  watch('truncate', function (path) { return path; });
  watch('rename', function (from, to) { return to; });
  watch('unlink', function (path) { return path; });

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });
  window.addEventListener('pagehide', flush);

  FS.mkdir('/persist');
  var refused = function (why) {
    console.warn('kickbout: no storage (' + why + '): progress will not be kept');
    if (Module.kbNotice) Module.kbNotice('This browser does not let the game store data: progress will not be kept.');
  };
  try {
    FS.mount(IDBFS, {}, '/persist');
  } catch (e) {
    refused(e);
    return;
  }
  addRunDependency('kb-storage');
  FS.syncfs(true, function (err) {
    storage.ok = !err;
    if (err) refused(err);
    removeRunDependency('kb-storage');
  });
});
