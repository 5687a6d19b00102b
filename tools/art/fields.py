"""Playing fields: the backdrops "playfield1".."playfield11" (1120 x 860) and the floor strips
"floor1".."floor11" (2600 x 100) that go with them.

A backdrop is scaled to cover the view, so at 16:9 only its middle band (about y 130..730)
shows and at 4:3 nearly all of it. The floor strip's top edge meets the backdrop somewhere
between y 680 and y 780 depending on the screen, so every backdrop puts its horizon at
y 615 and paints the far ground below it in the floor's colours. The middle of each picture
is kept quiet (soft, low contrast) so the ball and the aiming dots read well; the detail
lives at the sides and at the top.

On a floor strip world x 0 is its centre (px 1300); the three-point line, world x 2.5, is
painted across the strip at px 1550.
"""
import math
import random

from .svg import INK, Svg, dark, ellipse_d, light, mix, num, pts, rect_d

W, H = 1120, 860
HZ = 615.0                     # horizon: where the backdrop's far ground starts
FW, FH = 2600, 100
THREE = 1550.0


# -- helpers -------------------------------------------------------------------------------
def sky(svg, stops, y0=0, y1=HZ, to=HZ):
    """The sky's gradient from y0 to y1, painted down to `to`: where walls or stands cover
    it, it need not be there (every layer rasterised over the picture costs its area again),
    and never below the horizon, where the ground starts."""
    svg.rect(0, 0, W, to + 2, fill=svg.lin(0, y0, 0, y1, stops))


def haze(svg, col, op=0.3, y0=110, y1=620):
    """Lower the contrast of the band where the ball and the aiming dots fly."""
    svg.rect(0, y0, W, y1 - y0, fill=svg.lin(0, y0, 0, y1, [(0, col, 0), (0.3, col, op),
                                                            (0.75, col, op), (1, col, 0)]))


def vignette(svg, op=0.35):
    """Darker sides, so the eye stays on the court: two strips, not a layer over it all."""
    for x0, x1 in ((0, 170), (W, W - 170)):
        g = svg.lin(x0, 0, x1, 0, [(0, "#000000", op * 0.8), (1, "#000000", 0)])
        svg.rect(min(x0, x1), 0, 170, H, fill=g)


def ground(svg, top, bottom, lines=None, line_op=0.18):
    """The far ground from the horizon down, with optional receding lines."""
    svg.rect(0, HZ, W, H - HZ, fill=svg.lin(0, HZ, 0, H, [(0, top), (1, bottom)]))
    if lines:
        d = []
        for k in range(-14, 15):
            x0 = W / 2 + k * 40
            x1 = W / 2 + k * 150
            d.append(f"M{num(x0)} {num(HZ)} L{num(x1)} {num(H)}")
        svg.path(" ".join(d), stroke=lines, stroke_width=2, stroke_opacity=line_op, fill="none")
    # A soft shadow line where the wall meets the ground.
    svg.rect(0, HZ, W, 26, fill=svg.lin(0, HZ, 0, HZ + 26, [(0, "#000000", 0.35),
                                                           (1, "#000000", 0)]))


def ridge(rnd, base, amp, n=9, rough=0.5, x0=-20, x1=W + 20):
    """Silhouette points of a hill or mountain line, closed down to the horizon."""
    ys = [base - amp * (0.4 + 0.6 * rnd.random()) for _ in range(n + 1)]
    out = []
    steps = 80
    for i in range(steps + 1):
        t = i / steps * n
        k = int(t)
        f = t - k
        a, b = ys[min(k, n)], ys[min(k + 1, n)]
        f = f * f * (3 - 2 * f)
        y = a + (b - a) * f + rough * amp * 0.12 * math.sin(i * 1.7 + rnd.random())
        out.append((x0 + (x1 - x0) * i / steps, y))
    return out + [(x1, HZ + 2), (x0, HZ + 2)]


def cloud(svg, x, y, s, col="#ffffff", op=0.9):
    svg.open(opacity=op)
    for dx, dy, r in ((0, 0, 1.0), (-1.1, 0.3, 0.7), (1.1, 0.25, 0.75), (0.5, -0.45, 0.75),
                      (-0.55, -0.3, 0.6)):
        svg.circle(x + dx * s, y + dy * s, r * s, fill=col)
    svg.rect(x - 1.6 * s, y, 3.3 * s, 0.9 * s, rx=0.45 * s, fill=col)
    svg.close()


