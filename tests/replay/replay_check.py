#!/usr/bin/env python3
"""Plays one replay file through the real game and judges what it printed.

Usage: replay_check.py [--record FILE] REPLAY-FILE GAME-COMMAND...

The game (the desktop program, or page_replay.mjs for the page, or the Windows program under
wine) plays the file (KORVENDAL_REPLAY) as fast as it draws, in a folder of its own holding a
link to the project's assets, on $DISPLAY or on a virtual display of its own. Every `show`
in the file makes the game print what that frame drew, heard and held; the file's own comment
lines say what must be true of it:

    #expect PYTHON-EXPRESSION   true of the last `show` above it, with these names:
        text    the texts and control labels drawn, in order (a list of strings)
        cues    the cues the frame asked for, in order (a list of names)
        heard   every cue kind's count since the replay began (a dict)
        state   money, score, health, level, priorities (a pair), enemies, projectiles, scale
        camera  eye and goal, each (x, y, z)
        frame   the frame's number, from 1
        shows   every show so far, oldest first, each with the names above
        pictures  the screenshots the replay took (`shot`), by name, oldest first
        pixel(NAME, X, Y)  a screenshot's colour at (X, Y) from its top left, as (r, g, b)
    #verdict TEXT               the game's last line begins "replay: TEXT" (default: "matched")
    #status N                   the game's exit status (default: 0 for "matched", else 1)

--record FILE records the replayed game into FILE as well (KORVENDAL_RECORD), with its hashes,
so that another platform can play it back and be held to the same states. A check that fails
names its line and the values it was given. The game must also leave
nothing on its error output that a sanitizer wrote.
"""
import math
import os
import struct
import zlib
import re
import subprocess
import sys
import tempfile
import time

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Show(dict):
    __getattr__ = dict.__getitem__


def frames_of(words):
    """Frames one `f` line stands for."""
    for w in words[2:]:
        if w.startswith('*') and w[1:].isdigit():
            return int(w[1:])
    return 1


def read_checks(path):
    """The file's expectations, each with the frame of the show it follows."""
    frame, shown, depth = 0, None, 0
    blocks = []  # (frames at the block's start, times)
    checks, verdict, status = [], "matched", None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            words = line.split()
            if line.startswith("#expect "):
                if shown is None:
                    sys.exit(f"{path}:{number}: #expect before any show")
                if blocks:
                    sys.exit(f"{path}:{number}: #expect inside a repeated block")
                checks.append((number, shown, line[len("#expect "):]))
            elif line.startswith("#verdict "):
                verdict = line[len("#verdict "):]
            elif line.startswith("#status "):
                status = int(line[len("#status "):])
            elif not words or words[0].startswith("#"):
                continue
            elif words[0] == "f":
                if shown == "next":
                    shown = frame + 1
                frame += frames_of(words)
            elif words[0] == "show":
                shown = "next"
            elif words[0] == "repeat":
                blocks.append((frame, int(words[1])))
            elif words[0] == "done":
                start, times = blocks.pop()
                frame += (frame - start) * (times - 1)
    if status is None:
        status = 0 if verdict.startswith("matched") else 1
    return checks, verdict, status


def parse_shows(output):
    shows = {}
    for line in output.splitlines():
        m = re.match(r"replay: frame (\d+) (\w+) ?(.*)$", line)
        if not m:
            continue
        n, kind, rest = int(m.group(1)), m.group(2), m.group(3)
        s = shows.setdefault(n, Show(frame=n))
        if kind == "text":
            s["text"] = rest.split("|") if rest else []
        elif kind == "cues":
            s["cues"] = rest.split()
        elif kind == "heard":
            w = rest.split()
            s["heard"] = {w[i]: int(w[i + 1]) for i in range(0, len(w), 2)}
        elif kind == "state":
            w = rest.split()
            st = {}
            i = 0
            while i < len(w):
                if w[i] == "priorities":
                    st["priorities"] = (int(w[i + 1]), int(w[i + 2]))
                    i += 3
                else:
                    st[w[i]] = float(w[i + 1]) if "." in w[i + 1] else int(w[i + 1])
                    i += 2
            s["state"] = Show(st)
        elif kind == "camera":
            w = rest.split()
            s["camera"] = Show(eye=tuple(map(float, w[0:3])), goal=tuple(map(float, w[4:7])))
    return shows


