#!/usr/bin/env python3
"""Writes the chime: two soft bell tones, a fifth apart, 16-bit mono PCM at 44.1 kHz.

    make_chime.py OUT.wav

Each tone rises over 10 ms (no click) and dies away; the whole lasts 450 ms and peaks at a
quarter of full scale, so it is heard without startling anyone.
"""
import math
import struct
import sys
import wave

RATE = 44100
PEAK = 0.25
TONES = [(0.000, 659.25), (0.150, 987.77)]  # E5, then B5 (start in seconds, frequency)
LENGTH = 0.450
ATTACK = 0.010
DECAY = 0.070  # seconds for the amplitude to fall to 1/e


def sample(t):
    value = 0.0
    for start, frequency in TONES:
        local = t - start
        if local < 0:
            continue
        envelope = min(local / ATTACK, 1.0) * math.exp(-local / DECAY)
        # A touch of the octave gives the tone a bell's colour.
        value += envelope * (math.sin(2 * math.pi * frequency * local) + 0.3 * math.sin(4 * math.pi * frequency * local))
    # The last 20 ms fade to silence, so the end does not click either.
    tail = min((LENGTH - t) / 0.020, 1.0)
    return value * tail * PEAK / 1.3


def main():
    frames = int(RATE * LENGTH)
    data = b"".join(struct.pack("<h", int(round(32767 * sample(i / RATE)))) for i in range(frames))
    with wave.open(sys.argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)


if __name__ == "__main__":
    main()
