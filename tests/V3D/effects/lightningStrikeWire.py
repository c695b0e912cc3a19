#!/usr/bin/env python3
"""Reads lightning strike events, written from their wire description: a flag for a ghosted lightning, its
ghost index in 13 bits, two 10-bit fractions of [0, 1], then a flag and the target's 13-bit ghost index.
Each input line is the packet in hexadecimal; each answer line is "key=value" tokens."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from bitReader import BitReader  # noqa: E402


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        r = BitReader(bytes.fromhex(words[-1]))
        if not r.flag():
            print("lightning=none")
            continue
        out = ["lightning=%d" % r.read(13), "fx=%.9g" % (r.read(10) / 1023.0), "fy=%.9g" % (r.read(10) / 1023.0)]
        out.append("target=%d" % r.read(13) if r.flag() else "target=none")
        out.append("bits=%d" % r.pos)
        print(" ".join(out))


main()
