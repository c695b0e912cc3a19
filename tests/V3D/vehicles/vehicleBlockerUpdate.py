#!/usr/bin/env python3
"""Reads vehicle blocker ghost updates, written from the form: the object transform (16 floats, row by row),
the scale (3 floats) and the dimensions (3 floats).

Each input line is the hexadecimal bytes of one update. Prints "transform=<16 floats> scale=<3>
dimensions=<3> bits=<n>", the floats with %.9g separated by commas.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from bitReader import decode_hex_lines  # noqa: E402


def decode(r):
    groups = [("transform", 16), ("scale", 3), ("dimensions", 3)]
    out = ["%s=%s" % (name, ",".join("%.9g" % r.f32() for _ in range(n))) for name, n in groups]
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    decode_hex_lines(decode)


if __name__ == "__main__":
    main()
