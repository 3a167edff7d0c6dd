"""What a recording of the game's speaker holds, told apart by the game's own sound files.

The recording (raw signed 16-bit mono) is taken apart into the sound files it is made of:
the file that matches best (normalised cross-correlation) is taken out at its place and
loudness, then the next, until nothing matches. Each part then gets its match against what
is left once every other part is taken out, so two sounds that overlap are both found. A
stream refilled too late loses what it missed (the speaker goes on in step), so a sound can
come with its first milliseconds silent: it is measured from where the recording kept it.

    sound_match.py RECORDING RATE SOUNDS_FOLDER first-sound
        prints "ONSET PEAK_DB_BEFORE NAME MATCH GAIN": the first moment anything is heard,
        the loudest level before it, the sound file that starts there and how loud it is
        against its file; "none" while nothing is heard or its sound is not yet recorded to
        its end
    sound_match.py RECORDING RATE SOUNDS_FOLDER heard NAME FROM TO GAIN
        prints every part starting between FROM and TO seconds ("NAME@TIME=MATCHxGAIN",
        weak ones only counted); exit status 0 when NAME is among them with a match of at
        least MATCH_NEEDED and a gain within LOUDNESS_SPREAD of GAIN
    sound_match.py RECORDING RATE SOUNDS_FOLDER find NAME FROM TO
        prints "TIME MATCH GAIN" of the best-matching part NAME starting between FROM and TO
        seconds, or "none"; exit status 0 when its match is at least MATCH_NEEDED
    sound_match.py RECORDING RATE SOUNDS_FOLDER played OFFSET GAIN COUNT < PLAYED
        PLAYED holds "NAME TIME" lines: a sound the game played, at TIME of its own clock;
        OFFSET takes that clock to the recording's. Of each NAME, COUNT plays are looked for,
        each in another company of sounds played with it where it has several, each in its
        own window (EARLY before to LATE after the time: the audio buffer plays it a little
        later); prints one line each, "heard" or "MISSING", with what was heard there; exit
        status 0 when all were heard
"""

import glob
import os
import sys
import wave

import numpy as np

MATCH_NEEDED = 0.9  # a sound heard alone matches its file at 0.99 or better
SILENCE_DB = -50.0  # quieter than this is silence (the sounds peak near -6 dB)
LEAST_MATCH = 0.3  # below this no further part is taken out
SHOWN_MATCH = 0.7  # weaker parts are only counted in what is printed
LOUDNESS_SPREAD = 0.3  # every sound plays at full volume: each part as loud as the first, +-30 %
# Seconds around a played sound's time where it may start: its buffer plays it a little later;
# in runs, loaded or not, each started within 0.05 s of its time on the desktop. A page's sound,
# mixed on its main thread, comes up to 0.4 s off on a busy machine: its test widens the window
# (SOUND_MATCH_EARLY, SOUND_MATCH_LATE)
EARLY, LATE = float(os.environ.get("SOUND_MATCH_EARLY", 0.2)), float(os.environ.get("SOUND_MATCH_LATE", 0.4))
SILENT_SAMPLE = 1e-4  # the speaker's digital silence, between sounds and where a stream lost data
MOST_KEPT = 0.75  # a sound whose start was lost is still judged while it keeps this much of it
COMPANY_SPAN = 0.5  # seconds: sounds played this close to one another are heard together


def load_sounds(folder, rate):
    sounds = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.wav"))):
        with wave.open(path) as w:
            if w.getsampwidth() != 2 or w.getnchannels() != 1 or w.getframerate() != rate:
                sys.exit(f"{path}: not 16-bit mono at {rate} Hz")
            samples = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2") / 32768.0
        sounds[os.path.basename(path)[:-4]] = samples
    return sounds


