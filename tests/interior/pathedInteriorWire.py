#!/usr/bin/python3
"""Decodes a moving interior's wire forms (standard input) with a bit reader of its own and prints their
fields on one line, ending with bits=N, the bits read.

  pathedInteriorWire.py update B   the object's update; B = the bits of a path time
      [scale=X,Y,Z] [datablock=ID [guid=G]] [control=ID]
      [base file=F index=I position=X,Y,Z rotation=QX,QY,QZ,- scale=X,Y,Z key=K]
      [position=P] [target=forward|backward|T]
  pathedInteriorWire.py data       the datablock: sounds=START,SUSTAIN,STOP (ids, or - when absent)

Strings must be sent uncompressed (the reader has no Huffman table).
"""
import sys

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/support")
from bitReader import BitReader  # noqa: E402

ID_FIRST, ID_LAST = 3, 1026
ID_BITS = (ID_LAST - ID_FIRST).bit_length()
GUID_BITS = 16


def string(r):
    if r.flag():
        sys.exit("a Huffman-coded string at bit %d" % r.pos)
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def floats(r, count):
    return ",".join("%g" % r.f32() for _ in range(count))


def update(r, time_bits):
    out = []
    if r.flag():
        out.append("scale=" + floats(r, 3))
    if r.flag():
        out.append("datablock=%d" % (r.read(ID_BITS) + ID_FIRST))
        if r.flag():
            out.append("guid=%d" % r.read(GUID_BITS))
    if r.flag():
        out.append("control=%d" % r.read(32))
    if r.flag():
        out.append("base file=" + string(r))
        out.append("index=%d" % r.read(32))
        out.append("position=" + floats(r, 3))
        out.append("rotation=" + floats(r, 3) + (",-" if r.flag() else ",+"))
        out.append("scale=" + floats(r, 3))
        key = r.read(32)
        out.append("key=%d" % (key - (1 << 32) if key >= 1 << 31 else key))
    if r.flag():
        out.append("position=%d" % r.read(time_bits))
    if r.flag():
        if r.flag():
            out.append("target=" + ("forward" if r.flag() else "backward"))
        else:
            out.append("target=%d" % r.read(time_bits))
    return out


def data(r):
    ids = []
    for _ in range(3):
        ids.append(str(r.read(ID_BITS) + ID_FIRST) if r.flag() else "-")
    return ["sounds=" + ",".join(ids)]


def main():
    r = BitReader(sys.stdin.buffer.read())
    if sys.argv[1] == "update":
        out = update(r, int(sys.argv[2]))
    elif sys.argv[1] == "data":
        out = data(r)
    else:
        sys.exit("unknown form " + sys.argv[1])
    out.append("bits=%d" % r.pos)
    print(" ".join(out))


main()
