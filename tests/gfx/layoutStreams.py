#!/usr/bin/python3
"""Serialized constant-buffer layouts, written from the stream format alone.

A layout is: U32 record size (28), U32 parameter count, then per parameter a stream string (one length
byte, or 255 followed by a U16 length, then the bytes) and six U32s: offset, size, constant type, array size,
alignment, index. All integers little-endian.

Prints "layout | case accepted | byte byte ..." for each case below, in order; "accepted" is 1 for a layout a
careful reader takes and 0 for one it must refuse.
"""
import struct


def string(text):
    data = text.encode()
    if len(data) < 255:
        return struct.pack("<B", len(data)) + data
    return struct.pack("<BH", 255, len(data)) + data


def record(name, offset, size, const_type, array_size, align, index):
    return string(name) + struct.pack("<6I", offset, size, const_type, array_size, align, index)


def layout(records, record_size=28, count=None):
    head = struct.pack("<II", record_size, len(records) if count is None else count)
    return head + b"".join(records)


good = layout([record("$worldViewProj", 0, 64, 6, 1, 64, 0),
               record("$fogColor", 64, 16, 3, 1, 16, 1),
               record("$" + "x" * 300, 80, 16, 3, 1, 16, 2)])
cases = [
    (1, good),
    (1, layout([])),
    (0, layout([record("$a", 0, 16, 3, 1, 16, 0)], record_size=27)),
    (0, layout([record("$a", 0, 16, 3, 1, 16, 0)], record_size=0)),
    (0, layout([record("$a", 0, 16, 3, 1, 16, 0)], count=2)),                  # a record missing
    (0, layout([record("$a", 0, 16, 3, 1, 16, 0)], count=0x10000000)),         # a count no stream holds
    (0, layout([record("$a", 0xFFFFFFF0, 0x20, 3, 1, 16, 0)])),                # offset + size wraps
    (0, layout([record("$a", 0, 0x7FFFFFFF, 3, 1, 16, 0)])),                   # a buffer no shader has
    (0, layout([record("$a", 0, 16, 3, 1, 16, 1)])),                           # dirty mark past the layout
    (0, layout([record("$a", 0, 16, 40, 1, 16, 0)])),                          # no such constant type
    (0, good[:-3]),                                                             # cut short
    (0, struct.pack("<I", 28)),
]
for i, (accepted, data) in enumerate(cases):
    print("layout | %d %d | %s" % (i, accepted, " ".join(str(b) for b in data)))
