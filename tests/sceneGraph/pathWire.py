#!/usr/bin/env python3
"""Decodes the paths' wire forms from standard input, one line per field, for the path tests.

  pathWire.py event   a path event's bits: path id (32), clear flag (1), total time (32), point count
                      (32), then per point x y z (3 floats), rotation x y z w (4 floats), time to next
                      (32) and smoothing type (32); values least significant bit first, stream bit b in
                      bit (b mod 8) of byte b / 8
  pathWire.py demo    a demo block in bytes: path count, then per path total time, point count and per
                      point x y z and time to next (32-bit little-endian values)

Floats print with %g. Exits with status 1 when the input is cut short.
"""
import struct
import sys


class BitReader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def bits(self, count):
        if self.at + count > len(self.data) * 8:
            sys.exit("cut short at bit %d" % self.at)
        value = 0
        for i in range(count):
            bit = (self.data[(self.at + i) // 8] >> ((self.at + i) % 8)) & 1
            value |= bit << i
        self.at += count
        return value

    def u32(self):
        return self.bits(32)

    def f32(self):
        return struct.unpack("<f", struct.pack("<I", self.bits(32)))[0]


class ByteReader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, fmt):
        size = struct.calcsize(fmt)
        if self.at + size > len(self.data):
            sys.exit("cut short at byte %d" % self.at)
        (value,) = struct.unpack_from(fmt, self.data, self.at)
        self.at += size
        return value

    def u32(self):
        return self.take("<I")

    def f32(self):
        return self.take("<f")


def event(data):
    r = BitReader(data)
    print("path %d" % r.u32())
    print("clear %d" % r.bits(1))
    print("total %d" % r.u32())
    count = r.u32()
    print("points %d" % count)
    for _ in range(count):
        position = [r.f32() for _ in range(3)]
        rotation = [r.f32() for _ in range(4)]
        ms, smoothing = r.u32(), r.u32()
        print("point %s | %s | %d %d" % (" ".join("%g" % v for v in position),
                                         " ".join("%g" % v for v in rotation), ms, smoothing))
    print("bits %d" % r.at)


def demo(data):
    r = ByteReader(data)
    paths = r.u32()
    print("paths %d" % paths)
    for _ in range(paths):
        total, count = r.u32(), r.u32()
        print("path %d %d" % (total, count))
        for _ in range(count):
            position = [r.f32() for _ in range(3)]
            print("point %s | %d" % (" ".join("%g" % v for v in position), r.u32()))
    print("bytes %d" % r.at)


if __name__ == "__main__":
    {"event": event, "demo": demo}[sys.argv[1]](sys.stdin.buffer.read())
