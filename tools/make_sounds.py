#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loop into data/sounds/ as small WAV files (a
music loop per level group: meadow, canyon, sky).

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
# One tune per level group, each an eight-bar loop in 4/4 (an A part, then a B part that answers
# it), so a minute of play hears the loop a few times rather than every four seconds.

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


def bell(hz, length, decay=3.0):
    """A soft bell: a sine with a quieter, faster-fading fifth partial above it."""
    body = exp_decay(sweep(hz, hz, length, "sine"), decay)
    ring = exp_decay(sweep(hz * 3, hz * 3, length, "sine"), decay * 2.5)
    return envelope(mix(body, gain(ring, 0.25)), 0.004, 0.05)


def twang(hz, length, decay=5.0):
    """A plucked string with a slight downward bend, for the canyon."""
    return envelope(exp_decay(sweep(hz * 1.01, hz, length, "triangle", 0.3), decay), 0.003, 0.04)


def arrange(bpm, chords, bass, lead, voice, hat_every=2, kick=None, lead_step=0.5, chord_voice=None):
    """Builds a loop: per bar one chord (three notes from A4), a bass root, and a lead line on
    `lead_step` beats (None rests). `voice(hz, length)` plays the lead; `chord_voice` the chord."""
    beat = 60.0 / bpm
    bars = len(chords)
    track = [0.0] * seconds(beat * 4 * bars)
    chord_voice = chord_voice or (lambda hz, length: pluck(hz, length, "sine", 7.0))
    for bar, (chord, root) in enumerate(zip(chords, bass)):
        t0 = bar * 4 * beat
        place(track, t0, gain(pluck(note_hz(root), 2 * beat, "triangle", 2.5), 0.55))
        place(track, t0 + 2 * beat, gain(pluck(note_hz(root + 7), beat, "triangle", 3.5), 0.35))
        place(track, t0 + 3 * beat, gain(pluck(note_hz(root + 12), beat, "triangle", 4.0), 0.3))
        for k, semis in enumerate(chord):
            for b in (0.5, 1.5, 2.5, 3.5):
                place(track, t0 + b * beat, gain(chord_voice(note_hz(semis), 0.4), 0.13 + 0.02 * k))
    for i, semis in enumerate(lead):
        if semis is not None:
            place(track, i * lead_step * beat, gain(voice(note_hz(semis), 0.35 if lead_step <= 0.5 else 0.7), 0.1))
    steps = int(round(4 * bars / 0.5))
    for i in range(steps):
        if i % hat_every == hat_every - 1:
            place(track, i * beat / 2, gain(exp_decay(noise(0.05, seed=100 + i, smooth=0.1), 80), 0.07))
        if kick and i % kick == 0:
            place(track, i * beat / 2, gain(exp_decay(sweep(110, 45, 0.18, "sine"), 18), 0.35))
    return normalise(track, 0.55)


def music():
    """Meadow: a bouncy C major tune."""
    C, Am, F, G, Em, Dm = (-9, -5, -2), (-12, -9, -5), (-16, -12, -9), (-14, -10, -7), (-17, -14, -10), (-19, -16, -12)
    chords = [C, Am, F, G, F, Em, Dm, G]
    bass = [-33, -36, -40, -38, -40, -41, -43, -38]
    lead = [3, 7, 10, 7, 3, 7, 12, 10, 0, 3, 7, 3, 5, 3, 2, -2,
            3, 7, 10, 7, 3, 7, 12, 15, 14, 12, 10, 7, 10, 7, 5, 2,
            8, None, 8, 12, 10, 8, 7, None, 7, None, 7, 10, 8, 7, 5, None,
            5, None, 5, 8, 7, 5, 3, 2, 2, 3, 5, 7, 10, None, 7, None]
    return arrange(120, chords, bass, lead, lambda hz, n: pluck(hz, n, "square", 11.0))


def music_canyon():
    """Canyon: an unhurried A minor shuffle on a twangy string, with a soft kick."""
    Am, G, F, E, Dm = (-12, -9, -5), (-14, -10, -7), (-16, -12, -9), (-17, -13, -10), (-19, -16, -12)
    chords = [Am, Am, G, Am, F, G, E, E]
    bass = [-36, -36, -38, -36, -40, -38, -41, -41]
    lead = [0, None, 3, 5, 7, None, 5, 3, 0, None, None, -2, 0, None, None, None,
            -2, None, 2, 3, 5, None, 3, 2, 0, None, 3, None, 0, None, None, None,
            8, None, 7, 5, 3, None, 5, 7, 5, None, 3, 2, 0, None, None, None,
            -1, None, 2, 5, 7, None, 2, -1, -5, None, -1, None, -5, None, None, None]
    return arrange(96, chords, bass, lead, lambda hz, n: twang(hz, n), hat_every=3, kick=4,
                   chord_voice=lambda hz, n: twang(hz, n, 9.0))


def music_sky():
    """Sky: airy major-seventh chords and a bell melody that floats over them."""
    Fmaj7, Em7, Dm7, G = (-16, -12, -5), (-17, -14, -7), (-19, -16, -9), (-14, -10, -7)
    chords = [Fmaj7, Em7, Dm7, G, Fmaj7, Em7, Dm7, G]
    bass = [-40, -41, -43, -38, -40, -41, -43, -38]
    lead = [15, 12, 10, 12, 14, 10, 7, None, 12, 10, 8, 7, 10, None, 7, None,
            15, 12, 10, 12, 19, 17, 15, None, 14, 12, 10, 14, 12, None, None, None]
    return arrange(100, chords, bass, lead, lambda hz, n: bell(hz, n), hat_every=4, lead_step=1.0,
                   chord_voice=lambda hz, n: bell(hz, n, 5.0))


SOUNDS = {
    "jump": jump,
    "landing": landing,
    "coin": coin,
    "button_in": button_in,
    "button_out": button_out,
    "stop": stop,
    "music": music,
    "music_canyon": music_canyon,
    "music_sky": music_sky,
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
