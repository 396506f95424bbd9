// Runs in the page before the game's main (and in each of its worker threads, where it does
// nothing). The game's saves live in /saves, a folder on the browser's IndexedDB: loaded
// before main, and written back after each change to a file there, so closing the tab right
// after a purchase or a won level keeps it. When the browser gives no storage (some private
// modes), the game says so once and plays without saving.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  if (typeof ENVIRONMENT_IS_PTHREAD !== 'undefined' && ENVIRONMENT_IS_PTHREAD) return;
  var dir = '/saves';
  FS.mkdir(dir);
  var storage = { available: true, dirty: false, busy: false, syncs: 0, lastError: null };
  Module.storage = storage;
  function unavailable(why) {
    storage.available = false;
    storage.lastError = String(why);
    if (Module.onStorageUnavailable) Module.onStorageUnavailable(storage.lastError);
  }
  var mounted = false;
  try {
    if (typeof indexedDB === 'undefined' || indexedDB === null) throw new Error('no IndexedDB');
    FS.mount(IDBFS, {}, dir);
    mounted = true;
  } catch (e) {
    unavailable(e);
  }
  if (!mounted) return;

  function flush() {
    if (!storage.available || storage.busy || !storage.dirty) return;
    storage.busy = true;
    storage.dirty = false;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      storage.syncs++;
      if (err) {
        unavailable(err);
        return;
      }
      if (storage.dirty) flush();
      else if (Module.onStorageSynced) Module.onStorageSynced();
    });
  }
  Module.flushSaves = function () { storage.dirty = true; flush(); };
  function touched(path) {
    if (typeof path !== 'string' || path.indexOf(dir + '/') !== 0) return;
    if (!storage.dirty) {
      storage.dirty = true;
      // After the writes of this turn (a store commit is several), once.
      setTimeout(flush, 0);
    }
  }
  // Every change to a file under the folder passes through one of these.
  ['write', 'rename', 'unlink', 'truncate', 'ftruncate', 'rmdir'].forEach(function (name) {
    var original = FS[name];
    FS[name] = function (a, b) {
      var result = original.apply(this, arguments);
      if (name === 'write') touched(a && a.path);
      else if (name === 'rename') { touched(a); touched(b); }
      else if (name === 'ftruncate') { var s = FS.getStream(a); touched(s && s.path); }
      else touched(a);
      return result;
    };
  });
  // The page going away or to the background: write what is pending now.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') { if (storage.dirty) flush(); }
  });
  window.addEventListener('pagehide', function () { if (storage.dirty) flush(); });

  addRunDependency('saves');
  FS.syncfs(true, function (err) {
    if (err) unavailable(err);
    removeRunDependency('saves');
  });
});
