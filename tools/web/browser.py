"""Drives the page in headless Chromium, for the browser test and the screenshots.

The page is served from this process on 127.0.0.1 and the browser is spoken to over the
DevTools protocol on a pipe (fds 3 and 4, one JSON message per NUL), with the standard
library alone. Callers run inside a network namespace that has nothing but loopback
(isolated() below re-runs the program there), so the page can reach nothing else.

The phone: 915 x 412 CSS pixels in landscape at a device pixel ratio of 2.625 (2402 x 1082
pixels), touch only.
"""
import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve as page_server  # noqa: E402

PHONE = {"width": 915, "height": 412, "deviceScaleFactor": 2.625, "mobile": True,
         "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
# The same phone held upright.
UPRIGHT = dict(PHONE, width=412, height=915, screenOrientation={"type": "portraitPrimary", "angle": 0})


class Failure(Exception):
    """The page did not do what was waited for: the message says what, with the log's end."""


def isolated(argv):
    """Re-runs this program inside a network namespace with only loopback, once."""
    if os.environ.get("SLINGHOOPS_NETNS") == "1":
        return
    os.environ["SLINGHOOPS_NETNS"] = "1"
    # As root a new namespace alone; otherwise in a user namespace of our own, as root there.
    unshare = ["unshare", "-n"] if os.getuid() == 0 else ["unshare", "-r", "-n"]
    inner = 'ip link set lo up && exec "$@"'
    os.execvp(unshare[0], unshare + ["sh", "-c", inner, "sh", sys.executable] + argv)


def run(main, name):
    """The entry point of a program that drives the page: isolated, ended cleanly by a
    time limit from outside (the browser goes too), a failure said in one line."""
    isolated(sys.argv)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(f"{name}: FAILED: ended from outside"))
    try:
        sys.exit(main(sys.argv[1:]))
    except Failure as failure:
        print(f"{name}: FAILED: {failure}", file=sys.stderr)
        sys.exit(1)


def serve(folder, port=0, services=None):
    """Serves the folder on 127.0.0.1 (a free port unless given) as the page's own server
    does (tools/web/serve.py: the compressed copies with Content-Encoding; with `services`,
    the requests for /v1/... on to our game services' server there); returns (server, port).
    server.shutdown() and server.server_close() cut it off."""
    return page_server.serve(folder, port, services)


