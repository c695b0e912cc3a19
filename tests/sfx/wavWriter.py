#!/usr/bin/env python3
"""Writes RIFF WAVE files chunk by chunk, faults included, for the WAV reader's tests.

usage: wavWriter.py OUT.wav JSON

JSON: {"form": "RIFF", "type": "WAVE", "riffSize": null or a number (null: the true size),
       "chunks": [chunk, ...], "truncate": null or the number of bytes to keep}
chunk: {"id": "fmt ", "fields": [tag, channels, rate, bits], "size": null or the size to claim}
       {"id": any other, "bytes": n, "seed": s, "size": null or the size to claim}
Body bytes of plain chunks are (seed + 7 * i) & 255; an odd body is followed by its pad byte.
"""
import json
import struct
import sys


def chunk(c):
    ident = c["id"].encode("ascii")
    if c["id"] == "fmt " and "fields" in c:
        tag, channels, rate, bits = c["fields"]
        block = channels * bits // 8
        body = struct.pack("<HHIIHH", tag, channels, rate, rate * block, block, bits)
        body = body[: c.get("bytes", len(body))]
    else:
        seed = c.get("seed", 0)
        body = bytes((seed + 7 * i) & 255 for i in range(c["bytes"]))
    size = c.get("size")
    size = len(body) if size is None else size
    out = ident + struct.pack("<I", size) + body
    if len(body) % 2:
        out += b"\0"
    return out


def main():
    path, layout = sys.argv[1], json.loads(sys.argv[2])
    body = layout.get("type", "WAVE").encode("ascii") + b"".join(chunk(c) for c in layout["chunks"])
    riff = layout.get("riffSize")
    riff = len(body) if riff is None else riff
    data = layout.get("form", "RIFF").encode("ascii") + struct.pack("<I", riff) + body
    if layout.get("truncate") is not None:
        data = data[: layout["truncate"]]
    with open(path, "wb") as f:
        f.write(data)


main()
