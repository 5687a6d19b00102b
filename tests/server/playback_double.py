#!/usr/bin/env python3
"""The server tests' stand-in for the game's headless playback (`--headless --replay FILE`).

It plays a replay of its own text form as the game plays its own: the state the game
started from, the frames, what happened in each second with a check value of the game's
state then, and the end as recorded; it prints the report the server reads.

    shreplay-double 1
    start ball=55 playfield=1 border=1 lives=7 score=0 upgrades=00000,00000
    frames 3600
    second 1 basket 3          (or: second 2 miss)
    check 1 <hex>              the state after that second, chained from the one before
    end score=3 lives=7 played_ms=60000

Each frame costs a little work, so that a replay of endless frames runs into the CPU limit.
"""
import hashlib
import sys


def fields(words):
    return dict(w.split("=", 1) for w in words if "=" in w)


def report(**values):
    for k, v in values.items():
        print(k, v)
    sys.exit(0 if values.get("result") == "ended" else 1)


def main():
    path = sys.argv[sys.argv.index("--replay") + 1]
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except (OSError, UnicodeDecodeError):
        report(result="unreadable", reason="not a replay")
    if not lines or lines[0] != "shreplay-double 1":
        report(result="unreadable", reason="not a replay")
    start, frames, end = {}, 0, None
    score, lives, points, state = 0, 0, 0, hashlib.sha256()
    for line in lines[1:]:
        words = line.split()
        if not words:
            continue
        if words[0] == "start":
            start = fields(words[1:])
            lives = int(start.get("lives", "7"))
            score = int(start.get("score", "0"))
        elif words[0] == "frames":
            frames = int(words[1])
            work = 0
            for _ in range(frames):
                work = (work * 31 + 7) % 1000003
        elif words[0] == "second" and words[2] == "basket":
            score += int(words[3])
            points += int(words[3])
        elif words[0] == "second" and words[2] == "miss":
            lives -= 1
        elif words[0] == "check":
            state.update(f"{words[1]} {score} {lives}".encode())
            if state.hexdigest()[:16] != words[2]:
                report(result="diverged", reason=f"the check value of second {words[1]} differs")
        elif words[0] == "end":
            end = fields(words[1:])
    if end is None:
        report(result="ended_early", reason="the recording stops before its game over")
    if int(end["score"]) != score or int(end["lives"]) != lives:
        report(result="diverged", reason="the game ends otherwise than recorded")
    report(result="ended", score=score, lives=lives, points=points, frames=frames,
           played_ms=end.get("played_ms", "0"), start_ball=start.get("ball", "0"),
           start_playfield=start.get("playfield", "0"), start_border=start.get("border", "0"),
           start_lives=start.get("lives", "0"), start_score=start.get("score", "0"),
           start_upgrades=start.get("upgrades", ""))


main()
