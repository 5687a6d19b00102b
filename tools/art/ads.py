"""The frames of the house ads and of the game services' screens.

The ads' pictures and sprites are the game's own fields and balls; these are only what is
drawn around them: the banner's panel, the full-screen backdrop, the close button, the
timer disc, the "AD" tag, the action button; the services' backdrop, list rows, badge
frames (gold when unlocked, grey when locked), the padlock, the points and fields badges
and the sign-in notice.
"""
import math

from .svg import INK, NAVY, NAVY_2, ORANGE, ORANGE_DEEP, ORANGE_HI, TEAL, TEAL_HI, Svg, num
from .ui import WHITE, disc, glyph, pill

GOLD_HI, GOLD, GOLD_DEEP = "#fff0a0", "#f2b630", "#a8660c"
GREY_HI, GREY, GREY_DEEP = "#d9dde6", "#8a93a6", "#4a5266"
GREEN_HI, GREEN_DEEP = "#5fdc6a", "#1f8a34"


def house_banner():
    """640 x 100: the banner's panel (320 x 50 at two pixels a unit)."""
    svg = Svg(640, 100)
    svg.rect(0, 0, 640, 100, rx=14, fill=svg.lin(0, 0, 0, 100, [(0, NAVY_2), (1, NAVY)]))
    # A court's half line and three-point arc, faint, behind the words.
    svg.path("M420 100 A150 150 0 0 1 640 8", fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.12)
    svg.line(300, 0, 300, 100, stroke=WHITE, stroke_width=2, stroke_opacity=0.08)
    svg.rect(3, 3, 634, 94, rx=12, fill="none", stroke=ORANGE, stroke_width=5)
    svg.rect(1, 1, 638, 98, rx=14, fill="none", stroke=INK, stroke_width=2)
    return svg


def house_backdrop():
    """1280 x 720: the full-screen ads' backdrop, a night arena with light from above."""
    svg = Svg(1280, 720)
    svg.rect(0, 0, 1280, 720, fill=svg.lin(0, 0, 0, 720, [(0, "#081022"), (0.55, NAVY), (1, TEAL)]))
    for i, x in enumerate((160, 520, 880, 1180)):
        svg.poly([(x - 30, 0), (x + 30, 0), (x + 260 - i * 90, 720), (x - 200 - i * 40, 720)],
                 fill=WHITE, fill_opacity=0.035)
    svg.ellipse(640, 690, 760, 110, fill=svg.erad(640, 690, 760, 110, [(0, ORANGE, 0.22), (1, ORANGE, 0)]))
    svg.rect(0, 0, 1280, 720, fill="none", stroke=ORANGE, stroke_width=6, stroke_opacity=0.6)
    return svg


def ad_close():
    svg = Svg(110, 110)
    disc(svg, 55, 53, 50, top="#3a4660", bottom="#141b2e", rim="#9aa6c0")
    glyph(svg, "M38 36 L72 70 M72 36 L38 70", width=9)
    return svg


def ad_timer():
    svg = Svg(110, 110)
    svg.circle(55, 57, 50, fill="#000000", fill_opacity=0.28)
    svg.circle(55, 53, 50, fill=svg.lin(0, 3, 0, 103, [(0, NAVY_2), (1, NAVY)]))
    svg.circle(55, 53, 44, fill="none", stroke=ORANGE, stroke_width=7)
    svg.circle(55, 53, 49, fill="none", stroke=INK, stroke_width=2.5)
    return svg


def ad_tag():
    svg = Svg(84, 40)
    svg.rect(0, 0, 84, 40, rx=10, fill=svg.lin(0, 0, 0, 40, [(0, "#ffd84a"), (1, "#e0a000")]))
    svg.rect(1, 1, 82, 38, rx=10, fill="none", stroke=INK, stroke_width=2)
    return svg


def ad_action():
    svg = Svg(280, 76)
    pill(svg, 2, 2, 276, 68, GREEN_HI, GREEN_DEEP, rim="#d8ffd8")
    return svg


def services_backdrop():
    svg = Svg(1280, 720)
    svg.rect(0, 0, 1280, 720, fill=svg.lin(0, 0, 1280, 720, [(0, "#0a1428"), (1, "#10283a")]))
    svg.rect(0, 0, 1280, 92, fill=svg.lin(0, 0, 0, 92, [(0, TEAL), (1, "#0b3442")]))
    svg.line(0, 92, 1280, 92, stroke=ORANGE, stroke_width=4)
    for r in (180, 300, 420):
        svg.circle(1180, 640, r, fill="none", stroke=WHITE, stroke_width=2, stroke_opacity=0.04)
    return svg