class Browser:
    """One headless Chromium with one page, spoken to over the DevTools pipe."""

    def __init__(self, timeout=30):
        self.profile = tempfile.mkdtemp(prefix="slinghoops-chromium-")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        args = ["chromium", "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--mute-audio",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--autoplay-policy=user-gesture-required",
                "--window-size=915,412", "about:blank"]
        if os.getuid() == 0:
            args.insert(1, "--no-sandbox")  # the browser's sandbox refuses to run as root
        self.proc = subprocess.Popen(args, preexec_fn=fds, close_fds=False, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._next = 0
        self._replies = {}
        self._events = []
        self._lock = threading.Condition()
        self.console = []  # the page's console lines: the game's log
        threading.Thread(target=self._read, daemon=True).start()
        target = self.call("Target.createTarget", url="about:blank", timeout=timeout)["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime"):
            self.call(domain + ".enable", session=True)

    def _read(self):
        buf = b""
        while True:
            chunk = os.read(self._from_browser, 1 << 16)
            if not chunk:
                break
            buf += chunk
            while b"\0" in buf:
                raw, buf = buf.split(b"\0", 1)
                msg = json.loads(raw)
                with self._lock:
                    if "id" in msg:
                        self._replies[msg["id"]] = msg
                    else:
                        if msg.get("method") == "Runtime.consoleAPICalled":
                            self.console.append(" ".join(str(a.get("value", "")) for a in msg["params"]["args"]))
                        elif msg.get("method") == "Runtime.exceptionThrown":
                            d = msg["params"]["exceptionDetails"]
                            self.console.append("page error: " + d.get("exception", {}).get("description", d["text"]))
                        self._events.append(msg)
                    self._lock.notify_all()
        with self._lock:
            self._lock.notify_all()

    def call(self, method, session=False, timeout=30, **params):
        with self._lock:
            self._next += 1
            mid = self._next
        msg = {"id": mid, "method": method, "params": params}
        if session:
            msg["sessionId"] = self.session if session is True else session
        os.write(self._to_browser, json.dumps(msg).encode() + b"\0")
        end = time.monotonic() + timeout
        with self._lock:
            while mid not in self._replies:
                left = end - time.monotonic()
                if left <= 0 or self.proc.poll() is not None:
                    raise Failure(f"the browser did not answer {method} within {timeout} s")
                self._lock.wait(min(left, 0.5))
            reply = self._replies.pop(mid)
        if "error" in reply:
            raise Failure(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def page(self, method, **params):
        return self.call(method, session=True, **params)

    def evaluate(self, expression):
        r = self.page("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise Failure(f"page script failed: {expression}: {r['exceptionDetails'].get('text')}")
        return r["result"].get("value")

    def second_tab(self, url, timeout=30):
        """Opens url in another tab of the same browser (the same storage); returns a
        function that evaluates an expression in that tab. Its console joins self.console."""
        target = self.call("Target.createTarget", url="about:blank", timeout=timeout)["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Page", "Runtime"):
            self.call(domain + ".enable", session=session)
        self.call("Page.navigate", session=session, url=url)

        def evaluate(expression):
            r = self.call("Runtime.evaluate", session=session, expression=expression, returnByValue=True,
                          awaitPromise=True)
            if "exceptionDetails" in r:
                raise Failure(f"page script failed in the second tab: {expression}")
            return r["result"].get("value")

        def close():
            self.call("Target.closeTarget", targetId=target)
        evaluate.close = close
        return evaluate

    def phone(self):
        self.page("Emulation.setDeviceMetricsOverride", **PHONE)
        self.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def network(self, offline=False, mbit=None, latency_ms=0):
        """The page's network as the browser emulates it: cut (offline), or mbit megabits
        a second down (half that up) with a round trip of latency_ms; without arguments,
        as it is."""
        self.page("Network.enable")
        rate = mbit * 1e6 / 8 if mbit else -1
        self.page("Network.emulateNetworkConditions", offline=offline, latency=latency_ms,
                  downloadThroughput=rate, uploadThroughput=rate / 2 if mbit else -1)

    def downloads(self):
        """What the page loaded so far: {file: (bytes sent, bytes as the page reads them)},
        the page itself as "index.html"; a file answered by the service worker sent 0."""
        entries = self.evaluate("JSON.stringify(performance.getEntriesByType('navigation').concat("
                                "performance.getEntriesByType('resource')).map(function(e) {"
                                " return [e.name, e.transferSize, e.decodedBodySize]; }))")
        out = {}
        for name, sent, size in json.loads(entries):
            name = name.split("?")[0].rsplit("/", 1)[-1] or "index.html"
            was = out.get(name, (0, 0))
            out[name] = (was[0] + sent, max(was[1], size))
        return out

    def _wait_loaded(self, what, test, timeout):
        def loaded():
            try:
                return self.evaluate(f"({test}) && document.readyState == 'complete'")
            except Failure:  # between two documents
                return False
        self.wait_for(what, loaded, timeout)

    def open(self, url, timeout=30):
        """Goes to the address and waits until its document has loaded."""
        self.console.clear()
        self.page("Page.navigate", url=url)
        self._wait_loaded(f"{url} to load", f"location.href == {json.dumps(url)}", timeout)

    def reload(self, timeout=30):
        """Loads the page again and waits until the new document has loaded."""
        self.evaluate("window.slinghoopsOldDocument = true")
        self.console.clear()
        self.page("Page.reload")
        self._wait_loaded("the page to load again", "!window.slinghoopsOldDocument", timeout)

    def wait_for(self, what, test, timeout=30, step=0.05):
        """Waits until test() is true (or returns a value); fails naming `what`."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = test()
            if value:
                return value
            time.sleep(step)
        tail = "\n  ".join(self.console[-15:])
        raise Failure(f"timed out after {timeout} s waiting for {what}; the page's log ends:\n  {tail}")

    def wait_for_log(self, text, timeout=30, after=0):
        return self.wait_for(f"the log line '{text}'",
                             lambda: next((i + 1 for i, l in enumerate(self.console[after:], after) if text in l), 0),
                             timeout)

    # Touch, in CSS pixels from the top left.
    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 0}]
        self.page("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.1)
        self.touch("touchEnd")

    def drag(self, start, end, steps=12, seconds=0.4):
        self.touch("touchStart", *start)
        time.sleep(0.1)
        for i in range(1, steps + 1):
            f = i / steps
            self.touch("touchMove", start[0] + (end[0] - start[0]) * f, start[1] + (end[1] - start[1]) * f)
            time.sleep(seconds / steps)
        time.sleep(0.1)
        self.touch("touchEnd")

    def first_frame(self, timeout=60):
        """Waits for the page's first drawn frame; its time in ms from the page's loading."""
        return self.wait_for("the first drawn frame",
                             lambda: self.evaluate("typeof Module == 'object' && Module.firstFrameAt"), timeout)

    def screenshot(self, path):
        data = self.page("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
        except Failure:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


class Game:
    """The game in the page, as a player's finger and eyes reach it."""

    GRAVITY = 9.81 * 2.5   # the game scene's
    THROW = 200 * 0.02     # speed per world unit of drag: the throw's force for one step

    def __init__(self, browser):
        self.b = browser

    def locate(self, name):
        """The named object's press point in CSS pixels from the top left, its world
        position and the CSS pixels per world unit; None when it cannot be pressed."""
        text = self.b.evaluate(f"Module.ccall('engine_locate', 'string', ['string'], [{json.dumps(name)}])")
        if not text:
            return None
        x, y, wx, wy, ppu, w, h = (float(v) for v in text.split())
        # The canvas, within the page's safe area.
        left, top, width = self.b.evaluate(
            "(function() { var r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width]; })()")
        css = width / w
        return {"x": left + x * css, "y": top + (h - y) * css, "wx": wx, "wy": wy, "ppu": ppu * css}

    def tap(self, name, timeout=20):
        at = self.b.wait_for(f"'{name}' on the screen", lambda: self.locate(name), timeout)
        self.b.tap(at["x"], at["y"])

    def waiting_ball(self):
        """The newest ball: "ball", then "ball1", "ball2", ..."""
        found = None
        for name in ["ball"] + [f"ball{i}" for i in range(1, 30)]:
            at = self.locate(name)
            if at:
                found = (name, at)
        return found

    def aim(self, ball, target, rise=2.2):
        """The drag (CSS pixels) that lobs the ball from `ball` down through `target`:
        up to `rise` world units above the higher of the two, falling at the target.
        The physics steps let the ball sag behind the curve by about step x g x t / 2,
        so the aim is that much higher."""
        g = self.GRAVITY
        dx, dy = target["wx"] - ball["wx"], target["wy"] - ball["wy"]
        vy = (2 * g * (max(dy, 0) + rise)) ** 0.5
        sag = 0.0
        for _ in range(4):
            t = (vy + (vy * vy - 2 * g * (dy + sag)) ** 0.5) / g
            sag = 0.02 * g * t / 2
        vx = dx / t
        # The ball leaves against the drag: drag = -v / THROW world units.
        ppu = ball["ppu"]
        return (-vx / self.THROW * ppu, vy / self.THROW * ppu)  # CSS: y grows downward

    def target(self, ball, name="scores_collider2"):
        """The hoop's upper sensor, with its world point from its press point."""
        at = self.b.wait_for("the hoop", lambda: self.locate(name), 10)
        return dict(at, wx=ball["wx"] + (at["x"] - ball["x"]) / ball["ppu"],
                    wy=ball["wy"] - (at["y"] - ball["y"]) / ball["ppu"])

    def throw(self):
        """Throws the waiting ball at the hoop with a touch drag; returns the ball's name."""
        name, ball = self.b.wait_for("a ball waiting", self.waiting_ball, 20)
        dx, dy = self.aim(ball, self.target(ball))
        self.b.drag((ball["x"], ball["y"]), (ball["x"] + dx, ball["y"] + dy))
        return name

    def miss(self, after=None):
        """Throws the waiting ball (another than `after`) onto the floor short of the hoop,
        a life lost; returns the ball's name."""
        def next_ball():
            found = self.waiting_ball()
            return found if found and found[0] != after else None
        name, ball = self.b.wait_for("the next ball", next_ball, 20)
        hoop = self.target(ball)
        dx, dy = self.aim(ball, dict(hoop, wx=ball["wx"] + (hoop["wx"] - ball["wx"]) * 0.4, wy=ball["wy"]))
        self.b.drag((ball["x"], ball["y"]), (ball["x"] + dx, ball["y"] + dy))
        return name
