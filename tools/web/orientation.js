// The game is played sideways: its court is wide, the hoop at one side and the ball
// thrown from the other. A phone held upright gets a screen over the game that asks to
// turn it, and the game stands paused under it as in the background: no frames run, so
// no time passes and no ball flies on. Turned back, the game comes back at its pause
// menu, as from the background. (A tall window on a computer shows the game at 4:3
// between bands, as the desktop game's window does.)
// At the player's first touch the page asks for the full screen and a landscape lock,
// where the browser allows them; a refusal changes nothing.
// The game keeps out of the safe area's insets as they change.
(function() {
  var texts = {
    English: {what: 'Turn your phone', why: 'Sling Hoops is played sideways.'},
    Italian: {what: 'Gira il telefono', why: 'Sling Hoops si gioca in orizzontale.'},
  };
  // The game's own language once it runs (it may be set on its command line); until then
  // the browser's, as the game chooses it.
  function language() {
    if (Module['gameLanguage']) return texts[Module['gameLanguage']] ? Module['gameLanguage'] : 'English';
    return /^it\b/i.test(String(navigator.language)) ? 'Italian' : 'English';
  }
  function touchScreen() { return window.matchMedia('(pointer: coarse)').matches; }

  var style = document.createElement('style');
  style.textContent =
      '#turn { position: fixed; inset: 0; z-index: 10; display: none; flex-direction: column;' +
      ' align-items: center; justify-content: center; gap: 18px; padding: 24px; box-sizing: border-box;' +
      ' background: #0c1222; color: #f0f4ff; font: 600 20px/1.3 sans-serif; text-align: center; }' +
      '#turn.shown { display: flex; }' +
      '#turn .why { font-weight: 400; font-size: 16px; color: #c8d2e8; }' +
      '#turn svg { width: 96px; height: 96px; animation: turn-phone 2.4s ease-in-out infinite; }' +
      '@keyframes turn-phone { 0%, 25% { transform: rotate(0deg); } 55%, 100% { transform: rotate(-90deg); } }';
  document.head.appendChild(style);
  var sheet = document.createElement('div');
  sheet.id = 'turn';
  sheet.setAttribute('role', 'alert');
  sheet.innerHTML =
      '<svg viewBox="0 0 96 96" aria-hidden="true"><rect x="30" y="10" width="36" height="76" rx="7" fill="none"' +
      ' stroke="#ff7a1a" stroke-width="5"/><circle cx="48" cy="76" r="3.5" fill="#ff7a1a"/></svg>' +
      '<div class="what"></div><div class="why"></div>';
  document.body.appendChild(sheet);

  function upright() { return touchScreen() && window.innerHeight > window.innerWidth; }
  function running() { return typeof Module['_engine_turned'] === 'function' && Module['calledRun']; }
  var shown = false;
  function follow() {
    var now = upright();
    if (now) {
      var t = texts[language()];
      sheet.querySelector('.what').textContent = t.what;
      sheet.querySelector('.why').textContent = t.why;
    }
    sheet.classList.toggle('shown', now);
    if (now !== shown && running()) Module['_engine_turned'](now ? 1 : 0);
    shown = now;
  }
  window.addEventListener('resize', follow);
  if (screen.orientation) screen.orientation.addEventListener('change', follow);
  // The game that starts upright starts paused.
  Module['engineOrientation'] = function() {
    shown = false;
    follow();
  };
  follow();

  // The canvas keeps out of the safe area's insets (shell.html); when they change without
  // the window's size (a notch's side changing), the game hears of its new size as from a
  // resize of the window.
  if (window.ResizeObserver) {
    var last = '';
    new ResizeObserver(function() {
      var r = Module['canvas'].getBoundingClientRect(), now = r.width + 'x' + r.height;
      if (last && now !== last) window.dispatchEvent(new Event('resize'));
      last = now;
    }).observe(Module['canvas']);
  }

  function lockSideways() {
    var page = document.documentElement;
    if (!page.requestFullscreen || document.fullscreenElement) return;
    page.requestFullscreen({navigationUI: 'hide'}).then(function() {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function() {});
  }
  window.addEventListener('touchend', function first() {
    window.removeEventListener('touchend', first, true);
    lockSideways();
  }, true);
})();
