#!/usr/bin/python3
"""Independent reader and writer of lighting cache files, for the scene lighting tests.

A cache file is little-endian U32 words: version 17, a chunk count, then per chunk its type and body; the
first chunk is the mission chunk (type 0, body: its CRC), every later one a non-zero type. An interior's
chunk (type 1, and the tests' lightmap chunk, type 7, laid out the same) is: CRC, block size (bytes from
the next word to the end of the last image), detail count D, D lightmap counts, index count N, N indices,
image count N, N PNG images, extra size, extra bytes. A terrain's chunk (type 2) is its CRC and one PNG.

  name <mission> <missionCRC> <crc>...   the cache file name for these object CRCs
  read <file>                            a JSON summary of a file (PIL decodes every image)
  write <file>                           writes the file that the JSON on standard input describes
"""
import io
import json
import struct
import sys
import zlib

from PIL import Image

VERSION = 17
INTERIOR_CHUNK = 1
TERRAIN_CHUNK = 2
LIGHTMAP_CHUNK = 7
LIGHTMAP_CHUNKS = (INTERIOR_CHUNK, LIGHTMAP_CHUNK)


def file_crc(values):
    """CRC-32 without the final inversion over the values sorted as signed 32-bit numbers."""
    signed = sorted(v - (1 << 32) if v & 0x80000000 else v for v in values)
    data = b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in signed)
    return zlib.crc32(data) ^ 0xFFFFFFFF


def cache_name(mission, mission_crc, object_crcs):
    values = list(object_crcs) + [VERSION ^ mission_crc]
    return "%s_%x.ml" % (mission, file_crc(values))


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def u32(self):
        if self.pos + 4 > len(self.data):
            raise ValueError("short file at %d" % self.pos)
        (value,) = struct.unpack_from("<I", self.data, self.pos)
        self.pos += 4
        return value

    def png(self):
        # A PNG ends with its IEND chunk: walk the chunks to find where the next field begins.
        start = self.pos
        if self.data[start:start + 8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("no PNG signature at %d" % start)
        pos = start + 8
        while True:
            (length,) = struct.unpack_from(">I", self.data, pos)
            kind = self.data[pos + 4:pos + 8]
            body = self.data[pos + 8:pos + 8 + length]
            (crc,) = struct.unpack_from(">I", self.data, pos + 8 + length)
            if zlib.crc32(kind + body) != crc:
                raise ValueError("bad PNG chunk CRC")
            pos += 12 + length
            if kind == b"IEND":
                break
        self.pos = pos
        image = Image.open(io.BytesIO(self.data[start:pos]))
        image.load()
        rgb = image.convert("RGB")
        return {"width": image.width, "height": image.height, "mode": image.mode,
                "pixels": [list(p) for p in rgb.getdata()]}


def read_file(data):
    r = Reader(data)
    out = {"version": r.u32(), "chunks": []}
    count = r.u32()
    for _ in range(count):
        kind = r.u32()
        chunk = {"type": kind, "crc": r.u32()}
        if kind == TERRAIN_CHUNK:
            chunk["image"] = r.png()
        elif kind in LIGHTMAP_CHUNKS:
            block = r.u32()
            block_start = r.pos
            details = [r.u32() for _ in range(r.u32())]
            indices = [r.u32() for _ in range(r.u32())]
            images = [r.png() for _ in range(r.u32())]
            chunk.update(blockSize=block, blockMeasured=r.pos - block_start, details=details,
                         indices=indices, images=images)
            extra = r.u32()
            r.pos += extra
            chunk["extra"] = extra
        elif kind != 0:
            raise ValueError("unknown chunk type %d" % kind)
        out["chunks"].append(chunk)
    out["trailing"] = len(data) - r.pos
    return out


def png_bytes(layout):
    image = Image.new("RGB", (layout["width"], layout["height"]), tuple(layout.get("fill", [0, 0, 0])))
    buffer = io.BytesIO()
    image.save(buffer, format="PNG")
    return buffer.getvalue()


def write_file(layout):
    words = lambda *values: b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)
    chunks = layout["chunks"]
    out = words(layout.get("version", VERSION), layout.get("count", len(chunks)))
    for chunk in chunks:
        out += words(chunk["type"], chunk["crc"])
        if chunk["type"] == TERRAIN_CHUNK:
            out += png_bytes(chunk["image"])
        elif chunk["type"] in LIGHTMAP_CHUNKS:
            details, indices, images = chunk.get("details", []), chunk.get("indices", []), chunk.get("images", [])
            body = words(len(details), *details)
            body += words(len(indices), *indices)
            body += words(len(images)) + b"".join(png_bytes(i) for i in images)
            out += words(len(body)) + body + words(0)
    return out


def main():
    command = sys.argv[1]
    if command == "name":
        print(cache_name(sys.argv[2], int(sys.argv[3], 0), [int(v, 0) for v in sys.argv[4:]]))
    elif command == "read":
        with open(sys.argv[2], "rb") as f:
            print(json.dumps(read_file(f.read())))
    elif command == "write":
        with open(sys.argv[2], "wb") as f:
            f.write(write_file(json.load(sys.stdin)))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
