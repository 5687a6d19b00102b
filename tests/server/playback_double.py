#!/usr/bin/env python3
"""The server tests' stand-in for the game's headless playback (`--headless --replay FILE`).

It plays a replay of its own text form as the game plays its own: the state the game
started from, the frames, what happened in each second with a check value of the game's
state then, and the end as recorded; it prints what the game's playback prints.

    shreplay-double 1
    start ball=55 playfield=1 border=1 lives=7 score=0 new_game=1 upgrades=00000,00000
    frames 3600
    second 1 basket 3          (or: second 2 miss)
    check 1 <hex>              the state after that second, chained from the one before
    end score=3 lives=0 played_ms=60000 game_over=1

Each frame costs a little work, so that a replay of endless frames runs into the CPU limit.
"""
import hashlib
import sys


def fields(words):
    return dict(w.split("=", 1) for w in words if "=" in w)


def refuse(reason):
    print("replay: refused: " + reason)
    sys.exit(1)


def main():
    path = sys.argv[sys.argv.index("--replay") + 1]
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except (OSError, UnicodeDecodeError):
        refuse("not a replay this game plays")
    if not lines or lines[0] != "shreplay-double 1":
        refuse("not a replay this game plays")
    start, frames, end, seconds = {}, 0, None, 0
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
            seconds = int(words[1])
            state.update(f"{words[1]} {score} {lives}".encode())
            if state.hexdigest()[:16] != words[2]:
                print(f"replay: differs from the recording at second {words[1]}: the check value differs")
                sys.exit(1)
        elif words[0] == "end":
            end = fields(words[1:])
    if end is None:
        refuse("the recording has no end")
    print(f"replay: started with ball {start.get('ball')}, field {start.get('playfield')}, border {start.get('border')}, "
          f"lives {start.get('lives')}, score {start.get('score')}, new game {start.get('new_game', '0')}, "
          f"upgrades {start.get('upgrades', '')}")
    print(f"replay: played {frames} frames, {end.get('played_ms', '0')} ms, game over {end.get('game_over', '1')}")
    print(f"replay: score {score}, lives {lives}, points earned {points}")
    if int(end["score"]) != score or int(end["lives"]) != lives:
        print(f"replay: differs from the recording at second {seconds}: the game ends with score {score}, "
              f"recorded as {end['score']}")
        sys.exit(1)
    print("replay: the game ended as recorded")


main()
