"""Patterns on a ball, drawn as seen from the front.

A ball is a unit sphere (or, for the rugby balls, a sphere stretched into a spheroid) turned
by a view rotation. A pattern is a scalar field on the sphere, in the ball's own frame:
positive inside a panel, negative outside. `Ball.region` evaluates a field over a grid laid
on the sprite, traces its zero line with marching squares and hands back closed outlines in
sprite pixels, already cut to the visible disc. Seams are just thin fields ("closer than w to
this curve"), so they foreshorten towards the rim like real ones do.
"""
import math

from .svg import num


def rot(ax=0.0, ay=0.0, az=0.0):
    """Rotation matrix (degrees): first about x, then y, then z."""
    a, b, c = (math.radians(v) for v in (ax, ay, az))
    rx = ((1, 0, 0), (0, math.cos(a), -math.sin(a)), (0, math.sin(a), math.cos(a)))
    ry = ((math.cos(b), 0, math.sin(b)), (0, 1, 0), (-math.sin(b), 0, math.cos(b)))
    rz = ((math.cos(c), -math.sin(c), 0), (math.sin(c), math.cos(c), 0), (0, 0, 1))
    return mul(rz, mul(ry, rx))


def mul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def apply(m, v):
    return (m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2])


def transpose(m):
    return tuple(tuple(m[j][i] for j in range(3)) for i in range(3))


def norm(v):
    d = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) or 1.0
    return (v[0] / d, v[1] / d, v[2] / d)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def angle(a, b):
    return math.acos(max(-1.0, min(1.0, dot(a, b))))


class Ball:
    """The visible side of a ball of half-axes (rx, ry) px centred at (cx, cy)."""

    def __init__(self, view, cx=128.0, cy=128.0, rx=124.0, ry=None, step=2.0, size=256):
        self.view = view
        self.inv = transpose(view)
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry if ry is not None else rx
        self.step = step
        self.nx = int(size / step) + 1
        self.ny = int(size / step) + 1
        self.q = []      # ball-frame point under each grid vertex (clamped to the rim outside)
        self.disc = []   # > 0 inside the silhouette
        for j in range(self.ny):
            y = j * step
            for i in range(self.nx):
                x = i * step
                u = (x - self.cx) / self.rx
                v = (self.cy - y) / self.ry
                d = math.sqrt(u * u + v * v)
                if d <= 1.0:
                    p = (u, v, math.sqrt(max(0.0, 1.0 - d * d)))
                else:
                    p = (u / d, v / d, 0.0)
                self.q.append(apply(self.inv, p))
                self.disc.append((1.0 - d) * 2.0)

    # -- projection of ball-frame points --------------------------------------------------
    def project(self, q):
        """Sprite position and depth (z > 0 faces the viewer) of a ball-frame point."""
        p = apply(self.view, q)
        return self.cx + self.rx * p[0], self.cy - self.ry * p[1], p[2]

    def spot(self, q, radius):
        """A small round mark of angular radius `radius` at q: (cx, cy, rx, ry, angle) of the
        foreshortened ellipse, or None when it faces away."""
        p = apply(self.view, q)
        if p[2] <= 0.02:
            return None
        x, y = self.cx + self.rx * p[0], self.cy - self.ry * p[1]
        ang = math.degrees(math.atan2(-p[1] * self.ry, p[0] * self.rx))
        r = radius * (self.rx + self.ry) / 2
        return x, y, r * p[2], r, ang

    def curve(self, qs, min_z=0.0):
        """Visible runs of a ball-frame polyline, as lists of sprite points."""
        runs, cur = [], []
        for q in qs:
            x, y, z = self.project(q)
            if z > min_z:
                cur.append((x, y))
            elif cur:
                runs.append(cur)
                cur = []
        if cur:
            runs.append(cur)
        return [r for r in runs if len(r) > 1]

    # -- regions ----------------------------------------------------------------------------
    def values(self, field):
        return [min(field(q), d) for q, d in zip(self.q, self.disc)]

    def region(self, field, tol=0.35):
        """Path data (even-odd) of where field > 0 on the visible side."""
        loops = contours(self.values(field), self.nx, self.ny, self.step)
        return " ".join(loop_path(simplify(l, tol)) for l in loops if len(l) > 2)


def loop_path(points):
    return "M" + " L".join(f"{num(x)} {num(y)}" for x, y in points) + "Z"


