"""Bonus pictures: the pop-up and bar indicator of each bonus (256 x 256) and the wall that
rises beside the hoop ("muro_wall", 60 x 1200, drawn at scale 0.5).

The indicators are faded out by the game through their alpha, so each is one solid,
opaque badge.
"""
import math

from . import glyphs
from .svg import INK, Svg, dark, light, num
from .ui import heart_path

WHITE = "#ffffff"


def badge(svg, top, bottom, rim):
    c, r = 128, 116
    svg.circle(c, c + 6, r, fill="#000000", fill_opacity=0.3)
    svg.circle(c, c, r, fill=svg.lin(0, c - r, 0, c + r, [(0, top), (1, bottom)]))
    # A ring of short rays for a bit of sparkle.
    rays = []
    for k in range(24):
        a = k * math.pi / 12
        rays.append(f"M{num(c + math.cos(a) * r * 0.8)} {num(c + math.sin(a) * r * 0.8)} "
                    f"L{num(c + math.cos(a) * r * 0.92)} {num(c + math.sin(a) * r * 0.92)}")
    svg.path(" ".join(rays), stroke=WHITE, stroke_width=5, stroke_opacity=0.25,
             stroke_linecap="round")
    svg.ellipse(c, c - r * 0.5, r * 0.7, r * 0.36,
                fill=svg.lin(0, c - r, 0, c, [(0, WHITE, 0.4), (1, WHITE, 0.03)]))
    svg.circle(c, c, r - 6, fill="none", stroke=rim, stroke_width=7, stroke_opacity=0.9)
    svg.circle(c, c, r - 1.5, fill="none", stroke=INK, stroke_width=4)


