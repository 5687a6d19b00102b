#!/usr/bin/env python3
"""Writes the scenes, the ball prefabs, the dialogs, the rim and court materials and the
ball gallery as data:

    assets/scenes/Main_Menu.json     the main menu, the first scene
    assets/scenes/Game.json          the game scene
    assets/scenes/Info.json          the info screen
    assets/scenes/Balls_Shop.json, Playfield_Shop.json, Border_Shop.json, Upgrades.json
    assets/prefabs/ball.json         the balls shop's template of one ball
    assets/scenes/BallsGallery.json  all 82 balls on one page, for looking at the art
    assets/prefabs/ball1..82.json    the balls
    assets/prefabs/offer_dialogs.json  the alert dialog and the loading overlay that every
                                     screen with offers places, naming its buttons its way
    assets/materials/*.json          friction and bounciness of the court's surfaces

    python3 tools/gen_scenes.py

Units and depth follow assets/README.md: the camera's size is 5 (the view is 10 units
high), smaller z is nearer. The scene is laid out for 16:9; GameScript moves the frames,
the buttons and the side walls for the real screen when the scene starts.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# The 16:9 view the scene file is laid out for (GameScript lays it out again at start).
V = 5.0
H = V * 16 / 9

FLOOR_TOP = -4.2          # world y of the floor's surface
BALL_SCALE = 0.33
BALL_RADIUS_PX = 124      # the ball's disc in its 256 px canvas
RUGBY_RX_PX, RUGBY_RY_PX = 124, 80
RUGBY = range(70, 80)

# Court surfaces. Box2D keeps the larger bounciness of two touching surfaces, so the ball
# itself is barely bouncy and every surface carries its own.
MATERIALS = {
    "ball": {"friction": 0.6, "bounciness": 0.2},
    "floor": {"friction": 0.6, "bounciness": 0.55},
    "board": {"friction": 0.3, "bounciness": 0.5},
    # The rim: lively enough that a ball landing on it either drops or rattles out.
    "rim": {"friction": 0.3, "bounciness": 0.5},
    # The net gives way: a ball that brushes it loses its speed rather than bouncing.
    "net": {"friction": 0.6, "bounciness": 0.05},
    # The rim for the rugby balls: their oval bounces wildly off a lively rim, so it is
    # softer and grippier and lets them settle.
    "ring3": {"friction": 0.6, "bounciness": 0.3},
    "wall": {"friction": 0.2, "bounciness": 0.4},
}


def v3(x, y, z=0.0):
    return [round(x, 5), round(y, 5), round(z, 5)]


def text(s, size=40, char=0.1, color=(255, 255, 255, 255), anchor="MiddleCenter", wrap=0, align="center"):
    t = {"text": s, "font": "font/font", "font_size": size, "character_size": char, "anchor": anchor,
         "alignment": align, "color": list(color)}
    if wrap:
        t["wrap"] = wrap
    return t


# What lies on a carousel that the finger also swipes clicks on a release near its press
# (OnTapButton); every other button clicks on the press.
TAP = "OnTapButton"


def button(name, pos, sprite, size, scale=1.0, children=None, shape="box", click="OnClickButton"):
    """A pressable object: its sprite, a press area of the sprite's size and the click."""
    col = {"shape": "box", "size": list(size), "ui": True}
    if shape == "circle":
        col = {"shape": "circle", "radius": size[0] / 2, "ui": True}
    o = {"name": name, "position": pos, "scale": scale, "sprite": {"path": sprite},
         "colliders": [col], "behaviours": [click]}
    if children:
        o["children"] = children
    return o


def dim(name, z=0.5, alpha=170, blocks=False):
    """A see-through dark sheet over the whole view, behind a menu or a dialog. One that
    blocks takes the presses meant for what lies under it."""
    o = {"name": name, "position": v3(0, 0, z), "scale": [16, 16, 1],
         "sprite": {"path": "texture/loading_overlay", "color": [255, 255, 255, alpha]}}
    if blocks:
        o["colliders"] = [{"shape": "box", "size": [2, 2], "ui": True}]
    return o


# -- balls --------------------------------------------------------------------------------
def ball_collider(n):
    if n in RUGBY:
        # An eight-sided oval on the sprite's ellipse (half-axes 124 x 80 px).
        pts = [[round(RUGBY_RX_PX / 100 * math.cos(k * math.pi / 4), 5),
                round(RUGBY_RY_PX / 100 * math.sin(k * math.pi / 4), 5)] for k in range(8)]
        return {"shape": "polygon", "points": pts, "material": "materials/ball"}
    return {"shape": "circle", "radius": BALL_RADIUS_PX / 100, "material": "materials/ball"}


def ball_prefab(n):
    return {
        "name": "ball",
        "scale": [BALL_SCALE, BALL_SCALE, 1],
        "sprite": {"path": f"texture/ball{n}"},
        "body": {"kinematic": False, "mass": 1, "gravity_scale": 2.5, "linear_damping": 0,
                 "angular_damping": 0.05, "bullet": True},
        "colliders": [ball_collider(n)],
        "behaviours": ["BallScript"],
        "children": [
            # The outline is hollow; drawn just in front of the ball.
            {"name": "ball_border", "position": v3(0, 0, -0.001),
             "sprite": {"path": "texture/ball_border", "color": [1, 1, 1, 1]},
             "behaviours": ["BallBorderScript"]},
        ],
    }


