"""The page on a phone, in headless Chromium: the real page, played with touch.

  python3 tools/web/browser_test.py PAGE-FOLDER [NATIVE-BINARY] [--shot PATH] [--shots DIR]

Opens the page for the first time on an emulated 1.6 Mbit/s network (its loading screen
up at once, its bar moving, at most 1.5 MB sent) and finds it an app a home screen takes
(its manifest and icons). Then loads the page as a 915 x 412 phone at a device pixel ratio of 2.625, waits for the main menu's
first frame, taps PLAY, throws the ball into the hoop with a touch drag, reads the score
from the screen and from the save the page stored (the native binary's --print-save reads
it, and plays the page's replay of the game back headless to the same end), reloads and finds the game in progress, opens a second tab that says it saves nothing,
then damages the save in the browser's
storage and finds the page going on with the damaged files kept aside. After the reload
it cuts the network and throws a basket in the page its service worker kept, then puts a
new version on the server and finds it replacing the kept one, whole. The phone turned
upright in the menu and in a game (the page's turn screen over a game that stands still,
then the game played on), a thumb beside the pause button, a notch's safe area, the browser's back gesture (Info back to the
menu, the quit that leaves the page) and an Italian browser are checked on the way.
With the desktop binary, the page is then served with our game services' server on
loopback beside it (its requests for /v1/... sent on to the server): a game played there
to its end goes up, the server plays it back with the desktop binary and ranks it with
the score the page showed, and the page's leaderboard shows it.
Reports what the first visit sent and how long the page took to load, on loopback the
first and second visit's first frame (medians of several loads, and one load through
WebGL, as the page drew before), and the frame times of aimed throws drawn on the canvas
and through WebGL; on the way, a start that reads from the browser's storage only the art
its last first frame used before it, the rest after its first frame, and loses none of it.
Fails with what it waited for.
"""
import argparse
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SAVE = "/data/playerInfo.dat"
REPLAY = "/data/replays/current.shrp"  # the game being played, as the page recorded it


# Into the page's store (IndexedDB "/data", as the page's file system keeps it): a save
# cut short after its header and a game-services store of the wrong shape; the journal
# of a page that went away is dropped.
DAMAGE_SAVE = """new Promise(function(done, fail) {
  for (var i = localStorage.length - 1; i >= 0; --i)
    if (localStorage.key(i).indexOf('slinghoops-journal:') === 0) localStorage.removeItem(localStorage.key(i));
  var open = indexedDB.open('/data');
  open.onerror = fail;
  open.onsuccess = function() {
    var t = open.result.transaction(['FILE_DATA'], 'readwrite');
    t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188,
        contents: new Uint8Array([0, 1, 0, 0, 0, 255, 255, 255, 255, 1, 0, 0, 0, 0])}, '/data/playerInfo.dat');
    t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188,
        contents: new TextEncoder().encode('{"achievements": {"x": {"percent": "all"}}')}, '/data/gameServices.json');
    t.oncomplete = function() { done(true); };
    t.onerror = fail;
  };
})"""


def check(condition, what):
    if not condition:
        raise browser.Failure(what)


def text(b, name):
    return b.evaluate(f"Module.ccall('engine_text', 'string', ['string'], [{json.dumps(name)}])")


def stored(b, path):
    """A file of the page's folders, as its bytes."""
    return base64.b64decode(b.evaluate(
        f"(function() {{ var d = FS.readFile({json.dumps(path)}); var s = '';"
        " for (var i = 0; i < d.length; ++i) s += String.fromCharCode(d[i]); return btoa(s); })()"))


def saved(b, native):
    """The page's save, as the desktop game reads it (None without the native binary)."""
    data = stored(b, SAVE)
    if not native:
        return None
    with tempfile.NamedTemporaryFile(suffix=".dat") as f:
        f.write(data)
        f.flush()
        out = subprocess.run([native, "--print-save", f.name], capture_output=True, text=True, timeout=30)
    check(out.returncode == 0, f"the page's save does not read on the desktop: {out.stderr.strip()}")
    return json.loads(out.stdout)


def replayed_on_the_desktop(b, native):
    """The replay of the game the page was playing, played back by the desktop binary
    headless: it must end as the page recorded it. Returns its "replay: score ..." line."""
    data = stored(b, REPLAY)
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "current.shrp")
        with open(path, "wb") as f:
            f.write(data)
        out = subprocess.run([native, "--headless", "--replay", path, "--cache-dir", os.path.join(d, "cache")],
                             capture_output=True, text=True, timeout=120)
    check(out.returncode == 0, f"the page's replay ({len(data)} bytes) does not play back on the desktop as "
          f"recorded: {out.stdout.strip()} {out.stderr.strip()}")
    return next(line for line in out.stdout.splitlines() if line.startswith("replay: score"))


