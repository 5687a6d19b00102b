"""The 82 balls of the shop, in nine families.

Every ball is a 256 x 256 sprite: a disc of radius 124 px centred on the canvas (the rugby
balls: an oval of half-axes 124 x 80 px). Patterns are laid on a sphere and seen from the
front (see sphere.py), then every ball gets the same finish: a soft shade towards the lower
right, a highlight at the upper left and a thin dark outline, so the whole set reads as
one family of toys lit by the same lamp.
"""
import math
import random

from . import glyphs
from .sphere import (Ball, Curve, band, cap, dot, fibonacci, inter, norm, rot, tennis_curve,
                     union, minus, cross, apply)
from .svg import INK, Svg, dark, ellipse_d, light, mix, num, pts

C = 128.0
R = 124.0


# -- shared finish ------------------------------------------------------------------------
def base(svg, fill, rx=R, ry=R):
    svg.ellipse(C, C, rx, ry, fill=fill)


def finish(svg, rx=R, ry=R, gloss=1.0, shade=1.0, outline=INK):
    """Shade, highlight and outline, the same on every ball."""
    sh = svg.erad(C - 0.24 * rx, C - 0.3 * ry, 1.5 * rx, 1.5 * ry, [
        (0.0, "#ffffff", 0.16 * gloss), (0.3, "#ffffff", 0.0), (0.55, "#000000", 0.0),
        (0.78, "#000000", 0.2 * shade), (1.0, "#000000", 0.5 * shade)])
    svg.ellipse(C, C, rx, ry, fill=sh)
    hx, hy = C - 0.36 * rx, C - 0.45 * ry
    hl = svg.erad(hx, hy, 0.42 * rx, 0.26 * ry, [
        (0.0, "#ffffff", 0.55 * gloss), (0.55, "#ffffff", 0.18 * gloss), (1.0, "#ffffff", 0.0)],
        angle=-35)
    svg.ellipse(hx, hy, 0.42 * rx, 0.26 * ry, fill=hl, transform=f"rotate(-35 {num(hx)} {num(hy)})")
    svg.ellipse(C, C, rx - 2, ry - 2, fill="none", stroke=outline, stroke_width=4.0,
                stroke_opacity=0.8)


def metal(svg, col, x1=30, y1=20, x2=226, y2=236):
    """A brushed-metal gradient around a base colour."""
    return svg.lin(x1, y1, x2, y2, [
        (0.0, light(col, 0.55)), (0.22, col), (0.45, dark(col, 0.35)), (0.6, light(col, 0.7)),
        (0.8, col), (1.0, dark(col, 0.45))])


GOLD = "#e0a82a"
SILVER = "#a9b4c2"


def fill_region(svg, ball, field, fill, **kw):
    svg.path(ball.region(field), fill=fill, fill_rule="evenodd", **kw)


