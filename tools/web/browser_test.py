"""The page on a phone, in headless Chromium: the real page, played with touch.

  python3 tools/web/browser_test.py PAGE-FOLDER [NATIVE-BINARY] [--shot PATH]

Loads the page as a 915 x 412 phone at a device pixel ratio of 2.625, waits for the main menu's
first frame, taps PLAY, throws the ball into the hoop with a touch drag, reads the score
from the screen and from the save the page stored (the native binary's --print-save reads
it), reloads and finds the game in progress, opens a second tab that says it saves nothing,
then damages the save in the browser's
storage and finds the page going on with the damaged files kept aside. The phone turned
upright in the menu and in a game (the page's turn screen over a game that stands still,
then the game played on), a thumb beside the pause button, a notch's safe area, the browser's back gesture (Info back to the
menu, the quit that leaves the page) and an Italian browser are checked on the way. Fails
with what it waited for.
"""
import argparse
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SAVE = "/data/playerInfo.dat"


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


def saved(b, native):
    """The page's save, as the desktop game reads it (None without the native binary)."""
    data = b.evaluate(f"(function() {{ var d = FS.readFile({json.dumps(SAVE)}); var s = '';"
                      " for (var i = 0; i < d.length; ++i) s += String.fromCharCode(d[i]); return btoa(s); })()")
    if not native:
        return None
    with tempfile.NamedTemporaryFile(suffix=".dat") as f:
        f.write(base64.b64decode(data))
        f.flush()
        out = subprocess.run([native, "--print-save", f.name], capture_output=True, text=True, timeout=30)
    check(out.returncode == 0, f"the page's save does not read on the desktop: {out.stderr.strip()}")
    return json.loads(out.stdout)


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


def main(argv):
    parser = argparse.ArgumentParser(description="The page on a phone, in headless Chromium.")
    parser.add_argument("page", help="the page's folder (tools/web.sh --build makes it)")
    parser.add_argument("native", nargs="?", help="the desktop binary, to read the page's save with")
    parser.add_argument("--shot", help="a PNG of the basket")
    a = parser.parse_args(argv)
    page, native, shot = a.page, a.native, a.shot
    server, port = browser.serve(page)
    url = f"http://127.0.0.1:{port}/index.html"
    b = browser.Browser()
    game = browser.Game(b)
    try:
        b.phone()
        b.open(url)
        b.first_frame()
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
        b.wait_for("the next ball", lambda: game.waiting_ball() and game.waiting_ball()[0] != thrown, 15)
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
        game.tap("play_button")
        b.wait_for_log("scene: Game")
        b.wait_for("the game in progress", lambda: text(b, "scores_text") == str(score), timeout=10)
        check(int(text(b, "life_text")) == lives, f"{text(b, 'life_text')} lives after the reload, not {lives}")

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
    finally:
        b.close()
        server.shutdown()
    print(f"browser test: a basket for {score} at throw {throws}, found again after a reload and a second tab; damaged files kept aside")
    return 0


if __name__ == "__main__":
    browser.run(main, "browser test")