# Into the page's store, as the player's folder keeps it: a replay the desktop recorded.
PUT_REPLAY = """new Promise(function(done, fail) {
  var open = indexedDB.open('/data');
  open.onerror = fail;
  open.onsuccess = function() {
    var t = open.result.transaction(['FILE_DATA'], 'readwrite');
    var text = atob(%s), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188, contents: bytes}, %s);
    t.oncomplete = function() { done(true); };
    t.onerror = fail;
  };
})"""
DESKTOP_REPLAY = "/data/replays/desktop.shrp"


def desktop_game_in_the_page(b, native, url):
    """A game the desktop's bot played, put into the page's storage and played back by the
    page (its address names the replay): it ends as the desktop recorded it, as the desktop
    plays it back. Returns the page's "replay: score ..." line."""
    with tempfile.TemporaryDirectory() as d:
        subprocess.run([native, "--headless", "--autoplay", "8", "--seed", "4", "--data-dir", os.path.join(d, "data"),
                        "--cache-dir", os.path.join(d, "cache")], capture_output=True, timeout=300, check=True)
        path = os.path.join(d, "data", "replays", "current.shrp")
        with open(path, "rb") as f:
            data = f.read()
        out = subprocess.run([native, "--headless", "--replay", path, "--cache-dir", os.path.join(d, "cache")],
                             capture_output=True, text=True, timeout=120)
    desktop = next(line for line in out.stdout.splitlines() if line.startswith("replay: score"))
    b.evaluate(PUT_REPLAY % (json.dumps(base64.b64encode(data).decode()), json.dumps(DESKTOP_REPLAY)))
    b.open(f"{url}?replay={DESKTOP_REPLAY}")  # its log from here
    b.wait_for("the page's playback", lambda: any(
        line.startswith(("replay: the game ended", "replay: differs", "replay: refused"))
        for line in b.console), timeout=120)
    lines = list(b.console)
    page = next((line for line in lines if line.startswith("replay: score")), "")
    check("replay: the game ended as recorded" in lines, f"the desktop's replay in the page: {lines[-5:]}")
    check(page == desktop, f"the desktop's replay ends in the page as '{page}', on the desktop as '{desktop}'")
    return page


PHONE = browser.PHONE
PHONE_PIXELS = [int(PHONE["width"] * PHONE["deviceScaleFactor"]), int(PHONE["height"] * PHONE["deviceScaleFactor"])]


def frames_run(b, seconds=0.6):
    """The game's frames in that many seconds."""
    b.evaluate("Module.ccall('engine_frame_work', 'string', [], [])")
    time.sleep(seconds)
    return int(b.evaluate("Module.ccall('engine_frame_work', 'string', [], [])").split()[1])


def turn_upright(b, says, watch=None):
    """The phone held upright: the turn screen says `says` over a game whose frames stop
    (the object `watch` stays where it was); returns where `watch` stood."""
    b.page("Emulation.setDeviceMetricsOverride", **browser.UPRIGHT)
    b.wait_for("the turn screen", lambda: b.evaluate(
        "document.getElementById('turn').classList.contains('shown') && document.getElementById('turn').innerText"),
        timeout=10)
    shown = b.evaluate("document.getElementById('turn').innerText")
    check(says in shown, f"the turn screen says {shown!r}, not {says!r}")
    at = browser.Game(b).locate(watch) if watch else None
    # A first frame may still be under way as the page turns.
    frames_run(b, 0.2)
    check(frames_run(b) == 0, "the game runs on under the turn screen")
    if watch:
        still = browser.Game(b).locate(watch)
        check(still and at and still["wy"] == at["wy"], f"{watch} moved under the turn screen: {at} then {still}")
    return at


def turn_back(b, game, shows):
    """Turned back sideways: the turn screen goes, the game runs again and shows `shows`."""
    b.page("Emulation.setDeviceMetricsOverride", **PHONE)
    b.wait_for("the turn screen to go", lambda: not b.evaluate(
        "document.getElementById('turn').classList.contains('shown')"), timeout=10)
    b.wait_for(f"'{shows}' on a sideways screen", lambda: b.evaluate(
        f"Module.ccall('engine_locate', 'string', ['string'], [{json.dumps(shows)}])").endswith(
        f" {PHONE_PIXELS[0]} {PHONE_PIXELS[1]}"), timeout=10)
    check(frames_run(b) > 2, "the game does not run again once turned back")


# -- The page a phone keeps: the first visit on a slow network, play with the network
# cut, a new version, the home screen's manifest and icon, the load's sizes and times.

SLOW_MBIT, SLOW_LATENCY_MS = 1.6, 150  # a slow mobile network
DOWNLOAD_GOAL = 1.5e6  # bytes sent in all for the first visit
LOADS = 5  # loopback loads, each a first visit and a second one, for the medians
PACKAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "package.py")


def loading_screen(b):
    """The loading screen's state: [first paint in ms (0: none yet), shown, bar in %]."""
    try:
        return b.evaluate("(function() { var s = document.getElementById('loading');"
                          " var p = performance.getEntriesByName('first-contentful-paint')[0];"
                          " if (!s) return null; return [p ? p.startTime : 0,"
                          " getComputedStyle(s).display != 'none' && !s.classList.contains('gone'),"
                          " Number(s.getAttribute('aria-valuenow'))]; })()")
    except browser.Failure:  # between two documents
        return None


