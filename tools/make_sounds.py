#!/usr/bin/env python3
"""Generates the game's nine sound effects into assets/sounds/.

Each effect is a short 16-bit PCM mono WAV at 22050 Hz, built from plain oscillators
and seeded noise, so a run always writes the same files. Standard library only:
    python3 tools/make_sounds.py
"""

import math
import os
import random
import struct
import wave

RATE = 22050
OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def sine(phase):
    return math.sin(2.0 * math.pi * phase)


def square(phase):
    return 1.0 if (phase % 1.0) < 0.5 else -1.0


def saw(phase):
    return 2.0 * (phase % 1.0) - 1.0


def triangle(phase):
    p = phase % 1.0
    return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p


def sweep(wave_fn, seconds, f0, f1, curve=1.0):
    """An oscillator gliding from f0 to f1 Hz; curve > 1 keeps it near f0 longer."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += (f0 + (f1 - f0) * t**curve) / RATE
        out.append(wave_fn(phase))
    return out


def noise(seconds, seed, smoothing=0.0):
    """White noise; smoothing in [0, 1) lowers its brightness with a one-pole filter."""
    rng = random.Random(seed)
    out, last = [], 0.0
    for _ in range(int(seconds * RATE)):
        last = smoothing * last + (1.0 - smoothing) * rng.uniform(-1.0, 1.0)
        out.append(last)
    return out


def envelope(samples, attack, decay_power=1.0, release=0.005):
    """Short linear attack, a power-law decay over the whole sound, a click-free release."""
    n = len(samples)
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    out = []
    for i, s in enumerate(samples):
        gain = (1.0 - i / n) ** decay_power
        gain *= min(1.0, i / a) * min(1.0, (n - 1 - i) / r)
        out.append(s * gain)
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def scale(samples, gain):
    return [s * gain for s in samples]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def note(wave_fn, seconds, freq, decay_power=1.0):
    return envelope(sweep(wave_fn, seconds, freq, freq), 0.004, decay_power)


def single_target_shoot():
    # A quick bright "pew": square wave falling from high to mid pitch
    return scale(envelope(sweep(square, 0.12, 1400, 500, 0.6), 0.002, 1.5), 0.45)


def single_target_hit():
    # A dry tick: a burst of bright noise over a short low knock
    knock = envelope(sweep(sine, 0.07, 320, 120), 0.001, 2.0)
    tick = envelope(noise(0.03, 11, 0.2), 0.001, 3.0)
    return scale(mix(knock, scale(tick, 0.8)), 0.55)


def splash_shoot():
    # A hollow "thoomp": low sine dropping in pitch with a breath of dark noise
    body = envelope(sweep(sine, 0.28, 220, 70, 0.5), 0.003, 1.2)
    air = envelope(noise(0.2, 23, 0.85), 0.01, 2.0)
    return scale(mix(body, scale(air, 0.8)), 0.7)


def splash():
    # A broad burst: dark noise rumble with a falling low tone under it
    rumble = envelope(noise(0.45, 37, 0.7), 0.003, 1.8)
    boom = envelope(sweep(sine, 0.45, 110, 40), 0.002, 1.5)
    return scale(mix(scale(rumble, 1.4), boom), 0.6)


def enemy_dies():
    # A falling squeak: triangle wave sliding down two octaves
    return scale(envelope(sweep(triangle, 0.22, 900, 200, 0.8), 0.003, 0.8), 0.6)


def upgrade():
    # A rising major arpeggio, bright and short: C6 E6 G6 C7
    freqs = [1046.5, 1318.5, 1568.0, 2093.0]
    tones = [mix(scale(note(sine, 0.08, f, 0.5), 0.7), scale(note(square, 0.08, f, 1.0), 0.15)) for f in freqs]
    return scale(concat(*tones[:3], note(sine, 0.12, freqs[3], 1.2)), 0.6)


def click():
    # A tiny dry click for interface buttons
    return scale(envelope(sweep(square, 0.025, 2200, 1800), 0.0005, 2.5, 0.002), 0.4)


def game_over():
    # A slow falling minor phrase on a sawtooth: G4, E-flat 4, C4 held and sinking
    phrase = concat(
        note(saw, 0.13, 392.0, 0.4),
        note(saw, 0.13, 311.1, 0.4),
        envelope(sweep(saw, 0.24, 261.6, 196.0, 1.5), 0.004, 0.8),
    )
    return scale(phrase, 0.4)


def tower_health_lost():
    # Two low buzzing pulses, an alarm for the tower
    pulse = envelope(mix(sweep(square, 0.1, 150, 130), scale(sweep(saw, 0.1, 151, 131), 0.5)), 0.003, 0.7)
    return scale(concat(pulse, silence(0.05), pulse), 0.35)


SOUNDS = {
    "single-target-shoot.wav": single_target_shoot,
    "single-target-hit.wav": single_target_hit,
    "splash-shoot.wav": splash_shoot,
    "splash.wav": splash,
    "enemy-dies.wav": enemy_dies,
    "upgrade.wav": upgrade,
    "click.wav": click,
    "game-over.wav": game_over,
    "tower-health-lost.wav": tower_health_lost,
}


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    norm = min(1.0, 0.9 / peak)  # never clip
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * norm)) * 32767))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, make in SOUNDS.items():
        samples = make()
        write_wav(os.path.join(OUT_DIR, name), samples)
        print(f"{name}: {len(samples) / RATE:.3f} s")


if __name__ == "__main__":
    main()
