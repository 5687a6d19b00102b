"""The game's icon for the desktop: a ball on its way along the aiming dots to the hoop,
on a rounded tile in the house navy. Drawn on a 256 px canvas; the build rasterises it at
the sizes the desktop's icon theme asks for, and installs this file as the scalable one.
"""
import math

from .svg import INK, NAVY, NAVY_2, ORANGE, ORANGE_DEEP, ORANGE_HI, TEAL, Svg, light, num, pts

WHITE = "#ffffff"


def ball(svg, cx, cy, r):
    svg.circle(cx + 3, cy + 5, r, fill="#000000", fill_opacity=0.3)
    svg.circle(cx, cy, r, fill=svg.rad(cx - r * 0.35, cy - r * 0.4, r * 1.5,
                                       [(0, ORANGE_HI), (0.55, ORANGE), (1, ORANGE_DEEP)]))
    # The seams: one across, one down, and the two side curves, in one stroked path.
    k = r * 0.55
    d = (f"M{num(cx - r)} {num(cy)}H{num(cx + r)}"
         f"M{num(cx)} {num(cy - r)}V{num(cy + r)}"
         f"M{num(cx - k)} {num(cy - r * 0.84)}Q{num(cx - r * 0.15)} {num(cy)} {num(cx - k)} {num(cy + r * 0.84)}"
         f"M{num(cx + k)} {num(cy - r * 0.84)}Q{num(cx + r * 0.15)} {num(cy)} {num(cx + k)} {num(cy + r * 0.84)}")
    svg.path(d, fill="none", stroke=INK, stroke_width=r * 0.085, stroke_linecap="round", stroke_opacity=0.9)
    svg.ellipse(cx - r * 0.3, cy - r * 0.45, r * 0.45, r * 0.28, fill=WHITE, fill_opacity=0.28)
    svg.circle(cx, cy, r, fill="none", stroke=INK, stroke_width=3)


def hoop(svg, x, y):
    """The board's face at x, the rim's height at y."""
    svg.rect(x - 14, y - 62, 16, 96, rx=4, fill=light(NAVY_2, 0.85), stroke=INK, stroke_width=3)
    # The net: four strands from the rim narrowing downwards, and two rows across.
    left, right, w = x + 4, x + 70, 66
    strands = []
    for i in range(5):
        top = left + w * i / 4
        bottom = left + 12 + (w - 24) * i / 4
        strands.append(pts([(top, y), (bottom, y + 44)], close=False))
    rows = [pts([(left + 5, y + 16), (right - 5, y + 16)], close=False),
            pts([(left + 10, y + 32), (right - 10, y + 32)], close=False)]
    svg.path("".join(strands + rows), fill="none", stroke=WHITE, stroke_width=3.2, stroke_opacity=0.85,
             stroke_linecap="round")
    svg.path(pts([(left, y), (right, y)], close=False), fill="none", stroke=ORANGE_DEEP, stroke_width=9,
             stroke_linecap="round")
    svg.path(pts([(left, y - 1.5), (right, y - 1.5)], close=False), fill="none", stroke=ORANGE_HI,
             stroke_width=4, stroke_linecap="round")


def drawing(svg):
    """The hoop, the aiming dots and the ball, on the 256 px canvas."""
    hoop(svg, 44, 92)
    # The aiming dots: the ball's flight from the lower right up and over into the rim.
    start, end, peak = (170, 170), (84, 84), (128, 40)
    dots = []
    for i in range(1, 7):
        t = i / 7
        x = (1 - t) ** 2 * start[0] + 2 * (1 - t) * t * peak[0] + t * t * end[0]
        y = (1 - t) ** 2 * start[1] + 2 * (1 - t) * t * peak[1] + t * t * end[1]
        r = 7.5 - 0.6 * i
        dots.append(f"M{num(x - r)} {num(y)}a{num(r)} {num(r)} 0 1 0 {num(2 * r)} 0a{num(r)} {num(r)} 0 1 0 {num(-2 * r)} 0Z")
    svg.path("".join(dots), fill=WHITE, fill_opacity=0.92, stroke=INK, stroke_width=1.5, stroke_opacity=0.35)
    ball(svg, 178, 182, 46)


def tile_fill(svg, top, bottom):
    return svg.lin(0, top, 0, bottom, [(0, TEAL), (0.6, NAVY_2), (1, NAVY)])


def icon():
    svg = Svg(256, 256)
    svg.rect(8, 12, 240, 240, rx=52, fill="#000000", fill_opacity=0.25)
    svg.rect(8, 6, 240, 240, rx=52, fill=tile_fill(svg, 6, 246))
    svg.rect(11, 9, 234, 234, rx=49, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.18)
    drawing(svg)
    return svg


# The drawing's middle and its farthest point from it (the board's upper outer corner).
DRAWING_MIDDLE, DRAWING_REACH = (128.5, 131.5), 141
# The part of a maskable icon every launcher's shape keeps: the circle of 80 % of its width.
SAFE_RADIUS = 0.4 * 256


def maskable():
    """The home screen's icon for launchers that cut their own shape from it (a circle, a
    rounded square): the tile's colours out to every edge, no shadow or corners of its own,
    and the drawing shrunk about its middle into the safe circle, a little inside it."""
    svg = Svg(256, 256)
    svg.rect(0, 0, 256, 256, fill=tile_fill(svg, 0, 256))
    scale = 0.96 * SAFE_RADIUS / DRAWING_REACH
    cx, cy = DRAWING_MIDDLE
    svg.open(transform=f"translate(128 128) scale({num(scale)}) translate({num(-cx)} {num(-cy)})")
    drawing(svg)
    svg.close()
    return svg


def jobs():
    return [("app_icon", icon, None), ("app_icon_maskable", maskable, None)]
