"""Tiny synthesis kit: oscillators, envelopes, filters and a mixing buffer (floats)."""
import math
import random
import struct
import wave

TAU = 2 * math.pi


class Buf:
    def __init__(self, seconds, rate=44100):
        self.rate = rate
        self.s = [0.0] * int(seconds * rate)

    def __len__(self):
        return len(self.s)

    def add(self, samples, at=0.0, gain=1.0, wrap=False):
        i0 = int(at * self.rate)
        n = len(self.s)
        for k, v in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not wrap:
                    break
                i %= n
            self.s[i] += v * gain

    def peak(self):
        return max(abs(v) for v in self.s) if self.s else 0.0

    def normalise(self, level=0.89):
        p = self.peak()
        if p > 0:
            k = level / p
            self.s = [v * k for v in self.s]

    def fade(self, t_in=0.002, t_out=0.01):
        n_in, n_out = int(t_in * self.rate), int(t_out * self.rate)
        for i in range(min(n_in, len(self.s))):
            self.s[i] *= i / n_in
        for i in range(min(n_out, len(self.s))):
            self.s[-1 - i] *= i / n_out

    def write(self, path):
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(self.rate)
            w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                                   for v in self.s))


def note_hz(name):
    """'A4' -> 440 Hz; sharps as 'C#5'."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((base + (octave - 4) * 12) / 12)


def osc(freq, seconds, rate, shape="sine", harmonics=None, phase=0.0, vibrato=0.0, vib_hz=5.5,
        glide_to=None):
    """A band-limited oscillator. shape: sine, tri, square, saw; or explicit harmonics
    [(multiple, amplitude), ...]."""
    n = int(seconds * rate)
    if harmonics is None:
        nyq = rate / 2
        top = max(1, int(nyq / max(freq, glide_to or freq) * 0.9))
        if shape == "sine":
            harmonics = [(1, 1.0)]
        elif shape == "square":
            harmonics = [(k, 1.0 / k) for k in range(1, min(top, 25) + 1, 2)]
        elif shape == "tri":
            harmonics = [(k, (1.0 / (k * k)) * (1 if (k // 2) % 2 == 0 else -1))
                         for k in range(1, min(top, 15) + 1, 2)]
        elif shape == "saw":
            harmonics = [(k, 1.0 / k) for k in range(1, min(top, 30) + 1)]
    out = [0.0] * n
    ph = phase
    for i in range(n):
        f = freq if glide_to is None else freq + (glide_to - freq) * (i / max(1, n - 1))
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * vib_hz * i / rate)
        ph += TAU * f / rate
        v = 0.0
        for m, a in harmonics:
            v += a * math.sin(m * ph)
        out[i] = v
    return out


def env(n, rate, attack=0.005, decay=0.1, sustain=0.0, release=0.05, hold=None):
    """ADSR envelope over n samples (exponential decay towards sustain)."""
    a = max(1, int(attack * rate))
    out = [0.0] * n
    rel_start = n - int(release * rate) if hold is None else int(hold * rate)
    rel_start = max(a, min(n, rel_start))
    k = math.exp(-1.0 / max(1.0, decay * rate))
    level = 0.0
    for i in range(n):
        if i < a:
            level = i / a
        elif i < rel_start:
            level = sustain + (level - sustain) * k
        else:
            r = n - rel_start
            level = level * math.exp(-5.0 / max(1, r))
        out[i] = level
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def noise(n, seed):
    r = random.Random(seed)
    return [r.uniform(-1, 1) for _ in range(n)]


def lowpass(x, cutoff, rate):
    out = []
    a = 1 - math.exp(-TAU * cutoff / rate)
    y = 0.0
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff, rate):
    lp = lowpass(x, cutoff, rate)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, centre, q, rate, centre_end=None):
    """A resonant band-pass (biquad), optionally sweeping its centre."""
    out = []
    x1 = x2 = y1 = y2 = 0.0
    n = len(x)
    for i, v in enumerate(x):
        c = centre if centre_end is None else centre * (centre_end / centre) ** (i / max(1, n - 1))
        w = TAU * c / rate
        alpha = math.sin(w) / (2 * q)
        b0, b2 = alpha, -alpha
        a0, a1, a2 = 1 + alpha, -2 * math.cos(w), 1 - alpha
        y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


def echo(x, rate, delay=0.12, feedback=0.35, taps=4):
    out = list(x) + [0.0] * int(delay * rate * taps)
    d = int(delay * rate)
    g = 1.0
    for t in range(1, taps + 1):
        g *= feedback
        for i, v in enumerate(x):
            out[i + d * t] += v * g
    return out
