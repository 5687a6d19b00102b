// The player's folder lives in the browser's storage (IndexedDB): read back before the
// game starts, written out again by the game after it saves (slinghoopsSync below). The
// rasterised art's folder goes the same way, in a store of its own.
// Files are replaced whole inside the page and the store takes them in one transaction,
// so a page closed mid-save keeps the old state or the new one.
//
// A page that is going away (reloaded, closed) has no time left for the store, which
// answers later: its files then go into the page's small synchronous storage as well, a
// journal read back at the next start wherever it is newer than the store's copy, and
// dropped once a sync has taken it.
//
// One tab owns the storage at a time: it holds the browser's lock "slinghoops-data" for
// as long as it lives. A second tab of the game reads the player's data but plays without
// saving (the game says so at its main menu), so that neither tab replaces the other's
// progress with the state it read at its start. A tab that is closed lets the lock go.
var slinghoopsJournal = 'slinghoops-journal:';
var slinghoopsRasterDir = '/cache/raster';
Module['engineOwnsData'] = true;
function slinghoopsOwns() { return Module['engineOwnsData'] !== false; }

function slinghoopsFiles() {
  var files = [], check = ['/data'];
  while (check.length) {
    var dir = check.pop();
    FS.readdir(dir).forEach(function(name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name, stat = FS.stat(path);
      if (FS.isDir(stat.mode)) check.push(path);
      else if (FS.isFile(stat.mode)) files.push({path: path, time: stat.mtime.getTime()});
    });
  }
  return files;
}

function slinghoopsReadJournal() {
  try {
    for (var i = 0; i < localStorage.length; ++i) {
      var key = localStorage.key(i);
      if (key.indexOf(slinghoopsJournal) !== 0) continue;
      var path = key.substr(slinghoopsJournal.length), entry = JSON.parse(localStorage.getItem(key));
      var here = FS.analyzePath(path);
      if (here.exists && FS.stat(path).mtime.getTime() >= entry.time) continue;
      var text = atob(entry.data), bytes = new Uint8Array(text.length);
      for (var j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j);
      FS.mkdirTree(path.substr(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
      FS.utime(path, entry.time, entry.time);
    }
  } catch (e) {
    console.log('slinghoops: the journal of the saved data cannot be read: ' + e);
  }
}

// Journal entries the store has taken (a sync that began after they were written).
function slinghoopsDropJournal(before) {
  try {
    for (var i = localStorage.length - 1; i >= 0; --i) {
      var key = localStorage.key(i);
      if (key.indexOf(slinghoopsJournal) === 0 && JSON.parse(localStorage.getItem(key)).time < before)
        localStorage.removeItem(key);
    }
  } catch (e) {}
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (navigator.locks) {
    addRunDependency('slinghoops-owner');
    navigator.locks.request('slinghoops-data', {ifAvailable: true}, function(lock) {
      Module['engineOwnsData'] = lock !== null;
      if (!lock) console.log('slinghoops: the game is open in another tab: this one saves nothing');
      removeRunDependency('slinghoops-owner');
      // Held until the page goes away.
      if (lock) return new Promise(function() {});
    });
  }
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // The raster cache's folder (src/engine/raster_cache.h) is kept in the store as well:
  // read back with the data, written out with it. The cache caps its own size.
  FS.mkdirTree(slinghoopsRasterDir);
  FS.mount(IDBFS, {}, slinghoopsRasterDir);
  addRunDependency('slinghoops-data');
  FS.syncfs(true, function(err) {
    if (err) console.log('slinghoops: the saved data cannot be read: ' + err);
    slinghoopsReadJournal();
    removeRunDependency('slinghoops-data');
  });
});

var slinghoopsSyncing = false, slinghoopsSyncAgain = false;
function slinghoopsSync() {
  if (!slinghoopsOwns()) return;
  if (slinghoopsSyncing) { slinghoopsSyncAgain = true; return; }
  slinghoopsSyncing = true;
  var began = Date.now();
  FS.syncfs(false, function(err) {
    if (err) console.log('slinghoops: the data cannot be stored: ' + err);
    else slinghoopsDropJournal(began);
    slinghoopsSyncing = false;
    if (slinghoopsSyncAgain) { slinghoopsSyncAgain = false; slinghoopsSync(); }
  });
}
Module['engineSync'] = slinghoopsSync;

// For a page being hidden or going away: every file into the journal now, and into the
// store in one write (which a page that stays finishes).
function slinghoopsStoreNow() {
  if (!slinghoopsOwns()) return;
  try {
    slinghoopsFiles().forEach(function(file) {
      var bytes = FS.readFile(file.path), text = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      localStorage.setItem(slinghoopsJournal + file.path, JSON.stringify({time: file.time, data: btoa(text)}));
    });
  } catch (e) {
    console.log('slinghoops: the data cannot be kept for the next start: ' + e);
  }
  slinghoopsSync();
}
Module['engineStoreNow'] = slinghoopsStoreNow;
