#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loop into data/sounds/ as small WAV files.

Every sound is built from sine, triangle and square oscillators, pitch sweeps, seeded noise and
simple envelopes, so the output is the same on every run. Mono, 16-bit, 22050 Hz: the game converts
clips to its own mixing format when it loads them.

    python3 tools/make_sounds.py            # writes data/sounds/*.wav beside this tools/ folder
    python3 tools/make_sounds.py OUT_DIR
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def seconds(n):
    return int(round(n * RATE))


def sweep(f0, f1, length, shape="sine", curve=1.0):
    """Oscillator whose frequency glides from f0 to f1 (Hz) over `length` seconds."""
    n = seconds(length)
    out, phase = [], 0.0
    for i in range(n):
        t = i / max(1, n - 1)
        f = f0 + (f1 - f0) * (t ** curve)
        phase += f / RATE
        out.append(wave_shape(phase, shape))
    return out


def wave_shape(phase, shape):
    p = phase - math.floor(phase)
    if shape == "sine":
        return math.sin(2 * math.pi * p)
    if shape == "triangle":
        return 4 * abs(p - 0.5) - 1
    if shape == "square":
        return 1.0 if p < 0.5 else -1.0
    raise ValueError(shape)


def noise(length, seed, smooth=0.0):
    """White noise, optionally through a one-pole low-pass (smooth in 0..1, higher is darker)."""
    rng = random.Random(seed)
    out, y = [], 0.0
    for _ in range(seconds(length)):
        x = rng.uniform(-1, 1)
        y = y * smooth + x * (1 - smooth)
        out.append(y)
    return out


def envelope(samples, attack, release, hold_power=1.0):
    """Linear attack, then a decay to zero shaped by hold_power (>1 holds longer, <1 falls faster)."""
    n = len(samples)
    a = max(1, seconds(attack))
    r = max(1, min(n, seconds(release)))
    out = []
    for i, s in enumerate(samples):
        g = min(1.0, i / a)
        if i >= n - r:
            g *= ((n - i) / r) ** hold_power
        out.append(s * g)
    return out


def exp_decay(samples, rate):
    return [s * math.exp(-rate * i / RATE) for i, s in enumerate(samples)]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, s in enumerate(t):
            out[i] += s
    return out


def gain(samples, g):
    return [s * g for s in samples]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def normalise(samples, peak=0.8):
    m = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / m for s in samples]


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


# ---- effects ------------------------------------------------------------------------------------

def jump():
    # A springy upward chirp with a little octave on top.
    body = sweep(260, 820, 0.20, "sine", curve=0.6)
    top = gain(sweep(520, 1640, 0.20, "triangle", curve=0.6), 0.25)
    return normalise(envelope(mix(body, top), 0.004, 0.14, 1.5), 0.75)


def landing():
    # A soft wet thud: a falling low sine with a short dark noise burst.
    thump = exp_decay(sweep(150, 55, 0.22, "sine", curve=0.5), 14)
    splat = exp_decay(noise(0.22, seed=7, smooth=0.85), 30)
    return normalise(envelope(mix(thump, gain(splat, 0.6)), 0.002, 0.05), 0.8)


def coin():
    # Two bright notes (B5 then E6), square-ish, the second ringing out.
    first = envelope(mix(sweep(988, 988, 0.07, "square"), gain(sweep(988, 988, 0.07, "sine"), 0.5)), 0.002, 0.01)
    second = exp_decay(mix(sweep(1319, 1319, 0.32, "square"), gain(sweep(1319, 1319, 0.32, "sine"), 0.5)), 9)
    return normalise(envelope(concat(gain(first, 0.6), gain(second, 0.6)), 0.002, 0.05), 0.6)


def button_in():
    # A short rising blip.
    return normalise(envelope(sweep(520, 880, 0.08, "triangle"), 0.003, 0.04), 0.6)


def button_out():
    # The same blip falling.
    return normalise(envelope(sweep(880, 520, 0.08, "triangle"), 0.003, 0.04), 0.6)


def stop():
    # A squelch: a falling wobble with some noise, for the braking slime.
    n = seconds(0.28)
    out, phase = [], 0.0
    rng = random.Random(11)
    for i in range(n):
        t = i / n
        f = 420 * (1 - t) + 120 * t + 40 * math.sin(2 * math.pi * 18 * t)
        phase += f / RATE
        out.append(wave_shape(phase, "sine") * 0.8 + rng.uniform(-1, 1) * 0.15 * (1 - t))
    return normalise(envelope(out, 0.005, 0.12), 0.7)


# ---- music --------------------------------------------------------------------------------------

BPM = 120
BEAT = 60.0 / BPM
BEATS = 8  # two bars of 4/4: a 4 s loop


def note_hz(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


def place(track, start, samples):
    """Adds samples into track from `start` seconds, wrapping past the end so the loop is seamless."""
    s0 = seconds(start)
    n = len(track)
    for i, s in enumerate(samples):
        track[(s0 + i) % n] += s


def pluck(hz, length, shape="triangle", decay=6.0):
    return envelope(exp_decay(sweep(hz, hz, length, shape), decay), 0.005, 0.03)


def music():
    n = seconds(BEAT * BEATS)
    track = [0.0] * n
    # C major -> A minor -> F major -> G major, one chord per two beats.
    chords = [(-9, -5, -2), (-12, -9, -5), (-16, -12, -9), (-14, -10, -7)]
    bass = [-33, -36, -40, -38]
    for c, (chord, root) in enumerate(zip(chords, bass)):
        t0 = c * 2 * BEAT
        place(track, t0, gain(pluck(note_hz(root), 2 * BEAT, "triangle", 2.5), 0.55))
        place(track, t0 + BEAT, gain(pluck(note_hz(root + 12), BEAT, "triangle", 4.0), 0.3))
        for k, semis in enumerate(chord):
            for beat in (0, 1):
                place(track, t0 + beat * BEAT + 0.5 * BEAT, gain(pluck(note_hz(semis), 0.4, "sine", 7.0), 0.16 + 0.02 * k))
    # A bouncy lead on eighth notes.
    lead = [3, 7, 10, 7, 3, 7, 12, 10, 0, 3, 7, 3, 5, 3, 2, -2]
    for i, semis in enumerate(lead):
        place(track, i * BEAT / 2, gain(pluck(note_hz(semis), 0.3, "square", 11.0), 0.09))
    # Soft hat on every off-beat eighth.
    for i in range(BEATS * 2):
        if i % 2:
            place(track, i * BEAT / 2, gain(exp_decay(noise(0.05, seed=100 + i, smooth=0.1), 80), 0.08))
    return normalise(track, 0.55)


SOUNDS = {
    "jump": jump,
    "landing": landing,
    "coin": coin,
    "button_in": button_in,
    "button_out": button_out,
    "stop": stop,
    "music": music,
}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                   "data", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in SOUNDS.items():
        path = os.path.join(out_dir, name + ".wav")
        samples = make()
        write(path, samples)
        print(f"{os.path.normpath(path)}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
