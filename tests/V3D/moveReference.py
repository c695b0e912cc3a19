#!/usr/bin/python3
"""The move formats, written from their field tables: quantisation in single precision (numpy float32,
casts truncating toward zero) and the delta-packed move packet, least significant bit first.

Each input line is one request; each answer is one line (or a block of lines for "packets"):
  quantise <x> <y> <z> <yaw> <pitch> <roll>
      -> px py pz pyaw ppitch proll, then the rebuilt x y z yaw pitch roll as float32 bit patterns
  rebuild <pyaw>
      -> the rebuilt angle of a 16-bit rotation as a float32 bit pattern
  packets <seed> <count>
      -> for each of count seeded move sequences: "moves <n>", n lines
         "<pyaw> <ppitch> <proll> <px> <py> <pz> <freeLook> <device> <triggerBits> <checksum>",
         then "packet <hex>": the packet a client writes for them, starting at index 0
  packet <start> <moves as above, ';' between moves>
      -> "packet <hex>" for moves given by the caller (any 6-bit axis values)
  record <px> <py> <pz> <pyaw> <ppitch> <proll> <6 float32 bit patterns> <id> <sendCount> <checksum>
         <device> <freeLook> <triggerBits>
      -> the hex of the 72-byte move record of a demo's move block
"""
import os
import random
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitWriter import BitWriter  # noqa: E402

F = np.float32
TWO_PI = F(2 * np.pi)
MAX_ROTATION = F(3.141575)
MAX_PACKET_MOVES = 30
NULL = dict(pyaw=0, ppitch=0, proll=0, px=16, py=16, pz=16, free=0, device=0, triggers=0)


def bits(value):
    return int(np.array([value], dtype=np.float32).view(np.uint32)[0])


def quantise_angle(a):
    a = F(a)
    if a < -MAX_ROTATION:
        a = -MAX_ROTATION
    elif a > MAX_ROTATION:
        a = MAX_ROTATION
    return int(np.trunc(F(F(a * F(65536)) / TWO_PI))) & 0xFFFF


def rebuild_angle(p):
    signed = p - 0x10000 if p & 0x8000 else p
    return F(F(F(signed) * TWO_PI) / F(65536))


def quantise_axis(v):
    v = F(v)
    if v < F(-1):
        return 0
    if v > F(1):
        return 32
    return int(np.trunc(F(F(v + F(1.03125)) * F(16))))


def rebuild_axis(p):
    return F(F(p - 16) / F(16))


def pack_move(w, move, base):
    if base is None:
        changed = any(move[k] != NULL[k] for k in NULL)
        w.write(int(changed), 1)
        if not changed:
            return
        base = NULL
    for key in ("pyaw", "ppitch", "proll"):
        differs = move[key] != base[key]
        w.write(int(differs), 1)
        if differs:
            w.write(move[key], 16)
    for key in ("px", "py", "pz"):
        differs = move[key] != base[key]
        w.write(int(differs), 1)
        if differs:
            w.write(move[key], 6)
    w.write(move["free"], 1)
    w.write(move["device"], 1)
    differs = move["triggers"] != base["triggers"]
    w.write(int(differs), 1)
    if differs:
        for i in range(9):
            w.write((move["triggers"] >> i) & 1, 1)


def packet(start, moves):
    w = BitWriter()
    sent = moves[:MAX_PACKET_MOVES]
    w.write(start, 32)
    w.write(len(sent), 5)
    previous = None
    for move in sent:
        pack_move(w, move, previous)
        w.write(move["checksum"] & 0xFFFF, 16)
        previous = move
    return w.data()


FIELDS = ("pyaw", "ppitch", "proll", "px", "py", "pz", "free", "device", "triggers", "checksum")


def move_text(move):
    return " ".join(str(move[k]) for k in FIELDS)


def random_move(rng, previous):
    # Moves often repeat fields of the one before, as real input does, so the deltas get exercised.
    if previous is not None and rng.random() < 0.2:
        move = dict(previous)
        move["checksum"] = rng.randrange(0x10000)
        return move
    if rng.random() < 0.1:
        move = dict(NULL)
    else:
        move = {}
        for key in ("pyaw", "ppitch", "proll"):
            keep = previous is not None and rng.random() < 0.5
            move[key] = previous[key] if keep else rng.choice((0, rng.randrange(0x10000)))
        for key in ("px", "py", "pz"):
            keep = previous is not None and rng.random() < 0.5
            move[key] = previous[key] if keep else rng.randrange(33)
        move["free"] = rng.randrange(2)
        move["device"] = rng.randrange(2)
        move["triggers"] = rng.choice((0, rng.randrange(512)))
    move["checksum"] = rng.randrange(0x10000)
    return move


def main():
    for line in sys.stdin:
        parts = line.split()
        if not parts:
            continue
        kind = parts[0]
        if kind == "quantise":
            x, y, z, yaw, pitch, roll = (float(v) for v in parts[1:7])
            q = [quantise_axis(x), quantise_axis(y), quantise_axis(z),
                 quantise_angle(yaw), quantise_angle(pitch), quantise_angle(roll)]
            rebuilt = [rebuild_axis(q[0]), rebuild_axis(q[1]), rebuild_axis(q[2]),
                       rebuild_angle(q[3]), rebuild_angle(q[4]), rebuild_angle(q[5])]
            print(" ".join(str(v) for v in q + [bits(r) for r in rebuilt]))
        elif kind == "rebuild":
            print(bits(rebuild_angle(int(parts[1], 0))))
        elif kind == "packets":
            rng = random.Random(int(parts[1]))
            for _ in range(int(parts[2])):
                count = rng.choice((1, 2, 5, 17, 30, 35))
                moves = []
                for _ in range(count):
                    moves.append(random_move(rng, moves[-1] if moves else None))
                print("moves %d" % len(moves))
                for move in moves:
                    print(move_text(move))
                print("packet " + packet(0, moves).hex())
        elif kind == "packet":
            start = int(parts[1])
            moves = []
            for text in " ".join(parts[2:]).split(";"):
                values = [int(v) for v in text.split()]
                if values:
                    moves.append(dict(zip(FIELDS, values)))
            print("packet " + packet(start, moves).hex())
        elif kind == "record":
            v = [int(x, 0) for x in parts[1:]]
            record = struct.pack("<3i3I6I3I", *v[0:15])
            record += bytes([v[15], v[16]] + [(v[17] >> i) & 1 for i in range(9)]) + b"\0"
            assert len(record) == 72
            print(record.hex())


main()