def bare_page_paint(b, folder, url):
    """When a bare page (a heading on a colour) is first painted, in ms from its opening,
    on the network as it is: the floor of any page's first paint on this machine."""
    with open(os.path.join(folder, "bare.html"), "w", encoding="utf-8") as f:
        f.write("<!doctype html><html><body style='background:#13304a'><h1>Sling Hoops</h1></body></html>")
    b.open(url.rsplit("/", 1)[0] + "/bare.html")
    return b.wait_for("the bare page's first paint", lambda: b.evaluate(
        "(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime"), 10)


def first_visit_on_a_slow_network(b, folder, url, shots):
    """The page's first visit at 1.6 Mbit/s: its loading screen is its first paint, within a
    second of the address being opened (or as soon as a bare page paints, on a machine
    too busy for that) and its bar moves with the downloads, up to the game's first frame;
    the whole visit sends at most DOWNLOAD_GOAL bytes, compressed. Returns the figures."""
    # The browser is up already, as a phone's is when the player follows a link.
    b.network(mbit=SLOW_MBIT, latency_ms=SLOW_LATENCY_MS)
    bare = bare_page_paint(b, folder, url)
    b.console.clear()
    start = time.monotonic()
    b.page("Page.navigate", url=url)
    state = b.wait_for("the loading screen", lambda: (loading_screen(b) or [0])[0] and loading_screen(b), 10)
    check(state[1] and state[0] <= max(1000, bare * 1.25),
          f"the loading screen showed {state[0]:.0f} ms after the page was opened (a bare page: {bare:.0f} ms)")
    time.sleep(max(0.0, start + 1.0 - time.monotonic()))
    if shots:
        b.screenshot(os.path.join(shots, "loading.png"))
    early = loading_screen(b)
    time.sleep(1.0)
    later = loading_screen(b)
    check(early and later and later[1] and later[2] > early[2],
          f"the loading screen's bar stood still ({early} then {later})")
    first = b.first_frame(timeout=120)
    b.wait_for("the loading screen to go", lambda: not (loading_screen(b) or [0, True])[1], 5)
    files = b.downloads()
    b.network()
    sent, raw = sum(f[0] for f in files.values()), sum(f[1] for f in files.values())
    check(sent <= DOWNLOAD_GOAL, f"the first visit sent {sent} bytes: {files}")
    for name in ("slinghoops.wasm", "slinghoops.data"):
        check(files[name][0] < files[name][1] * 0.6, f"{name} came uncompressed: {files[name]}")
    return {"paint": state[0], "bare": bare, "first": first, "sent": sent, "raw": raw}


def pages_kept(b):
    """The versions of the page its service worker keeps, and their files' count."""
    return b.evaluate("caches.keys().then(function(names) { return Promise.all(names.map(function(name) {"
                      " return caches.open(name).then(function(c) { return c.keys(); }).then(function(k) {"
                      " return [name, k.length]; }); })); })")


def kept_for_offline(b):
    """Waits until the service worker has every file of the page and answers for it;
    returns the version's cache."""
    def kept():
        versions = pages_kept(b)
        return b.evaluate("!!navigator.serviceWorker.controller") and len(versions) == 1 and \
            versions[0][1] >= 8 and versions[0][0]
    return b.wait_for("the page's files kept by its service worker", kept, 30)


def throw_until_basket(b, game):
    """Throws until the score goes up (six throws at most); returns the new score."""
    before = int(text(b, "scores_text") or 0)
    for _ in range(6):
        game.throw()
        try:
            b.wait_for("a basket", lambda: int(text(b, "scores_text") or 0) > before, timeout=4)
            return int(text(b, "scores_text"))
        except browser.Failure:
            b.wait_for("the next ball", lambda: game.waiting_ball(), 10)
    raise browser.Failure("six throws at the hoop and no basket")


def offline_basket(b, game, server, folder, port):
    """With the server gone and the browser offline, the page starts from its service
    worker's files and a basket is thrown; returns the server, started again."""
    server.shutdown()
    server.server_close()
    b.network(offline=True)
    b.reload()
    b.first_frame()
    b.wait_for_log("scene: Main_Menu")
    game.tap("play_button")
    b.wait_for_log("scene: Game")
    score = throw_until_basket(b, game)
    b.network()
    server, _ = browser.serve(folder, port)
    return server, score