# -- the hoop -----------------------------------------------------------------------------
# "border_background" at world (-5.9, 0.6), scale 1.5; its children share one local frame.
HOOP_AT = (-5.9, 0.6)
HOOP_SCALE = 1.5
RING_AT = (0.509, 0.237, -2.01)
RIM_Y = 0.25              # the rim's height in the hoop's frame (hoop 3: 0.302 higher)
RIM_END = 0.46            # the rim's ends, each side of the hoop's centre
RIM_BOX = (0.08, 0.06)


def hoop(z, board_z, ring_z, play=False):
    """The backboard "border" and its hoop "ring", side by side under "border_background":
    the one tree of every screen that shows the backboard in use. The screens differ only in
    depth; the game's (play) also has the board, rim, net and sensors the ball meets."""
    border = {"name": "border", "position": v3(0, 0, board_z), "sprite": {"path": "texture/border1"}}
    ring = {"name": "ring", "position": v3(RING_AT[0], RING_AT[1], ring_z), "sprite": {"path": "texture/canestro1"}}
    if play:
        # The board's face: x -0.15..0, y 0.2..1.9 of this frame.
        border["colliders"] = [{"shape": "box", "size": [0.15, 1.7], "offset": [-0.075, 1.05],
                                "material": "materials/board"}]
        ring.update(play_ring())
    return {"name": "border_background", "position": v3(*HOOP_AT, z), "scale": HOOP_SCALE, "children": [border, ring]}


def play_ring():
    """What the ball meets at the hoop: the rim's two ends, the net and the two sensors."""
    rim = [{"shape": "box", "size": list(RIM_BOX), "offset": [-RIM_END, RIM_Y], "material": "materials/rim"},
           {"shape": "box", "size": list(RIM_BOX), "offset": [RIM_END, RIM_Y], "material": "materials/rim"}]
    return {"colliders": rim, "behaviours": ["RingDetection"],
            "children": [
                # The net's front side, hanging from the front end of the rim: a flat throw
                # that comes in under the rim is stopped by the net instead of scoring from
                # the side. Its own object, since brushing the net is not touching the rim.
                {"name": "net", "position": v3(0, 0, 0),
                 "colliders": [{"shape": "box", "size": [0.03, 0.64], "offset": [RIM_END - 0.02, RIM_Y - 0.35],
                                "material": "materials/net"}]},
                # A falling ball passes the upper sensor just under the rim, then the lower
                # one deep in the net; far enough apart that no step crosses both.
                {"name": "scores_collider2", "position": v3(0, 0, 0),
                 "colliders": [{"shape": "box", "size": [0.74, 0.06], "offset": [0, RIM_Y - 0.12],
                                "trigger": True}],
                 "behaviours": ["ScoresScript"]},
                {"name": "scores_collider1", "position": v3(0, 0, 0),
                 "colliders": [{"shape": "box", "size": [0.5, 0.06], "offset": [0, RIM_Y - 0.55],
                                "trigger": True}],
                 "behaviours": ["ScoresScript"]},
            ]}


