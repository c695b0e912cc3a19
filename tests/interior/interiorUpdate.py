#!/usr/bin/python3
"""Decodes a placed interior's network update (standard input) with a bit reader of its own and prints
its fields on one line:

  init crc=C file=F terrain=T smooth=S transform=16 values scale=3 values alarm=A skin=K audio=P,E
  later [transform=... scale=...] alarm=A [skin=K] [audio=P,E]

P and E are sound datablock ids, or - when absent. Strings must be sent uncompressed (the reader has no
Huffman table); a compressed one fails the decode. Ends with bits=N, the bits read.
"""
import sys

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/support")
from bitReader import BitReader  # noqa: E402

AUDIO_FIRST, AUDIO_LAST = 3, 1026


def string(r):
    if r.flag():
        sys.exit("a Huffman-coded string at bit %d" % r.pos)
    length = r.read(8)
    return bytes(r.read(8) for _ in range(length)).decode("latin-1")


def placement(r):
    values = [r.f32() for _ in range(19)]
    return "transform=%s scale=%s" % (" ".join("%g" % v for v in values[:16]),
                                     " ".join("%g" % v for v in values[16:]))


def audio(r):
    bits = (AUDIO_LAST - AUDIO_FIRST).bit_length()
    ids = []
    for _ in range(2):
        ids.append(str(r.read(bits) + AUDIO_FIRST) if r.flag() else "-")
    return "audio=" + ",".join(ids)


def main():
    r = BitReader(sys.stdin.buffer.read())
    out = []
    if r.flag():
        out.append("init crc=%d" % r.read(32))
        out.append("file=" + string(r))
        out.append("terrain=%d smooth=%d" % (r.flag(), r.flag()))
        out.append(placement(r))
        out.append("alarm=%d" % r.flag())
        out.append("skin=" + string(r))
        out.append(audio(r))
    else:
        out.append("later")
        if r.flag():
            out.append(placement(r))
        out.append("alarm=%d" % r.flag())
        if r.flag():
            out.append("skin=" + string(r))
        if r.flag():
            out.append(audio(r))
    out.append("bits=%d" % r.pos)
    print(" ".join(out))


main()
