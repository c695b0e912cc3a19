#!/usr/bin/python3
"""Material list bytes, written and read independently of the engine.

  materialListBytes.py binary '<json names>' [count]   the version-1 form (count overrides the real count)
  materialListBytes.py text '<json names>' EOL END     the older text form: EOL "lf" or "crlf"; END "empty"
                                                       (an empty line, then a line the reader must ignore)
                                                       or "eos" (the last name without a line end)
  materialListBytes.py read                            parses a version-1 list from standard input and
                                                       prints its names as JSON; exits 1 when malformed
"""
import json
import struct
import sys


def binary(names, count=None):
    out = bytearray(struct.pack("<BI", 1, len(names) if count is None else count))
    for name in names:
        data = name.encode("utf-8")
        out += struct.pack("<B", len(data)) + data
    return bytes(out)


def text(names, eol, end):
    sep = b"\r\n" if eol == "crlf" else b"\n"
    lines = [n.encode("utf-8") for n in names]
    if end == "empty":
        return sep.join(lines) + sep + sep + b"after/the/end.png" + sep
    return sep.join(lines)


def read(data):
    if len(data) < 5:
        raise ValueError("short header")
    version, count = struct.unpack_from("<BI", data, 0)
    if version != 1:
        raise ValueError("version %d" % version)
    at, names = 5, []
    for _ in range(count):
        if at >= len(data):
            raise ValueError("names end early")
        length = data[at]
        name = data[at + 1:at + 1 + length]
        if len(name) != length:
            raise ValueError("name cut short")
        names.append(name.decode("utf-8"))
        at += 1 + length
    if at != len(data):
        raise ValueError("%d bytes after the list" % (len(data) - at))
    return names


def main():
    mode = sys.argv[1]
    if mode == "binary":
        count = int(sys.argv[3]) if len(sys.argv) > 3 else None
        sys.stdout.buffer.write(binary(json.loads(sys.argv[2]), count))
    elif mode == "text":
        sys.stdout.buffer.write(text(json.loads(sys.argv[2]), sys.argv[3], sys.argv[4]))
    elif mode == "read":
        try:
            print(json.dumps(read(sys.stdin.buffer.read())))
        except ValueError as error:
            print(error)
            sys.exit(1)
    else:
        sys.exit("unknown mode " + mode)


main()