# -- the scene ----------------------------------------------------------------------------
def game_scene():
    objs = []
    objs.append({"name": "game_controller", "behaviours": ["GameScript", "AdsScript", "DeskAim"]})
    objs.append({"name": "background", "position": v3(0, 0, 10), "scale": 16 / 9 - 0.12,
                 "sprite": {"path": "texture/playfield1"}})
    # The floor strip is 1 unit high, its top at the floor's surface; the collider runs far
    # beyond the view on both sides.
    objs.append({"name": "ground", "position": v3(0, FLOOR_TOP - 0.5, 2),
                 "sprite": {"path": "texture/floor1"},
                 "colliders": [{"shape": "box", "size": [80, 1], "material": "materials/floor"}],
                 "behaviours": ["GroundScript"]})
    # Side walls just outside the view (GameScript puts them at the real view's edges), tall
    # enough that a high throw still meets them.
    for name, side in (("wall_left", -1), ("wall_right", 1)):
        objs.append({"name": name, "position": v3(side * (H + 0.5), FLOOR_TOP + 14, 0.5),
                     "colliders": [{"shape": "box", "size": [1, 30], "material": "materials/wall"}],
                     "behaviours": ["WallScript"]})
    objs.append(hoop(0, -2, RING_AT[2], play=True))
    # The three-point zone: everything right of x 2.5, from the floor up, past the right wall.
    x0, x1, y0, y1 = 2.5, 40.0, FLOOR_TOP, 30.0
    objs.append({"name": "points_collider", "position": v3((x0 + x1) / 2, (y0 + y1) / 2, 0),
                 "colliders": [{"shape": "box", "size": [x1 - x0, y1 - y0], "trigger": True}],
                 "behaviours": ["ScoresScript"]})
    # The wall bonus: a tall wall standing on the backboard, its face in line with the
    # board's, so a ball that flies over the board comes back down on the hoop. Raised by
    # the wall bonus to scale 0.5 (0.3 x 6 units).
    objs.append({"name": "muro_bonus", "position": v3(HOOP_AT[0] - 0.15, HOOP_AT[1] + 0.3 + 3.0, 0.2),
                 "scale": 0, "sprite": {"path": "texture/muro_wall"},
                 "colliders": [{"shape": "box", "size": [0.6, 12], "material": "materials/board"}]})
    # The aiming dots: "trajectory" at the origin, so the dots' local positions are world ones.
    objs.append({"name": "trajectory", "position": v3(0, 0, 0), "scale": 0,
                 "children": [{"name": f"t{j}", "position": v3(0, 0, 1), "scale": 2.1,
                               "sprite": {"path": "texture/dot"}} for j in range(1, 21)]})
    # Frames of the score (left) and of the lives (right), labels right of their icons.
    objs.append({"name": "current_points", "position": v3(2.4 - H, V - 0.575 - 0.14375, -2), "scale": 0.55,
                 "sprite": {"path": "texture/score_frame"},
                 "children": [{"name": "scores_text", "position": v3(0.55, -0.02, -0.01),
                               "text": text("0", size=70)}]})
    # The lives stand as far in from the right edge as the score from the left, clear of the
    # pause button in the corner (GameScript keeps both at these distances from the edge).
    objs.append({"name": "life", "position": v3(H - 2.4, V - 0.575 - 0.14375, -2), "scale": 0.55,
                 "sprite": {"path": "texture/life_frame"},
                 "children": [{"name": "life_text", "position": v3(0.55, -0.02, -0.01),
                               "text": text("7", size=70)}]})
    objs.append(button("pause_button_game", v3(H - 0.7, V * 0.874, 0), "texture/pause_button",
                       (1.1, 1.1), scale=0.8))
    # Bonus indicators are made under the bar by the scoring; it holds the bonus sound.
    objs.append({"name": "bonus_bar", "position": v3(1.5 - H, 0.75 - V, 0),
                 "audio": [{"clip": "audio/bonus", "volume": 1}]})
    # The bonus pop-up shows over the court but behind the balls and the aiming dots: the
    # next ball may wait where it grows, and stays in sight and pressable.
    objs.append({"name": "bonus_animation", "position": v3(0, 0.8, 1.5), "scale": 0,
                 "children": [{"name": "bonus_image", "scale": 1.4, "sprite": {"path": ""}}]})
    objs.append({"name": "points_text", "position": v3(-3.7, 2.3, -3),
                 "text": text("", size=60, color=(30, 255, 0, 255))})
    objs.append(pause_menu())
    objs.append(offer_dialogs("button_yes_game", "button_no_game", modal=False))
    objs.append(loading_bar())
    objs.append({"name": "music_loop", "audio": [{"clip": "audio/music_loop", "volume": 0.5, "loop": True}]})
    objs.append({"name": "buzzer_music", "audio": [{"clip": "audio/buzzer", "volume": 1}]})
    objs.append({"name": "extra_life_music", "audio": [{"clip": "audio/extra_life", "volume": 1}]})
    # The ball's sounds (the ball sets the volume of each knock).
    for name in ("bounce", "rim", "swish"):
        objs.append({"name": f"{name}_sound", "audio": [{"clip": f"audio/{name}", "volume": 1}]})
    return {"camera": {"size": V, "position": [0, 0, -10], "background": [12, 18, 34]},
            "physics": {"gravity": [0, -9.81]}, "objects": objs}


def pause_menu():
    """The pause and game-over menu. Its buttons sit under the menu's origin at 0, -1.36 and
    -2.72 (GameScript moves them); the round buttons go to the lower corners."""
    label = lambda name, s: {"name": name, "position": v3(0, 0, -0.1), "text": text(s, size=50)}
    icon = lambda name, path: {"name": name, "position": v3(0, 0, -0.1), "scale": 0.9, "sprite": {"path": path}}
    return {
        "name": "pause_menu", "position": v3(0, 0.5, -6), "scale": 0,
        "children": [
            # The game under an open menu takes no presses (the pause button included).
            dim("pause_dim", z=0.5, alpha=150, blocks=True),
            {"name": "pause_panel", "position": v3(0, -0.55, 0.2), "scale": 0.82,
             "sprite": {"path": "texture/pause_menu_panel"}},
            {"name": "title_pause_text", "position": v3(0, 1.88, -0.1), "text": text("PAUSE", size=80)},
            button("resume_buttonp", v3(0, 0, 0), "texture/large_button", (5, 1.3), scale=0.9,
                   children=[label("resume_buttonp_text", "RESUME")]),
            button("reset_buttonp", v3(0, -1.36, 0), "texture/large_button", (5, 1.3), scale=0.9,
                   children=[icon("reset_buttonp_icon", "texture/icon_restart")]),
            button("achievements_buttonp", v3(0, -1.36, 0), "texture/large_button", (5, 1.3), scale=0,
                   children=[label("achievement_buttonp_text", "ACHIEVEMENTS")]),
            button("home_buttonp", v3(0, -2.72, 0), "texture/large_button", (5, 1.3), scale=0.9,
                   children=[icon("home_buttonp_icon", "texture/icon_home")]),
            button("share_buttonp", v3(H - 1.5, 1 - V, 0), "texture/icon_share", (1.1, 1.1), scale=0,
                   shape="circle"),
            button("audio_buttonp", v3(1.5 - H, 1 - V, 0), "texture/small_button", (1.3, 1.3), scale=0.85,
                   shape="circle",
                   children=[{"name": "audio_image", "position": v3(0, 0, -0.1),
                              "sprite": {"path": "texture/icon_audio", "color": [189, 42, 42, 255]}}]),
        ],
    }


