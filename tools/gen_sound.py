#!/usr/bin/env python3
"""Synthesises every sound of the game into assets/audio/ as mono OGG Vorbis.

    python3 tools/gen_sound.py            # everything
    python3 tools/gen_sound.py click rim  # only some

All sounds are made from fixed seeds and encoded by Debian's oggenc (vorbis-tools) with a
fixed stream serial, so running this again gives the same bytes. After writing, each file
is decoded again (oggdec) and checked: its length, its peak (no clipping) and, for the
music, that the loop's seam is smooth.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from concurrent.futures import ProcessPoolExecutor

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from sound import effects, music  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "audio")
JOBS = dict(effects.EFFECTS, music_loop=music.make)


# Vorbis quality (oggenc -q, 0 to 10): the effects' short attacks keep their snap at 4; the
# music, soft pads at half the rate, sounds the same at 2.
QUALITY = {"music_loop": 2}
DEFAULT_QUALITY = 4


def run(name):
    buf = JOBS[name]()
    path = os.path.join(OUT, name + ".ogg")
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        buf.write(wav)
        # The stream's serial number is otherwise random: one fixed per sound.
        serial = zlib.crc32(name.encode()) & 0x7FFFFFFF
        subprocess.run(["oggenc", "-Q", "-q", str(QUALITY.get(name, DEFAULT_QUALITY)), "-s", str(serial),
                        "-o", path, wav], check=True)
    return name


def check(name):
    path = os.path.join(OUT, name + ".ogg")
    with tempfile.TemporaryDirectory() as tmp:
        decoded = os.path.join(tmp, name + ".wav")
        subprocess.run(["oggdec", "-Q", "-o", decoded, path], check=True)
        return check_decoded(name, path, decoded)


def check_decoded(name, path, decoded):
    with wave.open(decoded, "rb") as w:
        rate, n, width, ch = w.getframerate(), w.getnframes(), w.getsampwidth(), w.getnchannels()
        data = struct.unpack(f"<{n}h", w.readframes(n))
    peak = max(abs(v) for v in data) / 32767
    rms = math.sqrt(sum(v * v for v in data) / n) / 32767
    secs = n / rate
    problems = []
    if width != 2 or ch != 1 or rate not in (22050, 44100):
        problems.append("format")
    if peak >= 0.99:
        problems.append("clips")
    if peak < 0.3:
        problems.append("too quiet")
    if name == "music_loop":
        seam = abs(data[-1] - data[0]) / 32767
        step = max(abs(data[i + 1] - data[i]) for i in range(n - 1)) / 32767
        if seam > max(0.05, step * 1.5):
            problems.append(f"loop seam {seam:.3f}")
        if not 16 <= secs <= 24 or os.path.getsize(path) > 2 * 1024 * 1024:
            problems.append("loop length/size")
    print(f"{name:12s} {rate:5d} Hz {secs:6.2f} s  peak {peak:.2f}  rms {rms:.3f}  "
          f"{os.path.getsize(path) / 1024:7.1f} KiB  {'OK' if not problems else ' '.join(problems)}")
    return not problems


def main(argv):
    if not shutil.which("oggenc") or not shutil.which("oggdec"):
        sys.exit("gen_sound: needs oggenc and oggdec (Debian's vorbis-tools: bash tools/setup.sh)")
    os.makedirs(OUT, exist_ok=True)
    names = argv or list(JOBS)
    with ProcessPoolExecutor() as ex:
        list(ex.map(run, names))
    ok = all([check(n) for n in names])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main(sys.argv[1:])
