#!/usr/bin/env python3
"""Reads a connection recording and prints its framing, one line per part.

  version <protocol version>
  start <length of the start block in bytes>
  block <type> <size>            one line per block, in file order

With --moves, a game connection's move blocks (type 2) are read from the move record's table as well: a
line "move <id> <px> <py> <pz> <pyaw> <ppitch> <proll> <sendCount> <checksum> <device> <freeLook>
<triggers>" follows each, the triggers as nine digits. A move block that is not 72 bytes, or whose flags,
triggers or padding are not 0 or 1 (padding 0), is a framing error.

Exits with status 1 and a message on standard error when the framing does not hold: a header cut short,
a start block longer than the file, or a block whose data runs past the end.
"""
import struct
import sys

MOVE_BLOCK = 2
MOVE_SIZE = 72


def move_line(record):
    px, py, pz, pyaw, ppitch, proll = struct.unpack_from("<3i3I", record, 0)
    move_id, send_count, checksum = struct.unpack_from("<3I", record, 48)
    device, free_look = record[60], record[61]
    triggers = record[62:71]
    if device > 1 or free_look > 1 or any(t > 1 for t in triggers) or record[71] != 0:
        sys.exit("move record %d has a flag that is not 0 or 1" % move_id)
    return "move %d %d %d %d %d %d %d %d %d %d %d %s" % (
        move_id, px, py, pz, pyaw, ppitch, proll, send_count, checksum, device, free_look,
        "".join(str(t) for t in triggers))


def main(path, moves=False):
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
        if moves and kind == MOVE_BLOCK:
            if size != MOVE_SIZE:
                sys.exit("move block of %d bytes at %d" % (size, at))
            print(move_line(data[at:at + size]))
        at += size


if __name__ == "__main__":
    main(sys.argv[1], "--moves" in sys.argv[2:])