def speckle(svg, ball, n, radius, colour, opacity, seed, jitter=0.0):
    """Flecks over the visible side, in two merged paths (fainter and stronger ones). A ball
    is drawn 60 to 130 px across, a quarter to a half of its canvas: n flecks of the canvas'
    size would melt into a haze there, so a quarter as many, larger ones, give the grain."""
    rnd = random.Random(seed)
    groups = ([], [])
    radius *= 1.7
    for q in fibonacci(max(1, n // 4)):
        if jitter:
            q = norm(tuple(v + rnd.uniform(-jitter, jitter) for v in q))
        s = ball.spot(q, radius * rnd.uniform(0.7, 1.3))
        strong = rnd.random() < 0.5
        if s:
            x, y, a, b, ang = s
            groups[strong].append(ellipse_d(x, y, a, b, ang))
    for strong, g in enumerate(groups):
        if g:
            svg.path(" ".join(g), fill=colour, fill_opacity=opacity * (0.95 if strong else 0.7))


def stroke_curve(svg, ball, qs, colour, width, opacity=1.0, min_z=0.0):
    for run in ball.curve(qs, min_z):
        svg.path(pts(run, close=False), fill="none", stroke=colour, stroke_width=width,
                 stroke_linecap="round", stroke_linejoin="round", stroke_opacity=opacity)


def great_circle(axis, n=240):
    a = norm(axis)
    u = norm(cross(a, (0.3, 0.5, 0.8) if abs(a[2]) < 0.9 else (1, 0, 0)))
    v = cross(a, u)
    return [tuple(math.cos(t) * u[i] + math.sin(t) * v[i] for i in range(3))
            for t in (2 * math.pi * k / n for k in range(n + 1))]


def small_circle(axis, offset, n=240):
    a = norm(axis)
    u = norm(cross(a, (0.3, 0.5, 0.8) if abs(a[2]) < 0.9 else (1, 0, 0)))
    v = cross(a, u)
    r = math.sqrt(max(0.0, 1 - offset * offset))
    return [tuple(offset * a[i] + r * (math.cos(t) * u[i] + math.sin(t) * v[i]) for i in range(3))
            for t in (2 * math.pi * k / n for k in range(n + 1))]


# -- basketballs ---------------------------------------------------------------------------
def basketball(d):
    """d: body, seam, view, panels (optional list of (field name, colour)), pebble, metal."""
    svg = Svg(256, 256)
    ball = Ball(rot(*d.get("view", (10, -8, 0))))
    body = d["body"]
    fill = metal(svg, body) if d.get("metal") else svg.rad(100, 90, 190, [
        (0, light(body, 0.18)), (1, dark(body, 0.12))])
    base(svg, fill)
    t = math.radians(d.get("tilt", 30))
    c = d.get("side", 0.24)
    ar = (math.cos(t), 0, -math.sin(t))
    al = (-math.cos(t), 0, -math.sin(t))
    parts = {
        "sides": union(lambda q: dot(q, ar) - c, lambda q: dot(q, al) - c),
        "top": inter(lambda q: q[1], lambda q: c - dot(q, ar), lambda q: c - dot(q, al)),
        "left": inter(lambda q: -q[0], lambda q: c - dot(q, al)),
        "quarter": inter(lambda q: q[0] * q[1] * 4, lambda q: c - dot(q, ar),
                         lambda q: c - dot(q, al)),
        "band": band((0, 1, 0), 0.3),
    }
    for name, col in d.get("panels", []):
        f = col if not d.get("metal_panels") else metal(svg, col)
        fill_region(svg, ball, parts[name], f)
    if d.get("pebble", True):
        speckle(svg, ball, 900, 0.012, dark(body, 0.5), 0.35, seed=len(body) + 5)
    w = d.get("width", 0.03)
    seam = union(band((1, 0, 0), w), band((0, 1, 0), w), band(ar, w, c), band(al, w, c))
    fill_region(svg, ball, seam, d["seam"])
    if d.get("stars"):
        sparkles(svg, d["stars"], 7, (2, 5))
    finish(svg, gloss=d.get("gloss", 0.8))
    return svg


def star_points(x, y, r, points=4, inner=0.35, rot_deg=0):
    p = []
    for k in range(points * 2):
        a = math.radians(rot_deg) + math.pi * k / points - math.pi / 2
        rr = r if k % 2 == 0 else r * inner
        p.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    return p


def star(svg, x, y, r, colour, opacity=1.0, points=4, inner=0.35, rot_deg=0):
    svg.poly(star_points(x, y, r, points, inner, rot_deg), fill=colour, fill_opacity=opacity)


def sparkles(svg, count, seed, radius, colour="#ffffff", limit=105):
    """Small four-pointed stars scattered over the ball, as one path."""
    rnd = random.Random(seed)
    d = []
    for _ in range(count):
        x, y = rnd.uniform(30, 226), rnd.uniform(30, 226)
        r = rnd.uniform(*radius)
        rnd.random()
        if math.hypot(x - C, y - C) < limit:
            d.append(pts(star_points(x, y, r)))
    if d:
        svg.path(" ".join(d), fill=colour, fill_opacity=0.85)


BASKET = {
    55: dict(body="#e8701e", seam="#1d1410"),                                   # the classic
    56: dict(body="#b8572a", seam="#2a1a12", view=(-8, 24, -4)),                  # vintage leather
    59: dict(body="#f2f2f2", seam="#16233d", panels=[("sides", "#e23b3b"), ("top", "#2a64d8")],
             pebble=False),
    58: dict(body="#1f2430", seam="#ff7a1a", panels=[("quarter", "#ff7a1a")], width=0.026),
    57: dict(body="#ff8a1f", seam="#0d3b44", panels=[("band", "#17a4a8")], view=(20, 10, -6)),
    54: dict(body="#5b2a86", seam="#f5c542", panels=[("sides", "#f5c542")], width=0.026,
             view=(-10, -28, 12)),
    61: dict(body="#ff4a1c", seam="#2a0a06", panels=[("top", "#ffc229"), ("left", "#ff7a12")],
             view=(18, 30, -10)),
    60: dict(body="#1b1f5e", seam="#7ef0ff", panels=[("sides", "#6b2fb8")], stars=38,
             pebble=False, gloss=1.0),
    62: dict(body=GOLD, seam="#3a2606", metal=True, pebble=False, gloss=1.1, view=(8, 20, -12)),
}


# -- volleyballs ---------------------------------------------------------------------------
def _twist(q, k):
    if not k:
        return q
    a = k * q[2]
    c, s = math.cos(a), math.sin(a)
    return (c * q[0] - s * q[1], s * q[0] + c * q[1], q[2])


def _face_field(axis, k):
    def f(q):
        q = _twist(q, k)
        a = [abs(q[0]), abs(q[1]), abs(q[2])]
        m = a[axis]
        return m - max(a[(axis + 1) % 3], a[(axis + 2) % 3])
    return f


def _strip_field(axis, k, centre):
    o = (axis + 2) % 3

    def f(q):
        q = _twist(q, k)
        a = [abs(q[0]), abs(q[1]), abs(q[2])]
        m = a[axis]
        face = m - max(a[(axis + 1) % 3], a[(axis + 2) % 3])
        s = m / 3 - a[o]
        return min(face, s if centre else -s)
    return f


def _volley_seams(w, k):
    def f(q):
        q = _twist(q, k)
        a = sorted(((abs(q[0]), 0), (abs(q[1]), 1), (abs(q[2]), 2)), reverse=True)
        face = w - (a[0][0] - a[1][0])
        m = a[0][1]
        o = (m + 2) % 3
        strip = w - abs(abs(q[o]) - a[0][0] / 3)
        return max(face, strip)
    return f


def volleyball(d):
    svg = Svg(256, 256)
    ball = Ball(rot(*d.get("view", (28, -34, 6))))
    k = d.get("twist", 0.0)
    cols = d["cols"]        # colours of the x, y, z faces
    mode = d.get("mode", "face")
    fills = [metal(svg, c) if d.get("metal") and i == d.get("metal_face", 0) else c
             for i, c in enumerate(cols)]
    base(svg, fills[0])
    for axis in (1, 2):
        fill_region(svg, ball, _face_field(axis, k), fills[axis])
    if mode == "strip":
        for axis in range(3):
            fill_region(svg, ball, _strip_field(axis, k, True), d["centre"])
    fill_region(svg, ball, _volley_seams(d.get("width", 0.016), k), d.get("seam", "#26304a"),
                fill_opacity=d.get("seam_op", 0.55))
    finish(svg, gloss=d.get("gloss", 1.0))
    return svg


VOLLEY = {
    7: dict(cols=["#ffffff", "#2f6fe0", "#ffd21f"]),                               # classic tri
    8: dict(cols=["#ffffff", "#e2313b", "#ffffff"], mode="strip", centre="#1f3f9e",
            view=(-20, 30, 0)),
    9: dict(cols=["#ffffff", "#18a65a", "#ff8a1f"], view=(40, 20, -10)),
    10: dict(cols=["#ff7ab8", "#ffffff", "#8b4fe0"], view=(-30, -20, 20)),
    3: dict(cols=["#ffffff", "#0f2a5c", "#ff6400"], twist=0.9, view=(30, -30, 0)),
    4: dict(cols=["#1c1f26", "#19c6c0", "#ffffff"], twist=-1.0, view=(-25, 35, 10)),
    5: dict(cols=[GOLD, "#ffffff", "#12244a"], metal=True, twist=0.8, seam="#3a2606",
            view=(20, 40, -5)),
    6: dict(cols=["#ffffff", "#ff4f8b", "#3ec6ff"], mode="strip", centre="#ffd21f", twist=1.2,
            view=(35, 15, 30), gloss=1.2),
}


# -- tennis --------------------------------------------------------------------------------
_TENNIS = None


def tennis_seam():
    global _TENNIS
    if _TENNIS is None:
        _TENNIS = Curve(tennis_curve(0.28, 720), coarse=12)
    return _TENNIS


def tennis(d):
    svg = Svg(256, 256)
    ball = Ball(rot(*d.get("view", (20, -25, 35))), step=2.5)
    felt = d["felt"]
    base(svg, svg.rad(100, 90, 190, [(0, light(felt, 0.25)), (1, dark(felt, 0.1))]))
    cur = tennis_seam()
    if d.get("felt2"):
        f2 = d["felt2"]
        fill_region(svg, ball, cur.side(), svg.rad(100, 90, 190, [(0, light(f2, 0.25)),
                                                                   (1, dark(f2, 0.1))]))
    # Fuzz: a haze of light and dark flecks.
    speckle(svg, ball, 800, 0.012, light(felt, 0.6), 0.35, seed=d.get("seed", 3), jitter=0.02)
    speckle(svg, ball, 500, 0.009, dark(felt, 0.35), 0.3, seed=d.get("seed", 3) + 1, jitter=0.02)
    seam = d.get("seam", "#f4f6ee")
    fill_region(svg, ball, cur.seam(0.055), dark(d.get("felt2", felt), 0.25), fill_opacity=0.35)
    fill_region(svg, ball, cur.seam(0.034), seam)
    if d.get("sparkle"):
        sparkles(svg, d["sparkle"], 11, (2.5, 5.5), limit=108)
    finish(svg, gloss=0.6, shade=1.0)
    return svg


TENNIS = {
    13: dict(view=(0, 0, 45), felt="#d7ef2a"),                                # optic yellow
    16: dict(view=(0, 90, 0), felt="#ff8a1f", seed=5),
    17: dict(view=(0, 0, 135), felt="#ff69b4", seed=6),
    18: dict(view=(90, 0, 45), felt="#42b6f5", seed=7),
    19: dict(view=(20, 90, 20), felt="#39d353", seed=8),
    20: dict(view=(30, 45, 0), felt="#9b5de5", seed=9),
    11: dict(view=(0, 0, 135), felt="#d7ef2a", felt2="#f4f4ec", seam="#2d7a3a", seed=10),
    12: dict(view=(0, 90, 45), felt="#ff7a12", felt2="#15305e", seed=12),
    15: dict(view=(60, 0, 30), felt="#ff3d6e", felt2="#ffd21f", seam="#1b1440", seed=13),
    14: dict(view=(0, 0, 45), felt="#e8b43a", felt2="#fff1c2", seam="#7a4f0a", seed=14,
             sparkle=26),
}


# -- football ------------------------------------------------------------------------------
PHI = (1 + 5 ** 0.5) / 2
ICO = [norm(v) for v in
       [(0, s1, s2 * PHI) for s1 in (-1, 1) for s2 in (-1, 1)] +
       [(s1, s2 * PHI, 0) for s1 in (-1, 1) for s2 in (-1, 1)] +
       [(s2 * PHI, 0, s1) for s1 in (-1, 1) for s2 in (-1, 1)]]


def _ico_faces():
    """Centres of the icosahedron's 20 faces (the hexagons of the truncated one)."""
    edge = min(math.dist(a, b) for a in ICO for b in ICO if a != b)
    out = []
    n = len(ICO)
    for i in range(n):
        for j in range(i + 1, n):
            for k in range(j + 1, n):
                a, b, c = ICO[i], ICO[j], ICO[k]
                if all(abs(math.dist(x, y) - edge) < 1e-6 for x, y in ((a, b), (b, c), (a, c))):
                    out.append(norm(tuple(a[m] + b[m] + c[m] for m in range(3))))
    return out


DODE = _ico_faces()
R5, R6 = 2.32744, 2.26728   # in-radii of the pentagons and hexagons (unit edge)


def _faces(q):
    p = [dot(q, n) / R5 for n in ICO]
    h = [dot(q, n) / R6 for n in DODE]
    return p, h


def pent_field(grow=0.0):
    def f(q):
        p, h = _faces(q)
        return (max(p) - max(h)) * 2.3 + grow
    return f


def football_seams(w):
    def f(q):
        p, h = _faces(q)
        v = sorted(p + h, reverse=True)
        return w - (v[0] - v[1]) * 2.3
    return f


def star_field(r0, depth, points=5):
    """Stars centred on the pentagons."""
    frames = []
    for n in ICO:
        u = norm(cross(n, (0.1, 0.7, 0.3)))
        frames.append((n, u, cross(n, u)))

    def f(q):
        best = -9
        for n, u, v in frames:
            d = dot(q, n)
            if d < 0.6:
                continue
            ang = math.acos(min(1.0, d))
            th = math.atan2(dot(q, v), dot(q, u))
            r = r0 * (1 - depth + depth * (0.5 + 0.5 * math.cos(points * th)))
            best = max(best, r - ang)
        return best
    return f


def propeller_field(r0, bend):
    """Curved three-armed shapes on the hexagons that do not touch a pentagon's tip."""
    frames = []
    for n in DODE:
        u = norm(cross(n, (0.2, 0.4, 0.9)))
        frames.append((n, u, cross(n, u)))

    def f(q):
        best = -9
        for n, u, v in frames:
            d = dot(q, n)
            if d < 0.55:
                continue
            ang = math.acos(min(1.0, d))
            th = math.atan2(dot(q, v), dot(q, u)) + bend * ang
            r = r0 * (0.35 + 0.65 * max(0.0, math.cos(1.5 * ((th % (2 * math.pi / 3)) - math.pi / 3) * 2)) ** 2)
            best = max(best, r - ang)
        return best
    return f


def football(d):
    svg = Svg(256, 256)
    ball = Ball(rot(*d.get("view", (18, -22, 10))), step=2.0)
    body = d.get("body", "#fbfbf8")
    base(svg, metal(svg, body) if d.get("metal") else body)
    kind = d.get("kind", "classic")
    spot = d.get("spot", "#15161c")
    spot_fill = metal(svg, spot) if d.get("metal_spot") else spot
    if kind == "classic":
        fill_region(svg, ball, pent_field(), spot_fill)
    elif kind == "star":
        fill_region(svg, ball, star_field(0.42, 0.55), spot_fill)
    elif kind == "dots":
        fill_region(svg, ball, union(*(cap(n, 0.24) for n in ICO)), spot_fill)
    elif kind == "propeller":
        fill_region(svg, ball, propeller_field(0.5, d.get("bend", 2.5)), spot_fill)
        if d.get("spot2"):
            fill_region(svg, ball, pent_field(-0.06), d["spot2"])
    elif kind == "stripe":
        fill_region(svg, ball, band((0.2, 1, 0.1), 0.22), d["stripe"])
        fill_region(svg, ball, pent_field(), spot_fill)
    if d.get("hexcol"):
        fill_region(svg, ball, inter(lambda q: -pent_field()(q),
                                     lambda q: max(dot(q, n) for n in DODE[:8]) - 0.93),
                    d["hexcol"])
    if d.get("seams", True):
        fill_region(svg, ball, football_seams(d.get("width", 0.014)), d.get("seam", "#2a2d38"),
                    fill_opacity=d.get("seam_op", 0.6))
    finish(svg, gloss=d.get("gloss", 1.0))
    return svg


FOOTBALL = {
    26: dict(),                                                                    # classic
    27: dict(spot="#1e4fd8", view=(-30, 30, 0)),
    28: dict(spot="#e0262f", view=(40, 10, 20)),
    29: dict(spot="#15a34a", view=(10, 60, -15)),
    30: dict(body="#ffe23a", spot="#15161c", view=(-10, -40, 30)),
    31: dict(body="#1d2230", spot="#ff6400", seam="#8a93a8", view=(50, -20, 10)),
    21: dict(kind="star", spot="#e0262f", view=(10, 15, 0)),
    25: dict(kind="dots", spot="#1aa6b7", body="#ffffff", seam="#9aa4b8", seam_op=0.5,
             view=(-20, 45, 10)),
    24: dict(kind="propeller", spot="#1a3fa8", spot2="#ff6400", seams=False,
             view=(30, -10, 20)),
    23: dict(kind="stripe", stripe="#0f2a5c", spot="#ff6400", view=(15, 0, 25)),
    22: dict(body=GOLD, metal=True, spot="#1b1206", seam="#3a2606", view=(20, 30, 0),
             gloss=1.2),
}


# -- baseballs -----------------------------------------------------------------------------
_BASE = None


def baseball_seam():
    global _BASE
    if _BASE is None:
        _BASE = Curve(tennis_curve(0.22, 720), coarse=12)
    return _BASE


def baseball(d):
    svg = Svg(256, 256)
    ball = Ball(rot(*d.get("view", (15, -30, 40))), step=2.5)
    hide = d["hide"]
    fill = metal(svg, hide) if d.get("metal") else svg.rad(100, 90, 190, [
        (0, light(hide, 0.4)), (1, dark(hide, 0.08))])
    base(svg, fill)
    cur = baseball_seam()
    if d.get("hide2"):
        fill_region(svg, ball, cur.side(), d["hide2"])
    fill_region(svg, ball, cur.seam(0.02), dark(d.get("hide2", hide), 0.3), fill_opacity=0.4)
    # Stitches: a chevron on each side of the seam, those near the rim thinner and fainter.
    thread = d["thread"]
    n = len(cur.p)
    step = n // 108
    runs = ([], [])
    for i in range(0, n, step):
        p, t = cur.p[i], cur.t[i]
        nn = cross(p, t)
        for side in (1, -1):
            a = norm(tuple(p[k] + side * 0.03 * nn[k] - 0.018 * t[k] for k in range(3)))
            b = norm(tuple(p[k] + side * 0.085 * nn[k] + 0.016 * t[k] for k in range(3)))
            xa, ya, za = ball.project(a)
            xb, yb, zb = ball.project(b)
            if za > 0.05 and zb > 0.05:
                runs[min(za, zb) > 0.45].append(f"M{num(xa)} {num(ya)} L{num(xb)} {num(yb)}")
    for front, widths in ((0, 2.6), (1, 3.4)):
        if runs[front]:
            svg.path(" ".join(runs[front]), fill="none", stroke=thread, stroke_width=widths,
                     stroke_linecap="round", stroke_opacity=0.7 + 0.3 * front)
    finish(svg, gloss=d.get("gloss", 0.8))
    return svg


BASEBALL = {
    38: dict(hide="#f7f3ea", thread="#d4252c"),                                    # classic
    39: dict(hide="#f3e2bf", thread="#a3161c", view=(-25, 20, -30)),              # vintage
    40: dict(hide="#f7f3ea", thread="#1e4fd8", view=(40, 10, 80)),
    41: dict(hide="#ffe9a6", thread="#1c1f26", view=(-10, -45, 10)),
    37: dict(hide="#1c1f26", thread="#ff6400", view=(30, 35, -20)),
    32: dict(hide="#f7f3ea", hide2="#2a64d8", thread="#ffffff", view=(20, -15, 20)),
    35: dict(hide="#ff4f8b", hide2="#ffffff", thread="#7a1238", view=(-35, 25, 60)),
    33: dict(hide="#8b5a2b", thread="#f6e7c8", view=(10, 40, -50)),               # leather
    34: dict(hide="#39ff88", hide2="#0e1a33", thread="#ffffff", view=(45, -25, 0), gloss=1.1),
    36: dict(hide=GOLD, thread="#2a1604", metal=True, view=(25, 30, 15), gloss=1.2),
}


# -- golf ----------------------------------------------------------------------------------
def golf(d):
    svg = Svg(256, 256)
    ball = Ball(rot(*d.get("view", (10, 20, 0))), step=2.5)
    shell = d["shell"]
    fill = metal(svg, shell) if d.get("metal") else svg.rad(100, 90, 190, [
        (0, light(shell, 0.35)), (1, dark(shell, 0.06))])
    base(svg, fill)
    if d.get("half"):
        fill_region(svg, ball, lambda q: dot(q, norm((0.3, 1, 0.1))), d["half"])
    if d.get("stripe"):
        fill_region(svg, ball, band((0.15, 1, -0.2), 0.12), d["stripe"])
    # Dimples: a shadowed bowl with a lit lower edge. Those facing the viewer show more of
    # both; two strengths of each are enough at any size the game draws.
    shadow = dark(shell, 0.45)
    lit = light(shell, 0.7)
    bowls, edges = ([], []), ([], [])
    for q in fibonacci(d.get("count", 230)):
        s = ball.spot(q, 0.098)
        if not s:
            continue
        x, y, a, b, ang = s
        front = a / b > 0.6
        bowls[front].append(ellipse_d(x, y, a, b, ang))
        # The lit part of the bowl sits towards the lower right, away from the lamp.
        ox, oy = 0.22 * b, 0.26 * b
        edges[front].append(ellipse_d(x + ox, y + oy, a * 0.7, b * 0.72, ang))
    for front in (0, 1):
        svg.path(" ".join(bowls[front]), fill=shadow, fill_opacity=0.26 + 0.05 * front)
        svg.path(" ".join(edges[front]), fill=lit, fill_opacity=0.12 + 0.12 * front)
    if d.get("mark"):
        star(svg, 128, 132, 30, d["mark"], 0.9, points=5, inner=0.45)
    finish(svg, gloss=d.get("gloss", 1.0), shade=0.9)
    return svg


GOLF = {
    48: dict(shell="#f6f7f9"),
    49: dict(shell="#ffe23a", view=(30, 10, 0)),
    50: dict(shell="#ff8a1f", view=(-20, 40, 0)),
    51: dict(shell="#ff7ab8", view=(40, -30, 0)),
    52: dict(shell="#39d353", view=(-40, -10, 0)),
    53: dict(shell="#42a5f5", view=(15, 60, 0)),
    46: dict(shell="#2a2f3d", view=(25, -25, 0), gloss=1.2),
    47: dict(shell="#e53935", view=(-15, 15, 0)),
    44: dict(shell="#f6f7f9", half="#ff6400", view=(20, 30, 0)),
    45: dict(shell="#f6f7f9", stripe="#1e4fd8", view=(-30, 20, 0)),
    43: dict(shell=SILVER, metal=True, view=(10, -40, 0), gloss=1.3),
    42: dict(shell=GOLD, metal=True, mark="#fff4c8", view=(35, 35, 0), gloss=1.3),
}


# -- billiard ------------------------------------------------------------------------------
def billiard(d):
    svg = Svg(256, 256)
    view = rot(*d.get("view", (-13, -11, 0)))
    ball = Ball(view)
    col = d["col"]
    gl = lambda c: svg.rad(95, 85, 200, [(0, light(c, 0.35)), (0.5, c), (1, dark(c, 0.35))])
    if d.get("stripe"):
        base(svg, gl("#f8f6f0"))
        fill_region(svg, ball, band((0, 1, 0), 0.45), gl(col))
    else:
        base(svg, gl(col))
    # The white number disc, centred on the ball's "front" point.
    q = (0.0, 0.0, 1.0)
    x, y, a, b, ang = ball.spot(q, 0.5)
    tr = f"rotate({num(ang)} {num(x)} {num(y)})"
    svg.ellipse(x, y, a, b, fill="#fbfaf5", transform=tr)
    text = str(d["n"])
    size = 52 if len(text) == 1 else 46
    wdt = glyphs.width(text) * size / 16
    path, k = glyphs.glyph_paths(text, -wdt / 2, -size / 2, size)
    # Squash the digits with the disc: along the disc's radial axis by its foreshortening.
    sq = a / b
    ar = math.radians(ang)
    ca, sa = math.cos(ar), math.sin(ar)
    # M = R(ang) * S(sq, 1) * R(-ang)
    m11 = ca * ca * sq + sa * sa
    m12 = ca * sa * (sq - 1)
    m22 = sa * sa * sq + ca * ca
    svg.path(path, fill="none", stroke="#15161c", stroke_width=3.1 * k, stroke_linecap="round",
             stroke_linejoin="round",
             transform=f"matrix({num(m11)} {num(m12)} {num(m12)} {num(m22)} {num(x)} {num(y)})")
    finish(svg, gloss=0.9, shade=0.8)
    # A second, sharp reflection: pool balls are lacquered.
    svg.ellipse(70, 58, 15, 8, fill="#ffffff", fill_opacity=0.8, transform="rotate(-40 70 58)")
    return svg


BILLIARD = {
    63: dict(n=1, col="#f5c211"),
    64: dict(n=2, col="#1f4fd1"),
    65: dict(n=3, col="#e0262f"),
    69: dict(n=8, col="#17181d"),
    66: dict(n=9, col="#f5c211", stripe=True),
    67: dict(n=12, col="#6a2bb3", stripe=True, view=(-10, 8, 0)),
    68: dict(n=15, col="#8a1c2b", stripe=True, view=(-16, -4, 0)),
}


# -- rugby ---------------------------------------------------------------------------------
RUGBY_RX, RUGBY_RY = 124.0, 80.0


def rugby(d):
    svg = Svg(256, 256)
    roll = -d.get("roll", 28)
    ball = Ball(rot(roll, 0, 0), rx=RUGBY_RX, ry=RUGBY_RY, step=2.0)
    body = d["body"]
    fill = metal(svg, body, 20, 60, 236, 196) if d.get("metal") else svg.erad(
        100, 100, 1.5 * RUGBY_RX, 1.5 * RUGBY_RY, [(0, light(body, 0.25)), (1, dark(body, 0.15))])
    base(svg, fill, RUGBY_RX, RUGBY_RY)
    # Seams run tip to tip: meridian planes through the long (x) axis.
    merid = [(0, 1, 0), (0, 0, 1)]
    if d.get("panel"):
        fill_region(svg, ball, inter(lambda q: q[1], lambda q: -q[2]), d["panel"])
        fill_region(svg, ball, inter(lambda q: -q[1], lambda q: q[2]), d["panel"])
    for off, col, wdt in d.get("stripes", []):
        tilt = 0.35
        for s in (1, -1):
            ax = norm((s, 0, -tilt))
            fill_region(svg, ball, band(ax, wdt, off), col)
    if d.get("belt"):
        fill_region(svg, ball, band((1, 0, -0.2), d["belt"][1]), d["belt"][0])
    seam_col = d.get("seam", dark(body, 0.45))
    fill_region(svg, ball, union(*(band(a, 0.016) for a in merid)), seam_col, fill_opacity=0.75)
    if d.get("pebble", True):
        speckle(svg, ball, 800, 0.009, dark(body, 0.5), 0.25, seed=len(body) + 9)
    if d.get("laces"):
        lace_col = d["laces"]
        # Laces along the upper seam (plane y = 0 in the ball's frame), around its middle.
        qs = [norm((x, 0.0, math.sqrt(max(0.0, 1 - x * x)))) for x in
              [i / 50 - 0.3 for i in range(31)]]
        run = ball.curve(qs)
        if run:
            svg.path(pts(run[0], close=False), fill="none", stroke=dark(lace_col, 0.5),
                     stroke_width=6, stroke_linecap="round")
        for i in range(7):
            x = -0.26 + i * 0.52 / 6
            zz = math.sqrt(1 - x * x)
            a = norm((x, 0.15, zz))
            b = norm((x, -0.15, zz))
            xa, ya, _ = ball.project(a)
            xb, yb, _ = ball.project(b)
            svg.line(xa, ya + 2, xb, yb + 2, stroke=dark(lace_col, 0.7), stroke_width=8,
                     stroke_linecap="round", stroke_opacity=0.45)
            svg.line(xa, ya, xb, yb, stroke=lace_col, stroke_width=6.5, stroke_linecap="round")
    finish(svg, RUGBY_RX, RUGBY_RY, gloss=d.get("gloss", 0.9))
    return svg


RUGBY = {
    79: dict(body="#f4f1ea", stripes=[(0.62, "#1e4fd8", 0.07)], seam="#8a8f9c"),
    75: dict(body="#f4f1ea", stripes=[(0.6, "#e0262f", 0.06), (0.42, "#e0262f", 0.03)],
             seam="#8a8f9c", roll=35),
    76: dict(body="#f4f1ea", panel="#15a34a", stripes=[(0.6, "#ffd21f", 0.05)], seam="#5a6070"),
    77: dict(body="#ffd21f", stripes=[(0.6, "#15161c", 0.07)], seam="#6a5a10", roll=20),
    78: dict(body="#1e4fd8", panel="#f4f1ea", seam="#10203f", roll=40),
    71: dict(body="#8b4a22", laces="#f8f4ea", stripes=[(0.72, "#f8f4ea", 0.035)], roll=30),
    70: dict(body="#a0522d", laces="#ffffff", seam="#3a1a0a", roll=24),
    72: dict(body="#15161c", stripes=[(0.55, "#ff6400", 0.08)], belt=("#ff6400", 0.05),
             seam="#444a58", roll=32),
    74: dict(body="#f4f1ea", panel="#0f2a5c", stripes=[(0.62, "#ff6400", 0.06),
                                                       (0.46, "#19c6c0", 0.03)], roll=38),
    73: dict(body=GOLD, metal=True, laces="#2a1604", seam="#5a3a06", pebble=False, roll=26,
             gloss=1.2),
}


# -- fruits --------------------------------------------------------------------------------
def leaf(svg, x, y, length, ang, col):
    """A leaf from (x, y) pointing at angle ang (degrees)."""
    L = length
    d = (f"M0 0 C{num(L * 0.25)} {num(-L * 0.32)} {num(L * 0.75)} {num(-L * 0.32)} {num(L)} 0 "
         f"C{num(L * 0.75)} {num(L * 0.3)} {num(L * 0.25)} {num(L * 0.3)} 0 0 Z")
    g = svg.lin(0, -L * 0.3, 0, L * 0.3, [(0, light(col, 0.25)), (1, dark(col, 0.25))])
    tr = f"translate({num(x)} {num(y)}) rotate({num(ang)})"
    svg.path(d, fill=g, stroke=INK, stroke_width=2.5, stroke_opacity=0.7, transform=tr)
    svg.path(f"M{num(L * 0.08)} 0 L{num(L * 0.85)} 0", stroke=dark(col, 0.35), stroke_width=2,
             stroke_linecap="round", fill="none", transform=tr)


def fruit_orange():
    svg = Svg(256, 256)
    ball = Ball(rot(42, 0, 0))
    base(svg, svg.rad(100, 90, 190, [(0, "#ffb347"), (0.6, "#ff8c1a"), (1, "#e0620a")]))
    speckle(svg, ball, 1600, 0.008, "#c85a00", 0.45, seed=21, jitter=0.01)
    speckle(svg, ball, 800, 0.006, "#ffd38a", 0.5, seed=22, jitter=0.01)
    x, y, a, b, ang = ball.spot((0, 1, 0), 0.06)
    svg.ellipse(x, y, a, b, fill="#7a6a1a", transform=f"rotate({num(ang)} {num(x)} {num(y)})")
    leaf(svg, x + 3, y - 3, 52, -12, "#3aa845")
    finish(svg, gloss=0.9)
    return svg


def fruit_watermelon():
    svg = Svg(256, 256)
    ball = Ball(rot(25, 0, 15))
    base(svg, svg.rad(100, 90, 190, [(0, "#6fd16a"), (1, "#2f8a33")]))

    def stripes(q):
        lat = math.asin(max(-1, min(1, q[1])))
        lon = math.atan2(q[2], q[0])
        wob = 0.18 * math.sin(lat * 9) + 0.08 * math.sin(lat * 17 + 1)
        s = math.cos((lon + wob) * 8)
        return (s - 0.2) * math.cos(lat) * 0.5
    fill_region(svg, ball, stripes, "#1d5e24")
    x, y, a, b, ang = ball.spot((0, 1, 0), 0.05)
    svg.ellipse(x, y, a, b, fill="#8a7a3a", transform=f"rotate({num(ang)} {num(x)} {num(y)})")
    finish(svg, gloss=1.1)
    return svg


def fruit_apple():
    svg = Svg(256, 256)
    ball = Ball(rot(46, 0, 0))
    base(svg, svg.rad(150, 150, 170, [(0, "#ff5a4a"), (0.7, "#d81f26"), (1, "#9a1018")]))
    svg.ellipse(88, 110, 78, 92, fill=svg.erad(88, 110, 78, 92, [(0, "#ffd040", 0.45),
                                                                (1, "#ffd040", 0)]))
    speckle(svg, ball, 500, 0.006, "#ffe2a0", 0.6, seed=31)
    x, y, a, b, ang = ball.spot((0, 1, 0), 0.2)
    cav = svg.erad(x, y, a, b, [(0, "#6a0c10", 0.7), (1, "#6a0c10", 0.0)], angle=ang)
    svg.ellipse(x, y, a, b, fill=cav, transform=f"rotate({num(ang)} {num(x)} {num(y)})")
    svg.path(f"M{num(x)} {num(y)} C{num(x - 1)} {num(y - 14)} {num(x + 2)} {num(y - 24)} "
             f"{num(x + 9)} {num(y - 30)}", stroke="#5a3414", stroke_width=7,
             stroke_linecap="round", fill="none")
    leaf(svg, x + 5, y - 18, 46, -8, "#3aa845")
    finish(svg, gloss=1.2)
    return svg


def fruit_lemon():
    svg = Svg(256, 256)
    ball = Ball(rot(0, -35, 0))
    base(svg, svg.rad(100, 90, 190, [(0, "#fff27a"), (0.6, "#ffd92a"), (1, "#e0ae0a")]))
    speckle(svg, ball, 1600, 0.007, "#c8960a", 0.4, seed=41, jitter=0.01)
    x, y, a, b, ang = ball.spot((1, 0, 0), 0.13)
    g = svg.erad(x, y, a, b, [(0, "#f0c21a"), (1, "#ffe04a", 0)], angle=ang)
    svg.ellipse(x, y, a, b, fill=g, transform=f"rotate({num(ang)} {num(x)} {num(y)})")
    svg.ellipse(x, y, 7, 9, fill="#d8b41a", stroke="#a88a10", stroke_width=2)
    leaf(svg, 120, 24, 50, -8, "#3aa845")
    finish(svg, gloss=1.0)
    return svg


def fruit_peach():
    svg = Svg(256, 256)
    ball = Ball(rot(40, 20, 0))
    base(svg, svg.rad(110, 110, 180, [(0, "#ffd9a0"), (0.55, "#ffab6b"), (1, "#f0785a")]))
    svg.ellipse(165, 160, 95, 88, fill=svg.erad(165, 160, 95, 88, [(0, "#d8283f", 0.7),
                                                                  (0.6, "#e8455a", 0.35),
                                                                  (1, "#e8455a", 0)]))
    speckle(svg, ball, 1200, 0.006, "#ffffff", 0.25, seed=51, jitter=0.01)
    # The crease, from the stem down the front.
    qs = [norm((0.5 * math.sin(t), math.cos(t), 0.85 * math.sin(t)))
          for t in [0.08 + i * 0.04 for i in range(0, 40)]]
    stroke_curve(svg, ball, qs, "#b8383e", 5, 0.45)
    x, y, a, b, ang = ball.spot((0, 1, 0), 0.05)
    svg.ellipse(x, y, a, b, fill="#6a4a2a", transform=f"rotate({num(ang)} {num(x)} {num(y)})")
    leaf(svg, x - 2, y - 3, 50, -168, "#4caf50")
    finish(svg, gloss=0.7)
    return svg


FRUITS = {1: fruit_orange, 2: fruit_watermelon, 80: fruit_apple, 81: fruit_lemon,
          82: fruit_peach}

FAMILIES = [
    ("fruit", FRUITS, None),
    ("volleyball", VOLLEY, volleyball),
    ("tennis", TENNIS, tennis),
    ("football", FOOTBALL, football),
    ("baseball", BASEBALL, baseball),
    ("golf", GOLF, golf),
    ("basketball", BASKET, basketball),
    ("billiard", BILLIARD, billiard),
    ("rugby", RUGBY, rugby),
]


def make(n):
    for _, table, fn in FAMILIES:
        if n in table:
            return table[n]() if fn is None else fn(table[n])
    raise KeyError(n)


def all_balls():
    nums = sorted(n for _, t, _ in FAMILIES for n in t)
    assert nums == list(range(1, 83)), nums
    return nums


def border():
    """The waiting ball's outline: a soft white glow ring just outside a 248 px ball."""
    svg = Svg(300, 300)
    c = 150
    g = svg.rad(c, c, 148, [(0, "#ffffff", 0), (0.835, "#ffffff", 0), (0.86, "#ffffff", 0.9),
                            (0.9, "#ffffff", 1), (0.94, "#ffffff", 0.45), (1, "#ffffff", 0)])
    svg.circle(c, c, 148, fill=g)
    svg.circle(c, c, 132, fill="none", stroke="#ffffff", stroke_width=5)
    return svg


def dot_sprite():
    """The aiming dot: white with a soft edge, and a faint dark halo so that it still reads
    over snow and bright skies."""
    svg = Svg(24, 24)
    g = svg.rad(12, 12, 12, [(0, "#0b1020", 0.22), (0.7, "#0b1020", 0.18), (1, "#0b1020", 0)])
    svg.circle(12, 12, 12, fill=g)
    g = svg.rad(12, 12, 9, [(0, "#ffffff"), (0.65, "#ffffff"), (0.85, "#ffffff", 0.7),
                            (1, "#ffffff", 0)])
    svg.circle(12, 12, 9, fill=g)
    return svg
