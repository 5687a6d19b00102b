"""Buttons, frames, dialogs and icons.

The look: pills and discs in the house orange with a light rim and a thin dark outline;
panels in a deep, slightly see-through navy with an orange border. Icon glyphs are white
with a soft shadow so they sit on the orange discs.
"""
import math

from . import glyphs
from .bitmap import Bitmap
from .svg import (INK, NAVY, NAVY_2, ORANGE, ORANGE_DEEP, ORANGE_HI, Svg, dark, hexrgb, light,
                  num, pts)

WHITE = "#ffffff"


# -- building blocks -----------------------------------------------------------------------
def pill(svg, x, y, w, h, top, bottom, rim="#ffe2c4", r=None, outline=INK):
    r = h / 2 if r is None else r
    svg.rect(x, y + 4, w, h, rx=r, fill="#000000", fill_opacity=0.28)          # drop shadow
    svg.rect(x, y, w, h, rx=r, fill=svg.lin(0, y, 0, y + h, [(0, top), (1, bottom)]))
    # Gloss on the upper half.
    svg.rect(x + r * 0.35, y + h * 0.08, w - r * 0.7, h * 0.42, rx=min(r, h * 0.21),
             fill=svg.lin(0, y, 0, y + h * 0.5, [(0, WHITE, 0.45), (1, WHITE, 0.05)]))
    svg.rect(x + 3, y + 3, w - 6, h - 6, rx=max(0, r - 3), fill="none", stroke=rim,
             stroke_width=3, stroke_opacity=0.75)
    svg.rect(x, y, w, h, rx=r, fill="none", stroke=outline, stroke_width=3, stroke_opacity=0.85)


def disc(svg, cx, cy, r, top=ORANGE_HI, bottom=ORANGE_DEEP, rim="#ffe2c4"):
    svg.circle(cx, cy + 3, r, fill="#000000", fill_opacity=0.28)
    svg.circle(cx, cy, r, fill=svg.lin(0, cy - r, 0, cy + r, [(0, top), (1, bottom)]))
    svg.ellipse(cx, cy - r * 0.45, r * 0.72, r * 0.42,
                fill=svg.lin(0, cy - r, 0, cy, [(0, WHITE, 0.45), (1, WHITE, 0.04)]))
    svg.circle(cx, cy, r - 3.5, fill="none", stroke=rim, stroke_width=3, stroke_opacity=0.75)
    svg.circle(cx, cy, r - 1.2, fill="none", stroke=INK, stroke_width=2.6, stroke_opacity=0.85)


def panel(svg, x, y, w, h, r=36, border=ORANGE, op=0.88):
    svg.rect(x + 2, y + 6, w - 4, h - 4, rx=r, fill="#000000", fill_opacity=0.3)
    svg.rect(x, y, w, h, rx=r, fill=svg.lin(0, y, 0, y + h, [(0, NAVY_2, op), (1, NAVY, op)]))
    svg.rect(x + 4, y + 4, w - 8, h - 8, rx=r - 4, fill="none", stroke=border, stroke_width=6)
    svg.rect(x + 10, y + 10, w - 20, h - 20, rx=r - 10, fill="none", stroke=WHITE,
             stroke_width=1.5, stroke_opacity=0.18)
    svg.rect(x + 1, y + 1, w - 2, h - 2, rx=r, fill="none", stroke=INK, stroke_width=2)


def glyph(svg, d, width=9, colour=WHITE, fill="none", shadow=True, transform=None):
    """A white icon glyph with a soft dark shadow under it."""
    kw = dict(stroke_linecap="round", stroke_linejoin="round", transform=transform)
    if shadow:
        sh = f"translate(0 3) {transform}" if transform else "translate(0 3)"
        svg.path(d, fill=INK if fill != "none" else "none", fill_opacity=0.35, stroke=INK,
                 stroke_width=width + 2, stroke_opacity=0.35, stroke_linecap="round",
                 stroke_linejoin="round", transform=sh)
    svg.path(d, fill=colour if fill != "none" else "none", stroke=colour, stroke_width=width, **kw)


