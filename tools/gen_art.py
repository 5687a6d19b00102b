#!/usr/bin/env python3
"""Writes every sprite of the game into assets/texture/ as SVG (and the few smooth
full-screen shades as small PNGs).

    python3 tools/gen_art.py            # everything
    python3 tools/gen_art.py balls ui   # only some groups

The art is plain data made by the modules under tools/art/; run this again after changing
them and commit the SVGs with the code.
"""
import os
import sys
import time

sys.dont_write_bytecode = True
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from art import balls  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "texture")


def groups():
    g = {"balls": [(f"ball{n}", balls.make, n) for n in balls.all_balls()]
                  + [("ball_border", balls.border, None), ("dot", balls.dot_sprite, None)]}
    import importlib
    for name in ("fields", "hoops", "ui", "bonus", "ads", "icon"):
        g[name] = importlib.import_module("art." + name).jobs()
    return g


def run(job):
    name, fn, arg = job
    art = fn(arg) if arg is not None else fn()
    data = art.render()
    # Vector art as SVG; the few bitmaps (see art/bitmap.py) as PNG.
    ext = getattr(art, "ext", "svg")
    with open(os.path.join(OUT, name + "." + ext), "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)
    return name, len(data)


def main(argv):
    os.makedirs(OUT, exist_ok=True)
    g = groups()
    want = argv or list(g)
    jobs = []
    for k in want:
        if k in g:
            jobs += g[k]
        else:  # a single sprite by name
            jobs += [j for v in g.values() for j in v if j[0] == k]
    t = time.time()
    with ProcessPoolExecutor() as ex:
        for name, size in ex.map(run, jobs):
            print(f"{name:22s} {size / 1024:7.1f} KiB")
    print(f"{len(jobs)} sprites in {time.time() - t:.1f} s")


if __name__ == "__main__":
    main(sys.argv[1:])
