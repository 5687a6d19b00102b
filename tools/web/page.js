// The page around the game, as a phone's browser needs it.
// - The browser's back gesture is the game's back key: the page keeps an entry of its own
//   on top of the history; going back from it tells the game and puts it back. (Browsers
//   skip entries a page adds before the player has touched it, so it goes on at a touch.)
// - Sound starts at the player's first touch, click or key, as browsers require (an
//   audio context may only resume then; a touch counts once the finger lifts).
// - A page that goes away (closed, reloaded) saves first, as one sent to the background;
//   a game that quits leaves the page.
(function() {
  function ours() { return history.state && history.state.slinghoops; }
  function keepEntry() { if (!ours()) history.pushState({slinghoops: true}, ''); }
  function started() { return typeof Module['_engine_back'] === 'function' && Module['calledRun']; }
  window.addEventListener('popstate', function() {
    if (started()) Module['_engine_back']();
    keepEntry();
  });
  function resumeAudio() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['touchend', 'mouseup', 'click', 'keydown'].forEach(function(kind) {
    window.addEventListener(kind, function() { keepEntry(); resumeAudio(); }, true);
  });
  window.addEventListener('pagehide', function() { if (started()) Module['_engine_leave'](); });
  // The game has quit: back past the page's own entry, to where the page was opened from.
  Module['engineLeavePage'] = function() { history.go(ours() ? -2 : -1); };
})();
