"""The background loop: 8 bars of a bright, bouncy groove at 120 beats a minute in C major
(C - G - Am - F, twice), 16 s long. Every note's tail that runs past the end is folded back
onto the start, so the loop joins without a click or a gap.
"""
import math

from .synth import Buf, bandpass, env, highpass, lowpass, mul, noise, note_hz, osc

RATE = 22050
BPM = 120
BEAT = 60 / BPM
BARS = 8
LENGTH = BARS * 4 * BEAT

CHORDS = [("C3", ["C4", "E4", "G4"]), ("G2", ["B3", "D4", "G4"]), ("A2", ["C4", "E4", "A4"]),
          ("F2", ["C4", "F4", "A4"])] * 2

# Lead: (bar, beat, note, beats); a little pentatonic hook answered in the second half.
LEAD = [
    (0, 0.5, "E5", 0.5), (0, 1.0, "G5", 0.5), (0, 1.5, "A5", 1.0), (0, 3.0, "G5", 0.5),
    (1, 0.0, "D5", 1.0), (1, 1.5, "E5", 0.5), (1, 2.0, "D5", 1.5),
    (2, 0.5, "C5", 0.5), (2, 1.0, "E5", 0.5), (2, 1.5, "A5", 1.0), (2, 3.0, "G5", 0.5),
    (3, 0.0, "F5", 0.5), (3, 0.5, "E5", 0.5), (3, 1.0, "C5", 2.0),
    (4, 0.5, "E5", 0.5), (4, 1.0, "G5", 0.5), (4, 1.5, "C6", 1.0), (4, 3.0, "A5", 0.5),
    (5, 0.0, "B5", 1.0), (5, 1.5, "G5", 0.5), (5, 2.0, "D5", 1.5),
    (6, 0.5, "E5", 0.5), (6, 1.0, "G5", 0.5), (6, 1.5, "A5", 0.5), (6, 2.0, "C6", 1.0),
    (7, 0.0, "A5", 0.5), (7, 0.5, "G5", 0.5), (7, 1.0, "F5", 0.5), (7, 1.5, "E5", 0.5),
    (7, 2.0, "D5", 1.5),
]


def t_of(bar, beat):
    return (bar * 4 + beat) * BEAT


def kick():
    d = 0.35
    n = int(d * RATE)
    body = mul(osc(120, d, RATE, "sine", glide_to=45), env(n, RATE, 0.001, 0.09))
    click = mul(lowpass(noise(n, 11), 3000, RATE), env(n, RATE, 0.0005, 0.004))
    return [a + 0.3 * b for a, b in zip(body, click)]


def snare(seed):
    d = 0.25
    n = int(d * RATE)
    nz = mul(bandpass(noise(n, seed), 2200, 0.7, RATE), env(n, RATE, 0.001, 0.06))
    tone = mul(osc(190, d, RATE, "sine"), env(n, RATE, 0.001, 0.03))
    return [a * 1.4 + 0.5 * b for a, b in zip(nz, tone)]


def hat(seed, open_=False):
    d = 0.2 if open_ else 0.06
    n = int(d * RATE)
    return mul(highpass(noise(n, seed), 7000, RATE), env(n, RATE, 0.0005, 0.05 if open_ else 0.012))


def pluck(f, d, bright=0.5):
    n = int(d * RATE)
    v = osc(f, d, RATE, harmonics=[(1, 1), (2, 0.5 * bright), (3, 0.3 * bright), (4, 0.15 * bright)])
    return mul(v, env(n, RATE, 0.003, d * 0.35, 0.0, 0.05))


def bass(f, d):
    n = int(d * RATE)
    v = osc(f, d, RATE, harmonics=[(1, 1), (2, 0.45), (3, 0.2)])
    return mul(v, env(n, RATE, 0.004, 0.25, 0.35, 0.06))


def lead(f, d):
    n = int((d + 0.15) * RATE)
    v = osc(f, n / RATE, RATE, "square", vibrato=0.003, vib_hz=5)
    v = lowpass(v, 3200, RATE)
    return mul(v, env(n, RATE, 0.01, 0.3, 0.45, 0.12, hold=d))


def make():
    b = Buf(LENGTH, RATE)
    for bar, (root, chord) in enumerate(CHORDS):
        # Drums.
        for beat in range(4):
            t = t_of(bar, beat)
            if beat in (0, 2):
                b.add(kick(), t, 0.9, wrap=True)
            if beat == 2 and bar % 2 == 1:
                b.add(kick(), t + BEAT * 0.5, 0.6, wrap=True)
            if beat in (1, 3):
                b.add(snare(100 + bar * 4 + beat), t, 0.45, wrap=True)
            for half in (0, 0.5):
                op = (beat == 3 and half == 0.5)
                b.add(hat(200 + bar * 8 + beat * 2 + int(half * 2), op), t + half * BEAT,
                      0.16 if half else 0.22, wrap=True)
        # Bass: root on the beat, octave bounce on the off-beats.
        fr = note_hz(root)
        for k, (beat, mult) in enumerate(((0, 1), (1.5, 2), (2, 1), (3, 1), (3.5, 2))):
            b.add(bass(fr * mult, BEAT * 0.45), t_of(bar, beat), 0.42, wrap=True)
        # Chord stabs on the off-beats.
        for beat in (0.5, 1.5, 2.5, 3.5):
            for nm in chord:
                b.add(pluck(note_hz(nm), BEAT * 0.45, 0.6), t_of(bar, beat), 0.1, wrap=True)
        # A soft pad under everything.
        d = 4 * BEAT
        n = int(d * RATE)
        pad_env = env(n, RATE, 0.3, 10, 1.0, 0.4)
        for nm in chord:
            f = note_hz(nm)
            v = [a + c for a, c in zip(osc(f, d, RATE, "saw"), osc(f * 1.004, d, RATE, "saw"))]
            b.add(mul(lowpass(lowpass(v, 900, RATE), 1200, RATE), pad_env), t_of(bar, 0), 0.025,
                  wrap=True)
    for bar, beat, nm, beats in LEAD:
        b.add(lead(note_hz(nm), beats * BEAT * 0.92), t_of(bar, beat), 0.16, wrap=True)
    b.normalise(0.8)
    return b