# -- the dialogs every screen with offers places ---------------------------------------------
def shown_at(name, pos, sprite, size, shown, label=None, label_size=45):
    """A button that its screen shows at a fixed local scale (the offer shows its yes at
    (0.5, 0.5), the quit confirmation its yes at (0.13, 0.5)): hidden in the file, with its
    art and label scaled back so that, shown, it is `size` units and undistorted."""
    back = [round(1 / shown[0], 5), round(1 / shown[1], 5), 1]
    children = [{"name": name + "_art", "position": v3(0, 0, 0), "scale": back, "sprite": {"path": sprite}}]
    if label:
        children.append({"name": label, "position": v3(0, 0, -0.1), "scale": back, "text": text("YES", size=label_size)})
    return {"name": name, "position": pos, "scale": 0,
            "colliders": [{"shape": "box", "size": [round(size[0] / shown[0], 5), round(size[1] / shown[1], 5)],
                           "ui": True}],
            "behaviours": ["OnClickButton"], "children": children}


def offer_dialogs_prefab():
    """The alert dialog and the loading overlay. The buttons have the balls shop's names;
    each scene that places the prefab renames them to its own. Yes and the third button
    share the left slot: an offer shows yes, the main menu's quit confirmation the third."""
    alert = {
        "name": "alert", "position": v3(0, 0, -8), "scale": 0, "sprite": {"path": "texture/alert"},
        "behaviours": ["AlertLayout"],
        "children": [
            dim("alert_dim", z=0.5, alpha=165),
            blocker("alert_blocker", z=0.5),
            {"name": "alert_text_title", "position": v3(0, 1.86, -0.1),
             "text": text("MESSAGE", size=62, color=(255, 100, 0, 255))},
            {"name": "alert_description_text", "position": v3(0, 0.38, -0.1),
             "text": text("", size=38, wrap=8.0)},
            shown_at("button_yes", v3(-1.7, -1.62, -0.1), "texture/button_yes", (2.6, 1.0), (0.5, 0.5),
                     label="button_yes_text"),
            shown_at("button_first", v3(-1.7, -1.62, -0.1), "texture/button_yes", (2.6, 1.0), (0.13, 0.5),
                     label="button_first_text"),
            button("button_no", v3(1.7, -1.62, -0.1), "texture/button_no", (2.6, 1.0),
                   children=[{"name": "button_no_text", "position": v3(0, 0, -0.1), "text": text("NO", size=45)}]),
        ],
    }
    loading = {
        "name": "loading_ads", "position": v3(0, 0, -9), "scale": 0,
        "children": [dim("loading_ads_dim", alpha=205),
                     blocker("loading_ads_blocker", z=0.5),
                     {"name": "loading_ball", "position": v3(0, 0.75, -0.1), "scale": 0.42,
                      "sprite": {"path": "texture/ball55"}, "behaviours": ["LoadingSpin"]},
                     # The label grows by dots to the right: it starts at a fixed left edge.
                     {"name": "loading_text", "position": v3(-1.6, -0.45, -0.1),
                      "text": text("Loading ads", size=50, anchor="MiddleLeft", align="left")}]}
    return {"name": "offer_dialogs", "children": [alert, loading]}


def blocker(name, z):
    """A press area over the whole view: while its dialog shows, presses that are not on
    the dialog's own buttons go nowhere."""
    return {"name": name, "position": v3(0, 0, z), "colliders": [{"shape": "box", "size": [40, 40], "ui": True}]}


def offer_dialogs(yes, no, first=None, modal=True):
    """The dialogs, their buttons named the scene's way. A menu screen's dialogs are
    modal; the game's are not: the next ball can be thrown while the extra-life offer
    shows."""
    o = {"prefab": "prefabs/offer_dialogs", "rename": {"button_yes": yes, "button_no": no}}
    if first:
        o["rename"]["button_first"] = first
    if not modal:
        o["omit"] = ["alert_blocker", "loading_ads_blocker"]
    return o


def loading_bar(bar="bar_bar", y=-3.3):
    """The loader moves the bar ("bar_bar" in the game, "bar" on the menu screens) to world x 100 p 0.037 - 3.98 and stretches its second
    axis from 0.1 to 2.1: the bar is turned a quarter so that axis runs left to right, and
    its fill (0.2 x 1 units of art) is scaled to a 0.4-high bar 3.7 units long at scale 1,
    so that its left end stays put while it grows."""
    return {
        "name": "loading_bar", "position": v3(0, y, -9.5), "scale": 0,
        "children": [
            {"name": "loading_bar_bg", "position": v3(-0.65, 0, 0), "sprite": {"path": "texture/loading_bar_bg"}},
            {"name": bar, "position": v3(-3.98, 0, -0.01), "rotation": 90, "scale": [0.1, 0.1, 1],
             "children": [{"name": "bar_fill", "scale": [20, 3.7, 1], "sprite": {"path": "texture/loading_bar_fill"}}]},
            {"name": "loading_bar_text", "position": v3(-0.65, 0.7, -0.01), "text": text("Loading at 0%", size=45)},
        ],
    }


