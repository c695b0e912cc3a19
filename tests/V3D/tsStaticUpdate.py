#!/usr/bin/python3
"""Decodes a static shape's ghost update, written from the order of its fields. Each input line is the
hexadecimal bytes of one update; each output line reads

  transform=<16 values> scale=<3> shape=NAME [collision=N] step=0|1 normals=F ambient=0|1 bits=N

Strings must be sent uncompressed (the reader has no Huffman table); a compressed one fails the decode.
"""
import sys

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/support")
from bitReader import BitReader  # noqa: E402


def string(r):
    if r.flag():
        sys.exit("a Huffman-coded string at bit %d" % r.pos)
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def update(data):
    r = BitReader(data)
    out = ["transform=" + " ".join("%g" % r.f32() for _ in range(16)),
           "scale=" + " ".join("%g" % r.f32() for _ in range(3)),
           "shape=" + string(r)]
    if r.flag():
        out.append("collision=%d" % r.read(32))
    out.append("step=%d" % r.flag())
    out.append("normals=%g" % r.f32())
    out.append("ambient=%d" % r.flag())
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        line = line.strip()
        if line:
            print(update(bytes.fromhex(line)))


if __name__ == "__main__":
    main()
