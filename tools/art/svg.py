"""A tiny SVG writer and the palette helpers shared by all the art.

Only what the game's rasteriser draws is ever written: paths and basic shapes, linear and
radial gradients (always in user space, the most dependable form), fills, strokes,
opacities, transforms and groups.

The rasteriser's cost grows with the number of elements (each is parsed and swept over the
whole picture on its own), so many small marks of one style go into one path of many closed
outlines: `ellipse_d` and `rect_d` give their path data, all turning the same way, so that
overlapping marks add up to their union.
"""
import math


def num(v):
    """A compact number: at most two decimals, no trailing zeros."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def ellipse_d(cx, cy, rx, ry, angle=0.0):
    """Path data of an ellipse turned by angle (degrees), as two half arcs."""
    a = math.radians(angle)
    dx, dy = rx * math.cos(a), rx * math.sin(a)
    x0, y0, x1, y1 = num(cx - dx), num(cy - dy), num(cx + dx), num(cy + dy)
    arc = f"A{num(rx)} {num(ry)} {num(angle)} 0 1"
    return f"M{x0} {y0}{arc} {x1} {y1}{arc} {x0} {y0}Z"


def rect_d(x, y, w, h):
    """Path data of an axis-aligned rectangle, turning the same way as `ellipse_d`."""
    return f"M{num(x)} {num(y)}h{num(w)}v{num(h)}h{num(-w)}Z"


def hexrgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def rgbhex(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(x)))) for x in (r, g, b))


def mix(a, b, t):
    """Blend colour a towards b by t (0..1)."""
    ra, rb = hexrgb(a), hexrgb(b)
    return rgbhex(*(x + (y - x) * t for x, y in zip(ra, rb)))


def light(c, t):
    return mix(c, "#ffffff", t)


def dark(c, t):
    return mix(c, "#000000", t)


# The house palette.
ORANGE = "#ff6400"      # titles and accents
ORANGE_HI = "#ffa040"
ORANGE_DEEP = "#d83a00"
NAVY = "#0e1a33"
NAVY_2 = "#16284a"
TEAL = "#0f4c5c"
TEAL_HI = "#2a8a96"
INK = "#0b1020"         # the subtle dark outline of every shape
CREAM = "#fff4e6"


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = num(v)
        out.append(f'{k}="{v}"')
    return " ".join(out)


def pts(points, close=True):
    """Path data through a list of (x, y) points."""
    if not points:
        return ""
    s = "M" + " L".join(f"{num(x)} {num(y)}" for x, y in points)
    return s + ("Z" if close else "")


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0

    def _id(self, kind):
        self._n += 1
        return f"{kind}{self._n}"

    @staticmethod
    def _stops(stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            extra = f' stop-opacity="{num(op)}"' if op != 1 else ""
            out.append(f'<stop offset="{num(off)}" stop-color="{col}"{extra}/>')
        return "".join(out)

    def lin(self, x1, y1, x2, y2, stops, transform=None):
        gid = self._id("l")
        tr = f' gradientTransform="{transform}"' if transform else ""
        self.defs.append(
            f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{num(x1)}" '
            f'y1="{num(y1)}" x2="{num(x2)}" y2="{num(y2)}"{tr}>{self._stops(stops)}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, cx, cy, r, stops, transform=None):
        gid = self._id("r")
        tr = f' gradientTransform="{transform}"' if transform else ""
        self.defs.append(
            f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{num(cx)}" '
            f'cy="{num(cy)}" r="{num(r)}"{tr}>{self._stops(stops)}</radialGradient>')
        return f"url(#{gid})"

    def erad(self, cx, cy, rx, ry, stops, angle=0):
        """An elliptical radial gradient centred on (cx, cy)."""
        tr = f"translate({num(cx)} {num(cy)}) rotate({num(angle)}) scale({num(rx)} {num(ry)})"
        return self.rad(0, 0, 1, stops, tr)

    def el(self, tag, **kw):
        self.body.append(f"<{tag} {attrs(**kw)}/>")

    def path(self, d, **kw):
        if d:
            self.el("path", d=d, **kw)

    def circle(self, cx, cy, r, **kw):
        self.el("circle", cx=float(cx), cy=float(cy), r=float(r), **kw)

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.el("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **kw)

    def rect(self, x, y, w, h, rx=0, **kw):
        self.el("rect", x=float(x), y=float(y), width=float(w), height=float(h),
                rx=float(rx) if rx else None, **kw)

    def line(self, x1, y1, x2, y2, **kw):
        self.el("line", x1=float(x1), y1=float(y1), x2=float(x2), y2=float(y2), **kw)

    def poly(self, points, **kw):
        self.el("polygon", points=" ".join(f"{num(x)},{num(y)}" for x, y in points), **kw)

    def open(self, **kw):
        self.body.append(f"<g {attrs(**kw)}>")

    def close(self):
        self.body.append("</g>")

    def raw(self, s):
        self.body.append(s)

    def render(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">')
        defs = "<defs>" + "".join(self.defs) + "</defs>" if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"
