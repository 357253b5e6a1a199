#!/usr/bin/env python3
"""Writes the game's sound clips to resources/Sound/: one short effect for every SoundTable row
(its File column names the clip) and two looping music clips. Standard library only; the output
is deterministic, so re-running it changes nothing."""
import csv
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "resources", "Table", "SoundTable.csv")
OUT = os.path.join(ROOT, "resources", "Sound")
HEADER_LINES = 4
MAX_TOTAL_BYTES = 2 * 1024 * 1024


def envelope(i, n, attack=0.01, release=0.5):
    """Fast attack, exponential-ish release, silent at both ends (no clicks)."""
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rel_start = n * (1.0 - release)
    r = 1.0 if i < rel_start else max(0.0, (n - i) / (n - rel_start))
    return a * r * r


def tone(freq_from, freq_to, seconds, wave_kind="sine", noise=0.0, seed=0, gain=0.6):
    n = int(seconds * RATE)
    rng = random.Random(seed)
    out, phase = [], 0.0
    for i in range(n):
        f = freq_from + (freq_to - freq_from) * (i / n)
        phase += 2 * math.pi * f / RATE
        if wave_kind == "square":
            s = 1.0 if math.sin(phase) >= 0 else -1.0
            s *= 0.5
        elif wave_kind == "saw":
            s = ((phase / (2 * math.pi)) % 1.0) * 2 - 1
            s *= 0.6
        else:
            s = math.sin(phase)
        if noise:
            s = s * (1 - noise) + (rng.random() * 2 - 1) * noise
        out.append(s * envelope(i, n) * gain)
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def effect_for(sound_id, index):
    """A distinct, short effect chosen by the kind of sound the id names."""
    sid = sound_id.upper()
    if "BUTTON" in sid or "TOGGLE" in sid:
        return tone(1200, 900 if "BUTTON" in sid else 1500, 0.08, "square", gain=0.35)
    if "LEVELUP" in sid:
        return mix(tone(523, 523, 0.12), [0.0] * int(0.1 * RATE) + tone(659, 659, 0.12),
                   [0.0] * int(0.2 * RATE) + tone(784, 1046, 0.2))
    if "INSTALL" in sid:
        return tone(300, 600, 0.18, "square", gain=0.4)
    if "RELEASE" in sid:
        return tone(600, 250, 0.18, "square", gain=0.4)
    if sid.startswith("SE_ATK"):
        kinds = {"SLASH": (900, 300, 0.5), "BOW": (700, 1400, 0.2), "BLUNT": (160, 80, 0.6),
                 "CAST": (400, 1200, 0.1), "GUN": (220, 90, 0.8), "ELECTRIC": (1500, 1700, 0.5),
                 "CLAW": (1100, 500, 0.6)}
        f0, f1, nz = next((v for k, v in kinds.items() if k in sid), (500, 300, 0.4))
        return tone(f0, f1, 0.16, "saw", noise=nz, seed=index)
    if sid.startswith("SE_HIT"):
        kinds = {"SLASH": (500, 200, 0.7), "ARROW": (800, 400, 0.5), "BLUNT": (120, 60, 0.7),
                 "FIRE": (300, 150, 0.9), "ICE": (2000, 1500, 0.4), "BULLET": (400, 100, 0.85),
                 "ELECTRIC": (1800, 900, 0.6), "DARK": (110, 70, 0.5), "HOLY": (1318, 1568, 0.15),
                 "CLAW": (900, 300, 0.75)}
        f0, f1, nz = next((v for k, v in kinds.items() if k in sid), (400, 200, 0.6))
        return tone(f0, f1, 0.12, "sine", noise=nz, seed=100 + index, gain=0.7)
    return tone(660, 440, 0.15)


def music(chords, bpm, seed):
    """Four bars of arpeggiated chords over a bass note; a whole number of beats, so it loops."""
    beat = 60.0 / bpm
    step = beat / 2
    out = []
    for bar, chord in enumerate(chords):
        bass = tone(chord[0] / 2, chord[0] / 2, beat * 4, "sine", gain=0.25)
        notes = []
        for k in range(8):
            f = chord[k % len(chord)] * (2 if k in (3, 7) else 1)
            notes += tone(f, f, step, "square" if seed % 2 else "sine", gain=0.18)
        out += mix(bass, notes)[: int(beat * 4 * RATE)]
    return out


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return os.path.getsize(path)


def main():
    with open(TABLE, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))[HEADER_LINES:]
    os.makedirs(OUT, exist_ok=True)
    total = 0
    for index, row in enumerate(r for r in rows if r and r[0]):
        sound_id, file = row[0], row[1]
        if not file.startswith("Sound/"):
            sys.exit(f"make_sounds: {sound_id}: file {file!r} is not under Sound/")
        total += write(os.path.join(OUT, file[len("Sound/"):] + ".wav"), effect_for(sound_id, index))
    c, f, g, a, e, d = 261.63, 349.23, 392.00, 440.00, 329.63, 293.66
    total += write(os.path.join(OUT, "BGM_Main.wav"),
                   music([(c, e, g), (a, c * 2, e * 2), (f, a, c * 2), (g, d * 2, g * 2)], 120, 0))
    total += write(os.path.join(OUT, "BGM_Stage.wav"),
                   music([(a, c * 2, e * 2), (f, a, c * 2), (c, e, g), (g, d * 2, g * 2)], 144, 1))
    if total > MAX_TOTAL_BYTES:
        sys.exit(f"make_sounds: clips take {total} bytes, more than {MAX_TOTAL_BYTES}")
    print(f"make_sounds: wrote {len(rows)} effects and 2 music clips, {total} bytes")


if __name__ == "__main__":
    main()
