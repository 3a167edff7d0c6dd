#!/usr/bin/env python3
"""Writes a replay of thousands of seeded random inputs over the whole screen: presses anywhere,
drags, wheel turns, every mix of the pan keys, touch drags and pinches, frames of every length
from none to far past the cap, and the screen changing size and density under them. Its checks:
the game plays it through (no crash, no sanitizer finding, the same hashes on every platform)
and the storm reached the game (panels opened by its presses, the camera moved). Its three
minutes of game time end before an untouched game's fall, so no press finds the game-over
screen's Exit; one that did would end the game early, and the replay would say so.

Usage: input_storm.py OUT-FILE [EVENTS] [SEED]
"""
import random
import sys

SCREENS = [(1280, 720, 1.0), (1920, 1080, 1.25), (844, 390, 3.0), (390, 844, 3.0), (2560, 1440, 2.0)]


def main():
    out, events = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261215)
    lines = ["korvendal-replay 1", "# Written by tests/replay/input_storm.py", "seed 20261215"]
    w, h, d = SCREENS[0]
    lines.append(f"screen {w} {h} {d:g}")
    lines.append("f 0.0167 at 10 10")
    for i in range(events):
        if i % 500 == 499:  # the screen turned or moved to another monitor under the storm
            w, h, d = rng.choice(SCREENS)
            lines.append(f"screen {w} {h} {d:g}")
        dt = rng.choice([0.0167] * 8 + [0.0, 0.001, 0.5, 3.0])
        x, y = rng.randrange(w), rng.randrange(h)
        kind = rng.randrange(10)
        if kind < 5:
            lines += [f"f {dt} at {x} {y} press", f"f {dt} release"]
        elif kind < 6:
            lines += [f"f {dt} at {x} {y} press", f"f {dt} at {rng.randrange(w)} {rng.randrange(h)}", f"f {dt} release"]
        elif kind < 7:
            lines.append(f"f {dt} wheel {rng.choice([-3, -1, 1, 2])}")
        elif kind < 8:
            lines.append(f"f {dt} drag {rng.uniform(-400, 400):.2f} {rng.uniform(-400, 400):.2f} pinch {rng.uniform(-2, 2):.3f}")
        else:
            keys = "".join(k for k in "WASD" if rng.random() < 0.4) or "-"
            lines.append(f"f {dt} at {x} {y} keys {keys} *{rng.randrange(1, 20)}")
    lines += ["f 0.0167 keys -", "show", "f 0.0167",
              "#expect heard['Click'] >= 20",
              "#expect camera.goal != (0.0, 50.0, -10.0)",
              "#expect state.health > 0 or 'Restart' in text"]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