# -- the shops and the upgrades screen -----------------------------------------------------
HEADER_Y = V - 0.575 - 0.14375
TITLE = (255, 246, 230, 255)      # cream: reads on the orange buttons
SHADOW = (60, 20, 0, 150)
GOLD = (255, 214, 90, 255)
NOT_BOUGHT = (88, 104, 140, 255)  # an upgrade step not bought yet


def label(name, pos, s, size=40, char=0.1, color=TITLE, shadow=True, **kw):
    """A text with, behind it, a soft dark copy of itself a little lower: it reads on orange
    buttons and on busy backdrops alike. The shadow is the child "shadow"; the shops set
    its text with the label's."""
    o = {"name": name, "position": pos, "text": text(s, size=size, char=char, color=color, **kw)}
    if shadow:
        d = size * char / 10 * 0.06
        o["children"] = [{"name": "shadow", "position": v3(d * 0.5, -d, 0.002),
                          "text": text(s, size=size, char=char, color=SHADOW, **kw)}]
    return o


def balance_pill(x, z, caption, audio="audio/coin"):
    """The balance, "current_points": a pill in three parts (the coin's end, a band and the
    right end) that BalancePill stretches to the right as its caption grows. At its
    narrowest it is as wide as the other counters."""
    o = {"name": "current_points", "position": v3(x, HEADER_Y, z), "scale": 0.55, "behaviours": ["BalancePill"],
         "children": [
             {"name": "pill_coin", "position": v3(-1.2, 0, 0), "sprite": {"path": "texture/pt_pill_coin"}},
             # Behind its neighbours, and a little under them (BalancePill keeps it so).
             {"name": "pill_band", "position": v3(0.3, 0, 0.001), "scale": [9.3, 1, 1],
              "sprite": {"path": "texture/pt_pill_band"}},
             {"name": "pill_end", "position": v3(1.5, 0, 0), "sprite": {"path": "texture/pt_pill_end"}},
             caption]}
    if audio:
        o["audio"] = [{"clip": audio, "volume": 1}]
    return o


def header(points_z, title=True):
    """What every shop shows around its items: the field in use as the backdrop, the
    backboard and hoop in use, the balance and the back button (the controller lays them
    out for the screen). The items stand on panels of their own: a see-through sheet over
    the whole backdrop would cost the software renderer more than the rest of the frame."""
    return [
        {"name": "background", "position": v3(0, 0, 10), "scale": 16 / 9 - 0.12,
         "sprite": {"path": "texture/playfield1"}},
        hoop(8, -0.02, -0.03),
        balance_pill(2.4 - H, points_z, label("text_pts", v3(0.55, -0.02, -0.01), "0 pt", size=58,
                                              color=(255, 255, 255, 255), shadow=False)),
    ] + ([{"name": "shop_title_plate", "position": v3(0, HEADER_Y, -2.9), "scale": 0.6,
           "sprite": {"path": "texture/title_plate"}},
          label("shop_title", v3(0, HEADER_Y, -3), "", size=58, char=0.1)] if title else [])


def back_button(name):
    return button(name, v3(H - 1.8, HEADER_Y, -3), "texture/icon_back", (1.1, 1.1), scale=0.8, shape="circle")


def arrows(y, z):
    return [button(name, v3(side * (H - 0.65), y, z), f"texture/{name}", (1.1, 1.1), scale=0.9, shape="circle",
                   click=TAP)
            for name, side in (("arrow_left", -1), ("arrow_right", 1))]


def pager(pages, y):
    """The row of dots under a carousel, one per page; the controller lights the page in view."""
    gap = 0.42
    return {"name": "pager", "position": v3(0, y, -3),
            "children": [{"name": f"page_dot{k + 1}", "position": v3((k - (pages - 1) / 2) * gap, 0, 0),
                          "scale": 0.5, "sprite": {"path": "texture/page_dot", "color": [255, 255, 255, 90]}}
                         for k in range(pages)]}


def menu_screen(controller, objs, yes, no):
    """A menu screen: its controller, its objects, the alert, the loading overlay and bar."""
    return {"camera": {"size": V, "position": [0, 0, -10], "background": [12, 18, 34]},
            "objects": [{"name": "controller", "behaviours": [controller, "AdsScript"]}] + objs + [
                offer_dialogs(yes, no),
                loading_bar("bar")]}


def caption_button(name, caption, pos, scale, size=50):
    """An orange pill to press with its caption on it, on a carousel's page."""
    return [button(name, pos, "texture/large_button", (5, 1.3), scale=scale, click=TAP),
            label(caption, v3(pos[0], pos[1], pos[2] - 0.01), "", size=size)]


def shop_ball_template():
    """The balls shop's template: the ball's card with its picture, its state (price or
    "BOUGHT") and its button. The shop names the children after the ball it shows."""
    return {
        "name": "ball",
        "children": [
            {"name": "card", "position": v3(0, 0.83, -1.9), "sprite": {"path": "texture/shop_card"}},
            {"name": "ball_image", "position": v3(0, 1.40, -2.01), "scale": 0.5, "sprite": {"path": "texture/ball55"}},
            # Gold on the navy card reads without a shadow.
            label("text_ball", v3(0, 0.42, -2.02), "", size=32, color=GOLD, shadow=False),
            button("button", v3(0, -0.18, -2.02), "texture/large_button", (5, 1.3), scale=0.38, click=TAP),
            label("text_button", v3(0, -0.18, -2.03), "", size=34),
        ],
    }