def new_version(b, folder):
    """A new build of the page on the server: the next start still plays the version it
    kept, whole; the new version's worker keeps all of its files, takes over once that
    start is up, and drops the old ones; the start after that is the new version."""
    old = kept_for_offline(b)
    index = os.path.join(folder, "index.html")
    with open(index, encoding="utf-8") as f:
        html = f.read()
    with open(index, "w", encoding="utf-8") as f:
        f.write(html.replace("</body>", "<!-- the next version -->\n</body>"))
    subprocess.run([sys.executable, PACKAGE, folder], check=True, capture_output=True, timeout=120)
    b.reload()
    b.first_frame()
    check("the next version" not in b.evaluate("document.documentElement.outerHTML"),
          "the new version was mixed into a start of the old one")
    b.wait_for("the new version kept and the old one gone", lambda: kept_for_offline(b) != old, 30)
    b.reload()
    b.first_frame()
    check("the next version" in b.evaluate("document.documentElement.outerHTML"), "the new version did not start")
    b.wait_for_log("scene: Main_Menu")


def home_screen(b, shots):
    """The page is an app for the home screen: the browser reads its manifest without an
    error, finds nothing against installing it, and takes its name, colours and icon."""
    found = b.page("Page.getAppManifest")
    check(not found.get("errors"), f"the manifest has errors: {found.get('errors')}")
    manifest = json.loads(found["data"])
    check(manifest["name"] == "Sling Hoops" and manifest["display"] == "fullscreen" and
          manifest["orientation"] == "landscape", f"the manifest: {manifest}")
    errors = b.page("Page.getInstallabilityErrors")["installabilityErrors"]
    check(not errors, f"the page cannot be installed: {errors}")
    sizes = b.evaluate("Promise.all(" + json.dumps([i["src"] for i in manifest["icons"]]) +
                       ".map(function(src) { var i = new Image(); i.src = src;"
                       " return i.decode().then(function() { return i.naturalWidth; }); }))")
    check(sizes == [int(i["sizes"].split("x")[0]) for i in manifest["icons"]], f"the icons' sizes are {sizes}")
    if shots:
        # The icon as a phone's home screen shows it: its own tile, its name under it.
        b.evaluate("(function() { var d = document.createElement('div'); d.id = 'home';"
                   " d.style.cssText = 'position:fixed;inset:0;z-index:99;background:linear-gradient(#3b5a7a,#1d2b3a);"
                   "display:flex;align-items:center;justify-content:center;font:14px sans-serif;color:#fff';"
                   " d.innerHTML = '<div style=\"text-align:center\"><img src=\"" + manifest["icons"][0]["src"] +
                   "\" style=\"width:64px;height:64px;display:block;margin:0 auto 6px\">" +
                   manifest["short_name"] + "</div>'; document.body.appendChild(d);"
                   " return d.querySelector('img').decode(); })()")
        b.screenshot(os.path.join(shots, "home_icon.png"))
        b.evaluate("document.getElementById('home').remove()")


def raster_counts(b):
    """(pictures rasterised, pictures read from the raster cache) since the page opened."""
    made, read = b.evaluate("Module.ccall('engine_raster_counts', 'string', [], [])").split()
    return int(made), int(read)


# Every frame of the page's main loop: how long it took (the game's work, its drawing and
# putting the picture on the canvas) and how long after the one before it began.
RECORD_FRAMES = """(function() {
  var frames = Module.engineFrames = {took: [], apart: []}, start = 0, last = 0;
  Module.preMainLoop = function() {
    start = performance.now();
    if (last) frames.apart.push(start - last);
    last = start;
  };
  Module.postMainLoop = function() { frames.took.push(performance.now() - start); };
})()"""


