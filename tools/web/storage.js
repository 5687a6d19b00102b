// The player's folder lives in the browser's storage (IndexedDB): read back before the
// game starts, written out again by the game after it saves (slinghoops_sync below).
// Files are replaced whole inside the page and the store takes them in one transaction,
// so a page closed mid-save keeps the old state or the new one.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('slinghoops-data');
  FS.syncfs(true, function(err) {
    if (err) console.log('slinghoops: the saved data cannot be read: ' + err);
    removeRunDependency('slinghoops-data');
  });
});
var slinghoopsSyncing = false, slinghoopsSyncAgain = false;
function slinghoopsSync() {
  if (slinghoopsSyncing) { slinghoopsSyncAgain = true; return; }
  slinghoopsSyncing = true;
  FS.syncfs(false, function(err) {
    if (err) console.log('slinghoops: the data cannot be stored: ' + err);
    slinghoopsSyncing = false;
    if (slinghoopsSyncAgain) { slinghoopsSyncAgain = false; slinghoopsSync(); }
  });
}
Module['slinghoopsSync'] = slinghoopsSync;
