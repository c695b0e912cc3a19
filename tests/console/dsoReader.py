#!/usr/bin/python3
"""An independent reader of compiled script files (version 46), for the code-block tests.

Prints one fact per line: the version, both string tables (hex), both float tables, the code size, how
many code words were escaped with the byte 255, the line-break pairs, every name record in file order, the
code words with the recorded names put back (as @name, lower case), and the bytes left over."""

import struct
import sys


def main(path):
    data = open(path, "rb").read()
    pos = 0

    def take(fmt):
        nonlocal pos
        size = struct.calcsize(fmt)
        if pos + size > len(data):
            raise SystemExit("short file at %d" % pos)
        values = struct.unpack_from(fmt, data, pos)
        pos += size
        return values

    def u32():
        return take("<I")[0]

    print("version", u32())
    tables = []
    for label in ("globalStrings", "functionStrings"):
        size = u32()
        table = data[pos:pos + size]
        if len(table) != size:
            raise SystemExit("short string table")
        pos += size
        tables.append(table)
        print(label, table.hex())
    for label in ("globalFloats", "functionFloats"):
        count = u32()
        print(label, " ".join(repr(v) for v in take("<%dd" % count)) if count else "")

    code_size = u32()
    pair_count = u32()
    words = []
    escaped = 0
    for _ in range(code_size):
        (byte,) = take("<B")
        if byte == 255:
            words.append(u32())
            escaped += 1
        else:
            words.append(byte)
    print("codeSize", code_size)
    print("escaped", escaped)
    pairs = take("<%dI" % (2 * pair_count))
    print("pairs", " ".join("%d@%d" % (pairs[i], pairs[i + 1]) for i in range(0, len(pairs), 2)))

    names = {}
    record_count = u32()
    for _ in range(record_count):
        offset, count = take("<II")
        positions = take("<%dI" % count)
        table = tables[0]
        text = table[offset:table.index(b"\0", offset)].decode("latin-1") if offset < len(table) else ""
        print("record", text.lower() or '""', " ".join(str(p) for p in positions))
        for p in positions:
            if words[p] != 0:
                raise SystemExit("name position %d holds %d" % (p, words[p]))
            names[p] = "@" + (text.lower() or '""')
    print("words", " ".join(names.get(i, str(w)) for i, w in enumerate(words)))
    print("left", len(data) - pos)


if __name__ == "__main__":
    main(sys.argv[1])