def heart_path(cx, cy, s):
    """A heart of half-width s centred on (cx, cy)."""
    return (f"M{num(cx)} {num(cy + s * 0.95)} C{num(cx - s * 0.3)} {num(cy + s * 0.65)} "
            f"{num(cx - s * 1.05)} {num(cy + s * 0.2)} {num(cx - s * 1.05)} {num(cy - s * 0.3)} "
            f"C{num(cx - s * 1.05)} {num(cy - s * 0.85)} {num(cx - s * 0.45)} {num(cy - s * 1.05)} "
            f"{num(cx)} {num(cy - s * 0.55)} C{num(cx + s * 0.45)} {num(cy - s * 1.05)} "
            f"{num(cx + s * 1.05)} {num(cy - s * 0.85)} {num(cx + s * 1.05)} {num(cy - s * 0.3)} "
            f"C{num(cx + s * 1.05)} {num(cy + s * 0.2)} {num(cx + s * 0.3)} {num(cy + s * 0.65)} "
            f"{num(cx)} {num(cy + s * 0.95)} Z")


def heart(svg, cx, cy, s, col="#ff3b4e"):
    d = heart_path(cx, cy, s)
    svg.path(d, fill="#000000", fill_opacity=0.25, transform=f"translate(0 {num(s * 0.08)})")
    svg.path(d, fill=svg.lin(0, cy - s, 0, cy + s, [(0, light(col, 0.25)), (1, dark(col, 0.3))]),
             stroke=INK, stroke_width=max(1.5, s * 0.09), stroke_linejoin="round")
    svg.ellipse(cx - s * 0.5, cy - s * 0.45, s * 0.28, s * 0.18, fill=WHITE, fill_opacity=0.6,
                transform=f"rotate(-30 {num(cx - s * 0.5)} {num(cy - s * 0.45)})")


def coin(svg, cx, cy, r):
    svg.circle(cx, cy + r * 0.06, r, fill="#000000", fill_opacity=0.25)
    svg.circle(cx, cy, r, fill=svg.lin(cx - r, cy - r, cx + r, cy + r, [
        (0, "#fff0a0"), (0.45, "#f5b82a"), (1, "#b06a08")]), stroke=INK, stroke_width=r * 0.07)
    svg.circle(cx, cy, r * 0.76, fill=svg.lin(cx + r, cy + r, cx - r, cy - r, [
        (0, "#ffe27a"), (0.5, "#f0a818"), (1, "#c07810")]), stroke="#a86208",
        stroke_width=r * 0.05)
    p = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r * 0.48 if k % 2 == 0 else r * 0.2
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    svg.poly(p, fill="#fff6c8", stroke="#b8740a", stroke_width=r * 0.04, stroke_linejoin="round")
    svg.ellipse(cx - r * 0.35, cy - r * 0.5, r * 0.3, r * 0.14, fill=WHITE, fill_opacity=0.55,
                transform=f"rotate(-35 {num(cx - r * 0.35)} {num(cy - r * 0.5)})")


def mini_ball(svg, cx, cy, r):
    """A small basketball for the score frame."""
    svg.circle(cx, cy, r, fill=svg.rad(cx - r * 0.3, cy - r * 0.35, r * 1.5,
                                       [(0, "#ffa254"), (0.7, "#e8701e"), (1, "#b04a0e")]),
               stroke=INK, stroke_width=2.5)
    w = max(1.6, r * 0.07)
    d = (f"M{num(cx - r)} {num(cy)} L{num(cx + r)} {num(cy)} M{num(cx)} {num(cy - r)} "
         f"L{num(cx)} {num(cy + r)} M{num(cx - r * 0.68)} {num(cy - r * 0.72)} "
         f"Q{num(cx - r * 0.28)} {num(cy)} {num(cx - r * 0.68)} {num(cy + r * 0.72)} "
         f"M{num(cx + r * 0.68)} {num(cy - r * 0.72)} Q{num(cx + r * 0.28)} {num(cy)} "
         f"{num(cx + r * 0.68)} {num(cy + r * 0.72)}")
    svg.path(d, fill="none", stroke="#1d1410", stroke_width=w, stroke_linecap="round")
    svg.ellipse(cx - r * 0.38, cy - r * 0.42, r * 0.3, r * 0.18, fill=WHITE, fill_opacity=0.5,
                transform=f"rotate(-35 {num(cx - r * 0.38)} {num(cy - r * 0.42)})")


