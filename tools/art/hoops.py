"""Backboards ("border1".."border4") and their hoops ("canestro1".."canestro4").

Backboard canvas 120 x 680 px, centre (60, 340), 100 px per local unit: the board's face is
the strip x 45..60, y 150..320 (seen edge-on from the side), the pole reaches the floor at
y 667. The rim is mounted on the board's face at the hoop's height: y 291 (y 261 for board
3, whose hoop hangs higher).

Hoop canvas 120 x 160 px, centre (60, 80): the rim spans x 10..110 at y 55 (y 24.8 for hoop
3) and the net hangs 70 px below it. The hoop is drawn over the ball, so its front half is
drawn solid and the far half only faintly.
"""
import math

from .svg import INK, Svg, dark, light, num, pts

BOARD_X0, BOARD_X1, BOARD_Y0, BOARD_Y1 = 45.0, 60.0, 150.0, 320.0
FLOOR_Y = 667.0
RIM_Y = {1: 55.0, 2: 55.0, 3: 24.8, 4: 55.0}
MOUNT_Y = {1: 291.3, 2: 291.3, 3: 261.1, 4: 291.3}   # the rim's height on the backboard

STYLES = {
    1: dict(name="classic", board="#d9f1ff", board_op=0.55, frame="#f4f7fb", accent="#ff6400",
            pole="#5d6b80", pad="#ff6400", rim="#ff5a12", net="#ffffff"),
    2: dict(name="street", board="#a0643a", board_op=1.0, frame="#6b3f20", accent="#f1e3c8",
            pole="#3d5a4a", pad="#2c3e35", rim="#d8471c", net="#c7ccd4", chain=True),
    3: dict(name="neon", board="#121a33", board_op=0.9, frame="#19f0ff", accent="#ff2fb4",
            pole="#1a2140", pad="#ff2fb4", rim="#ff2fb4", net="#19f0ff", glow=True),
    4: dict(name="gold", board="#fff6d8", board_op=0.5, frame="#e0a82a", accent="#e0a82a",
            pole="#1c1f28", pad="#e0a82a", rim="#f2b630", net="#fffaf0", gold=True),
}


def gold_grad(svg, x1, y1, x2, y2):
    return svg.lin(x1, y1, x2, y2, [(0, "#fff0b0"), (0.35, "#e0a82a"), (0.6, "#8a5a0c"),
                                    (0.8, "#f5cc55"), (1, "#a06a10")])


def glow_line(svg, d, col, width, fill="none"):
    """A neon tube: wide faint strokes under a bright core."""
    for w, op in ((width * 4, 0.12), (width * 2.4, 0.25), (width * 1.4, 0.55)):
        svg.path(d, fill=fill if fill != "none" else "none", stroke=col, stroke_width=w,
                 stroke_opacity=op, stroke_linecap="round", stroke_linejoin="round")
    svg.path(d, fill="none", stroke=light(col, 0.55), stroke_width=width, stroke_linecap="round",
             stroke_linejoin="round")


