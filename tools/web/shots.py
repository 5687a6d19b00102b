"""Pictures and figures of the page on a phone, from headless Chromium as a 915 x 412 phone
at a device pixel ratio of 2.625 (browser.PHONE).

  python3 tools/web/shots.py PAGE-FOLDER [--out docs/web] [--loads 7] [--webgl]

Writes main_menu.png, upright.png (the phone turned upright over the menu), aiming.png (the
dots showing) and basket.png into the folder, drawn as the page draws (with --webgl,
through WebGL, as it drew before), and
prints the page's download (raw and gzip), the time from the page's loading to the main
menu's first drawn frame (the median of several loads, over loopback, no browser cache)
and the engine's work per frame in the page (before drawing), on the main menu and in the
game scene with a ball thrown.
"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402


def frame_work(b):
    """The engine's mean work per frame (ms) since the last call, and over how many frames."""
    ms, frames = b.evaluate("Module.ccall('engine_frame_work', 'string', [], [])").split()
    return float(ms), int(frames)


def download(page):
    rows, raw_all, gz_all = [], 0, 0
    for name in ("index.html", "slinghoops.js", "slinghoops.wasm", "slinghoops.data"):
        with open(os.path.join(page, name), "rb") as f:
            data = f.read()
        gz = len(gzip.compress(data, 9))
        rows.append(f"  {name:17} {len(data) / 1e6:6.2f} MB raw {gz / 1e6:6.2f} MB gzip")
        raw_all += len(data)
        gz_all += gz
    rows.append(f"  {'all':17} {raw_all / 1e6:6.2f} MB raw {gz_all / 1e6:6.2f} MB gzip")
    return "\n".join(rows)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("page")
    parser.add_argument("--out", default="docs/web")
    parser.add_argument("--loads", type=int, default=7)
    parser.add_argument("--webgl", action="store_true", help="draw through WebGL (?renderer=webgl)")
    a = parser.parse_args(argv)
    os.makedirs(a.out, exist_ok=True)
    print("download:\n" + download(a.page))

    server, port = browser.serve(a.page)
    url = f"http://127.0.0.1:{port}/index.html" + ("?renderer=webgl" if a.webgl else "")
    b = browser.Browser()
    game = browser.Game(b)
    try:
        b.phone()
        b.page("Network.enable")
        b.page("Network.setCacheDisabled", cacheDisabled=True)
        loads = []
        for _ in range(a.loads):
            b.open(url)
            loads.append(b.first_frame())
        print(f"page load to the main menu's first frame: median {statistics.median(loads):.0f} ms"
              f" ({', '.join(f'{t:.0f}' for t in sorted(loads))})")

        time.sleep(1.5)  # the menu's art and its first animations settled
        frame_work(b)
        time.sleep(3)
        ms, frames = frame_work(b)
        print(f"engine work per frame, main menu: {ms:.3f} ms over {frames} frames")
        b.screenshot(os.path.join(a.out, "main_menu.png"))
        b.page("Emulation.setDeviceMetricsOverride", **browser.UPRIGHT)
        time.sleep(1)
        b.screenshot(os.path.join(a.out, "upright.png"))
        b.page("Emulation.setDeviceMetricsOverride", **browser.PHONE)
        time.sleep(1)

        game.tap("play_button")
        b.wait_for_log("scene: Game")
        time.sleep(1.5)
        # Aiming: the finger down on the ball and drawn back, the dots showing; then let
        # go, until a throw scores (a miss costs a life of seven).
        for throw in range(1, 5):
            name, ball = b.wait_for("a ball waiting", game.waiting_ball, 20)
            dx, dy = game.aim(ball, game.target(ball))
            start = (ball["x"], ball["y"])
            b.touch("touchStart", *start)
            for i in range(1, 11):
                b.touch("touchMove", start[0] + dx * i / 10, start[1] + dy * i / 10)
                time.sleep(0.03)
            time.sleep(0.3)
            if throw == 1:
                b.screenshot(os.path.join(a.out, "aiming.png"))
            b.touch("touchEnd")
            frame_work(b)
            try:
                b.wait_for("a basket", lambda: b.evaluate(
                    "Module.ccall('engine_text', 'string', ['string'], ['points_text'])") != "", 4)
                break
            except browser.Failure:
                if throw == 4:
                    raise
                b.wait_for("the next ball", lambda: (w := game.waiting_ball()) is not None and w[0] != name, 10)
        time.sleep(0.1)
        b.screenshot(os.path.join(a.out, "basket.png"))
        time.sleep(1.5)
        ms, frames = frame_work(b)
        print(f"engine work per frame, game scene with the ball thrown: {ms:.3f} ms over {frames} frames")
    finally:
        b.close()
        server.shutdown()
    print("pictures in " + a.out)
    return 0


if __name__ == "__main__":
    browser.run(main, "shots")