def contours(vals, nx, ny, step):
    """Closed zero lines of a grid of values (row-major, y down), inside where > 0."""
    pos = {}
    adj = {}

    def cross_h(i, j):
        k = ("h", i, j)
        if k not in pos:
            a, b = vals[j * nx + i], vals[j * nx + i + 1]
            t = a / (a - b)
            pos[k] = ((i + t) * step, j * step)
        return k

    def cross_v(i, j):
        k = ("v", i, j)
        if k not in pos:
            a, b = vals[j * nx + i], vals[(j + 1) * nx + i]
            t = a / (a - b)
            pos[k] = (i * step, (j + t) * step)
        return k

    def link(a, b):
        adj.setdefault(a, []).append(b)
        adj.setdefault(b, []).append(a)

    for j in range(ny - 1):
        row, nrow = j * nx, (j + 1) * nx
        for i in range(nx - 1):
            a, b = vals[row + i], vals[row + i + 1]
            c, d = vals[nrow + i + 1], vals[nrow + i]
            idx = (a > 0) | ((b > 0) << 1) | ((c > 0) << 2) | ((d > 0) << 3)
            if idx == 0 or idx == 15:
                continue
            top = (a > 0) != (b > 0)
            right = (b > 0) != (c > 0)
            bottom = (d > 0) != (c > 0)
            left = (a > 0) != (d > 0)
            if idx in (5, 10):
                centre = (a + b + c + d) / 4 > 0
                T, R, B, L = cross_h(i, j), cross_v(i + 1, j), cross_h(i, j + 1), cross_v(i, j)
                if (idx == 5) == centre:
                    link(T, R)
                    link(L, B)
                else:
                    link(T, L)
                    link(R, B)
                continue
            ks = []
            if top:
                ks.append(cross_h(i, j))
            if right:
                ks.append(cross_v(i + 1, j))
            if bottom:
                ks.append(cross_h(i, j + 1))
            if left:
                ks.append(cross_v(i, j))
            link(ks[0], ks[1])

    loops = []
    seen = set()
    for start in adj:
        if start in seen:
            continue
        loop = [start]
        seen.add(start)
        prev, cur = None, start
        while True:
            nxt = [k for k in adj[cur] if k != prev]
            if not nxt:
                break
            n = nxt[0]
            if n == start or n in seen:
                break
            seen.add(n)
            loop.append(n)
            prev, cur = cur, n
        loops.append([pos[k] for k in loop])
    return loops


def simplify(points, tol):
    """Drop points that lie within tol of the straight run through their neighbours."""
    if len(points) < 4:
        return points
    out = [points[0]]
    anchor = 0
    i = 2
    n = len(points)
    while i < n:
        ax, ay = points[anchor]
        bx, by = points[i]
        dx, dy = bx - ax, by - ay
        ln = math.hypot(dx, dy) or 1e-9
        ok = True
        for k in range(anchor + 1, i):
            px, py = points[k]
            if abs((px - ax) * dy - (py - ay) * dx) / ln > tol:
                ok = False
                break
        if not ok or i - anchor > 40:
            out.append(points[i - 1])
            anchor = i - 1
        i += 1
    out.append(points[-1])
    return out


# -- fields ---------------------------------------------------------------------------------
def band(axis, width, offset=0.0):
    """Points within `width` of the plane p . axis = offset (a great or small circle)."""
    a = norm(axis)
    return lambda q: width - abs(dot(q, a) - offset)


def cap(centre, radius):
    """A round spot of angular radius `radius` (radians)."""
    c = norm(centre)
    cr = math.cos(radius)
    return lambda q: dot(q, c) - cr


def union(*fs):
    return lambda q: max(f(q) for f in fs)


def inter(*fs):
    return lambda q: min(f(q) for f in fs)


def minus(f, g):
    return lambda q: min(f(q), -g(q))


class Curve:
    """A closed curve on the sphere, sampled densely, with fast distance queries."""

    def __init__(self, points, coarse=6):
        self.p = [norm(p) for p in points]
        n = len(self.p)
        self.t = []
        for i in range(n):
            a, b = self.p[i - 1], self.p[(i + 1) % n]
            self.t.append(norm((b[0] - a[0], b[1] - a[1], b[2] - a[2])))
        self.coarse = list(range(0, n, coarse))
        self.k = coarse

    def nearest(self, q):
        best, bi = -2.0, 0
        for i in self.coarse:
            d = dot(q, self.p[i])
            if d > best:
                best, bi = d, i
        n = len(self.p)
        for o in range(-self.k, self.k + 1):
            i = (bi + o) % n
            d = dot(q, self.p[i])
            if d > best:
                best, bi = d, i
        return bi, best

    def signed(self, q):
        """Angular distance to the curve, positive on its left (normal = p x t)."""
        i, d = self.nearest(q)
        ang = math.acos(max(-1.0, min(1.0, d)))
        side = dot(q, cross(self.p[i], self.t[i]))
        return ang if side >= 0 else -ang

    def seam(self, width):
        return lambda q: width - abs(self.signed(q))

    def side(self):
        return lambda q: self.signed(q)


def tennis_curve(b=0.27, n=720):
    """The classic two-lobed seam of tennis and baseballs (on the unit sphere exactly)."""
    a = 1.0 - b
    c = 2.0 * math.sqrt(a * b)
    out = []
    for k in range(n):
        t = 2 * math.pi * k / n
        out.append((a * math.cos(t) + b * math.cos(3 * t), a * math.sin(t) - b * math.sin(3 * t),
                    c * math.sin(2 * t)))
    return out


def fibonacci(n):
    """n evenly spread directions."""
    out = []
    g = math.pi * (3 - math.sqrt(5))
    for k in range(n):
        y = 1 - 2 * (k + 0.5) / n
        r = math.sqrt(1 - y * y)
        out.append((r * math.cos(g * k), y, r * math.sin(g * k)))
    return out