def border(n):
    st = STYLES[n]
    svg = Svg(120, 680)
    mount = MOUNT_Y[n]
    px = 24.0          # the pole's centre line
    pw = 13.0
    arm_y = (BOARD_Y0 + BOARD_Y1) / 2 + 10
    # Pole: from the top support down to the floor, with a padded foot.
    if st.get("gold"):
        pole = svg.lin(px - pw / 2, 0, px + pw / 2, 0, [(0, "#3a3f4e"), (0.4, "#1c1f28"),
                                                        (1, "#0c0e14")])
    else:
        pole = svg.lin(px - pw / 2, 0, px + pw / 2, 0, [(0, light(st["pole"], 0.35)),
                                                        (0.45, st["pole"]),
                                                        (1, dark(st["pole"], 0.4))])
    svg.rect(px - pw / 2, arm_y - 30, pw, FLOOR_Y - (arm_y - 30), rx=5, fill=pole, stroke=INK,
             stroke_width=2, stroke_opacity=0.7)
    # Arms to the board: a straight strut and a diagonal brace.
    arm = svg.lin(0, arm_y - 8, 0, arm_y + 8, [(0, light(st["pole"], 0.3)),
                                                (1, dark(st["pole"], 0.35))])
    svg.path(pts([(px, arm_y - 26), (BOARD_X0 + 1, arm_y - 44), (BOARD_X0 + 1, arm_y - 32),
                  (px, arm_y - 14)]), fill=arm, stroke=INK, stroke_width=1.5, stroke_opacity=0.6)
    svg.path(pts([(px, arm_y + 40), (BOARD_X0 + 1, arm_y + 10), (BOARD_X0 + 1, arm_y + 20),
                  (px, arm_y + 52)]), fill=arm, stroke=INK, stroke_width=1.5, stroke_opacity=0.6)
    if st.get("gold"):
        for y in (arm_y + 80, arm_y + 88, FLOOR_Y - 120):
            svg.rect(px - pw / 2 - 1, y, pw + 2, 4, fill=gold_grad(svg, px - 8, 0, px + 8, 0))
    if st.get("glow"):
        glow_line(svg, f"M{num(px + 3)} {num(arm_y + 70)} L{num(px + 3)} {num(FLOOR_Y - 70)}",
                  st["accent"], 2.2)
    if st.get("chain"):   # street pole: a few bands of tape
        for y in (arm_y + 120, arm_y + 135):
            svg.rect(px - pw / 2, y, pw, 7, fill="#e8c547", fill_opacity=0.9)
    # Foot pad.
    padg = svg.lin(0, FLOOR_Y - 70, 0, FLOOR_Y, [(0, light(st["pad"], 0.25)),
                                                  (1, dark(st["pad"], 0.3))])
    svg.rect(px - pw / 2 - 6, FLOOR_Y - 72, pw + 12, 72, rx=6, fill=padg, stroke=INK,
             stroke_width=2, stroke_opacity=0.7)
    svg.rect(px - pw / 2 - 14, FLOOR_Y - 10, pw + 28, 13, rx=3, fill=dark(st["pole"], 0.45),
             stroke=INK, stroke_width=1.5, stroke_opacity=0.7)

    # The board, edge-on.
    bw, bh = BOARD_X1 - BOARD_X0, BOARD_Y1 - BOARD_Y0
    if st["name"] == "street":
        wood = svg.lin(BOARD_X0, 0, BOARD_X1, 0, [(0, "#7a4524"), (0.5, "#b47442"),
                                                  (1, "#6a3a1c")])
        svg.rect(BOARD_X0, BOARD_Y0, bw, bh, rx=3, fill=wood, stroke=INK, stroke_width=2)
        for y in range(int(BOARD_Y0) + 22, int(BOARD_Y1), 24):
            svg.line(BOARD_X0 + 1, y, BOARD_X1 - 1, y, stroke="#4a2612", stroke_width=1.5,
                     stroke_opacity=0.8)
        for y in (BOARD_Y0 + 10, BOARD_Y1 - 10):
            svg.circle(BOARD_X0 + bw / 2, y, 2.2, fill="#c8ccd4")
    else:
        glass = svg.lin(BOARD_X0, BOARD_Y0, BOARD_X1, BOARD_Y1, [
            (0, light(st["board"], 0.4), st["board_op"]), (0.5, st["board"], st["board_op"] * 0.8),
            (1, dark(st["board"], 0.15), st["board_op"])])
        svg.rect(BOARD_X0, BOARD_Y0, bw, bh, rx=4, fill=glass)
        frame = gold_grad(svg, BOARD_X0, 0, BOARD_X1, 0) if st.get("gold") else st["frame"]
        if st.get("glow"):
            glow_line(svg, f"M{num(BOARD_X0 + 2)} {num(BOARD_Y0 + 2)} L{num(BOARD_X1 - 2)} "
                           f"{num(BOARD_Y0 + 2)} L{num(BOARD_X1 - 2)} {num(BOARD_Y1 - 2)} "
                           f"L{num(BOARD_X0 + 2)} {num(BOARD_Y1 - 2)} Z", st["frame"], 2.2)
        else:
            svg.rect(BOARD_X0 + 1.5, BOARD_Y0 + 1.5, bw - 3, bh - 3, rx=3, fill="none",
                     stroke=frame, stroke_width=3.5)
            svg.rect(BOARD_X0, BOARD_Y0, bw, bh, rx=4, fill="none", stroke=INK, stroke_width=1.5,
                     stroke_opacity=0.8)
        # A streak of light down the glass.
        svg.line(BOARD_X0 + 5, BOARD_Y0 + 12, BOARD_X0 + 5, BOARD_Y1 - 30, stroke="#ffffff",
                 stroke_width=2, stroke_opacity=0.6, stroke_linecap="round")
    # The shooter's square seen edge-on, and the rim's mounting plate at the hoop's height.
    sq_top = mount - 58
    if st.get("glow"):
        glow_line(svg, f"M{num(BOARD_X1 - 1)} {num(sq_top)} L{num(BOARD_X1 - 1)} {num(mount + 4)}",
                  st["accent"], 2.0)
    else:
        svg.rect(BOARD_X1 - 4, sq_top, 4, mount + 4 - sq_top, fill=st["accent"],
                 fill_opacity=0.95)
    plate = gold_grad(svg, 0, mount - 10, 0, mount + 10) if st.get("gold") else dark(st["rim"], 0.25)
    svg.rect(BOARD_X1 - 3, mount - 9, 8, 18, rx=2, fill=plate, stroke=INK, stroke_width=1.5)
    return svg


