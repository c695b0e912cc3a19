#!/usr/bin/env python3
"""Reads a connection recording and prints its framing, one line per part.

  version <protocol version>
  start <length of the start block in bytes>
  block <type> <size>            one line per block, in file order

Exits with status 1 and a message on standard error when the framing does not hold: a header cut short,
a start block longer than the file, or a block whose data runs past the end.
"""
import struct
import sys


def main(path):
    data = open(path, "rb").read()
    if len(data) < 8:
        sys.exit("header cut short")
    version, length = struct.unpack_from("<II", data, 0)
    print("version %d" % version)
    if length == 0 or 8 + length > len(data):
        sys.exit("start block of %d bytes in a file of %d" % (length, len(data)))
    print("start %d" % length)
    at = 8 + length
    while at < len(data):
        if at + 2 > len(data):
            sys.exit("block header cut short at %d" % at)
        (header,) = struct.unpack_from("<H", data, at)
        kind, size = header >> 12, header & 0xFFF
        at += 2
        if at + size > len(data):
            sys.exit("block of %d bytes at %d runs past the end" % (size, at))
        print("block %d %d" % (kind, size))
        at += size


if __name__ == "__main__":
    main(sys.argv[1])