def balls_shop():
    objs = header(0, title=False) + [
        # The pages are made under it when the screen starts, 20 units apart.
        {"name": "balls_container", "position": v3(0, 0, 0)},
        pager(9, -4.45),
    ] + arrows(-0.95, -2) + [back_button("back_button_balls_shop")]
    return menu_screen("Balls_Shop", objs, "button_yes", "button_no")


FIELD_PAGE = 20.0


def playfield_shop():
    pages = []
    for n in range(1, 12):
        pages.append({"name": f"playfield{n}", "position": v3((n - 1) * FIELD_PAGE, 0, 0), "children": [
            {"name": f"field_frame{n}", "position": v3(0, 0.55, 0.05), "sprite": {"path": "texture/preview_frame"}},
            {"name": f"field_preview{n}", "position": v3(0, 0.55, 0), "scale": 0.62,
             "sprite": {"path": f"texture/playfield{n}"}},
        ] + caption_button(f"button_field{n}", f"button_text{n}", v3(0, -3.2, -0.1), 0.6)})
    objs = header(-2) + [
        {"name": "playfield", "position": v3(0, 0, -2), "children": pages},
        pager(11, -4.45),
    ] + arrows(0, -2) + [back_button("back_button_fields_shop")]
    return menu_screen("Playfield", objs, "button_yes_playfield", "button_no_playfield")


BORDER_PAGE = 18.0
# A backboard's card: the stage, centred on its page between the title and the button.
STAGE_AT = (0.0, 0.65)
STAGE_SCALE = 0.85
STAGE_FLOOR = -2.8        # the stage's floor line below its centre, in its own units
PREVIEW_SCALE = 1.2 * STAGE_SCALE
POLE_FOOT = -3.27         # the pole's foot below the backboard's centre, in its own units
# The backboard and its hoop span x -0.565 (the pole's foot) to 1.009 (the rim's far end)
# in the backboard's units: their middle stands on the card's.
PREVIEW_MIDDLE = (-0.565 + 1.009) / 2


def border_shop():
    pages = []
    floor = STAGE_AT[1] + STAGE_FLOOR * STAGE_SCALE
    for n in range(1, 5):
        pages.append({"name": f"border{n}", "position": v3((n - 1) * BORDER_PAGE, 0, 0), "children": [
            {"name": f"board_stage{n}", "position": v3(STAGE_AT[0], STAGE_AT[1], 0.05), "scale": STAGE_SCALE,
             "sprite": {"path": "texture/board_stage"}},
            # The backboard with its hoop, as it stands on the court: the pole's foot on
            # the stage's floor line.
            {"name": f"board_preview{n}", "position": v3(STAGE_AT[0] - PREVIEW_MIDDLE * PREVIEW_SCALE,
                                                          floor - POLE_FOOT * PREVIEW_SCALE, 0),
             "scale": PREVIEW_SCALE, "children": [
                {"name": "", "position": v3(0, 0, 0), "sprite": {"path": f"texture/border{n}"}},
                {"name": "", "position": v3(RING_AT[0], RING_AT[1], -0.01), "sprite": {"path": f"texture/canestro{n}"}},
            ]},
        ] + caption_button(f"button_playfield{n}", f"button_text{n}", v3(STAGE_AT[0], -3.2, -0.1), 0.55)})
    # The caption rides on its button, under the card.
    for page in pages:
        btn, cap = page["children"][-2], page["children"][-1]
        cap["position"] = v3(0, 0, -0.1)
        cap["scale"] = round(1 / 0.55, 5)
        btn.setdefault("children", []).append(cap)
        page["children"].pop()
    objs = header(-2) + [
        {"name": "borders", "position": v3(0, 0, -2), "children": pages},
        pager(4, -4.45),
    ] + arrows(0, -3) + [back_button("back_button_borders_shop")]
    return menu_screen("Borders_Shop", objs, "button_yes_border", "button_no_border")


BONUS_ICONS = ["texture/bonusx2", "texture/bonusx3", "texture/life_id", "texture/muro", "texture/ghost"]