def services_row():
    svg = Svg(600, 60)
    svg.rect(0, 0, 600, 60, rx=14, fill=svg.lin(0, 0, 0, 60, [(0, TEAL_HI, 0.55), (1, TEAL, 0.55)]))
    svg.rect(1, 1, 598, 58, rx=13, fill="none", stroke=WHITE, stroke_width=1.5, stroke_opacity=0.25)
    return svg


def badge_frame(locked):
    hi, mid, deep = (GREY_HI, GREY, GREY_DEEP) if locked else (GOLD_HI, GOLD, GOLD_DEEP)
    svg = Svg(128, 128)
    svg.circle(64, 67, 60, fill="#000000", fill_opacity=0.3)
    svg.circle(64, 64, 60, fill=svg.lin(0, 4, 0, 124, [(0, hi), (0.5, mid), (1, deep)]))
    svg.circle(64, 64, 46, fill=svg.lin(0, 18, 0, 110, [(0, NAVY_2), (1, NAVY)]))
    svg.circle(64, 64, 46, fill="none", stroke=deep, stroke_width=3)
    svg.circle(64, 64, 59, fill="none", stroke=INK, stroke_width=2.5)
    return svg


def badge_lock():
    svg = Svg(64, 64)
    svg.path("M20 30 L20 22 A12 12 0 0 1 44 22 L44 30", fill="none", stroke=INK, stroke_width=10,
             stroke_linecap="round")
    svg.path("M20 30 L20 22 A12 12 0 0 1 44 22 L44 30", fill="none", stroke=GREY_HI, stroke_width=6,
             stroke_linecap="round")
    svg.rect(12, 28, 40, 30, rx=6, fill=svg.lin(0, 28, 0, 58, [(0, GREY_HI), (1, GREY_DEEP)]), stroke=INK,
             stroke_width=2.5)
    svg.circle(32, 41, 4.5, fill=INK)
    return svg


def badge_points():
    svg = Svg(110, 110)
    star = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 46 if i % 2 == 0 else 20
        star.append((55 + r * math.cos(a), 58 + r * math.sin(a)))
    svg.poly([(x, y + 3) for x, y in star], fill=INK, fill_opacity=0.35)
    svg.poly(star, fill=svg.lin(0, 12, 0, 104, [(0, GOLD_HI), (1, GOLD)]), stroke=INK, stroke_width=2.5,
             stroke_linejoin="round")
    return svg


def badge_fields():
    """A little court: floor, the three-point arc, a hoop on its board."""
    svg = Svg(110, 110)
    svg.rect(10, 62, 90, 34, rx=6, fill=svg.lin(0, 62, 0, 96, [(0, "#e0a060"), (1, "#b06a30")]), stroke=INK,
             stroke_width=2.5)
    svg.path("M22 96 A40 22 0 0 1 88 70", fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.9)
    svg.rect(74, 18, 6, 48, fill=GREY, stroke=INK, stroke_width=1.5)
    svg.rect(60, 14, 28, 22, rx=3, fill=WHITE, stroke=INK, stroke_width=2)
    svg.path("M56 40 L74 40", stroke=ORANGE_DEEP, stroke_width=4, stroke_linecap="round")
    svg.path("M58 42 L62 54 L68 54 L72 42", fill="none", stroke=WHITE, stroke_width=2)
    svg.circle(34, 44, 12, fill=svg.lin(0, 32, 0, 56, [(0, ORANGE_HI), (1, ORANGE_DEEP)]), stroke=INK,
               stroke_width=2)
    return svg


def services_toast():
    svg = Svg(620, 70)
    svg.rect(0, 4, 620, 66, rx=33, fill="#000000", fill_opacity=0.3)
    svg.rect(0, 0, 620, 66, rx=33, fill=svg.lin(0, 0, 0, 66, [(0, NAVY_2, 0.95), (1, NAVY, 0.95)]))
    svg.rect(3, 3, 614, 60, rx=30, fill="none", stroke=ORANGE, stroke_width=4)
    return svg


def jobs():
    return [
        ("house_banner", house_banner, None),
        ("house_backdrop", house_backdrop, None),
        ("ad_close", ad_close, None),
        ("ad_timer", ad_timer, None),
        ("ad_tag", ad_tag, None),
        ("ad_action", ad_action, None),
        ("services_backdrop", services_backdrop, None),
        ("services_row", services_row, None),
        ("badge_frame", badge_frame, False),
        ("badge_frame_locked", badge_frame, True),
        ("badge_lock", badge_lock, None),
        ("badge_points", badge_points, None),
        ("badge_fields", badge_fields, None),
        ("services_toast", services_toast, None),
    ]
