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
//
// The rasterised art's folder is big (the cache caps it at 32 MiB) and the game's first frame
// shows only a few of its pictures: those the last start's first frame used (their names kept
// in the page's small synchronous storage) are read before the game starts, the rest after its
// first frame. Until the rest is in, the folder is not written back: a write then would drop
// from the store the pictures not read yet.
var slinghoopsJournal = 'slinghoops-journal:';
var slinghoopsRasterDir = '/cache/raster';
var slinghoopsFirstArt = 'slinghoops-first-art';
var slinghoopsRasterRead = false;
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

// The stores are opened, and the first frame's pictures read, from the page's start on,
// as the wasm downloads and compiles (from IndexedDB itself: the file system comes with
// the wasm); the game's start takes them. With no names kept (a first visit) the whole
// folder is read then. The stores are those the file system keeps its folders in (IDBFS's,
// made as it makes them where there are none yet).
var slinghoopsEarly = (function() {
  var early = {dbs: {}, names: null, entries: [], left: 2, error: null, then: null};
  function finish(err) {
    early.error = early.error || err;
    if (--early.left === 0 && early.then) early.then();
  }
  function open(name, then) {
    var request = indexedDB.open(name, 21);
    request.onupgradeneeded = function() {
      var db = request.result, store = db.objectStoreNames.contains('FILE_DATA') ?
          request.transaction.objectStore('FILE_DATA') : db.createObjectStore('FILE_DATA');
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onerror = function(e) { e.preventDefault(); finish(request.error); };
    request.onsuccess = function() {
      early.dbs[name] = request.result;
      then(request.result);
    };
  }
  try { early.names = JSON.parse(localStorage.getItem(slinghoopsFirstArt)); } catch (e) {}
  if (!Array.isArray(early.names)) early.names = null;
  try {
    open('/data', function() { finish(null); });
    open(slinghoopsRasterDir, function(db) {
      var transaction = db.transaction(['FILE_DATA'], 'readonly'), store = transaction.objectStore('FILE_DATA');
      function take(path, entry) { if (entry) early.entries.push([path, entry]); }
      if (early.names) {
        early.names.forEach(function(name) {
          var path = slinghoopsRasterDir + '/' + name, get = store.get(path);
          get.onsuccess = function() { take(path, get.result); };
        });
      } else {
        store.openCursor().onsuccess = function(e) {
          var cursor = e.target.result;
          if (!cursor) return;
          take(cursor.primaryKey, cursor.value);
          cursor.continue();
        };
      }
      transaction.oncomplete = function() { finish(null); };
      transaction.onerror = function(e) { e.preventDefault(); finish(transaction.error); };
    });
  } catch (e) {
    early.left = 1;
    finish(e);
  }
  return early;
})();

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
  var left = 2;
  function read() {
    if (--left > 0) return;
    slinghoopsReadJournal();
    Module['storageReadAt'] = performance.now();
    removeRunDependency('slinghoops-data');
  }
  // The stores opened and the first frame's pictures read: the data's folder is read (a
  // small one), the pictures go into theirs, the rest of them after the first frame.
  function takeEarly() {
    var early = slinghoopsEarly;
    if (early.error) console.log('slinghoops: the browser\'s storage cannot be read: ' + early.error);
    for (var name in early.dbs) IDBFS.dbs[name] = early.dbs[name];
    IDBFS.syncfs(slinghoopsMount('/data'), true, function(err) {
      if (err) console.log('slinghoops: the saved data cannot be read: ' + err);
      read();
    });
    early.entries.forEach(function(entry) {
      IDBFS.storeLocalEntry(entry[0], entry[1], function(err) {
        if (err) console.log('slinghoops: the kept art cannot be read: ' + err);
      });
    });
    Module['engineArtReadFirst'] = early.entries.length;
    early.entries = [];
    if (!early.names && !early.error) {
      slinghoopsRasterRead = true;
      read();
      return;
    }
    read();
    (Module['engineOnFirstFrame'] = Module['engineOnFirstFrame'] || []).push(function() {
      slinghoopsReadRaster(function(err) {
        slinghoopsRasterRead = !err;
        // What the game rasterised meanwhile goes to the store now.
        if (slinghoopsRasterRead) slinghoopsSync();
      });
    });
  }
  if (slinghoopsEarly.left <= 0) takeEarly();
  else slinghoopsEarly.then = takeEarly;
});

function slinghoopsMount(path) { return FS.lookupPath(path).node.mount; }

// Reads the pictures of the raster folder's store the folder has not got into it; then
// done(error, how many were read). A failure is said in the log: the game then rasterises
// what it misses, and the folder is not written back.
function slinghoopsReadRaster(done) {
  var count = 0, finished = false;
  function end(err) {
    if (finished) return;
    finished = true;
    if (err) console.log('slinghoops: the kept art cannot be read: ' + err);
    done(err, count);
  }
  IDBFS.getDB(slinghoopsRasterDir, function(err, db) {
    if (err) return end(err);
    try {
      var transaction = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
      var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
      transaction.oncomplete = function() { end(null); };
      transaction.onerror = function(e) { e.preventDefault(); end(transaction.error || 'a failed read'); };
      store.getAllKeys().onsuccess = function(e) {
        e.target.result.forEach(function(path) {
          if (FS.analyzePath(path).exists) return;
          IDBFS.loadRemoteEntry(store, path, function(err, entry) {
            // The game may have made the picture itself meanwhile.
            if (err || !entry || FS.analyzePath(path).exists) return;
            IDBFS.storeLocalEntry(path, entry, function(err) {
              if (err) end(err);
              else ++count;
            });
          });
        });
      };
    } catch (e) {
      end(e);
    }
  });
}

// The names of the pictures the first frame used (one a line), kept for the next start.
Module['engineFirstArt'] = function(names) {
  try {
    localStorage.setItem(slinghoopsFirstArt, JSON.stringify(names.split('\n').filter(Boolean)));
  } catch (e) {}
};

var slinghoopsSyncing = false, slinghoopsSyncAgain = false;
function slinghoopsSync() {
  if (!slinghoopsOwns()) return;
  if (slinghoopsSyncing) { slinghoopsSyncAgain = true; return; }
  slinghoopsSyncing = true;
  var began = Date.now(), mounts = [slinghoopsMount('/data')], left, failed = null;
  if (slinghoopsRasterRead) mounts.push(slinghoopsMount(slinghoopsRasterDir));
  left = mounts.length;
  mounts.forEach(function(mount) {
    IDBFS.syncfs(mount, false, function(err) {
      if (err) failed = failed || err;
      if (--left > 0) return;
      if (failed) console.log('slinghoops: the data cannot be stored: ' + failed);
      else slinghoopsDropJournal(began);
      slinghoopsSyncing = false;
      if (slinghoopsSyncAgain) { slinghoopsSyncAgain = false; slinghoopsSync(); }
    });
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