def upgrades_screen():
    rows = []
    for r in range(5):
        n = r + 1
        y = 2.75 - r * 1.62
        row = [
            {"name": f"extra{n}_row", "position": v3(0, y, 0.1), "scale": [1.04, 1.05, 1],
             "sprite": {"path": "texture/upgrade_row"}},
            {"name": f"extra{n}_icon", "position": v3(-5.4, y, 0), "scale": 0.45, "sprite": {"path": BONUS_ICONS[r]}},
        ]
        for k in range(1, 6):
            row.append({"name": f"extra{n}_p{k}", "position": v3(-4.3 + (k - 1) * 0.62, y + 0.38, 0), "scale": 0.62,
                        "sprite": {"path": "texture/level_mark", "color": list(NOT_BOUGHT)}})
        row.append(label(f"extra{n}_description", v3(-4.55, y - 0.28, 0), "", size=30, color=(255, 255, 255, 255),
                         anchor="MiddleLeft", align="left", wrap=7.5))
        row.append(button(f"extra{n}_button", v3(4.6, y, -0.1), "texture/large_button", (5, 1.3), scale=0.46,
                          children=[label(f"extra{n}_button_text", v3(0, 0, -0.1), "", size=100)]))
        row[-1]["behaviours"] = ["Button"]
        row[-1]["audio"] = [{"clip": "audio/click", "volume": 0.5}]
        rows += row
    objs = header(-2, title=False) + [
        # The rows' panel, a user-interface rectangle the screen sizes when it starts.
        {"name": "Viewport", "position": v3(0, 0, 0), "children": rows},
        back_button("back_button_upgrades"),
    ]
    return menu_screen("Upgrades", objs, "button_yes_upgrades", "button_no_upgrades")


# -- the main menu ------------------------------------------------------------------------
def backdrop():
    """The field in use behind a menu screen, and a shade that keeps the menu readable."""
    return [{"name": "background", "position": v3(0, 0, 10), "scale": 16 / 9 - 0.12,
             "sprite": {"path": "texture/playfield1"}},
            {"name": "menu_shade", "position": v3(0, 0, 9), "scale": [32, 25, 1],
             "sprite": {"path": "texture/menu_shade"}}]


def board_preview():
    """The backboard and hoop in use, where the game has them, behind the menu's buttons."""
    return hoop(4, -0.2, -0.21)


def counter(name, caption, sprite, x):
    return {"name": name, "position": v3(x, HEADER_Y, 0), "scale": 0.55, "sprite": {"path": sprite},
            "children": [{"name": caption, "position": v3(0.55, -0.02, -0.01), "text": text("0 pt", size=62)}]}


def big_button(name, label, s, sprite="texture/large_button"):
    return button(name, v3(6.42, 0, 0), sprite, (5, 1.3), scale=0.86,
                  children=[{"name": label, "position": v3(0, 0.02, -0.1), "text": text(s, size=56)}])


def main_menu_scene():
    dim_w = 5.3
    x0 = H - dim_w / 2 + dim_w / 2 / 15
    objs = [{"name": "main_controller", "behaviours": ["Main", "AdsScript"]}]
    objs += backdrop()
    objs.append(board_preview())
    objs.append({"name": "title", "position": v3(x0, 2.75, 0), "children": [
        {"name": "title_shadow", "position": v3(0.04, -0.06, 0.01),
         "text": text("SLING HOOPS", size=66, color=(11, 16, 32, 210))},
        {"name": "title_text", "position": v3(0, 0, 0), "text": text("SLING HOOPS", size=66, color=(255, 100, 0, 255))},
        {"name": "title_ball", "position": v3(1.95, 0.5, -0.01), "scale": 0.2, "rotation": -20,
         "sprite": {"path": "texture/ball55"}}]})
    objs.append(big_button("play_button", "play_button_text", "PLAY", sprite="texture/large_button_green"))
    objs.append(big_button("upgrades_button", "upgrades_button_text", "UPGRADES"))
    objs.append(big_button("playfield_button", "playfield_button_text", "FIELDS"))
    objs.append(big_button("balls_button", "balls_button_text", "BALLS"))
    objs.append(big_button("borders_button", "borders_button_text", "BACKBOARDS"))
    objs.append(counter("record", "max_record", "texture/record_frame", H - 2.1 + 0.14))
    objs.append(balance_pill(2.4 - H, 0, {"name": "text_pts", "position": v3(0.55, -0.02, -0.01),
                                          "text": text("0 pt", size=62)}))
    for name, icon in (("facebook_button", "icon_social"), ("info_button", "icon_info"),
                       ("achievements_button", "icon_achievements"), ("leaderboard_button", "icon_leaderboard"),
                       ("morepts_button", "icon_morepts")):
        objs.append(button(name, v3(0, -3.9, 0), f"texture/{icon}", (1.1, 1.1), scale=1.2, shape="circle"))
    objs.append(offer_dialogs("button_yes_main", "button_no_main", first="button_first_main"))
    objs.append(loading_bar("bar", y=-2.45))
    return {"camera": {"size": V, "position": [0, 0, -10], "background": [12, 18, 34]}, "objects": objs}


# -- the info screen ----------------------------------------------------------------------
# What the panel shows, top to bottom: (object, kind); the texts come from the table.
INFO_ITEMS = [("descr_text_title1", "title"), ("descr_text1", "para"), ("descr_text_title2", "title"),
              ("descr_text2", "para"), ("bonus1_description2", "texture/bonusx2"),
              ("bonus2_description2", "texture/bonusx3"), ("bonus3_description2", "texture/life_id"),
              ("bonus4_description2", "texture/muro"), ("bonus5_description2", "texture/ghost"),
              ("descr_text1_2", "para"), ("descr_text_title3", "title"), ("descr_text3", "para"),
              ("descr_text_title4", "title"), ("descr_text4", "para"), ("descr_text_title5", "title"),
              ("descr_text5", "para"), ("descr_text6", "para")]
ICON_UNITS = 64            # a bonus badge's height in the panel's units


