// Play with no network after the first visit: the page's service worker (sw.js, made by
// tools/web/package.py from tools/web/service_worker.js) keeps every file of the page's
// version. It is registered once the game's first frame is up, so that keeping the files
// does not hold up the game's own loading; a page served without one plays on as before.
// This page has all of its files in by then: a new version's worker, kept and waiting,
// may take over (the next start is the new version).
(Module['engineOnFirstFrame'] = Module['engineOnFirstFrame'] || []).push(function() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  function takeOver(worker) {
    if (!worker) return;
    if (worker.state === 'installed') worker.postMessage('slinghoops-take-over');
    else if (worker.state === 'installing')
      worker.addEventListener('statechange', function() { takeOver(worker); });
  }
  navigator.serviceWorker.register('sw.js').then(function(registration) {
    console.log('slinghoops: the page is kept for play offline (' + registration.scope + ')');
    takeOver(registration.waiting);
    takeOver(registration.installing);
    registration.addEventListener('updatefound', function() { takeOver(registration.installing); });
  }, function(e) {
    console.log('slinghoops: the page cannot be kept for play offline: ' + e);
  });
});