def png_pixel(path, x, y):
    """The (r, g, b) at (x, y) of an 8-bit RGB or RGBA PNG, as the game saves its screenshots."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is no PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunk = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: not 8-bit RGB(A) without interlace")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += chunk
        at += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    previous = bytearray(stride)
    for row in range(y + 1):  # each row unfiltered against the one above
        line = raw[row * (stride + 1):(row + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            left = cur[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                cur[i] = (cur[i] + left) & 255
            elif kind == 2:
                cur[i] = (cur[i] + up) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                cur[i] = (cur[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = cur
    return tuple(previous[x * channels:x * channels + 3])


def virtual_display():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = os.read(r, 16).decode().strip()
    os.close(r)
    if not number:
        sys.exit("FAIL: could not start Xvfb")
    return xvfb, ":" + number


def main():
    arguments = sys.argv[1:]
    record = None
    if arguments[:1] == ["--record"]:
        record, arguments = os.path.abspath(arguments[1]), arguments[2:]
    replay, command = os.path.abspath(arguments[0]), arguments[1:]
    # A program named by its path is run by that path from the game's own folder
    command = [os.path.abspath(c) if os.path.exists(c) else c for c in command]
    name = os.path.basename(replay)
    checks, verdict, status = read_checks(replay)
    env = dict(os.environ, KORVENDAL_REPLAY=replay)
    env.pop("KORVENDAL_RECORD", None)
    if record:
        env["KORVENDAL_RECORD"] = record
    xvfb = None
    if not env.get("DISPLAY"):
        xvfb, env["DISPLAY"] = virtual_display()
    if env.get("KORVENDAL_TEST_PRELOAD"):
        # A sanitizer build: the driver libraries stay loaded, so their leaks stay attributable
        env["LD_PRELOAD"] = env["KORVENDAL_TEST_PRELOAD"]
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    started = time.monotonic()
    with tempfile.TemporaryDirectory(prefix="replay-") as folder:
        os.symlink(os.path.join(PROJECT, "assets"), os.path.join(folder, "assets"))
        run = subprocess.run(command, cwd=folder, env=env, capture_output=True, text=True, timeout=1200)
        pictures = sorted(f for f in os.listdir(folder) if f.endswith(".png"))
        colours = {}  # the pixels the checks ask for, read while the pictures are there
        for number, frame, expression in checks:
            for m in re.finditer(r"pixel\((\w+|pictures\[-?\d+\]|\"[^\"]+\"), *(\d+), *(\d+)\)", expression):
                picture = eval(m.group(1), {}, {"pictures": pictures}) if "pictures" in m.group(1) else m.group(1).strip('"')
                x, y = int(m.group(2)), int(m.group(3))
                colours[(picture, x, y)] = png_pixel(os.path.join(folder, picture), x, y) if picture in pictures else None
    if xvfb:
        xvfb.terminate()
    seconds = time.monotonic() - started

    failures = []
    lines = [l for l in run.stdout.splitlines() if l.startswith("replay: ")]
    last = lines[-1] if lines else "(nothing)"
    if not last.startswith("replay: " + verdict):
        failures.append(f"the game said {last!r}, not 'replay: {verdict}...'")
    if run.returncode != status:
        failures.append(f"exit status {run.returncode}, not {status}")
    for marker in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"):
        if marker in run.stderr or marker in run.stdout:
            at = (run.stderr + run.stdout).index(marker)
            failures.append("sanitizer: " + (run.stderr + run.stdout)[at:at + 1500])
            break

    shows = parse_shows(run.stdout)
    ordered = [shows[k] for k in sorted(shows)]
    for number, frame, expression in checks:
        s = shows.get(frame)
        if s is None:
            failures.append(f"line {number}: frame {frame} was not shown")
            continue
        names = dict(s, frame=frame, shows=[o for o in ordered if o.frame <= frame], math=math, pictures=pictures,
                     pixel=lambda name, x, y: colours.get((name, x, y)))
        try:
            ok = eval(expression, {"__builtins__": __builtins__}, names)
        except Exception as e:  # a check that cannot be evaluated fails
            ok, expression = False, f"{expression} ({type(e).__name__}: {e})"
        if not ok:
            failures.append(f"line {number}: at frame {frame}: {expression}\n    text {s.get('text')}\n"
                            f"    cues {s.get('cues')}\n    heard {s.get('heard')}\n    state {s.get('state')}\n"
                            f"    camera {s.get('camera')}")
    if failures:
        print(f"FAIL: {name} ({seconds:.1f} s):")
        for f in failures:
            print("  " + f)
        print("--- the game's output ends:")
        print("\n".join(run.stdout.splitlines()[-20:]))
        print("\n".join(run.stderr.splitlines()[-20:]))
        return 1
    print(f"PASS: {name}: {len(checks)} checks; {last} ({seconds:.1f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