def info_item(name, kind):
    """A text element of the panel. The panel counts in hundredths of a world unit (its
    scale is 0.01), so sizes here read like pixels at 720 lines. Its body text is 36 of
    them high: 15 CSS pixels on a phone held sideways, read at arm's length."""
    if kind == "title":
        return {"name": name, "ui": {"stretch": True, "fit_text": True},
                "text": text("", size=50, char=10, color=(255, 100, 0, 255), anchor="UpperLeft", align="left")}
    if kind == "para":
        return {"name": name, "ui": {"stretch": True, "fit_text": True},
                "text": text("", size=36, char=10, color=(240, 244, 255, 255), anchor="UpperLeft", align="left")}
    # A bonus: its badge at the left, the sentence beside it.
    indent = ICON_UNITS + 26
    return {"name": name, "ui": {"stretch": True, "fit_text": True, "size_delta": [-indent, ICON_UNITS],
                                 "indent": indent},
            "text": text("", size=36, char=10, color=(240, 244, 255, 255), anchor="UpperLeft", align="left"),
            "children": [{"name": name + "_icon", "position": v3(-indent + ICON_UNITS / 2, -ICON_UNITS / 2 + 8, 0),
                          "scale": round(ICON_UNITS / 256 * 100, 4), "sprite": {"path": kind}}]}


def info_scene():
    objs = [{"name": "info_controller", "behaviours": ["InfoScript"]}]
    objs += backdrop()
    objs.append(board_preview())
    objs.append(balance_pill(2.4 - H, 0, {"name": "text_pts", "position": v3(0.55, -0.02, -0.01),
                                          "text": text("0 pt", size=62)}, audio=None))
    objs.append(button("back_button_info", v3(H - 1.8, HEADER_Y, -3), "texture/icon_back", (1.1, 1.1), scale=1.0,
                       shape="circle"))
    # The reading panel: its frame, and the scrolling panel inside it (InfoScript fits both
    # to the screen). The panel's origin is its upper-left corner.
    objs.append({"name": "info_frame", "position": v3(2.5, -0.65, -1), "sprite": {"path": "texture/info_panel"}})
    content = {"name": "Content", "ui": {"stretch": True, "spacing": 16, "padding": [40, 34]},
               "children": [info_item(n, k) for n, k in INFO_ITEMS]}
    viewport = {"name": "Viewport", "position": v3(0, 0, 0), "ui": {"stretch": True, "mask": True},
                "children": [content]}
    thumb = {"name": "Scrollbar", "position": v3(0, 0, -0.2), "sprite": {"path": "texture/scroll_thumb"}}
    objs.append({"name": "info_panel", "position": v3(-3.4, 3.2, -1.5), "scale": [0.01, 0.01, 1],
                 "ui": {"size_delta": [1180, 770]}, "behaviours": ["ScrollRect"], "children": [viewport, thumb]})
    objs.append(loading_bar("bar"))
    return {"camera": {"size": V, "position": [0, 0, -10], "background": [12, 18, 34]}, "objects": objs}


# -- the ball gallery ---------------------------------------------------------------------
FAMILIES = [("FRUITS", [1, 2, 80, 81, 82]), ("VOLLEYBALL", range(3, 11)), ("TENNIS", range(11, 21)),
            ("FOOTBALL", range(21, 32)), ("BASEBALL", range(32, 42)), ("GOLF", range(42, 54)),
            ("BASKETBALL", range(54, 63)), ("BILLIARD", range(63, 70)), ("RUGBY", range(70, 80))]


def gallery_scene():
    objs = []
    row_h = 10.0 / len(FAMILIES)
    for r, (title, balls) in enumerate(FAMILIES):
        y = V - row_h * (r + 0.5)
        objs.append({"name": f"family{r + 1}", "position": v3(-H + 0.2, y, -1),
                     "text": text(title, size=28, anchor="MiddleLeft", align="left")})
        for c, n in enumerate(balls):
            x = -H + 3.3 + c * 1.2
            objs.append({"name": f"ball{n}", "position": v3(x, y + 0.08, 0), "scale": [BALL_SCALE, BALL_SCALE, 1],
                         "sprite": {"path": f"texture/ball{n}"}})
            objs.append({"name": f"number{n}", "position": v3(x + 0.5, y - 0.4, -1),
                         "text": text(str(n), size=20, color=(255, 255, 255, 200))})
    return {"camera": {"size": V, "position": [0, 0, -10], "background": [12, 18, 34]}, "objects": objs}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for name, m in MATERIALS.items():
        write(f"materials/{name}.json", m)
    for n in range(1, 83):
        write(f"prefabs/ball{n}.json", ball_prefab(n))
    write("prefabs/offer_dialogs.json", offer_dialogs_prefab())
    write("scenes/Main_Menu.json", main_menu_scene())
    write("scenes/Game.json", game_scene())
    write("scenes/Info.json", info_scene())
    write("scenes/BallsGallery.json", gallery_scene())
    write("prefabs/ball.json", shop_ball_template())
    write("scenes/Balls_Shop.json", balls_shop())
    write("scenes/Playfield_Shop.json", playfield_shop())
    write("scenes/Border_Shop.json", border_shop())
    write("scenes/Upgrades.json", upgrades_screen())


if __name__ == "__main__":
    main()