def matches(signal, sound):
    """Normalised cross-correlation of sound at every start inside signal."""
    n = len(sound)
    if len(signal) < n:
        return np.zeros(0)
    size = 1 << int(np.ceil(np.log2(len(signal) + n)))
    products = np.fft.irfft(np.fft.rfft(signal, size) * np.conj(np.fft.rfft(sound, size)), size)
    products = products[: len(signal) - n + 1]
    energy = np.concatenate(([0.0], np.cumsum(signal * signal)))
    window = energy[n:] - energy[:-n]
    # Where the signal is silent there is nothing to match (and only rounding left to divide)
    heard = window > n * 10 ** (SILENCE_DB / 10)
    return np.where(heard, products / np.sqrt(np.where(heard, window, 1.0) * np.dot(sound, sound)), 0.0)


def cut_start(signal, at, sound):
    """Samples of sound's start that the recording lost: a stream refilled too late drops what
    it missed and goes on in step, leaving digital silence where the sound began. Cut only
    while the rest keeps most of the sound (MOST_KEPT of its energy), else 0."""
    silent = np.abs(signal[at : at + len(sound)]) < SILENT_SAMPLE
    cut = int(np.argmin(silent)) if not silent.all() else len(sound)
    kept = np.dot(sound[cut:], sound[cut:]) / np.dot(sound, sound)
    return cut if kept >= MOST_KEPT else 0


def take_apart(signal, sounds):
    """[(name, start sample, match, gain, cut)]: the parts of signal, each with the others out,
    each measured from where the recording kept it (cut samples after its start)."""
    rest = signal.copy()
    parts = []
    for _ in range(40):
        best = None
        for name, sound in sounds.items():
            m = matches(rest, sound)
            if len(m) and (best is None or m.max() > best[2]):
                best = (name, int(m.argmax()), float(m.max()))
        if best is None or best[2] < LEAST_MATCH:
            break
        name, at, _ = best
        sound = sounds[name]
        cut = cut_start(signal, at, sound)
        kept = sound[cut:]
        gain = np.dot(rest[at + cut : at + len(sound)], kept) / np.dot(kept, kept)
        rest[at + cut : at + len(sound)] -= gain * kept
        parts.append((name, at, gain, cut))
    found = []
    for name, at, gain, cut in parts:
        kept = sounds[name][cut:]
        alone = rest[at + cut : at + cut + len(kept)] + gain * kept
        match = np.dot(alone, kept) / np.sqrt(max(np.dot(alone, alone), 1e-12) * np.dot(kept, kept))
        found.append((name, at, float(match), float(np.dot(alone, kept) / np.dot(kept, kept)), cut))
    return sorted(found, key=lambda part: part[1])


def heard_in(signal, rate, sounds, first, last):
    """[(name, start seconds, match, gain, cut seconds)] of the parts starting between first and last."""
    longest = max(len(s) for s in sounds.values())
    start = max(int(first * rate) - longest, 0)
    parts = take_apart(signal[start : int(last * rate) + 2 * longest], sounds)
    return [(n, (start + at) / rate, m, g, c / rate) for n, at, m, g, c in parts if first <= (start + at) / rate <= last]


def described(inside):
    # Sounds cut by a gap in the stream leave scraps that match many files a little
    clear = [f"{n}@{t:.3f}={m:.3f}x{g:.2f}" + (f"(first {c * 1000:.0f} ms lost)" if c >= 0.0005 else "")
             for n, t, m, g, c in inside if m >= SHOWN_MATCH]
    scraps = len(inside) - len(clear)
    return " ".join(clear + ([f"(and {scraps} weaker)"] if scraps else [])) or "nothing"


def found(inside, wanted, loudness):
    return any(n == wanted and m >= MATCH_NEEDED and abs(g / loudness - 1) <= LOUDNESS_SPREAD for n, _, m, g, _ in inside)


