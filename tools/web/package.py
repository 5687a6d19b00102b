#!/usr/bin/env python3
"""Makes the built page a page a phone keeps (tools/web.sh runs it on build/web/page):

    python3 tools/web/package.py PAGE-FOLDER

- the loading screen learns how big the downloads are (the sizes in index.html's
  data-sizes), so its bar follows them;
- the page's colour is checked to be one from the first byte on: the page's background,
  the loading screen's, the theme colour and the manifest's theme and splash colours;
- the service worker (tools/web/service_worker.js) gets the page's files and a version,
  a hash of their contents, so each new build is a new version;
- every file gets compressed copies beside it, NAME.gz (and NAME.br where Debian's brotli
  is installed), which the page's server sends with Content-Encoding.

Prints what the page sends: each file raw and as compressed, and the total as sent.
"""
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# What the page loads, all of it kept by the service worker ("./" is the page's address
# without the file's name, as a home-screen start may ask for it).
FILES = ["index.html", "slinghoops.js", "slinghoops.wasm", "slinghoops.data", "manifest.webmanifest",
         "icons/icon-192.png", "icons/icon-512.png", "icons/icon-maskable-192.png", "icons/icon-maskable-512.png"]
# The downloads the loading screen's bar follows.
MEASURED = ["slinghoops.wasm", "slinghoops.data"]
WORKER = "sw.js"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    """Writes the file unless it holds these bytes already (its copies then stay fresh)."""
    if os.path.exists(path) and read(path) == data:
        return
    with open(path, "wb") as f:
        f.write(data)


def note_sizes(page):
    path = os.path.join(page, "index.html")
    sizes = " ".join(f"{name}={os.path.getsize(os.path.join(page, name))}" for name in MEASURED)
    html, count = re.subn(r'data-sizes="[^"]*"', f'data-sizes="{sizes}"', read(path).decode())
    if count != 1:
        sys.exit("package: index.html has no loading screen with data-sizes (tools/web/shell.html)")
    write(path, html.encode())


def check_colour(page):
    html = read(os.path.join(page, "index.html")).decode()
    manifest = json.loads(read(os.path.join(page, "manifest.webmanifest")))
    found = {
        "the page's background": re.search(r"html, body \{[^}]*background: (#[0-9a-f]{6})", html),
        "the loading screen's": re.search(r"#loading \{[^}]*background: (#[0-9a-f]{6})", html),
        "the theme colour": re.search(r'<meta name="theme-color" content="(#[0-9a-f]{6})"', html),
    }
    colours = {what: m.group(1) if m else None for what, m in found.items()}
    colours["the manifest's theme colour"] = manifest.get("theme_color")
    colours["the manifest's splash"] = manifest.get("background_color")
    if len(set(colours.values())) != 1:
        sys.exit("package: the page's colours differ (tools/web/shell.html, manifest.webmanifest): " +
                 ", ".join(f"{what} {colour}" for what, colour in colours.items()))


def write_worker(page):
    digest = hashlib.sha256()
    for name in FILES:
        digest.update(name.encode() + b"\0" + read(os.path.join(page, name)) + b"\0")
    version = digest.hexdigest()[:16]
    worker = read(os.path.join(HERE, "service_worker.js")).decode()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + FILES))
    write(os.path.join(page, WORKER), worker.encode())
    return version


def compress(page, name):
    """NAME.gz and NAME.br beside the file, where they are smaller; their sizes (None: none)."""
    path = os.path.join(page, name)
    data = read(path)
    sizes = {}
    # Copies newer than their file are kept (brotli takes seconds over the wasm).
    fresh = [s for s in (".gz", ".br") if os.path.exists(path + s) and os.path.getmtime(path + s) >= os.path.getmtime(path)]
    for suffix in (".gz", ".br"):
        if os.path.exists(path + suffix) and suffix not in fresh:
            os.remove(path + suffix)
    if ".gz" not in fresh:
        packed = gzip.compress(data, 9, mtime=0)
        if len(packed) < len(data) * 0.95:
            write(path + ".gz", packed)
    if os.path.exists(path + ".gz"):
        sizes["gzip"] = os.path.getsize(path + ".gz")
    if shutil.which("brotli") and ".br" not in fresh:
        subprocess.run(["brotli", "-q", "11", "-f", "-n", "-o", path + ".br", path], check=True)
        os.chmod(path + ".br", 0o644)
        if os.path.getsize(path + ".br") >= min(len(data), sizes.get("gzip", len(data))) * 0.95:
            os.remove(path + ".br")
    if os.path.exists(path + ".br"):
        sizes["br"] = os.path.getsize(path + ".br")
    return len(data), sizes


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__.strip())
    page = argv[0]
    note_sizes(page)
    check_colour(page)
    version = write_worker(page)
    totals = {"raw": 0, "gzip": 0, "sent": 0}
    for name in FILES + [WORKER]:
        raw, sizes = compress(page, name)
        totals["raw"] += raw
        totals["gzip"] += sizes.get("gzip", raw)
        sent = min([raw] + list(sizes.values()))
        totals["sent"] += sent
        print(f"  {name:22s} {raw:9d} B raw, {sizes.get('gzip', raw):9d} gzip, {sent:9d} sent")
    print(f"The page, version {version}: {totals['raw'] / 1e6:.2f} MB raw, {totals['gzip'] / 1e6:.2f} MB gzip, "
          f"{totals['sent'] / 1e6:.2f} MB sent{'' if shutil.which('brotli') else ' (no brotli: gzip only)'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
