#!/usr/bin/env python3
"""Font cache files (.uft, version 3) read and written independently of the engine.

  uftFile.py read FILE          prints the file's contents, one item a line (sheets as hex of their pixels)
  uftFile.py write FILE KIND    writes a small file: KIND "empty" maps no code unit, "A" maps only 0x41
  uftFile.py strip PNG          prints the strip's mode, size and pixels in hex
"""
import io
import struct
import sys
import zlib

from PIL import Image

PNG_END = b"IEND\xaeB`\x82"


def read(path):
    data = open(path, "rb").read()
    pos = 0

    def take(fmt):
        nonlocal pos
        values = struct.unpack_from(fmt, data, pos)
        pos += struct.calcsize(fmt)
        return values

    (version,) = take("<I")
    (length,) = take("<B")
    face = data[pos:pos + length].decode("latin-1")
    pos += length
    size, charset, height, baseline, ascent, descent, count = take("<7I")
    glyphs = [list(take("<h4I3i")) for _ in range(count)]
    (sheet_count,) = take("<I")
    sheets = []
    for _ in range(sheet_count):
        end = data.index(PNG_END, pos) + len(PNG_END)
        image = Image.open(io.BytesIO(data[pos:end]))
        image.load()
        sheets.append("sheet %s %d %d %s" % (image.mode, image.size[0], image.size[1], image.tobytes().hex()))
        pos = end
    cursor = list(take("<3i"))
    first, last = take("<2I")
    remap = {}
    if first <= last:
        (compressed,) = take("<I")
        entries = zlib.decompress(data[pos:pos + compressed])
        pos += compressed
        assert len(entries) == (last - first + 1) * 4
        for i, (value,) in enumerate(struct.iter_unpack(">i", entries)):
            if value != -1:
                remap[str(first + i)] = value
    assert pos == len(data), "bytes left after the remap block"
    lines = ["header %d %s|%d %d %d %d %d %d" % (version, face, size, charset, height, baseline, ascent, descent)]
    lines += ["glyph " + " ".join(str(v) for v in g) for g in glyphs]
    lines += sheets
    lines.append("cursor %d %d %d" % tuple(cursor))
    lines.append("range %d %d" % (first, last))
    lines += ["remap %s %d" % (code, index) for code, index in sorted(remap.items(), key=lambda e: int(e[0]))]
    return "\n".join(lines) + "\n"


def png(image):
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def write(path, kind):
    out = bytearray(struct.pack("<I", 3))
    face = b"DejaVu Sans"
    out += struct.pack("<B", len(face)) + face
    out += struct.pack("<6I", 16, 0, 16, 13, 13, 3)
    if kind == "empty":
        out += struct.pack("<I", 0) + struct.pack("<I", 0)
        out += struct.pack("<3i", -1, -1, -1)
        out += struct.pack("<2I", 0x7FFFFFFF, 0)
    else:
        # One 5 x 7 glyph at (3, 2) of a single sheet, every pixel 200.
        out += struct.pack("<I", 1) + struct.pack("<h4I3i", 0, 3, 2, 5, 7, 1, 10, 9)
        sheet = Image.new("L", (256, 256), 0)
        for y in range(2, 9):
            for x in range(3, 8):
                sheet.putpixel((x, y), 200)
        out += struct.pack("<I", 1) + png(sheet)
        out += struct.pack("<3i", 8, 0, 0)
        block = zlib.compress(struct.pack(">i", 0), 9)
        out += struct.pack("<2I", 0x41, 0x41) + struct.pack("<I", len(block)) + block
    open(path, "wb").write(out)


def strip(path):
    image = Image.open(path)
    print("strip %s %d %d %s" % (image.mode, image.size[0], image.size[1], image.tobytes().hex()))


if __name__ == "__main__":
    if sys.argv[1] == "read":
        sys.stdout.write(read(sys.argv[2]))
    elif sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3])
    else:
        strip(sys.argv[2])