def spread(values):
    """The median, 99th percentile and most of the values."""
    ordered = sorted(values)
    return (ordered[len(ordered) // 2], ordered[min(len(ordered) - 1, int(len(ordered) * 0.99))], ordered[-1])


def play_frames(url, throws=4):
    """The page's frames during aimed throws, in a browser of its own, from the first throw
    to the ball after the last one: (frames, their times' spread, their intervals' spread)."""
    b = browser.Browser()
    game = browser.Game(b)
    try:
        b.phone()
        b.open(url)
        b.first_frame()
        game.tap("play_button")
        b.wait_for_log("scene: Game")
        b.wait_for("a ball waiting", game.waiting_ball, 20)
        b.evaluate(RECORD_FRAMES)
        for _ in range(throws):
            thrown = game.throw()
            b.wait_for("the next ball", lambda: (w := game.waiting_ball()) is not None and w[0] != thrown, 15)
        frames = b.evaluate("Module.engineFrames")
        return len(frames["took"]), spread(frames["took"]), spread(frames["apart"])
    finally:
        b.close()


def load_times(url):
    """The first frame and the wasm's readiness (ms from the page's opening) on loopback,
    in a browser of its own: a first visit, which rasterises its art, then a second one,
    whose first frame reads all of it from the raster cache in the browser's storage."""
    b = browser.Browser()
    try:
        b.phone()
        times = []
        for visit in ("first", "second"):
            if visit == "first":
                b.open(url)
            else:
                b.reload()
            first = b.first_frame()
            times.append((b.evaluate("Module.wasmReadyAt"), first))
            made, read = raster_counts(b)
            if visit == "first":
                check(made > 0 and read == 0, f"a first visit rasterised {made} pictures and read {read}")
                # The art goes to the storage as the first frame is up (and once a second).
                b.wait_for("the art in the browser's storage", lambda: b.evaluate(
                    "new Promise(function(done) { var open = indexedDB.open('/cache/raster');"
                    " open.onsuccess = function() { var n = open.result.transaction(['FILE_DATA'])"
                    ".objectStore('FILE_DATA').count(); n.onsuccess = function() {"
                    " done(n.result > 0 && n.result == FS.readdir('/cache/raster').length - 2); }; }; })"), 10)
            else:
                check(made == 0 and read > 0, f"a second visit rasterised {made} pictures and read {read}")
        return times
    finally:
        b.close()


# The raster cache's folder in the browser's storage, its store's entries and its file
# system's files, as [store's, folder's].
RASTER_STORED = ("new Promise(function(done) { var open = indexedDB.open('/cache/raster');"
                 " open.onsuccess = function() { var keys = open.result.transaction(['FILE_DATA'])"
                 ".objectStore('FILE_DATA').getAllKeys(); keys.onsuccess = function() {"
                 " done([keys.result.map(function(k) { return k.split('/').pop(); }).sort(),"
                 " FS.readdir('/cache/raster').filter(function(n) { return n[0] != '.'; }).sort()]); }; }; })")


def art_read_in_two_parts(url):
    """A start reads from the browser's storage the pictures the last first frame used
    (their names kept by the page), and the rest of the raster folder after its first
    frame; the folder's store keeps what this start has not read yet: nothing is dropped
    by a write before the rest is in. Returns (pictures of the first frame, in the store)."""
    b = browser.Browser()
    try:
        b.phone()
        b.open(url)
        b.first_frame()
        b.wait_for("the first frame's art in the browser's storage", lambda: (lambda s: s[0] and s[0] == s[1])(
            b.evaluate(RASTER_STORED)), 10)
        first = json.loads(b.evaluate("localStorage.getItem('slinghoops-first-art')"))
        stored = b.evaluate(RASTER_STORED)[0]
        check(sorted(first) == stored, f"the names kept for the next start {first} are the first frame's art {stored}")
        # A picture the next first frame does not show, and the names of all but one of
        # those it does left out: the next start reads one before it, the rest after.
        b.evaluate("FS.writeFile('/cache/raster/0-elsewhere.px', new Uint8Array(64)); Module.engineSync()")
        b.wait_for("the other picture in the storage",
                   lambda: "0-elsewhere.px" in b.evaluate(RASTER_STORED)[0], 10)
        b.evaluate(f"localStorage.setItem('slinghoops-first-art', JSON.stringify([{json.dumps(first[0])}]))")
        b.reload()
        b.first_frame()
        check(b.evaluate("Module.engineArtReadFirst") == 1,
              f"the start read {b.evaluate('Module.engineArtReadFirst')} pictures before it, not the one named")
        want = sorted(first + ["0-elsewhere.px"])
        b.wait_for("every picture of the storage in the folder", lambda: b.evaluate(RASTER_STORED)[1] == want, 10)
        # The folder is written back once a second: still all there after a write.
        time.sleep(1.5)
        check(b.evaluate(RASTER_STORED) == [want, want], f"the storage kept {b.evaluate(RASTER_STORED)}, not {want}")
        return len(first), len(want)
    finally:
        b.close()


# -- The page on our game services: the page's server sends its requests for /v1/... on to
# our server on loopback, which plays the games back with the desktop binary.

def services_server(native, folder):
    """Our game services' server on loopback, its games played back by the desktop binary
    (slinghoops-server beside it); returns (process, its address)."""
    binary = os.path.join(os.path.dirname(os.path.abspath(native)), "slinghoops-server")
    log = os.path.join(folder, "server.out")
    with open(log, "w") as out:
        # A sanitized build's playbacks take more address space than a phone's game.
        proc = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--data-dir", folder, "--verifier",
                                 os.path.abspath(native), "--verify-memory-mb", "0"], stdout=out,
                                stderr=subprocess.STDOUT)
    end = time.monotonic() + 20
    while time.monotonic() < end and proc.poll() is None:
        with open(log, encoding="utf-8") as f:
            found = re.search(r"listening on (http://127\.0\.0\.1:[0-9]+)", f.read())
        if found:
            return proc, found.group(1)
        time.sleep(0.05)
    proc.kill()
    proc.wait()
    with open(log, encoding="utf-8") as f:
        raise browser.Failure(f"our server did not start: {f.read()[-500:]}")


def services_get(services, path, credentials=None):
    """Our server's answer to a GET (with a device's "ACCOUNT:SECRET"): its JSON."""
    headers = {"Authorization": "Bearer " + credentials} if credentials else {}
    with urllib.request.urlopen(urllib.request.Request(services + path, headers=headers), timeout=10) as answer:
        return json.loads(answer.read())


def page_credentials(b):
    """The account the page signed up for, as it keeps it in the player's folder."""
    account = json.loads(stored(b, "/data/account.json"))
    return f"{account['account']}:{account['secret']}"