def stars(svg, rnd, n, y1, col="#ffffff"):
    # A third of them: each star is an element of its own, and a few bright ones read better.
    for _ in range(max(1, n // 3)):
        x, y = rnd.uniform(0, W), rnd.uniform(0, y1)
        svg.circle(x, y, rnd.uniform(0.8, 2.4), fill=col, fill_opacity=rnd.uniform(0.3, 0.95))


def glow(svg, x, y, r, col, op=0.6):
    svg.circle(x, y, r, fill=svg.rad(x, y, r, [(0, col, op), (0.4, col, op * 0.45), (1, col, 0)]))


def palm(svg, x, y, h, lean, col):
    """A palm tree silhouette rooted at (x, y)."""
    tx, ty = x + lean, y - h
    svg.path(f"M{num(x - 9)} {num(y)} Q{num(x + lean * 0.2)} {num(y - h * 0.5)} {num(tx - 4)} "
             f"{num(ty)} L{num(tx + 4)} {num(ty)} Q{num(x + lean * 0.3 + 10)} {num(y - h * 0.5)} "
             f"{num(x + 9)} {num(y)} Z", fill=col)
    for a in (-170, -140, -110, -70, -40, -10, 20):
        r = math.radians(a)
        ex, ey = tx + math.cos(r) * h * 0.45, ty + math.sin(r) * h * 0.3 + h * 0.12
        mx, my = tx + math.cos(r) * h * 0.25, ty + math.sin(r) * h * 0.25 - h * 0.06
        svg.path(f"M{num(tx)} {num(ty)} Q{num(mx)} {num(my - 14)} {num(ex)} {num(ey)} "
                 f"Q{num(mx)} {num(my + 8)} {num(tx)} {num(ty + 6)} Z", fill=col)


def pine(svg, x, y, h, col, snow=None):
    w = h * 0.42
    svg.rect(x - h * 0.04, y - h * 0.12, h * 0.08, h * 0.14, fill=dark(col, 0.4))
    for k in range(3):
        top = y - h + k * h * 0.26
        bot = top + h * 0.42
        ww = w * (0.55 + 0.25 * k)
        svg.poly([(x, top), (x + ww, bot), (x - ww, bot)], fill=col)
        if snow:
            svg.path(f"M{num(x)} {num(top)} L{num(x + ww * 0.45)} {num(top + h * 0.19)} "
                     f"Q{num(x + ww * 0.1)} {num(top + h * 0.15)} {num(x - ww * 0.05)} "
                     f"{num(top + h * 0.2)} Q{num(x - ww * 0.25)} {num(top + h * 0.15)} "
                     f"{num(x - ww * 0.45)} {num(top + h * 0.19)} Z", fill=snow)


def tree(svg, rnd, x, y, h, col):
    svg.rect(x - h * 0.05, y - h * 0.45, h * 0.1, h * 0.47, rx=3, fill=dark(col, 0.55))
    for _ in range(7):
        cx = x + rnd.uniform(-0.28, 0.28) * h
        cy = y - h * rnd.uniform(0.55, 0.9)
        r = h * rnd.uniform(0.18, 0.28)
        svg.circle(cx, cy, r, fill=mix(col, dark(col, 0.25), rnd.random()))
    svg.circle(x - h * 0.1, y - h * 0.8, h * 0.12, fill=light(col, 0.2), fill_opacity=0.6)


def windows(svg, rnd, x, y, w, h, lit, dim, p=0.45, cell=(16, 20)):
    """The windows of one building: the lit ones and the dim ones, a path each."""
    cw, ch = cell
    d = ([], [])
    for yy in range(int(y + 10), int(y + h - 10), ch):
        for xx in range(int(x + 8), int(x + w - 12), cw):
            if rnd.random() < p:
                d[rnd.random() < 0.8].append(rect_d(xx, yy, cw * 0.55, ch * 0.55))
                rnd.random()
    for is_lit, rects in enumerate(d):
        if rects:
            svg.path(" ".join(rects), fill=lit if is_lit else dim, fill_opacity=0.8)


def banded(svg, items, x0=0, x1=W, per=6, **kw):
    """Many marks in a row, each of its own colour, as a few paths: a horizontal gradient with
    a stop pair per mark gives each its colour (the rasteriser parses and sweeps one element
    instead of one per mark). The rasteriser looks a gradient up in a table of 256 colours,
    so one path holds only `per` marks: a gradient over a whole row of them put a colour's
    edge up to a table step off, several pixels into a mark, cutting it in two.
    items: (path data, x centre, colour), sorted by x."""
    bounds = [x0] + [(a[1] + b[1]) / 2 for a, b in zip(items, items[1:])] + [x1]
    for start in range(0, len(items), per):
        group = items[start:start + per]
        g0, g1 = bounds[start], bounds[start + len(group)]
        span = g1 - g0
        stops = []
        for k, (_, _, col) in enumerate(group):
            left, right = bounds[start + k], bounds[start + k + 1]
            stops += [((left - g0) / span + 0.001, col), ((right - g0) / span, col)]
        svg.path(" ".join(d for d, _, _ in group), fill=svg.lin(g0, 0, g1, 0, stops), **kw)


def light_beam(svg, x, y, w_top, w_bot, length, col, op=0.18, tilt=0, stop=None):
    """A cone of light fading over `length`; cut at y `stop` where something covers the rest."""
    end = y + length if stop is None else min(stop, y + length)
    t = (end - y) / length
    w_end = w_top + (w_bot - w_top) * t
    svg.path(pts([(x - w_top / 2, y), (x + w_top / 2, y), (x + tilt * t + w_end / 2, end),
                  (x + tilt * t - w_end / 2, end)]),
             fill=svg.lin(0, y, 0, y + length, [(0, col, op), (1, col, 0)]))


# -- the eleven fields ---------------------------------------------------------------------
def field1():
    """Indoor arena: tiered stands under the roof lights."""
    svg = Svg(W, H)
    rnd = random.Random(101)
    # The stands cover the sky below y 250 but for the two gaps between their tiers: the sky
    # is painted only where it shows, and the lamps' beams stop where the stands begin.
    tiers = [(250, 110, 0.55), (380, 110, 0.75), (500, 100, 0.95)]
    air = svg.lin(0, 0, 0, HZ, [(0, "#070d1f"), (0.5, "#10204a"), (1, "#1b2d5c")])
    svg.rect(0, 0, W, tiers[0][0] + 2, fill=air)
    for (top, height, _), (below, _, _) in zip(tiers, tiers[1:]):
        svg.rect(0, top + height - 2, W, below - top - height + 4, fill=air)
    # Roof truss and lamps.
    svg.rect(0, 60, W, 14, fill="#1f2b48")
    for x in range(0, W + 1, 70):
        svg.line(x, 60, x + 35, 74, stroke="#2c3a5e", stroke_width=3)
        svg.line(x + 70, 60, x + 35, 74, stroke="#2c3a5e", stroke_width=3)
    for x in (120, 330, 790, 1000):
        light_beam(svg, x, 80, 30, 260, 520, "#fff3d6", 0.10, tilt=(x - 560) * 0.25,
                   stop=tiers[0][0] + 2)
        svg.rect(x - 24, 70, 48, 14, rx=4, fill="#d9e2f2")
        glow(svg, x, 84, 60, "#fff6e0", 0.55)
    # Score screen hanging from the roof (just shapes, lit panels).
    svg.rect(470, 95, 180, 90, rx=10, fill="#0b1226", stroke="#ff6400", stroke_width=4)
    svg.rect(484, 108, 70, 64, rx=6, fill="#ff6400", fill_opacity=0.85)
    svg.rect(566, 108, 70, 64, rx=6, fill="#19a7b0", fill_opacity=0.85)
    svg.line(560, 0, 560, 95, stroke="#2c3a5e", stroke_width=4)
    # Stands: three tiers of people.
    shirt = ["#ff6400", "#19a7b0", "#e8e1d4", "#4a5a85", "#c23a4a", "#f2b630", "#2a3f7a"]
    for top, height, lum in tiers:
        tier = mix("#0f1a38", "#24365e", lum * 0.8)
        svg.rect(0, top, W, height, fill=tier)
        svg.rect(0, top, W, 5, fill="#34477a")
        for row in range(2):
            yy = top + 30 + row * 42
            x = -10 + (row * 11)
            bodies, heads = [], []
            while x < W + 20:
                c = rnd.choice(shirt)
                s = rnd.uniform(0.9, 1.1)
                bodies.append((ellipse_d(x, yy + 20 * s, 13 * s, 15 * s), x,
                               mix(dark(c, 0.45), "#16244a", 0.55 - lum * 0.2)))
                skin = mix("#8a6a5a", "#2a2a40", rnd.random() * 0.6)
                heads.append((ellipse_d(x, yy, 8 * s, 8 * s), x, mix(skin, tier, 0.5 - 0.25 * lum)))
                # Shoulder to shoulder, not overlapping: each keeps its own colour.
                x += rnd.uniform(27.5, 35)
            banded(svg, bodies)
            banded(svg, heads)
    # Glowing boards along the court.
    svg.rect(0, 560, W, 55, fill=svg.lin(0, 0, W, 0, [(0, "#ff6400"), (0.5, "#ff9a3a"),
                                                      (1, "#ff6400")]))
    for x in range(0, W, 280):
        svg.rect(x + 10, 566, 260, 43, rx=6, fill="#0e1a33", fill_opacity=0.35)
    svg.rect(0, 556, W, 5, fill="#ffd9b0", fill_opacity=0.8)
    haze(svg, "#0e1a33", 0.42)
    ground(svg, "#c98a4b", "#8a5526", lines="#6b3d1a", line_op=0.25)
    vignette(svg)
    return svg


def field2():
    """Street court: brick wall with painted shapes under a dusk sky."""
    svg = Svg(W, H)
    rnd = random.Random(202)
    sky(svg, [(0, "#1d2550"), (0.55, "#6a4b8a"), (1, "#f08a5d")], 0, 330, to=300)
    for i in range(16):
        x = i * 75 + rnd.uniform(-10, 10)
        h = rnd.uniform(80, 210)
        svg.rect(x, 330 - h, rnd.uniform(50, 80), h + 5, fill="#2a2346")
        windows(svg, rnd, x, 330 - h, 70, h, "#ffd27a", "#8a6a9a", 0.25)
    # Brick wall.
    wall_top = 300
    svg.rect(0, wall_top, W, HZ - wall_top, fill="#8e3b2c")
    bw, bh = 56, 22
    for r, y in enumerate(range(wall_top, int(HZ), bh)):
        off = (r % 2) * bw / 2
        row = []
        for x in range(-bw, W + bw, bw):
            c = mix("#a4452f", "#7a2f22", rnd.random())
            row.append((rect_d(x + off + 2, y + 2, bw - 4, bh - 4), x + off + bw / 2, c))
        banded(svg, row, per=11)  # wide bricks: a table step stays inside the gap between two
    svg.rect(0, wall_top, W, 12, fill="#5b2a22")
    # Painted shapes on the wall (no letters): bubbles, swooshes, stars, drips.
    def blob(cx, cy, s, col, edge):
        d = []
        for k in range(7):
            a = k / 7 * 2 * math.pi
            d.append((cx + math.cos(a) * s * (1 + 0.25 * math.sin(3 * a)),
                      cy + math.sin(a) * s * 0.6 * (1 + 0.2 * math.cos(2 * a))))
        for x, y in d:
            svg.circle(x, y, s * 0.42, fill=edge)
        svg.ellipse(cx, cy, s * 1.05, s * 0.62, fill=edge)
        for x, y in d:
            svg.circle(x, y, s * 0.34, fill=col)
        svg.ellipse(cx, cy, s * 0.95, s * 0.55, fill=col)
        svg.ellipse(cx - s * 0.3, cy - s * 0.25, s * 0.35, s * 0.12, fill="#ffffff", fill_opacity=0.5)
    blob(130, 530, 52, "#19c6c0", "#0e1a33")
    blob(980, 430, 72, "#ff6400", "#0e1a33")
    blob(1050, 530, 38, "#f5c542", "#0e1a33")
    for x, col in ((945, "#ff6400"), (1005, "#ff6400")):
        svg.rect(x, 470, 9, rnd.uniform(40, 90), rx=4.5, fill=col)
    svg.path("M300 590 C360 540 440 570 500 545", stroke="#ff3d8b", stroke_width=12,
             stroke_linecap="round", fill="none")
    svg.path("M760 560 C800 530 850 580 900 545", stroke="#f5c542", stroke_width=10,
             stroke_linecap="round", fill="none")
    for x, y, s, col in ((270, 540, 22, "#f5c542"), (860, 380, 22, "#19c6c0"),
                         (1080, 350, 18, "#ff3d8b")):
        p = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            r = s if k % 2 == 0 else s * 0.45
            p.append((x + r * math.cos(a), y + r * math.sin(a)))
        svg.poly(p, fill=col, stroke="#0e1a33", stroke_width=4)
    # Chain-link fence above the wall.
    d = []
    for x in range(-300, W + 300, 26):
        d.append(f"M{x} 190 L{x + 110} 300 M{x} 300 L{x + 110} 190")
    svg.path(" ".join(d), stroke="#c7ccd4", stroke_width=1.6, stroke_opacity=0.35, fill="none")
    for x in range(0, W + 1, 224):
        svg.rect(x - 4, 180, 8, 125, fill="#59607a")
    svg.line(0, 190, W, 190, stroke="#59607a", stroke_width=5)
    haze(svg, "#2a1a30", 0.36)
    ground(svg, "#4a4d57", "#2a2c33", lines=None)
    vignette(svg)
    return svg


def field3():
    """Beach at sunset."""
    svg = Svg(W, H)
    rnd = random.Random(303)
    sea = 520
    sky(svg, [(0, "#2b1d5c"), (0.45, "#b2467a"), (0.8, "#ff8a4a"), (1, "#ffc46b")], 0, sea)
    glow(svg, 720, sea, 380, "#ffb060", 0.55)
    svg.circle(720, sea, 110, fill=svg.lin(0, sea - 110, 0, sea, [(0, "#fff2b0"), (1, "#ff9a3a")]))
    for k in range(5):
        y = sea - 18 - k * 16
        svg.rect(600, y, 240, 4 + k * 0.6, fill="#ff9a4a", fill_opacity=0.55)
    for x, y, s in ((180, 150, 40), (420, 90, 28), (950, 170, 34), (1040, 70, 22)):
        cloud(svg, x, y, s, "#ffb2a0", 0.45)
    sea_g = svg.lin(0, sea, 0, HZ, [(0, "#5a3a7a"), (1, "#2a4a7a")])
    svg.rect(0, sea, W, HZ - sea + 2, fill=sea_g)
    for k in range(14):
        y = sea + 6 + k * 6.5
        w = 220 - k * 10 + rnd.uniform(-20, 20)
        svg.rect(720 - w / 2 + rnd.uniform(-20, 20), y, w, 2.5, rx=1.2, fill="#ffd28a",
                 fill_opacity=0.7 - k * 0.04)
    for x, y in ((360, 250), (395, 232), (880, 300)):
        svg.path(f"M{x - 12} {y} Q{x - 6} {y - 7} {x} {y} Q{x + 6} {y - 7} {x + 12} {y}",
                 stroke="#2b1d3c", stroke_width=2.5, fill="none", stroke_linecap="round")
    palm(svg, 70, HZ + 10, 420, 80, "#1f1430")
    palm(svg, 170, HZ + 10, 300, 40, "#2a1a3a")
    palm(svg, 1060, HZ + 10, 440, -90, "#1f1430")
    haze(svg, "#5a2a6a", 0.15)
    ground(svg, "#e8b878", "#c48a50")
    svg.path(f"M0 {HZ + 2} Q300 {HZ + 14} 560 {HZ + 6} T1120 {HZ + 8} L1120 {HZ} L0 {HZ} Z",
             fill="#fff1d0", fill_opacity=0.6)
    vignette(svg, 0.3)
    return svg


def field4():
    """Night city rooftop."""
    svg = Svg(W, H)
    rnd = random.Random(404)
    sky(svg, [(0, "#050a1c"), (0.6, "#101c44"), (1, "#2a2a5e")])
    stars(svg, rnd, 140, 420)
    svg.circle(930, 170, 58, fill="#f4f1e0")
    glow(svg, 930, 170, 170, "#cfe0ff", 0.35)
    svg.circle(912, 158, 12, fill="#dcd8c4")
    svg.circle(948, 190, 8, fill="#dcd8c4")
    for layer, (col, lit, hmin, hmax, p) in enumerate((("#1a2450", "#8aa0d8", 120, 260, 0.18),
                                                        ("#121a3a", "#ffd27a", 80, 210, 0.32))):
        x = -20
        while x < W:
            w = rnd.uniform(60, 120)
            h = rnd.uniform(hmin, hmax)
            top = 560 - h - layer * 10
            svg.rect(x, top, w, 600 - top, fill=col)
            if rnd.random() < 0.3:
                svg.rect(x + w * 0.4, top - 30, 4, 30, fill=col)
                svg.circle(x + w * 0.4 + 2, top - 32, 3.5, fill="#ff4a4a")
            windows(svg, rnd, x, top, w, 560 - top, lit, "#4a5a8a", p, cell=(14, 18))
            x += w + rnd.uniform(4, 18)
    # Rooftop: a water tank on legs, a vent and the parapet.
    svg.rect(40, 380, 120, 130, rx=14, fill="#2a3050")
    for k in range(4):
        svg.rect(40, 395 + k * 30, 120, 4, fill="#3a4268")
    svg.poly([(30, 385), (100, 345), (170, 385)], fill="#323a60")
    for x in (55, 140):
        svg.rect(x, 510, 8, 80, fill="#20263f")
    svg.rect(960, 520, 110, 60, rx=6, fill="#2a3050")
    svg.circle(1015, 550, 22, fill="#20263f", stroke="#3a4268", stroke_width=4)
    svg.rect(0, 570, W, HZ - 570, fill="#3a3f5c")
    svg.rect(0, 570, W, 8, fill="#5a6088")
    haze(svg, "#0a1230", 0.3)
    ground(svg, "#5a5e6e", "#3a3d48")
    vignette(svg)
    return svg


def field5():
    """Park with trees on a sunny day."""
    svg = Svg(W, H)
    rnd = random.Random(505)
    sky(svg, [(0, "#3aa0e8"), (0.7, "#9ed8f5"), (1, "#d6f0fa")])
    glow(svg, 160, 150, 180, "#fff8d0", 0.7)
    svg.circle(160, 150, 50, fill="#fff3b0")
    for x, y, s in ((420, 130, 34), (720, 90, 42), (980, 200, 30), (300, 260, 22)):
        cloud(svg, x, y, s, "#ffffff", 0.9)
    svg.path(pts(ridge(rnd, 470, 90, 6, 0.2)), fill="#7fc07a")
    svg.path(pts(ridge(rnd, 540, 70, 8, 0.2)), fill="#5aa65a")
    for x, h in ((70, 300), (190, 230), (960, 320), (1070, 250)):
        tree(svg, rnd, x, 600, h, "#3f8f44")
    for x in range(0, W, 60):
        svg.circle(x + rnd.uniform(-10, 10), 595, rnd.uniform(22, 34), fill="#4f9a48")
    # A low wooden fence.
    for x in range(10, W, 46):
        svg.rect(x, 560, 10, 55, rx=3, fill="#c89a6a")
    svg.rect(0, 575, W, 7, fill="#b08050")
    svg.rect(0, 595, W, 7, fill="#b08050")
    haze(svg, "#3a80b8", 0.18)
    ground(svg, "#5f9e52", "#3d7a38")
    vignette(svg, 0.25)
    return svg


def field6():
    """Snowy mountains and pines."""
    svg = Svg(W, H)
    rnd = random.Random(606)
    sky(svg, [(0, "#5f86c0"), (0.6, "#b7d2ec"), (1, "#e8f2fb")])
    for base, peaks, col, snow in ((470, ((80, 190), (330, 250), (610, 170), (880, 260),
                                          (1110, 200)), "#8fa8cc", "#f4f8ff"),
                                   (540, ((200, 150), (470, 120), (760, 160), (1000, 130)),
                                    "#6d88b2", "#eef4fc")):
        for px, h in peaks:
            top = base - h
            w = h * 1.5
            svg.poly([(px - w, base + 80), (px, top), (px + w, base + 80)], fill=col)
            svg.poly([(px, top), (px + w * 0.5, base + 80 - h * 0.5 - 40),
                      (px + w * 0.2, top + h * 0.33), (px, top + h * 0.42),
                      (px - w * 0.22, top + h * 0.3), (px - w * 0.5, base + 80 - h * 0.5 - 40)],
                     fill=snow)
            svg.poly([(px, top), (px + w, base + 80), (px + w * 0.35, base + 80)],
                     fill="#000000", fill_opacity=0.08)
    for x, h in ((40, 240), (120, 190), (190, 260), (930, 250), (1010, 200), (1090, 270),
                 (300, 140), (820, 150)):
        pine(svg, x, 612, h, "#1f4a44", "#f4f8ff")
    haze(svg, "#5a7aa8", 0.22)
    ground(svg, "#eef4fb", "#c6d6ea")
    for _ in range(45):
        x, y = rnd.uniform(0, W), rnd.uniform(0, HZ)
        svg.circle(x, y, rnd.uniform(2, 4.5), fill="#ffffff", fill_opacity=rnd.uniform(0.5, 0.95))
    vignette(svg, 0.2)
    return svg


def field7():
    """School gym: wooden wall, high windows, pennants."""
    svg = Svg(W, H)
    rnd = random.Random(707)
    svg.rect(0, 0, W, H, fill="#7a4a26")
    for x in range(0, W, 40):
        c = mix("#b37a45", "#9a6436", rnd.random())
        svg.rect(x + 1, 0, 38, HZ, fill=c)
        svg.line(x + rnd.uniform(8, 30), 0, x + rnd.uniform(8, 30), HZ, stroke="#7a4a26",
                 stroke_width=1.2, stroke_opacity=0.35)
    # High windows with light falling in.
    for x in (90, 330, 590, 850):
        svg.rect(x, 110, 180, 120, rx=6, fill="#cfe8ff", stroke="#4a2e18", stroke_width=8)
        svg.line(x + 90, 110, x + 90, 230, stroke="#4a2e18", stroke_width=6)
        svg.line(x, 170, x + 180, 170, stroke="#4a2e18", stroke_width=6)
        light_beam(svg, x + 90, 230, 180, 300, 360, "#fff4d6", 0.14, tilt=80)
    # Pennant string.
    cols = ["#ff6400", "#19a7b0", "#f5c542", "#c23a4a", "#2a64d8"]
    for k, x in enumerate(range(20, W, 56)):
        y = 290 + 18 * math.sin(x / W * math.pi * 2) ** 2
        svg.poly([(x, y), (x + 48, y + 2), (x + 24, y + 44)], fill=cols[k % len(cols)])
    svg.path("M0 288 Q280 330 560 290 T1120 290", stroke="#3a2410", stroke_width=2, fill="none")
    # Wall bars on both sides and the padded lower wall.
    for x0 in (20, 960):
        for k in range(4):
            svg.rect(x0 + k * 36, 360, 8, 200, fill="#d8b078")
        for y in range(370, 560, 26):
            svg.rect(x0, y, 116, 6, rx=3, fill="#e8c690")
    svg.rect(0, 540, W, HZ - 540, fill="#1e4fa8")
    for x in range(0, W, 140):
        svg.rect(x + 2, 544, 136, HZ - 548, rx=8, fill="#2a64c8")
    # A wall clock (hands only).
    svg.circle(560, 55, 34, fill="#f4f1ea", stroke="#3a2410", stroke_width=6)
    svg.line(560, 55, 560, 33, stroke="#1c1f28", stroke_width=4, stroke_linecap="round")
    svg.line(560, 55, 576, 62, stroke="#1c1f28", stroke_width=4, stroke_linecap="round")
    haze(svg, "#5a3418", 0.3)
    ground(svg, "#e0b074", "#b07c44", lines="#8a5a2a", line_op=0.25)
    vignette(svg)
    return svg


def field8():
    """Neon arcade: a synth sun over a glowing grid."""
    svg = Svg(W, H)
    rnd = random.Random(808)
    sky(svg, [(0, "#0a0520"), (0.6, "#2a0a4a"), (1, "#5a1670")])
    stars(svg, rnd, 80, 420, "#e0c8ff")
    sun_y = 560
    glow(svg, 560, sun_y, 330, "#ff2fb4", 0.45)
    svg.circle(560, sun_y, 160, fill=svg.lin(0, sun_y - 160, 0, sun_y + 60,
                                             [(0, "#ffe36b"), (0.6, "#ff5a8a"), (1, "#b21aa8")]))
    for k in range(6):
        y = sun_y - 40 + k * 22
        svg.rect(390, y, 340, 5 + k * 1.6, fill="#2a0a4a")
    # City silhouette of neon-lined blocks.
    x = -10
    while x < W:
        w = rnd.uniform(50, 90)
        h = rnd.uniform(60, 170)
        if 380 < x < 700:
            h *= 0.45
        svg.rect(x, HZ - h, w, h, fill="#14062a")
        svg.rect(x, HZ - h, w, 3, fill="#19f0ff" if rnd.random() < 0.5 else "#ff2fb4",
                 fill_opacity=0.8)
        x += w + 6
    # Neon signs at the sides (shapes only).
    def neon(d, col, width=5):
        for ww, op in ((width * 4, 0.12), (width * 2.2, 0.3)):
            svg.path(d, stroke=col, stroke_width=ww, stroke_opacity=op, fill="none",
                     stroke_linecap="round", stroke_linejoin="round")
        svg.path(d, stroke=light(col, 0.6), stroke_width=width, fill="none",
                 stroke_linecap="round", stroke_linejoin="round")
    neon("M90 190 m-60 0 a60 60 0 1 0 120 0 a60 60 0 1 0 -120 0", "#19f0ff")
    neon("M70 330 L150 330 L110 260 Z", "#ff2fb4")
    neon("M960 160 L1000 200 L1040 160 L1080 200", "#f5e642")
    neon("M980 300 m-40 0 a40 40 0 1 0 80 0 a40 40 0 1 0 -80 0", "#ff2fb4")
    neon("M1030 300 L1090 300", "#19f0ff")
    haze(svg, "#1a0530", 0.3)
    # Glowing grid floor.
    svg.rect(0, HZ, W, H - HZ, fill=svg.lin(0, HZ, 0, H, [(0, "#2a0a4a"), (1, "#0a0520")]))
    d = []
    for k in range(-16, 17):
        d.append(f"M{num(560 + k * 45)} {num(HZ)} L{num(560 + k * 190)} {H}")
    y, step = HZ, 8
    while y < H:
        d.append(f"M0 {num(y)} L{W} {num(y)}")
        y += step
        step *= 1.35
    svg.path(" ".join(d), stroke="#ff2fb4", stroke_width=5, stroke_opacity=0.18, fill="none")
    svg.path(" ".join(d), stroke="#ff7ad0", stroke_width=1.6, stroke_opacity=0.8, fill="none")
    svg.rect(0, HZ - 2, W, 4, fill="#19f0ff", fill_opacity=0.9)
    vignette(svg, 0.4)
    return svg


def field9():
    """Desert canyon."""
    svg = Svg(W, H)
    rnd = random.Random(909)
    sky(svg, [(0, "#3a8fc0"), (0.65, "#f5c98a"), (1, "#ffe2b0")])
    glow(svg, 860, 200, 200, "#fff2c0", 0.7)
    svg.circle(860, 200, 56, fill="#fff6d8")
    # Far mesas, then near cliffs with strata.
    svg.path(pts(ridge(rnd, 520, 60, 7, 0.1)), fill="#e8a070")
    for x0, x1, top, col in ((-30, 300, 260, "#c0582e"), (840, 1160, 240, "#b24e28"),
                             (380, 560, 430, "#d47a48")):
        w = x1 - x0
        p = [(x0, HZ), (x0 + w * 0.08, top + 30), (x0 + w * 0.15, top), (x1 - w * 0.12, top),
             (x1 - w * 0.06, top + 40), (x1, HZ)]
        svg.poly(p, fill=col)
        for k in range(1, 6):
            y = top + k * (HZ - top) / 6
            svg.rect(x0 + w * 0.05, y, w * 0.9, 6, fill=dark(col, 0.2), fill_opacity=0.6)
        svg.poly([(x0 + w * 0.15, top), (x1 - w * 0.12, top), (x1 - w * 0.18, top + 14),
                  (x0 + w * 0.2, top + 14)], fill=light(col, 0.25))
    def cactus(x, y, h, col="#2f6a3a"):
        svg.rect(x - 10, y - h, 20, h, rx=10, fill=col)
        svg.path(f"M{x - 8} {y - h * 0.45} L{x - 30} {y - h * 0.45} L{x - 30} {y - h * 0.75}",
                 stroke=col, stroke_width=14, stroke_linecap="round", stroke_linejoin="round",
                 fill="none")
        svg.path(f"M{x + 8} {y - h * 0.6} L{x + 28} {y - h * 0.6} L{x + 28} {y - h * 0.85}",
                 stroke=col, stroke_width=13, stroke_linecap="round", stroke_linejoin="round",
                 fill="none")
    cactus(330, 612, 120)
    cactus(770, 612, 90)
    cactus(1080, 612, 150)
    haze(svg, "#a0583a", 0.15)
    ground(svg, "#d8935a", "#a8612e")
    vignette(svg, 0.3)
    return svg


def field10():
    """Space station: a wide window on the stars, a ringed planet."""
    svg = Svg(W, H)
    rnd = random.Random(1010)
    svg.rect(0, 0, W, H, fill="#03050f")
    glow(svg, 300, 300, 380, "#6b2fb8", 0.35)
    glow(svg, 800, 380, 300, "#19a7b0", 0.25)
    stars(svg, rnd, 220, HZ)
    # Planet with rings.
    px, py, pr = 780, 260, 100
    ring = "rotate(-18 780 260)"
    svg.ellipse(px, py, pr * 1.9, pr * 0.45, fill="none", stroke="#e8c690", stroke_width=12,
                stroke_opacity=0.55, transform=ring)
    svg.circle(px, py, pr, fill=svg.rad(px - 40, py - 40, pr * 1.6, [(0, "#ffb36b"), (0.6, "#d85a3a"),
                                                                      (1, "#3a1030")]))
    for k in range(4):
        svg.ellipse(px, py - 50 + k * 30, pr * 0.95 * math.cos((k - 1.5) * 0.4), 6,
                    fill="#ffd9a0", fill_opacity=0.25)
    svg.path(f"M{px - pr * 1.9} {py} A{pr * 1.9} {pr * 0.45} 0 0 0 {px + pr * 1.9} {py}",
             fill="none", stroke="#f5d9a8", stroke_width=12, stroke_opacity=0.8, transform=ring)
    # The window frame: metal panels at the sides and top, struts across.
    metal = svg.lin(0, 0, 0, H, [(0, "#3a4460"), (1, "#1c2236")])
    svg.rect(0, 0, 150, HZ, fill=metal)
    svg.rect(W - 150, 0, 150, HZ, fill=metal)
    svg.rect(0, 0, W, 80, fill=metal)
    svg.rect(0, 540, W, HZ - 540, fill=metal)
    for x in (150, W - 160):
        svg.rect(x, 80, 10, 460, fill="#5a6688")
    svg.rect(150, 80, W - 300, 8, fill="#5a6688")
    svg.line(560, 80, 560, 540, stroke="#2a3250", stroke_width=10)
    for x0 in (0, W - 150):
        for k in range(4):
            y = 110 + k * 110
            svg.rect(x0 + 20, y, 110, 90, rx=8, fill="#2a3250", stroke="#4a5678", stroke_width=3)
            svg.circle(x0 + 35, y + 15, 3, fill="#8a96b8")
            svg.circle(x0 + 115, y + 75, 3, fill="#8a96b8")
    for k, col in enumerate(("#19f0ff", "#ff6400", "#39ff88")):
        svg.rect(40 + k * 28, 560, 16, 8, rx=3, fill=col)
        svg.rect(W - 120 + k * 28, 560, 16, 8, rx=3, fill=col)
    svg.rect(0, 536, W, 4, fill="#19f0ff", fill_opacity=0.7)
    ground(svg, "#4a5470", "#262c40", lines="#8a96b8", line_op=0.2)
    vignette(svg, 0.4)
    return svg


def field11():
    """Jungle: layered leaves, hanging vines and light through the canopy."""
    svg = Svg(W, H)
    rnd = random.Random(1111)
    sky(svg, [(0, "#0f3a2a"), (0.5, "#2f7a4a"), (1, "#a8d88a")])
    for x, tilt in ((300, 60), (620, 30), (850, -40)):
        light_beam(svg, x, 0, 60, 240, 640, "#f4ffd0", 0.16, tilt=tilt)
    # Waterfall far behind, misty.
    svg.rect(760, 200, 46, 380, rx=20, fill=svg.lin(0, 200, 0, 580, [(0, "#d8f4ff", 0.15),
                                                                      (1, "#ffffff", 0.5)]))
    svg.path(pts(ridge(rnd, 560, 140, 6, 0.4)), fill="#3f8a55", fill_opacity=0.8)
    svg.path(pts(ridge(rnd, 600, 90, 9, 0.6)), fill="#2a6a40")

    def big_leaf(x, y, length, ang, col):
        L = length
        d = (f"M0 0 C{num(L * 0.2)} {num(-L * 0.35)} {num(L * 0.8)} {num(-L * 0.3)} {num(L)} 0 "
             f"C{num(L * 0.8)} {num(L * 0.3)} {num(L * 0.2)} {num(L * 0.35)} 0 0 Z")
        tr = f"translate({num(x)} {num(y)}) rotate({num(ang)})"
        svg.path(d, fill=col, transform=tr)
        svg.path(f"M0 0 L{num(L * 0.95)} 0", stroke=dark(col, 0.35), stroke_width=3, fill="none",
                 transform=tr)
        vein = " ".join(f"M{num(L * t)} 0 L{num(L * (t + 0.1))} {num(s * L * 0.17 * (1 - t))}"
                        for t in (0.2, 0.35, 0.5, 0.65, 0.8) for s in (-1, 1))
        svg.path(vein, stroke=dark(col, 0.3), stroke_width=2, fill="none", transform=tr)
    for x, y, L, a, c in ((-20, 80, 260, 20, "#1f6a3a"), (-30, 300, 300, -10, "#2a8a45"),
                          (0, 520, 280, -30, "#1a5a32"), (1140, 60, 260, 160, "#1f6a3a"),
                          (1150, 280, 320, 190, "#2a8a45"), (1130, 500, 280, 210, "#1a5a32"),
                          (150, -20, 220, 70, "#246f3c"), (980, -20, 220, 110, "#246f3c")):
        big_leaf(x, y, L, a, c)
    # Hanging vines with small leaves.
    for x0, length in ((250, 260), (420, 170), (760, 220), (900, 300)):
        d = f"M{x0} 0 Q{x0 + 20} {length / 2} {x0 - 5} {length}"
        svg.path(d, stroke="#1f5a2a", stroke_width=5, fill="none")
        for k in range(6):
            t = (k + 1) / 7
            vx = x0 + 20 * 2 * t * (1 - t) - 5 * t * t
            vy = length * t
            svg.ellipse(vx + 9, vy, 11, 5, fill="#3fa05a", transform=f"rotate(30 {num(vx + 9)} {num(vy)})")
    haze(svg, "#1f5a3a", 0.25)
    ground(svg, "#5a6a40", "#34402a")
    vignette(svg, 0.4)
    return svg


FIELDS = [field1, field2, field3, field4, field5, field6, field7, field8, field9, field10, field11]


# -- floors --------------------------------------------------------------------------------
FLOORS = {
    1: dict(kind="planks", top="#d99a58", bottom="#8a5526", grain="#7a4520", line="#ffffff",
            plank=130),
    2: dict(kind="asphalt", top="#4e515c", bottom="#2a2c33", line="#f4f1ea"),
    3: dict(kind="sand", top="#f0c88a", bottom="#c48a50", line="#ffffff"),
    4: dict(kind="tiles", top="#6a6e7e", bottom="#3a3d48", line="#ffcf3a", tile=100),
    5: dict(kind="court", top="#3f9a5a", bottom="#2a6a3a", line="#ffffff"),
    6: dict(kind="snow", top="#f6f9fd", bottom="#b8cce4", line="#2a64d8"),
    7: dict(kind="planks", top="#eec28a", bottom="#b07c44", grain="#9a6632", line="#1e4fa8",
            plank=90),
    8: dict(kind="neon", top="#2a0a4a", bottom="#0a0520", line="#19f0ff"),
    9: dict(kind="sand", top="#dc9a60", bottom="#a0582a", line="#fff2d6"),
    10: dict(kind="grating", top="#5a6482", bottom="#22283a", line="#19f0ff"),
    11: dict(kind="stone", top="#6a7a4a", bottom="#34402a", line="#f5e6a0"),
}


def grit(svg, rnd, n, radius, colours, opacity):
    """Small grains over the whole strip, one merged path per colour."""
    d = [[] for _ in colours]
    for _ in range(n):
        x, y, r = rnd.uniform(0, FW), rnd.uniform(0, FH), rnd.uniform(*radius)
        d[rnd.randrange(len(colours))].append(ellipse_d(x, y, r, r))
    for col, grains in zip(colours, d):
        svg.path(" ".join(grains), fill=col, fill_opacity=opacity)


def floor(n):
    st = FLOORS[n]
    svg = Svg(FW, FH)
    rnd = random.Random(5000 + n)
    kind = st["kind"]
    svg.rect(0, 0, FW, FH, fill=svg.lin(0, 0, 0, FH, [(0, st["top"]), (1, st["bottom"])]))
    if kind == "planks":
        p = st["plank"]
        d = []
        for x in range(0, FW + p, p):
            d.append(f"M{x} 0 L{x + (x - 1300) * 0.12} {FH}")
        svg.path(" ".join(d), stroke=dark(st["grain"], 0.2), stroke_width=2.2, stroke_opacity=0.55,
                 fill="none")
        grain = []
        for _ in range(160):
            x = rnd.uniform(0, FW)
            y = rnd.uniform(8, FH - 6)
            grain.append(f"M{num(x)} {num(y)} L{num(x + rnd.uniform(30, 90))} "
                         f"{num(y + rnd.uniform(-1, 1))}")
        grain += [f"M0 {y} L{FW} {y}" for y in (34, 68)]
        svg.path(" ".join(grain), stroke=st["grain"], stroke_width=1.3, stroke_opacity=0.28,
                 fill="none")
    elif kind == "asphalt":
        grit(svg, rnd, 450, (0.9, 2.4), ("#8a8e9a", "#1c1e24"), 0.5)
        cracks = []
        for _ in range(8):
            x, y = rnd.uniform(0, FW), rnd.uniform(20, 80)
            d = f"M{num(x)} {num(y)}"
            for _ in range(5):
                x += rnd.uniform(15, 35)
                y += rnd.uniform(-8, 8)
                d += f" L{num(x)} {num(y)}"
            cracks.append(d)
        svg.path(" ".join(cracks), stroke="#1c1e24", stroke_width=1.6, stroke_opacity=0.7,
                 fill="none")
    elif kind == "sand":
        grit(svg, rnd, 350, (0.9, 2.2), (light(st["top"], 0.4), dark(st["top"], 0.2)), 0.5)
        d = [f"M0 {20 + k * 7} Q650 {20 + k * 7 - 6} 1300 {20 + k * 7} T2600 {20 + k * 7}"
             for k in range(12)]
        svg.path(" ".join(d), stroke=dark(st["top"], 0.15), stroke_width=2, stroke_opacity=0.25,
                 fill="none")
    elif kind == "tiles":
        t = st["tile"]
        d = [f"M{x} 0 L{x + (x - 1300) * 0.1} {FH}" for x in range(0, FW + t, t)]
        d += ["M0 45 L2600 45"]
        svg.path(" ".join(d), stroke="#2a2d38", stroke_width=3, stroke_opacity=0.6, fill="none")
        grit(svg, rnd, 200, (0.9, 1.9), ("#9a9eaa",), 0.35)
    elif kind == "court":
        svg.rect(0, 0, FW, 8, fill="#ffffff", fill_opacity=0.15)
        grit(svg, rnd, 300, (0.7, 1.5), ("#9ad8a0",), 0.3)
        svg.rect(0, 55, FW, 4, fill="#ffffff", fill_opacity=0.5)
    elif kind == "snow":
        drifts = [ellipse_d(rnd.uniform(0, FW), rnd.uniform(15, 90), rnd.uniform(40, 120),
                            rnd.uniform(4, 9)) for _ in range(40)]
        svg.path(" ".join(drifts), fill="#a8c0e0", fill_opacity=0.25)
        grit(svg, rnd, 260, (0.9, 2.1), ("#ffffff",), 0.8)
    elif kind == "neon":
        d = [f"M{x} 0 L{x + (x - 1300) * 0.25} {FH}" for x in range(0, FW + 1, 100)]
        d += [f"M0 {y} L{FW} {y}" for y in (20, 48, 84)]
        svg.path(" ".join(d), stroke="#ff2fb4", stroke_width=6, stroke_opacity=0.15, fill="none")
        svg.path(" ".join(d), stroke="#ff7ad0", stroke_width=1.8, stroke_opacity=0.8, fill="none")
    elif kind == "grating":
        d = [f"M{x} 0 L{x + (x - 1300) * 0.1} {FH}" for x in range(0, FW + 1, 26)]
        svg.path(" ".join(d), stroke="#1a1f2e", stroke_width=4, stroke_opacity=0.6, fill="none")
        frames = " ".join(rect_d(x + 2, 0, 256, FH) for x in range(0, FW, 260))
        svg.path(frames, fill="none", stroke="#8a96b8", stroke_width=3, stroke_opacity=0.4)
        bolts = [ellipse_d(x + dx, y, 3, 3) for x in range(0, FW, 260) for y in (12, 88)
                 for dx in (14, 246)]
        svg.path(" ".join(bolts), fill="#aab4d0")
    elif kind == "stone":
        x = 0
        while x < FW:
            w = rnd.uniform(90, 170)
            for y0, h in ((0, 48), (50, 50)):
                c = mix(st["top"], st["bottom"], rnd.uniform(0.1, 0.6))
                svg.rect(x + 3 + (y0 / 50) * 40, y0 + 3, w - 6, h - 4, rx=10, fill=c)
            x += w
        moss = [ellipse_d(rnd.uniform(0, FW), rnd.uniform(0, FH), rnd.uniform(10, 30),
                          rnd.uniform(3, 7)) for _ in range(40)]
        svg.path(" ".join(moss), fill="#7aa04a", fill_opacity=0.6)
    # The contact line on top and a shade underneath it.
    svg.rect(0, 0, FW, 4, fill="#ffffff", fill_opacity=0.35)
    svg.rect(0, 4, FW, 18, fill=svg.lin(0, 4, 0, 22, [(0, "#000000", 0.12), (1, "#000000", 0)]))
    # The three-point line, painted across the strip and leaning as it comes nearer.
    lc = st["line"]
    x0, lean = THREE, 22
    poly = [(x0 - 6, 0), (x0 + 6, 0), (x0 + 6 + lean + 4, FH), (x0 - 6 + lean - 4, FH)]
    if kind in ("neon", "grating"):
        svg.poly(poly, fill=lc, fill_opacity=0.25, stroke=lc, stroke_width=10, stroke_opacity=0.2)
    svg.poly(poly, fill=lc, fill_opacity=0.9)
    svg.poly([(x0 - 3, 0), (x0, 0), (x0 + lean - 2, FH), (x0 + lean - 6, FH)], fill="#ffffff",
             fill_opacity=0.35)
    # Bottom shade, so the strip sits in front of the backdrop.
    svg.rect(0, FH - 30, FW, 30, fill=svg.lin(0, FH - 30, 0, FH, [(0, "#000000", 0),
                                                                   (1, "#000000", 0.3)]))
    return svg


def jobs():
    out = [(f"playfield{i + 1}", f, None) for i, f in enumerate(FIELDS)]
    out += [(f"floor{n}", floor, n) for n in range(1, 12)]
    return out
