#!/usr/bin/env python3
"""A game played as a person plays it: the real binary in a window on an X display (Xvfb),
the mouse moved by xdotool at the speed of a hand, the frames at the window's own rate.

    play_by_hand.py BINARY DATA_DIR CACHE_DIR OUT_DIR

The player opens the game from the menu, throws (some balls at the hoop, some away from
it), pauses, leaves for the main menu and comes back, closes the application (SIGTERM)
and starts it again, and plays the same game on to its game over, answering no to the
extra-life offer. Where the ball lies is read from the log, as the game writes it when
it is paused or its scene starts. The last lines printed are the game's end as the player
saw it, "played: score S, lives L, points P", and the file of its replay, "replay: PATH".
"""
import os
import re
import signal
import subprocess
import sys
import time

BINARY, DATA, CACHE, OUT = sys.argv[1:5]
WIDTH, HEIGHT = 1280, 720

# The window's buttons, in its pixels at 1280x720.
PLAY = (1100, 294)  # the main menu's PLAY
PAUSE = (1230, 45)
RESUME = (640, 323)
HOME = (640, 518)  # the pause menu's way to the main menu
OFFER_NO = (760, 470)  # the extra-life offer's NO

# The hoop's upper sensor in the world, and a throw's physics, as the game's scene has them.
GOAL = (-5.9 + 1.5 * 0.509, 0.6 + 1.5 * (0.237 + 0.13) + 0.3)
GRAVITY = 9.81 * 2.5
STEP = 0.02
SPEED_PER_DRAG = 200 * STEP  # the ball's force per unit of drag, one step, its mass 1


def fail(why):
    sys.exit("play_by_hand: " + why)


def xdotool(*words):
    subprocess.run(["xdotool", *map(str, words)], check=True)


class Run:
    """One run of the application, windowed, and its log."""

    def __init__(self, n):
        self.log = os.path.join(OUT, f"run{n}.log")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        self.out = open(os.path.join(OUT, f"run{n}.out"), "w")
        self.process = subprocess.Popen(
            [BINARY, "--lang", "en", "--size", f"{WIDTH}x{HEIGHT}", "--data-dir", DATA,
             "--cache-dir", CACHE, "--log", self.log, "--time-first-frame"], env=env, stdout=self.out,
            stderr=subprocess.STDOUT)
        self.wait_for("scene: Main_Menu")
        self.wait_for("vert: ")
        # The player presses nothing before the menu is on the screen.
        self.wait_for("first frame: presented", file=self.out.name)
        window = re.search(r"window: (\d+)x(\d+) at (\d+),(\d+)", self.text())
        if not window or (int(window[1]), int(window[2])) != (WIDTH, HEIGHT):
            fail("the window is not the size asked for: " + self.text())
        self.origin = (int(window[3]), int(window[4]))
        vert = re.search(r"vert: ([\d.]+);", self.text())
        self.pixels_per_unit = HEIGHT / float(vert[1])

    def text(self, file=None):
        with open(file or self.log, errors="replace") as f:
            return f.read()

    def wait_for(self, line, count=1, seconds=20, file=None):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if os.path.exists(file or self.log) and self.text(file).count(line) >= count:
                return
            if self.process.poll() is not None:
                fail(f"the game ended (exit code {self.process.returncode}) waiting for '{line}'")
            time.sleep(0.05)
        tail = "".join(self.text().splitlines(True)[-15:]) if os.path.exists(self.log) else ""
        fail(f"no '{line}' (x{count}) in the log in {seconds} s; its last lines:\n{tail}")

    def click(self, at, pause=0.4):
        xdotool("mousemove", self.origin[0] + at[0], self.origin[1] + at[1], "click", "1")
        time.sleep(pause)

    def pixel(self, world):
        return (self.origin[0] + WIDTH / 2 + world[0] * self.pixels_per_unit,
                self.origin[1] + HEIGHT / 2 - world[1] * self.pixels_per_unit)

    def drag(self, world_from, world_drag, moves=8):
        """The mouse pressed on the ball, moved in steps a hand takes, and let go."""
        x0, y0 = self.pixel(world_from)
        x1 = min(max(x0 + world_drag[0] * self.pixels_per_unit, self.origin[0] + 2), self.origin[0] + WIDTH - 3)
        y1 = min(max(y0 - world_drag[1] * self.pixels_per_unit, self.origin[1] + 2), self.origin[1] + HEIGHT - 3)
        xdotool("mousemove", round(x0), round(y0), "mousedown", "1")
        for i in range(1, moves + 1):
            time.sleep(0.025)
            xdotool("mousemove", round(x0 + (x1 - x0) * i / moves), round(y0 + (y1 - y0) * i / moves))
        time.sleep(0.03)
        xdotool("mouseup", "1")

    def paused_state(self):
        """Pauses the game and reads what it writes of itself: lives, ball, score."""
        before = self.text().count("Exchange data")
        self.click(PAUSE, 0)
        self.wait_for("Exchange data", before + 1)
        self.wait_for("record:", before + 1)
        block = self.text().split("Exchange data")[-1]
        lives = int(re.search(r"lifes: (-?\d+)", block)[1])
        ball = tuple(map(float, re.search(r"coordinates: \((\S+), (\S+), \S+\)", block).groups()[:2]))
        score = int(re.search(r"current_score: (-?\d+)", block)[1])
        return lives, ball, score

    def quit(self):
        self.process.send_signal(signal.SIGTERM)
        if self.process.wait(timeout=30) != 0:
            fail(f"the game's exit code was {self.process.returncode}")
        self.out.close()