def play_to_the_end(b, game):
    """A game by touch: a basket, then balls dropped short of the hoop until the last life
    is gone; the extra-life offer turned down. Returns the score shown at the end and the
    time it ended."""
    thrown = None

    def next_ball_or_offer():
        if game.locate("button_no_game"):
            return "offer"
        found = game.waiting_ball()
        return "ball" if found and found[0] != thrown else None
    for _ in range(20):
        if b.wait_for("the next ball or the extra-life offer", next_ball_or_offer, 20) == "offer":
            break
        thrown = game.miss(after=thrown) if int(text(b, "scores_text") or 0) > 0 else game.throw()
    score = int(text(b, "scores_text") or 0)
    check(score > 0, "a game to its end without a basket")
    over = len(b.console)
    game.tap("button_no_game")
    ended = time.monotonic()
    # The game-over menu, once the full-screen ad it brings has closed on its own.
    b.wait_for_log("HandleInterstitialClosed", after=over, timeout=30)
    return score, ended


def no_server_behind(b, folder):
    """The page's server sends /v1/... on to a server that is not there: the page hears of
    no server of ours and plays with the local stand-in, as with none."""
    pages, port = browser.serve(folder, services="http://127.0.0.1:9")
    try:
        b.open(f"http://127.0.0.1:{port}/index.html")
        b.first_frame()
        b.wait_for_log("game services: no server of ours here; the local stand-in answers")
        b.wait_for_log("scene: Main_Menu")
    finally:
        pages.shutdown()


def online_game(native, folder, work, shots):
    """The page served with our server: it finds the server on its own origin and plays
    online (with the server not there, it plays with the stand-in). A game played to its end by touch goes up, the server plays it back with the
    desktop binary and ranks it on the board with the score the page showed, and the
    page's leaderboard screen shows it there. Returns (score, seconds from the game's end
    to its rank on the board)."""
    data = os.path.join(work, "services")
    os.makedirs(data)
    server, services = services_server(native, data)
    pages, port = browser.serve(folder, services=services)
    url = f"http://127.0.0.1:{port}/index.html"
    b = browser.Browser()
    game = browser.Game(b)
    try:
        b.phone()
        no_server_behind(b, folder)
        b.open(url)
        b.first_frame()
        b.wait_for_log("game services: our server answers here")
        b.wait_for_log("scene: Main_Menu")
        game.tap("play_button")
        b.wait_for_log("scene: Game")
        score, ended = play_to_the_end(b, game)
        line = b.wait_for_log("game services: game sent (", timeout=60)
        over = len(b.console)
        sent = re.search(r'"id":"([0-9a-f]{32})"', b.console[line - 1])
        check(sent, f"the game went up without an id: {b.console[line - 1]}")

        credentials = page_credentials(b)

        def played_back():
            found = services_get(services, "/v1/games/" + sent[1], credentials)
            return found["status"] != "pending" and found
        played = b.wait_for("the server's playback of the game", played_back, timeout=120, step=0.2)
        check(played["status"] == "verified" and played["score"] == score,
              f"the page showed {score} points; the server's playback: {played}")
        board = services_get(services, "/v1/boards/all", credentials)
        row = next((r for r in board["top"] if r["game_id"] == sent[1]), None)
        check(row and row["rank"] == 1 and row["score"] == score, f"the game for {score} on the board: {board}")
        ranked = time.monotonic() - ended
        # The page's own board: the game at the top of today's.
        game.tap("home_buttonp")
        b.wait_for_log("scene: Main_Menu", after=over)
        game.tap("leaderboard_button")
        b.wait_for("the game on the page's leaderboard", lambda: text(b, "services_score0") == f"{score} pt" and
                   text(b, "services_rank0") == "1", timeout=20)
        if shots:
            time.sleep(0.5)
            b.screenshot(os.path.join(shots, "board.png"))
        return score, ranked
    finally:
        b.close()
        pages.shutdown()
        server.terminate()
        server.wait(timeout=30)


