"""The game's short sound effects."""
import math

from .synth import (Buf, bandpass, echo, env, highpass, lowpass, mul, noise, note_hz, osc)

RATE = 44100


def click():
    b = Buf(0.06, RATE)
    n = len(b)
    tone = mul(osc(2600, n / RATE, RATE, "sine"), env(n, RATE, 0.0005, 0.008))
    tick = mul(highpass(noise(n, 1), 3000, RATE), env(n, RATE, 0.0003, 0.004))
    b.add(tone, 0, 0.6)
    b.add(tick, 0, 0.5)
    b.normalise(0.7)
    b.fade(0.0005, 0.005)
    return b


def bonus():
    notes = ["C5", "E5", "G5", "C6", "E6", "G6"]
    step = 0.075
    b = Buf(step * len(notes) + 0.7, RATE)
    for i, nm in enumerate(notes):
        f = note_hz(nm)
        d = 0.32
        n = int(d * RATE)
        v = mul(osc(f, d, RATE, harmonics=[(1, 1), (2, 0.35), (3, 0.2), (4, 0.08)]),
                env(n, RATE, 0.003, 0.12))
        v2 = mul(osc(f * 2.003, d, RATE, "sine"), env(n, RATE, 0.002, 0.05))
        b.add(echo([a + 0.3 * c for a, c in zip(v, v2)], RATE, 0.11, 0.3, 3), i * step,
              0.5 + 0.08 * i)
    # A shimmer on top.
    n = int(0.5 * RATE)
    sh = mul(bandpass(noise(n, 7), 7000, 2.0, RATE), env(n, RATE, 0.1, 0.15))
    b.add(sh, step * 3, 0.25)
    b.normalise(0.85)
    b.fade(0.001, 0.05)
    return b


def coin():
    b = Buf(0.45, RATE)
    for at, nm, d in ((0.0, "B5", 0.07), (0.07, "E6", 0.36)):
        f = note_hz(nm)
        n = int(d * RATE)
        v = mul(osc(f, d, RATE, "square"), env(n, RATE, 0.001, 0.12 if d > 0.1 else 0.5,
                                                 0.0, 0.02))
        b.add(lowpass(v, 6000, RATE), at, 0.5)
    b.normalise(0.8)
    b.fade(0.0005, 0.04)
    return b


def buzzer():
    d = 1.2
    b = Buf(d, RATE)
    n = int(d * RATE)
    a = osc(110, d, RATE, "saw")
    c = osc(116.5, d, RATE, "saw")
    trem = [0.75 + 0.25 * math.sin(2 * math.pi * 9 * i / RATE) for i in range(n)]
    e = env(n, RATE, 0.01, 10.0, 1.0, 0.25)
    v = mul(mul([x + y for x, y in zip(a, c)], trem), e)
    b.add(lowpass(lowpass(v, 1800, RATE), 2400, RATE), 0, 1.0)
    b.normalise(0.85)
    b.fade(0.003, 0.05)
    return b


def extra_life():
    seq = [("C5", 0.0, 0.12), ("E5", 0.12, 0.12), ("G5", 0.24, 0.12), ("E5", 0.36, 0.1),
           ("G5", 0.46, 0.1), ("C6", 0.56, 0.5)]
    b = Buf(1.35, RATE)
    for nm, at, d in seq:
        f = note_hz(nm)
        n = int((d + 0.25) * RATE)
        v = mul(osc(f, n / RATE, RATE, "tri", vibrato=0.004 if d > 0.3 else 0.0),
                env(n, RATE, 0.004, 0.25 if d > 0.3 else 0.1, 0.0, 0.1))
        b.add(v, at, 0.6)
        # Third above, softer, for a brighter chord.
        v3 = mul(osc(f * 1.26, n / RATE, RATE, "sine"), env(n, RATE, 0.004, 0.08))
        b.add(v3, at, 0.15)
    b.normalise(0.85)
    b.fade(0.001, 0.08)
    return b


def bounce():
    d = 0.3
    b = Buf(d, RATE)
    n = int(d * RATE)
    body = mul(osc(140, d, RATE, "sine", glide_to=62), env(n, RATE, 0.001, 0.07))
    ring = mul(osc(230, d, RATE, "sine", glide_to=200), env(n, RATE, 0.001, 0.05))
    slap = mul(lowpass(noise(n, 3), 2500, RATE), env(n, RATE, 0.0005, 0.008))
    b.add(body, 0, 1.0)
    b.add(ring, 0, 0.3)
    b.add(slap, 0, 0.35)
    b.normalise(0.85)
    b.fade(0.0005, 0.03)
    return b


def rim():
    d = 0.9
    b = Buf(d, RATE)
    n = int(d * RATE)
    for f, a, dec in ((523, 1.0, 0.35), (1311, 0.6, 0.22), (2154, 0.45, 0.14), (3397, 0.3, 0.08),
                      (4620, 0.18, 0.05), (789, 0.5, 0.3)):
        v = mul(osc(f, d, RATE, "sine", vibrato=0.0015, vib_hz=7), env(n, RATE, 0.0008, dec))
        b.add(v, 0, a)
    hit = mul(highpass(noise(n, 5), 1500, RATE), env(n, RATE, 0.0003, 0.006))
    b.add(hit, 0, 0.6)
    b.normalise(0.8)
    b.fade(0.0005, 0.06)
    return b


def swish():
    d = 0.5
    b = Buf(d, RATE)
    n = int(d * RATE)
    nz = noise(n, 9)
    v = bandpass(nz, 1800, 0.9, RATE, centre_end=5200)
    e = [0.0] * n
    for i in range(n):
        t = i / n
        e[i] = (t / 0.35) ** 1.5 if t < 0.35 else math.exp(-(t - 0.35) * 9)
    b.add(mul(v, e), 0, 1.0)
    b.add(mul(highpass(nz, 6000, RATE), e), 0, 0.15)
    b.normalise(0.7)
    b.fade(0.003, 0.04)
    return b


EFFECTS = {"click": click, "bonus": bonus, "coin": coin, "buzzer": buzzer,
           "extra_life": extra_life, "bounce": bounce, "rim": rim, "swish": swish}
