"""Digits and a few signs drawn as stroked paths (the game draws no text in its art).

Each glyph lives in a 10 x 16 box (x right, y down) and is meant to be stroked with round
caps and joins, about 2.4 units wide. `glyph_paths` places a string of glyphs.
"""
import re

DIGITS = {
    "0": "M5 1 C1.6 1 1 5 1 8 C1 11 1.6 15 5 15 C8.4 15 9 11 9 8 C9 5 8.4 1 5 1 Z",
    "1": "M2.6 3.6 L5.6 1 L5.6 15",
    "2": "M1.6 4.4 C1.8 2.2 3.4 1 5.2 1 C7.3 1 8.6 2.4 8.6 4.4 C8.6 7.4 4.6 10 1.4 15 L8.8 15",
    "3": "M1.6 2.6 C2.6 1.4 3.8 1 5 1 C7 1 8.4 2.2 8.4 4.2 C8.4 6.2 6.8 7.6 4.4 7.6 "
         "C7 7.6 8.9 9 8.9 11.4 C8.9 13.8 7.1 15 5 15 C3.5 15 2.2 14.5 1.2 13.3",
    "4": "M6.8 15 L6.8 1 L1 11 L9.2 11",
    "5": "M8.4 1 L2.6 1 L2 7.2 C3 6.5 4 6.2 5 6.2 C7.5 6.2 8.9 8.1 8.9 10.5 C8.9 13.3 7 15 4.8 15 "
         "C3.4 15 2.1 14.4 1.2 13.4",
    "6": "M8 2.2 C7.2 1.4 6.2 1 5.1 1 C2.4 1 1.1 4.2 1.1 8.6 C1.1 12.8 2.6 15 5 15 C7.4 15 8.9 13.2 "
         "8.9 10.6 C8.9 8 7.3 6.5 5.1 6.5 C3.3 6.5 1.9 7.6 1.3 9.2",
    "7": "M1.2 1 L8.8 1 C6.2 4.6 4.6 9 4 15",
    "8": "M5 7.4 C3.1 7.4 1.7 6.2 1.7 4.2 C1.7 2.2 3.1 1 5 1 C6.9 1 8.3 2.2 8.3 4.2 C8.3 6.2 6.9 7.4 5 "
         "7.4 C2.8 7.4 1.2 8.8 1.2 11.2 C1.2 13.6 2.9 15 5 15 C7.1 15 8.8 13.6 8.8 11.2 C8.8 8.8 7.2 "
         "7.4 5 7.4 Z",
    "9": "M2 13.8 C2.8 14.6 3.8 15 4.9 15 C7.6 15 8.9 11.8 8.9 7.4 C8.9 3.2 7.4 1 5 1 C2.6 1 1.1 2.8 "
         "1.1 5.4 C1.1 8 2.7 9.5 4.9 9.5 C6.7 9.5 8.1 8.4 8.7 6.8",
    "x": "M1.5 5 L8.5 15 M8.5 5 L1.5 15",
    "+": "M5 4 L5 14 M0.5 9 L9.5 9",
}

ADVANCE = {"1": 8.0, "x": 10.5, "+": 11.0}


def width(text, gap=1.6):
    return sum(ADVANCE.get(c, 10.0) for c in text) + gap * (len(text) - 1)


def glyph_paths(text, x, y, size, gap=1.6):
    """Path data of `text` with its box's top-left at (x, y), scaled so that the glyph height
    (16 units) becomes `size` px. Returns (path data, scale)."""
    k = size / 16.0
    out = []
    cx = 0.0
    for ch in text:
        adv = ADVANCE.get(ch, 10.0)
        ox = cx + (adv - 10.0) / 2 - (1.0 if ch == "1" else 0.0)
        out.append(_place(DIGITS[ch], x + ox * k, y, k))
        cx += adv + gap
    return " ".join(out), k


def _place(d, ox, oy, k):
    toks = re.findall(r"[A-Za-z]|-?\d*\.?\d+", d)
    res = []
    is_x = True
    for t in toks:
        if t[0].isalpha():
            res.append(t)
            is_x = True
            continue
        v = float(t)
        if is_x:
            res.append(f"{ox + v * k:.2f}")
        else:
            res.append(f"{oy + v * k:.2f}")
        is_x = not is_x
    return " ".join(res)