def main(argv):
    parser = argparse.ArgumentParser(description="The page on a phone, in headless Chromium.")
    parser.add_argument("page", help="the page's folder (tools/web.sh --build makes it)")
    parser.add_argument("native", nargs="?", help="the desktop binary, to read the page's save with")
    parser.add_argument("--shot", help="a PNG of the basket")
    parser.add_argument("--shots", help="a folder for PNGs of the loading screen and the home-screen icon")
    a = parser.parse_args(argv)
    native, shot, shots = a.native, a.shot, a.shots
    # A copy of the page, which the test changes into a new version of itself.
    work = tempfile.mkdtemp(prefix="slinghoops-page-")
    page = os.path.join(work, "page")
    shutil.copytree(a.page, page)
    server, port = browser.serve(page)
    url = f"http://127.0.0.1:{port}/index.html"
    b = browser.Browser()
    game = browser.Game(b)
    try:
        b.phone()
        slow = first_visit_on_a_slow_network(b, page, url, shots)
        kept_for_offline(b)
        home_screen(b, shots)
        size = b.evaluate("[Module.canvas.width, Module.canvas.height]")
        check(size == PHONE_PIXELS, f"the canvas is {size} pixels, not the phone's {PHONE_PIXELS}")
        b.wait_for_log("system language: English")

        # Turned upright in the menu: the turn screen, the game still under it; turned back,
        # the menu as it was.
        turn_upright(b, "Turn your phone")
        turn_back(b, game, "play_button")

        # A notch at the left: the game keeps out of it, its buttons within reach.
        b.page("Emulation.setSafeAreaInsetsOverride", insets={"left": 40, "right": 0, "top": 0, "bottom": 0})
        b.wait_for("the canvas beside the notch", lambda: b.evaluate(
            "Module.canvas.getBoundingClientRect().left") == 40, timeout=10)
        b.wait_for("a screen the width of the safe area", lambda: b.evaluate(
            "Module.ccall('engine_locate', 'string', ['string'], ['play_button'])").endswith(
            f" {int((PHONE['width'] - 40) * PHONE['deviceScaleFactor'])} {PHONE_PIXELS[1]}"), timeout=10)
        b.page("Emulation.setSafeAreaInsetsOverride", insets={})
        b.wait_for("the canvas back at the edge", lambda: b.evaluate(
            "Module.canvas.getBoundingClientRect().left") == 0, timeout=10)

        # A tap is one press; the browser's back gesture is the back key (Info goes back).
        game.tap("info_button")
        opened = b.wait_for_log("scene: Info")
        presses = sum("button main: info_button" in line for line in b.console)
        check(presses == 1, f"one tap on the info button made {presses} presses")
        b.evaluate("history.back()")
        b.wait_for_log("scene: Main_Menu", after=opened)

        # One game: PLAY, then throws until one scores (each miss costs a life of seven).
        game.tap("play_button")
        b.wait_for_log("scene: Game")
        score, throws = 0, 0
        for throws in range(1, 7):
            game.throw()
            try:
                b.wait_for("a basket", lambda: text(b, "scores_text") not in ("", "0"), timeout=4)
                break
            except browser.Failure:
                b.wait_for("the next ball", lambda: game.waiting_ball(), 10)
        if shot:
            time.sleep(0.2)
            b.screenshot(shot)
        # The score counts up on the screen; the thrown ball returns and the next one waits.
        time.sleep(1.5)
        score, lives = int(text(b, "scores_text") or 0), int(text(b, "life_text"))
        check(score > 0, "six throws at the hoop and no basket")

        # A thumb that lands beside the pause button, 16 CSS pixels off its centre each way,
        # pauses the game; the menu's resume goes on.
        at = game.locate("pause_button_game")
        before = len(b.console)
        b.tap(at["x"] - 16, at["y"] + 16)
        b.wait_for_log("button gamescript: pause_button_game", after=before)
        game.tap("resume_buttonp")
        b.wait_for_log("button gamescript: resume_buttonp", after=before)

        # Turned upright with a ball in flight: the ball stands where it was while the
        # phone is upright; turned back, the pause menu, and the game plays on from it.
        thrown = game.throw()
        time.sleep(0.15)
        flying = turn_upright(b, "Turn your phone", watch=thrown)
        turn_back(b, game, "resume_buttonp")
        game.tap("resume_buttonp")
        b.wait_for("the thrown ball to fly on", lambda: (game.locate(thrown) or {}).get("wy") != flying["wy"], 5)
        b.wait_for("the next ball", lambda: (w := game.waiting_ball()) is not None and w[0] != thrown, 15)
        time.sleep(1.5)
        score, lives = int(text(b, "scores_text") or 0), int(text(b, "life_text"))

        # Reloaded, the page finds the game where it was: the score, the lives, the ball.
        b.reload()
        b.first_frame()
        b.wait_for_log("scene: Main_Menu")
        data = saved(b, native)
        if data is not None:
            check(data["current_score"] == score, f"the save holds the score {data['current_score']}, not {score}")
            check(data["z"] != -100 and data["lifes"] == lives, f"the save holds no game in progress at {lives} lives: {data}")
            # The game so far, recorded in the page, plays back on the desktop to its end.
            desktop = replayed_on_the_desktop(b, native)
            check(desktop.startswith(f"replay: score {score}, lives {lives},"),
                  f"the page's replay ends on the desktop as '{desktop}', not at score {score}, lives {lives}")
        game.tap("play_button")
        b.wait_for_log("scene: Game")
        b.wait_for("the game in progress", lambda: text(b, "scores_text") == str(score), timeout=10)
        check(int(text(b, "life_text")) == lives, f"{text(b, 'life_text')} lives after the reload, not {lives}")

        # With the network cut, the page starts from what its service worker kept, and
        # plays; a new version on the server then replaces the kept one, whole.
        server, offline_score = offline_basket(b, game, server, page, port)
        new_version(b, page)

        # A second tab of the game reads the player's data but saves nothing, and says so at
        # its main menu, so the first tab's progress is not replaced by what it read.
        before = len(b.console)
        second = b.second_tab(url)
        b.wait_for_log("the game is open in another tab: this one saves nothing", after=before)
        b.wait_for_log("data folder: another copy of the game is running", after=before)
        b.wait_for("the second tab's message", lambda: "Another copy of the game" in (second(
            "typeof Module !== 'undefined' && Module.calledRun ? Module.ccall('engine_text', 'string', ['string'],"
            " ['alert_description_text']) : ''") or ""), timeout=30)
        second.close()

        # A game recorded on the desktop plays back in the page to the same end.
        if native:
            b.open(f"http://127.0.0.1:{port}/no-game-here")
            in_the_page = desktop_game_in_the_page(b, native, url)

        # A damaged save in the browser's storage, put there while no game runs (a game
        # saves as its page goes): the page goes on, with the damaged file kept aside.
        b.open(f"http://127.0.0.1:{port}/no-game-here")
        b.evaluate(DAMAGE_SAVE)
        b.open(url)
        b.first_frame()
        b.wait_for_log("save file: the damaged file is kept as")
        b.wait_for_log("/data/gameServices.json is damaged")
        b.wait_for_log("scene: Main_Menu")

        # An Italian browser gets the Italian texts.
        agent = b.call("Browser.getVersion")["userAgent"]
        b.page("Emulation.setUserAgentOverride", userAgent=agent, acceptLanguage="it-IT")
        b.reload()
        b.first_frame()
        b.wait_for_log("system language: Italian")
        turn_upright(b, "Gira il telefono")
        turn_back(b, game, "play_button")

        # Back on the main menu asks to quit; the game quits and the page is left, for the
        # page it was opened from (the one without a game above).
        b.tap(400, 200)  # a touch on the court: the page's own entry goes on the history
        b.evaluate("history.back()")
        yes = b.wait_for("the quit confirmation", lambda: game.locate("button_first_main"), 10)
        b.touch("touchStart", yes["x"], yes["y"])  # the press is the click: the page goes

        def left():
            try:
                return b.evaluate("location.pathname") == "/no-game-here"
            except browser.Failure:  # between two documents
                return False
        b.wait_for("the page left", left, timeout=10)
        times = [load_times(url) for _ in range(LOADS)]
        two_parts = art_read_in_two_parts(url)
        # The page draws into pixels of its own, put on a 2D canvas where they changed;
        # through WebGL (its address asks for it) it drew the whole screen every frame.
        frames = {how: play_frames(url + query) for how, query in (("canvas", ""), ("WebGL", "?renderer=webgl"))}
        webgl_times = load_times(url + "?renderer=webgl")
        if native:
            online = online_game(native, a.page, work, shots)
    finally:
        b.close()
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"browser test: a basket for {score} at throw {throws}, found again after a reload and a second tab; damaged files kept aside")
    if native:
        print(f"browser test: the page's replay of that game on the desktop: {desktop}")
        print(f"browser test: a desktop game's replay in the page: {in_the_page}")
        print(f"browser test: online, a game for {online[0]} went up through the page's origin; our server played it "
              f"back and ranked it first {online[1]:.1f} s after its end, and the page's board shows it")
    print(f"browser test: a basket for {offline_score} with the network cut; a new version replaced the kept one")
    print(f"browser test: the first visit sent {slow['sent'] / 1e6:.2f} MB ({slow['raw'] / 1e6:.2f} MB as read); at "
          f"{SLOW_MBIT} Mbit/s with {SLOW_LATENCY_MS} ms its loading screen showed at {slow['paint']:.0f} ms (a bare "
          f"page at {slow['bare']:.0f} ms), the "
          f"game's first frame at {slow['first'] / 1000:.1f} s")
    print(f"browser test: a start read from the browser's storage the one of its first frame's {two_parts[0]} "
          f"pictures named for it before it, the rest of the {two_parts[1]} there after its first frame, and the "
          f"storage kept them all")
    def median(values):
        return sorted(values)[len(values) // 2]
    print(f"browser test: on loopback ({LOADS} loads, medians), " + "; ".join(
        f"{what} visit: wasm ready at {median([t[visit][0] for t in times]):.0f} ms, first frame at "
        f"{median([t[visit][1] for t in times]):.0f} ms ({min(t[visit][1] for t in times):.0f}-"
        f"{max(t[visit][1] for t in times):.0f})" for visit, what in enumerate(("first", "second"))) +
        "; through WebGL: " + ", ".join(f"{first:.0f} ms" for _, first in webgl_times))
    for how, (count, took, apart) in frames.items():
        print(f"browser test: aimed throws on the {how} path, {count} frames: each took {took[0]:.1f} ms "
              f"(p99 {took[1]:.1f}, most {took[2]:.1f}), began {apart[0]:.1f} ms apart (p99 {apart[1]:.1f}, "
              f"most {apart[2]:.1f})")
    return 0


if __name__ == "__main__":
    browser.run(main, "browser test")