# -- sprites -------------------------------------------------------------------------------
def large_button():
    svg = Svg(500, 130)
    pill(svg, 6, 6, 488, 114, ORANGE_HI, ORANGE_DEEP)
    return svg


def title_plate():
    """The balls shop's category title: the orange pill, wide enough for "BASKETBALL"."""
    svg = Svg(860, 130)
    pill(svg, 6, 6, 848, 114, ORANGE_HI, ORANGE_DEEP)
    return svg


def small_button():
    svg = Svg(130, 130)
    disc(svg, 65, 63, 60)
    return svg


def frame_body(svg, x, w, op=0.9):
    """The navy pill of a counter, from x, w wide, 88 high, with its orange border."""
    svg.rect(x, 14, w, 88, rx=44, fill="#000000", fill_opacity=0.28)
    svg.rect(x, 10, w, 88, rx=44, fill=svg.lin(0, 10, 0, 98, [(0, NAVY_2, op), (1, NAVY, op)]))
    svg.rect(x + 3, 13, w - 6, 82, rx=41, fill="none", stroke=ORANGE, stroke_width=5)
    svg.rect(x, 10, w, 88, rx=44, fill="none", stroke=INK, stroke_width=2)


def icon_disc(svg):
    """The disc at a counter's left end that holds its icon."""
    disc(svg, 56, 54, 46, top="#24386a", bottom="#0e1a33", rim="#5a78b8")


def frame(kind):
    svg = Svg(360, 110)
    frame_body(svg, 8, 344)
    # The icon sits in a disc at the left end.
    icon_disc(svg)
    if kind == "life":
        heart(svg, 56, 56, 27)
    elif kind == "record":
        svg.circle(56, 54, 38, fill="#ffd84a", fill_opacity=0.12)
        glyph(svg, "M40 32 L72 32 L70 50 C68 59 63 63 56 63 C49 63 44 59 42 50 Z", width=4,
              colour="#ffd84a", fill="#ffd84a")
        glyph(svg, "M41 37 C30 37 31 52 44 53 M71 37 C82 37 81 52 68 53", width=4.5,
              colour="#ffd84a")
        glyph(svg, "M56 63 L56 70 M46 76 L66 76", width=6.5, colour="#ffd84a")
        svg.ellipse(50, 40, 5, 8, fill=WHITE, fill_opacity=0.55)
    else:
        mini_ball(svg, 56, 54, 30)
        star = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            rr = 13 if k % 2 == 0 else 5.5
            star.append((84 + rr * math.cos(a), 28 + rr * math.sin(a)))
        svg.poly(star, fill="#ffd84a", stroke=INK, stroke_width=2, stroke_linejoin="round")
    return svg


def pt_pill(part):
    """The balance's counter in three parts, so that it grows with its text: the left end
    with the coin, a band the game stretches, and the right end. Each part's pill runs on
    past its edges, so the parts meet with no seam; side by side at their natural sizes
    they are the other counters' 360 px frame. The pill is opaque here, so that the band,
    laid a little under its neighbours, leaves no seam where the screen's pixels split
    them."""
    if part == "coin":
        svg = Svg(PILL_COIN_W, 110)
        frame_body(svg, 8, 344, op=1)
        icon_disc(svg)
        coin(svg, 56, 54, 30)
    elif part == "band":
        # The straight middle of frame_body, its border lines as filled strips: stretched
        # sideways, a stroke would thicken and a fill does not.
        svg = Svg(PILL_BAND_W, 110)
        x, w = -10, PILL_BAND_W + 20
        svg.rect(x, 14, w, 88, fill="#000000", fill_opacity=0.28)
        svg.rect(x, 10, w, 88, fill=svg.lin(0, 10, 0, 98, [(0, NAVY_2), (1, NAVY)]))
        svg.rect(x, 10.5, w, 5, fill=ORANGE)
        svg.rect(x, 92.5, w, 5, fill=ORANGE)
        svg.rect(x, 9, w, 2, fill=INK)
        svg.rect(x, 97, w, 2, fill=INK)
    else:
        svg = Svg(PILL_END_W, 110)
        frame_body(svg, PILL_END_W - 8 - 344, 344, op=1)
    return svg


PILL_COIN_W, PILL_BAND_W, PILL_END_W = 120, 20, 60


