// The page's service worker: it keeps every file of one version of the page in a cache
// named for that version, so the game starts and plays with no network once it has been
// opened. tools/web/package.py writes the version and the files in place of the marks.
//
// A new version is a new service worker (its version differs): it fetches its files whole
// into a cache of its own, then waits until a page of the old version has all of its own
// files in (the game's first frame is up: tools/web/offline.js asks it to take over), so
// that no page ever starts with files of two versions. Taking over, it drops the older
// versions' caches; the next start is the new version.
var VERSION = '@VERSION@';
var FILES = @FILES@;
var CACHE = 'slinghoops-' + VERSION;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    // The browser's own cache may answer (the server says when a file is unchanged).
    return cache.addAll(FILES.map(function(file) { return new Request(file, {cache: 'no-cache'}); }));
  }));
});

self.addEventListener('message', function(event) {
  if (event.data === 'slinghoops-take-over') self.skipWaiting();
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('slinghoops-') === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

// The page's files from this version's cache; anything else (or a file missing from
// it) from the network.
self.addEventListener('fetch', function(event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function(hit) {
      return hit || fetch(event.request);
    });
  }));
});