def bold_glyphs(svg, text, size, col, cy=128):
    wdt = glyphs.width(text, gap=2.6) * size / 16
    d, k = glyphs.glyph_paths(text, 128 - wdt / 2, cy - size / 2, size, gap=2.6)
    sw = 3.6 * k
    svg.path(d, fill="none", stroke=INK, stroke_width=sw + 14, stroke_linecap="round",
             stroke_linejoin="round", transform="translate(0 6)", stroke_opacity=0.45)
    svg.path(d, fill="none", stroke=INK, stroke_width=sw + 12, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path(d, fill="none", stroke=col, stroke_width=sw, stroke_linecap="round",
             stroke_linejoin="round")
    svg.path(d, fill="none", stroke=WHITE, stroke_width=sw * 0.28, stroke_linecap="round",
             stroke_linejoin="round", stroke_opacity=0.55, transform=f"translate({num(-sw * 0.15)} "
                                                                      f"{num(-sw * 0.2)})")


def bonusx2():
    svg = Svg(256, 256)
    badge(svg, "#ffb13a", "#e84a00", "#ffe2a8")
    bold_glyphs(svg, "x2", 112, "#fff4d6")
    return svg


def bonusx3():
    svg = Svg(256, 256)
    badge(svg, "#c86bff", "#5a1aa8", "#ead0ff")
    bold_glyphs(svg, "x3", 112, "#fff4d6")
    return svg


def life_id():
    svg = Svg(256, 256)
    badge(svg, "#ff7a8a", "#c41a3a", "#ffd8de")
    d = heart_path(120, 134, 74)
    svg.path(d, fill="#000000", fill_opacity=0.3, transform="translate(0 6)")
    svg.path(d, fill=svg.lin(0, 60, 0, 210, [(0, "#ff5a6a"), (1, "#b0102a")]), stroke=INK,
             stroke_width=7, stroke_linejoin="round")
    svg.ellipse(88, 100, 20, 12, fill=WHITE, fill_opacity=0.6, transform="rotate(-30 88 100)")
    # The plus, in a green disc at the lower right.
    svg.circle(184, 182, 40, fill="#000000", fill_opacity=0.3)
    svg.circle(184, 178, 40, fill=svg.lin(0, 138, 0, 218, [(0, "#6ae07a"), (1, "#1e9a3a")]),
               stroke=INK, stroke_width=5)
    svg.path("M184 156 L184 200 M162 178 L206 178", stroke=WHITE, stroke_width=12,
             stroke_linecap="round")
    return svg


def bricks(svg, x0, y0, w, h, bw, bh, rows_offset=True, cols=("#c8553a", "#a8432c", "#b84c32")):
    svg.rect(x0, y0, w, h, fill="#5a2418")
    r = 0
    y = y0
    while y < y0 + h - 0.5:
        off = (bw / 2) if (rows_offset and r % 2) else 0
        x = x0 - off
        k = 0
        while x < x0 + w - 0.5:
            a, b = max(x, x0), min(x + bw, x0 + w)
            if b - a > 4:
                c = cols[(r * 3 + k) % len(cols)]
                svg.rect(a + 2, y + 2, b - a - 4, bh - 4, rx=3,
                         fill=svg.lin(0, y, 0, y + bh, [(0, light(c, 0.15)), (1, dark(c, 0.15))]))
            x += bw
            k += 1
        y += bh
        r += 1


def muro():
    svg = Svg(256, 256)
    badge(svg, "#3fb8d8", "#14588a", "#cfefff")
    # A small brick wall standing in the badge.
    bricks(svg, 58, 70, 140, 120, 46, 24)
    svg.rect(58, 70, 140, 120, fill="none", stroke=INK, stroke_width=6, stroke_linejoin="round")
    svg.rect(50, 58, 156, 16, rx=5, fill="#d8d2c8", stroke=INK, stroke_width=5)
    return svg


def ghost():
    svg = Svg(256, 256)
    c = 128
    body = ("M52 130 C52 70 88 38 128 38 C168 38 204 70 204 130 L204 206 "
            "C194 222 182 222 172 206 C162 190 150 190 140 206 C132 220 124 220 116 206 "
            "C106 190 94 190 84 206 C74 222 62 222 52 206 Z")
    svg.path(body, fill="#000000", fill_opacity=0.3, transform="translate(0 7)")
    svg.path(body, fill=svg.rad(100, 80, 190, [(0, "#ffffff"), (0.6, "#e6e9ff"), (1, "#b6bcf0")]),
             stroke=INK, stroke_width=6, stroke_linejoin="round")
    # Faint basketball seams: it is the ghost of a ball.
    svg.path("M128 40 C116 90 116 160 128 214 M58 118 C100 108 156 108 198 118", fill="none",
             stroke="#9aa2e0", stroke_width=5, stroke_opacity=0.6, stroke_linecap="round")
    for x in (100, 156):
        svg.ellipse(x, 122, 15, 20, fill="#1c2040")
        svg.circle(x - 5, 114, 6, fill=WHITE)
    svg.ellipse(86, 150, 12, 7, fill="#ff9ab8", fill_opacity=0.7)
    svg.ellipse(170, 150, 12, 7, fill="#ff9ab8", fill_opacity=0.7)
    svg.path("M116 154 Q128 166 140 154", fill="none", stroke="#1c2040", stroke_width=5,
             stroke_linecap="round")
    svg.ellipse(88, 70, 22, 12, fill=WHITE, fill_opacity=0.8, transform="rotate(-30 88 70)")
    return svg


def muro_wall():
    """The wall itself: a tall brick column with a stone cap and a soft orange glow."""
    svg = Svg(60, 1200)
    bricks(svg, 4, 24, 52, 1176, 26, 20)
    svg.rect(4, 24, 4, 1176, fill="#ff9a3a", fill_opacity=0.55)
    svg.rect(52, 24, 4, 1176, fill="#000000", fill_opacity=0.3)
    svg.rect(0, 4, 60, 26, rx=5, fill=svg.lin(0, 4, 0, 30, [(0, "#eeeae2"), (1, "#a8a298")]),
             stroke=INK, stroke_width=3)
    svg.rect(4, 24, 52, 1176, fill="none", stroke=INK, stroke_width=3)
    return svg


def jobs():
    return [("bonusx2", bonusx2, None), ("bonusx3", bonusx3, None), ("life_id", life_id, None),
            ("muro", muro, None), ("ghost", ghost, None), ("muro_wall", muro_wall, None)]