def card(w, h, r=26, op=0.86):
    """A shop card: a navy panel with a thin orange border, one per item."""
    svg = Svg(w, h)
    panel(svg, 4, 4, w - 8, h - 8, r=r, op=op)
    return svg


def shop_card():
    return card(230, 290)


def preview_frame():
    """The frame round a field's preview picture (the picture covers its inner part)."""
    return card(740, 570, r=30, op=0.95)


def board_stage():
    """The stage behind a backboard's preview: a panel with a floor line near its foot."""
    svg = Svg(460, 720)
    panel(svg, 4, 4, 452, 712, r=30)
    svg.rect(30, 640, 400, 4, rx=2, fill=ORANGE, fill_opacity=0.45)
    return svg


def page_dot():
    """A page of the carousel: the game tints it (bright for the page in view)."""
    svg = Svg(40, 40)
    svg.circle(20, 22, 14, fill="#000000", fill_opacity=0.3)
    svg.circle(20, 20, 14, fill=WHITE, stroke=INK, stroke_width=2.5)
    return svg


def level_mark():
    """One upgrade step: a white star the game tints (gold once bought)."""
    svg = Svg(80, 80)
    star = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = 34 if k % 2 == 0 else 15
        star.append((40 + rr * math.cos(a), 42 + rr * math.sin(a)))
    svg.poly([(x, y + 3) for x, y in star], fill="#000000", fill_opacity=0.3)
    svg.poly(star, fill=WHITE, stroke=INK, stroke_width=3, stroke_linejoin="round")
    return svg


def upgrade_row():
    """The band behind one bonus's row on the upgrades screen."""
    svg = Svg(1200, 140)
    panel(svg, 4, 4, 1192, 132, r=30, op=0.82)
    return svg


def large_button_green():
    """The play button: the big pill in green, so the way into the game stands out."""
    svg = Svg(500, 130)
    pill(svg, 6, 6, 488, 114, "#6ee36f", "#1f9a3c", rim="#dcffd8")
    return svg


def menu_shade():
    """Darkens the menu's right side, where the column of buttons stands, and the top
    and bottom edges, so the buttons and counters read over any field. A smooth shade over
    the whole screen: a small bitmap the renderer stretches (see art/bitmap.py)."""
    navy = hexrgb(NAVY)
    w, h = 56, 43

    def ramp(t, stops):
        for (t0, a0), (t1, a1) in zip(stops, stops[1:]):
            if t <= t1:
                return a0 + (a1 - a0) * (t - t0) / (t1 - t0)
        return stops[-1][1]

    def pixel(x, y):
        side = ramp((x + 0.5) / w, [(0, 0), (0.45, 0.05), (0.75, 0.55), (1, 0.75)])
        edge = ramp((y + 0.5) / h, [(0, 0.45), (0.22, 0), (0.8, 0), (1, 0.5)])
        # The side's navy over the edges' black, as two layers would blend.
        a = side + edge * (1 - side)
        mix_t = side / a if a else 0
        return (*(c * mix_t for c in navy), 255 * a)

    return Bitmap(w, h, pixel)


def info_panel():
    """The info screen's reading panel: a solid deep navy sheet with the orange border, so
    long texts read easily over any field."""
    svg = Svg(1200, 800)
    panel(svg, 6, 6, 1188, 788, r=30, op=1)
    return svg


def pause_button():
    svg = Svg(110, 110)
    disc(svg, 55, 53, 50)
    glyph(svg, "M43 36 L43 70 M67 36 L67 70", width=12)
    return svg


def alert():
    """The dialog's panel: solid, so nothing of the screen under it shows through its text."""
    svg = Svg(900, 520)
    panel(svg, 6, 6, 888, 506, r=44, op=1)
    svg.rect(60, 118, 780, 3, rx=1.5, fill=ORANGE, fill_opacity=0.6)
    return svg


YES_NO = {"yes": ("#5fd86a", "#1e9a3a", "#d8ffd8"), "no": ("#ff6a6a", "#c42a2a", "#ffd8d8")}


def yes_no(which):
    top, bottom, rim = YES_NO[which]
    svg = Svg(260, 100)
    pill(svg, 5, 5, 250, 86, top, bottom, rim=rim)
    return svg


def loading_overlay():
    svg = Svg(200, 200)
    svg.rect(0, 0, 200, 200, fill="#000000", fill_opacity=0.7)
    return svg