def played(signal, rate, sounds, offset, loudness, count, lines):
    plays = [(name, float(time)) for name, time in (line.split() for line in lines if line.strip())]
    times = np.array([t for _, t in plays])

    # The other kinds of sound played around each play (a death comes with the hit or the loss
    # of health that caused it), worked out once, and how far the nearest other sound is
    def company(i):
        near = np.flatnonzero(np.abs(times - times[i]) <= COMPANY_SPAN)
        return frozenset(plays[j][0] for j in near if plays[j][0] != plays[i][0])

    companies = [company(i) for i in range(len(plays))]

    def gap(i):
        others = np.delete(times, i)
        return np.abs(others - times[i]).min() if len(others) else np.inf

    # A sound mixed up with another of its company is still heard there: so each kind is looked
    # for in as many different companies as it has, the smallest and loneliest first
    def chosen(mine):
        ranked = sorted(mine, key=lambda i: (len(companies[i]), -gap(i)))
        picked, seen = [], set()
        for i in ranked:
            if companies[i] not in seen:
                picked.append(i)
                seen.add(companies[i])
        picked += [i for i in ranked if i not in picked]
        return sorted(picked[:count])

    all_heard = True
    for wanted in sorted({name for name, _ in plays}):
        if wanted not in sounds:
            print(f"MISSING {wanted}: no such sound file")
            all_heard = False
            continue
        mine = [i for i, (name, _) in enumerate(plays) if name == wanted]
        groups = [[i] for i in chosen(mine)]
        for group in groups:
            heard_any = False
            for i in group:
                at = times[i] + offset
                inside = heard_in(signal, rate, sounds, at - EARLY, at + LATE)
                ok = found(inside, wanted, loudness)
                heard_any |= ok
                with_ = "+".join(sorted(companies[i])) or "alone"
                print(f"{'heard' if ok else 'MISSING'} {wanted} played at {times[i]:.3f} s ({with_}; {at:.3f} s recorded, "
                      f"{len(mine)} played in all); heard: {described(inside)}")
                if ok:
                    break
            all_heard &= heard_any
    return 0 if all_heard else 1


def main():
    recording, rate, folder, command = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    signal = np.fromfile(recording, dtype="<i2") / 32768.0
    sounds = load_sounds(folder, rate)
    longest = max(len(s) for s in sounds.values())
    frame = rate // 100
    if command == "first-sound":
        loud = np.flatnonzero(np.abs(signal) > 10 ** (SILENCE_DB / 20))
        if len(loud) == 0 or loud[0] + 2 * longest > len(signal):
            print("none")  # nothing yet, or not all of it recorded yet
            return 1
        onset = int(loud[0])
        before = np.abs(signal[:onset]).max() if onset else 0.0
        before_db = 20 * np.log10(max(before, 1e-9))
        start = max(onset - frame, 0)
        parts = take_apart(signal[start : onset + 2 * longest], sounds)
        # The part that starts there (a sound may begin below the silence level): the best
        # match within 50 ms, else the nearest
        near = [part for part in parts if abs(start + part[1] - onset) <= frame * 5]
        name, at, match, gain, _ = (max(near, key=lambda part: part[2]) if near else
                                 min(parts, key=lambda part: abs(start + part[1] - onset)))
        print(f"{onset / rate:.3f} {before_db:.1f} {name} {match:.3f} {gain:.3f}")
        return 0
    if command == "heard":
        wanted, first, last, loudness = sys.argv[5], float(sys.argv[6]), float(sys.argv[7]), float(sys.argv[8])
        inside = heard_in(signal, rate, sounds, first, last)
        print(described(inside))
        return 0 if found(inside, wanted, loudness) else 1
    if command == "find":
        wanted, first, last = sys.argv[5], float(sys.argv[6]), float(sys.argv[7])
        mine = [part for part in heard_in(signal, rate, sounds, first, last) if part[0] == wanted]
        if not mine:
            print("none")
            return 1
        _, at, match, gain, _ = max(mine, key=lambda part: part[2])
        print(f"{at:.3f} {match:.3f} {gain:.3f}")
        return 0 if match >= MATCH_NEEDED else 1
    if command == "played":
        offset, loudness, count = float(sys.argv[5]), float(sys.argv[6]), int(sys.argv[7])
        return played(signal, rate, sounds, offset, loudness, count, sys.stdin.readlines())
    sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    sys.exit(main())
