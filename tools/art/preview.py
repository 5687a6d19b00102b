"""Mock-ups of the game screen built from the generated sprites, for looking at the art in
place (field, floor, backboard, hoop, ball, dots and frames at their world positions).

    python3 -m art.preview OUT.svg FIELD BORDER BALL   (run from tools/)

The result is one SVG; rasterise it with svg_preview like any sprite.
"""
import os
import re
import sys

TEX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "texture")


def sprite(name, n):
    with open(os.path.join(TEX, name + ".svg")) as f:
        s = f.read()
    w, h = (float(v) for v in re.search(r'width="([\d.]+)" height="([\d.]+)"', s).groups())
    body = s[s.index(">", s.index("<svg")) + 1:s.rindex("</svg>")]
    body = body.replace('id="', f'id="s{n}_').replace("url(#", f"url(#s{n}_")
    return w, h, body


class Scene:
    def __init__(self, aspect=16 / 9, height_px=720):
        self.ppu = height_px / 10.0
        self.W, self.H = int(round(height_px * aspect)), height_px
        self.parts = []
        self.n = 0
        self.aspect = aspect

    def put(self, name, x, y, scale=1.0, opacity=None):
        self.n += 1
        w, h, body = sprite(name, self.n)
        k = self.ppu / 100.0 * scale
        sx = self.W / 2 + x * self.ppu
        sy = self.H / 2 - y * self.ppu
        op = f' opacity="{opacity}"' if opacity is not None else ""
        self.parts.append(f'<g transform="translate({sx:.2f} {sy:.2f}) scale({k:.4f}) '
                          f'translate({-w / 2:.2f} {-h / 2:.2f})"{op}>{body}</g>')

    def render(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.W}" height="{self.H}" '
                f'viewBox="0 0 {self.W} {self.H}">' + "".join(self.parts) + "</svg>")


def game(field=1, board=1, ball=55, aspect=16 / 9, ball_pos=(2.2, -1.0), dots=True):
    sc = Scene(aspect)
    sc.put(f"playfield{field}", 0, 0, aspect - 0.12)
    sc.put(f"floor{field}", 0, -4.7)
    bx, by, s = -5.9, 0.6, 1.5
    sc.put(f"border{board}", bx, by, s)
    rx, ry = bx + 0.509 * s, by + 0.237 * s
    sc.put(f"ball{ball}", *ball_pos, 0.33)
    sc.put("ball_border", *ball_pos, 0.33)
    sc.put(f"ball{ball}", -5.1, 1.1, 0.33)     # a ball dropping through the hoop
    sc.put(f"canestro{board}", rx, ry, s)
    if dots:
        for j in range(1, 21):
            t = j / 3
            x = ball_pos[0] - 0.66 * t * 1.0
            y = ball_pos[1] + 1.9 * t - 0.32 * t * t
            sc.put("dot", x, y, 0.37)
    h, v = 5 * aspect, 5.0
    try:
        sc.put("score_frame", 2.4 - h, v - 0.72, 0.5)
        sc.put("life_frame", h - 2, v - 0.72, 0.5)
        sc.put("pause_button", h * 0.9287, v * 0.874, 0.5)
    except FileNotFoundError:
        pass
    return sc


if __name__ == "__main__":
    out = sys.argv[1]
    f, b, ball = (int(v) for v in sys.argv[2:5])
    aspect = float(sys.argv[5]) if len(sys.argv) > 5 else 16 / 9
    with open(out, "w") as fh:
        fh.write(game(f, b, ball, aspect).render())