def aimed(ball, seconds=0.9):
    """The drag that sends the ball through the hoop's sensor in `seconds`."""
    vx = (GOAL[0] - ball[0]) / seconds
    vy = (GOAL[1] - ball[1]) / seconds + GRAVITY * seconds / 2 + STEP * GRAVITY / 2
    return (-vx / SPEED_PER_DRAG, -vy / SPEED_PER_DRAG)


AWAY = (-1.6, 1.2)  # down and to the left: the ball flies off to the right


def throw(run, before, drag):
    """One throw, then the next ball: paused for, the game read, resumed. `before` is the
    game as read before the throw (lives, ball, score)."""
    ball = before[1]
    run.drag(ball, drag)
    time.sleep(3.5)
    # The ball is on its way until it has cost a life, scored or left for another: new
    # balls start on one line across the court, and the log's one decimal can give the
    # next one the place of the last. A ball on its way lands within seconds.
    for _ in range(8):
        lives, next_ball, score = run.paused_state()
        if next_ball != ball or lives < 0:
            break
        if (lives, score) != (before[0], before[2]):
            # Its life or its points counted: the next ball comes at once.
            run.click(RESUME, 1.0)
            lives, next_ball, score = run.paused_state()
            break
        run.click(RESUME, 1.0)
    return lives, next_ball, score


def main():
    run = Run(1)
    run.click(PLAY)
    run.wait_for("scene: Game")
    time.sleep(1)
    lives, ball, score = run.paused_state()
    run.click(RESUME)
    for drag in [aimed, AWAY, aimed]:
        lives, ball, score = throw(run, (lives, ball, score), drag(ball) if callable(drag) else drag)
        run.click(RESUME)
    # To the main menu and back to the same game.
    run.paused_state()
    run.click(HOME)
    run.wait_for("scene: Main_Menu", 2)
    time.sleep(1)
    run.click(PLAY)
    run.wait_for("scene: Game", 2)
    time.sleep(1)
    lives, ball, score = throw(run, (lives, ball, score), AWAY)
    run.click(RESUME)
    run.quit()

    run = Run(2)
    run.click(PLAY)
    run.wait_for("scene: Game")
    # The game tells where it put the kept ball once its scene has started.
    run.wait_for("coord: (")
    ball = tuple(map(float, re.search(r"coord: \((\S+), (\S+), \S+\)", run.text()).groups()[:2]))
    time.sleep(1)
    n = 0
    while lives > 0:
        n += 1
        lives, ball, score = throw(run, (lives, ball, score), aimed(ball) if n % 3 == 0 else AWAY)
        run.click(RESUME)
    # The last life: the offer of another comes up, and the player says no.
    run.drag(ball, AWAY)
    time.sleep(3.5)
    run.click(OFFER_NO)
    run.wait_for("lifes: -1")
    run.quit()

main()