def loading_bar_bg():
    svg = Svg(800, 60)
    svg.rect(2, 4, 796, 54, rx=27, fill="#000000", fill_opacity=0.3)
    svg.rect(2, 2, 796, 52, rx=26, fill=svg.lin(0, 2, 0, 54, [(0, "#070d1f"), (1, NAVY_2)]))
    svg.rect(5, 5, 790, 46, rx=23, fill="none", stroke=ORANGE, stroke_width=3, stroke_opacity=0.8)
    svg.rect(2, 2, 796, 52, rx=26, fill="none", stroke=INK, stroke_width=2)
    return svg


def loading_bar_fill():
    svg = Svg(20, 100)
    svg.rect(0, 0, 20, 100, fill=svg.lin(0, 0, 0, 100, [(0, "#ffc070"), (0.45, ORANGE),
                                                       (1, ORANGE_DEEP)]))
    svg.rect(0, 8, 20, 26, fill=WHITE, fill_opacity=0.3)
    return svg


def pause_menu_panel():
    """The pause and game-over menu's panel: solid, so the ball and the court under it do
    not show through."""
    svg = Svg(700, 760)
    panel(svg, 6, 6, 688, 748, r=48, op=1)
    svg.rect(70, 130, 560, 3, rx=1.5, fill=ORANGE, fill_opacity=0.6)
    return svg


def icon(name):
    svg = Svg(110, 110)
    disc(svg, 55, 53, 50)
    GLYPHS[name](svg)
    return svg


def _resume(svg):
    glyph(svg, "M45 33 L75 53 L45 73 Z", width=8, fill=WHITE)


def _restart(svg):
    glyph(svg, "M74 45 A22 22 0 1 0 76 60", width=9)
    glyph(svg, "M66 30 L79 44 L62 49 Z", width=4, fill=WHITE)


def _home(svg):
    glyph(svg, "M30 54 L55 31 L80 54 M38 48 L38 76 L72 76 L72 48", width=8)
    svg.rect(49, 60, 12, 17, rx=2, fill=ORANGE_DEEP)


def _share(svg):
    glyph(svg, "M40 55 L70 38 M40 55 L70 72", width=6)
    for x, y in ((40, 55), (70, 37), (70, 73)):
        glyph(svg, f"M{x - 6} {y} a6 6 0 1 0 12 0 a6 6 0 1 0 -12 0", width=6, fill=WHITE)


def _trophy(svg):
    glyph(svg, "M38 32 L72 32 L70 50 C68 60 62 64 55 64 C48 64 42 60 40 50 Z", width=5,
          fill=WHITE)
    glyph(svg, "M39 37 C27 37 28 53 42 54 M71 37 C83 37 82 53 68 54", width=5)
    glyph(svg, "M55 64 L55 72 M44 77 L66 77", width=7)


def _podium(svg):
    glyph(svg, "M46 46 L64 46 L64 78 L46 78 Z M28 58 L46 58 L46 78 L28 78 Z "
               "M64 64 L82 64 L82 78 L64 78 Z", width=4, fill=WHITE)
    svg.path("M55 29 L57.5 35 L63.5 35 L58.5 38.8 L60.5 45 L55 41 L49.5 45 L51.5 38.8 "
             "L46.5 35 L52.5 35 Z", fill="#ffd84a", stroke=INK, stroke_width=1.5)
    svg.rect(53, 51, 4, 20, rx=2, fill=ORANGE_DEEP)


def _info(svg):
    glyph(svg, "M55 36 L55 37", width=11)
    glyph(svg, "M49 50 L56 50 L56 75 M48 75 L64 75", width=8)


def _social(svg):
    # Two people side by side.
    glyph(svg, "M38 44 a8 8 0 1 0 16 0 a8 8 0 1 0 -16 0", width=4, fill=WHITE)
    glyph(svg, "M58 40 a9 9 0 1 0 18 0 a9 9 0 1 0 -18 0", width=4, fill=WHITE)
    glyph(svg, "M30 74 C30 62 36 56 46 56 C54 56 58 60 60 66", width=7)
    glyph(svg, "M52 76 C52 62 58 54 67 54 C76 54 82 62 82 76 Z", width=5, fill=WHITE)


