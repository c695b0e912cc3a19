#!/usr/bin/env python3
"""Reads what the flying and hover vehicles add to the vehicle's ghost update, written from the form.

Each input line: "<kind> <start bit> <hex bytes>", kind "flying" or "hover", the start bit where the
vehicle's part ends. Prints per line:
  flying: "controlled=1" when the controlling client's flag is set, else
          "controlled=0 createHeight=<0|1> direction=<n>"
  hover:  "direction=<n>"
then " bits=<n>", the position after the last bit read.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from bitReader import BitReader  # noqa: E402


def decode(kind, start, data):
    r = BitReader(data)
    r.pos = start
    out = []
    if kind == "flying":
        if r.flag():
            out.append("controlled=1")
        else:
            out.append("controlled=0")
            out.append("createHeight=%d" % r.flag())
            out.append("direction=%d" % r.read(3))
    else:
        out.append("direction=%d" % r.read(3))
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if words:
            print(decode(words[0], int(words[1]), bytes.fromhex(words[2])))


if __name__ == "__main__":
    main()