def _net_rows(rim_y, top_half=50.0, bottom_half=25.0, depth=70.0, rows=5):
    out = []
    for r in range(rows + 1):
        t = r / rows
        # The net narrows quickly under the rim, then hangs straighter.
        half = top_half + (bottom_half - top_half) * (1 - (1 - t) ** 1.6)
        y = rim_y + depth * t + 2.5 * math.sin(t * math.pi)
        out.append((y, half))
    return out


def canestro(n):
    st = STYLES[n]
    svg = Svg(120, 160)
    ry = RIM_Y[n]
    cx, rx, rv = 60.0, 50.0, 6.0
    rows = _net_rows(ry + 2, rows=4)
    cols = 7
    net = st["net"]
    net_w = 2.6

    # The far half of the rim, faint (it passes behind the net and in front of the ball).
    back = f"M{num(cx - rx)} {num(ry)} A{num(rx)} {num(rv)} 0 0 1 {num(cx + rx)} {num(ry)}"
    svg.path(back, fill="none", stroke=dark(st["rim"], 0.35), stroke_width=3, stroke_opacity=0.5)

    # Net: a diamond lattice hanging from the front of the rim.
    lines = []
    for r in range(len(rows) - 1):
        (y0, h0), (y1, h1) = rows[r], rows[r + 1]
        off0 = 0.5 if r % 2 else 0.0
        off1 = 0.5 if (r + 1) % 2 else 0.0
        for c in range(cols + 1):
            u0 = (c + off0) / cols
            if u0 > 1:
                continue
            x0 = cx - h0 + 2 * h0 * u0
            # The rim's front arc sits a little lower in the middle.
            yy0 = y0 + (rv * math.sin(math.pi * u0) if r == 0 else 0)
            for dc in (-0.5, 0.5):
                u1 = u0 + dc / cols
                if u1 < -1e-6 or u1 > 1 + 1e-6:
                    continue
                x1 = cx - h1 + 2 * h1 * u1
                lines.append(((x0, yy0), (x1, y1 + 1.5 * math.sin(math.pi * u1))))
    d = " ".join(f"M{num(a[0])} {num(a[1])} L{num(b[0])} {num(b[1])}" for a, b in lines)
    if st.get("glow"):
        glow_line(svg, d, net, 1.3)
    else:
        svg.path(d, fill="none", stroke=dark(net, 0.5), stroke_width=net_w + 1.2, stroke_opacity=0.35,
                 stroke_linecap="round")
        svg.path(d, fill="none", stroke=net, stroke_width=net_w, stroke_opacity=0.92,
                 stroke_linecap="round")
        if st.get("chain"):   # chain links: small beads along the strands
            for a, b in lines:
                for t in (0.5,):
                    svg.circle(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, 1.5,
                               fill="#eef1f5", stroke="#5a6070", stroke_width=0.8)
    # Bottom hem of the net.
    yb, hb = rows[-1]
    if st.get("gold"):
        for c in range(cols + 1):
            svg.circle(cx - hb + 2 * hb * c / cols, yb + 1.5 * math.sin(math.pi * c / cols), 2.2,
                       fill=gold_grad(svg, 0, yb - 3, 0, yb + 3))

    # The front half of the rim, solid, with the bracket at its left end.
    front = f"M{num(cx - rx)} {num(ry)} A{num(rx)} {num(rv)} 0 0 0 {num(cx + rx)} {num(ry)}"
    if st.get("glow"):
        glow_line(svg, front, st["rim"], 3.2)
    else:
        rim = gold_grad(svg, 0, ry - 4, 0, ry + rv + 4) if st.get("gold") else svg.lin(
            0, ry, 0, ry + rv + 3, [(0, light(st["rim"], 0.35)), (1, dark(st["rim"], 0.25))])
        svg.path(front, fill="none", stroke=INK, stroke_width=7.5, stroke_opacity=0.75,
                 stroke_linecap="round")
        svg.path(front, fill="none", stroke=rim, stroke_width=5, stroke_linecap="round")
        svg.path(f"M{num(cx - rx * 0.7)} {num(ry + rv * 0.55)} A{num(rx)} {num(rv)} 0 0 0 "
                 f"{num(cx - rx * 0.1)} {num(ry + rv * 0.98)}", fill="none", stroke="#ffffff",
                 stroke_width=1.5, stroke_opacity=0.6, stroke_linecap="round")
    br = gold_grad(svg, 0, ry - 6, 0, ry + 8) if st.get("gold") else dark(st["rim"], 0.3)
    svg.rect(4, ry - 4, 9, 10, rx=2, fill=br, stroke=INK, stroke_width=1.5)
    return svg


def jobs():
    out = []
    for n in range(1, 5):
        out.append((f"border{n}", border, n))
        out.append((f"canestro{n}", canestro, n))
    return out