def _morepts(svg):
    coin(svg, 50, 57, 25)
    svg.circle(76, 34, 14, fill="#39c85a", stroke=INK, stroke_width=2.5)
    svg.path("M76 27 L76 41 M69 34 L83 34", stroke=WHITE, stroke_width=4.5,
             stroke_linecap="round")


def _arrow_right(svg):
    glyph(svg, "M47 34 L67 53 L47 72", width=11)


def _arrow_left(svg):
    glyph(svg, "M63 34 L43 53 L63 72", width=11)


def _back(svg):
    glyph(svg, "M36 52 L72 52 M50 36 L34 52 L50 68", width=10)


def icon_audio():
    """A white speaker with sound waves: the game tints it, so it is drawn white."""
    svg = Svg(110, 110)
    svg.circle(55, 55, 50, fill=WHITE, fill_opacity=0.16)
    svg.circle(55, 55, 47, fill="none", stroke=WHITE, stroke_width=5)
    d = "M28 45 L40 45 L56 31 L56 79 L40 65 L28 65 Z"
    svg.path(d, fill="#000000", fill_opacity=0.22, transform="translate(0 3)")
    svg.path(d, fill=WHITE, stroke=WHITE, stroke_width=4, stroke_linejoin="round")
    svg.path("M65 44 Q71 55 65 66 M73 37 Q84 55 73 73", stroke=WHITE, stroke_width=6, fill="none",
             stroke_linecap="round")
    return svg


def coin_sprite():
    svg = Svg(64, 64)
    coin(svg, 32, 31, 29)
    return svg


def heart_sprite():
    svg = Svg(64, 64)
    heart(svg, 32, 33, 27)
    return svg


GLYPHS = {"resume": _resume, "restart": _restart, "home": _home, "share": _share,
          "achievements": _trophy, "leaderboard": _podium, "info": _info, "social": _social,
          "morepts": _morepts, "arrow_left": _arrow_left, "arrow_right": _arrow_right,
          "back": _back}


def jobs():
    out = [
        ("large_button", large_button, None),
        ("small_button", small_button, None),
        ("title_plate", title_plate, None),
        ("score_frame", frame, "score"),
        ("life_frame", frame, "life"),
        ("pt_pill_coin", pt_pill, "coin"),
        ("pt_pill_band", pt_pill, "band"),
        ("pt_pill_end", pt_pill, "end"),
        ("shop_card", shop_card, None),
        ("preview_frame", preview_frame, None),
        ("board_stage", board_stage, None),
        ("page_dot", page_dot, None),
        ("level_mark", level_mark, None),
        ("upgrade_row", upgrade_row, None),
        ("record_frame", frame, "record"),
        ("large_button_green", large_button_green, None),
        ("menu_shade", menu_shade, None),
        ("info_panel", info_panel, None),
        ("scroll_thumb", scroll_thumb, None),
        ("pause_button", pause_button, None),
        ("alert", alert, None),
        ("button_yes", yes_no, "yes"),
        ("button_no", yes_no, "no"),
        ("loading_overlay", loading_overlay, None),
        ("loading_bar_bg", loading_bar_bg, None),
        ("loading_bar_fill", loading_bar_fill, None),
        ("pause_menu_panel", pause_menu_panel, None),
        ("icon_resume", icon, "resume"),
        ("icon_restart", icon, "restart"),
        ("icon_home", icon, "home"),
        ("icon_share", icon, "share"),
        ("icon_audio", icon_audio, None),
        ("icon_achievements", icon, "achievements"),
        ("icon_leaderboard", icon, "leaderboard"),
        ("icon_info", icon, "info"),
        ("icon_social", icon, "social"),
        ("icon_morepts", icon, "morepts"),
        ("arrow_left", icon, "arrow_left"),
        ("arrow_right", icon, "arrow_right"),
        ("icon_back", icon, "back"),
        ("coin", coin_sprite, None),
        ("heart", heart_sprite, None),
    ]
    return out


def scroll_thumb():
    """The scrolling panel's position marker: a slim rounded bar (stretched along its
    length by the panel)."""
    svg = Svg(16, 100)
    svg.rect(1, 1, 14, 98, rx=7, fill=ORANGE, fill_opacity=0.85)
    svg.rect(4, 6, 4, 88, rx=2, fill=WHITE, fill_opacity=0.35)
    return svg
