#!/usr/bin/env python3
"""Writes the recorded traces in examples/ (deterministic: same files each run).

desktop-video.jsonl  a desktop with a video playing: low load, the decoder busy
game-load.jsonl      a GPU warming up under a game's load
two-gpus.jsonl       an APU (no fan, no memory clock) beside a discrete GPU
"""
import json
import math
import random
from pathlib import Path

KEYS = {
    "load": "Device Utilization %", "clk": "Core Clock(MHz)", "mem": "Memory Clock(MHz)",
    "temp": "Temperature(C)", "power": "Total Power(W)", "fan": "Fan Speed(RPM)",
    "enc": "HWChannel VCELLQ | Commands Submitted", "enc1": "HWChannel UVDEncLLQ | Commands Submitted",
    "dec": "HWChannel UVDDec | Commands Submitted",
}


def gpu(**values):
    return {KEYS[k]: v for k, v in values.items()}


def write(name, lines):
    path = Path(__file__).resolve().parent.parent / "examples" / name
    with path.open("w") as f:
        for t, gpus in lines:
            f.write(json.dumps({"t": t, "gpus": gpus}) + "\n")


def desktop_video(rng):
    lines = []
    for s in range(600):  # ten minutes, one line a second
        playing = 3 <= s < 570
        load = rng.randint(6, 18) if playing else rng.randint(0, 4)
        clk = rng.choice([500, 700, 900, 1100]) if playing else rng.choice([500, 500, 700])
        temp = 41 + int(6 * min(1.0, s / 200)) + rng.randint(-1, 1) if playing else 40 + rng.randint(0, 1)
        fan = 0 if temp < 46 else 780 + rng.randint(0, 60)
        dec = rng.randint(90, 140) * 1_000_000 if playing else 0
        lines.append((s * 1000, [gpu(load=load, clk=clk, mem=1000 if playing else 96, temp=temp,
                                     power=rng.randint(14, 22) if playing else 9, fan=fan,
                                     enc=0, enc1=0, dec=dec)]))
    return lines


def game_load(rng):
    lines = []
    for s in range(600):
        warm = 1 - math.exp(-s / 120)
        loading = s < 15
        load = rng.randint(20, 45) if loading else rng.randint(93, 99)
        clk = rng.randint(1200, 1900) if loading else rng.randint(2380, 2610)
        temp = int(48 + 34 * warm) + rng.randint(-1, 1)
        fan = int(900 + 1300 * warm) + rng.randint(-25, 25)
        lines.append((s * 1000, [gpu(load=load, clk=clk, mem=2500, temp=temp,
                                     power=rng.randint(80, 120) if loading else rng.randint(215, 262),
                                     fan=fan, enc=rng.randint(40, 60) * 1_000_000 if s > 300 else 0,
                                     enc1=0, dec=0)]))
    return lines


def two_gpus(rng):
    lines = []
    for s in range(600):
        apu = gpu(load=rng.randint(1, 9), clk=rng.choice([400, 800, 1200]), mem="n/a",
                  temp=38 + rng.randint(0, 3), power=rng.randint(3, 7), fan="n/a", enc=0, enc1=0, dec=0)
        discrete = gpu(load=rng.randint(30, 70), clk=rng.randint(1500, 2200), mem=1750,
                       temp=55 + rng.randint(0, 8), power=rng.randint(90, 160),
                       fan=1100 + rng.randint(0, 300), enc=0, enc1=0, dec=0)
        lines.append((s * 1000, [apu, discrete]))
    return lines


if __name__ == "__main__":
    write("desktop-video.jsonl", desktop_video(random.Random(1)))
    write("game-load.jsonl", game_load(random.Random(2)))
    write("two-gpus.jsonl", two_gpus(random.Random(3)))
