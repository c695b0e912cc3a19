#!/usr/bin/env python3
"""Writes the GUI tests' fixed-metric font as a font cache file (.uft, version 3), written independently
of the engine's font code.

  fixedFont.py DIR FACE SIZE [ADVANCE HEIGHT [BASELINE]]

writes "DIR/FACE SIZE (ansi).uft": every printable ASCII character but the space is a solid block ADVANCE
wide (8 by default) and 10 high, the space an empty glyph; every advance is ADVANCE; the font is HEIGHT
(16) high with its baseline at BASELINE (12).
"""
import io
import struct
import sys
import zlib

from PIL import Image


def png(image):
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def write(directory, face, size, advance=8, height=16, baseline=12):
    block_height = 10
    first, last = 0x20, 0x7E
    out = bytearray(struct.pack("<I", 3))
    name = face.encode("latin-1")
    out += struct.pack("<B", len(name)) + name
    out += struct.pack("<6I", size, 0, height, baseline, baseline, height - baseline)
    glyphs = []
    for code in range(first, last + 1):
        if code == 0x20:
            # sheet, x, y, width, height, origin x, origin y, advance
            glyphs.append((0, 0, 0, advance, 0, 0, block_height, advance))
        else:
            glyphs.append((0, 0, 0, advance, block_height, 0, block_height, advance))
    out += struct.pack("<I", len(glyphs))
    for g in glyphs:
        out += struct.pack("<h4I3i", *g)
    # Every glyph shares one solid block at the sheet's corner.
    sheet = Image.new("L", (256, 256), 0)
    for y in range(block_height):
        for x in range(advance):
            sheet.putpixel((x, y), 255)
    out += struct.pack("<I", 1) + png(sheet)
    out += struct.pack("<3i", advance, 0, 0)
    block = zlib.compress(b"".join(struct.pack(">i", i) for i in range(len(glyphs))), 9)
    out += struct.pack("<2I", first, last) + struct.pack("<I", len(block)) + block
    path = "%s/%s %d (ansi).uft" % (directory, face, size)
    with open(path, "wb") as f:
        f.write(out)
    return path


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) not in (3, 5, 6):
        sys.exit(__doc__)
    extra = [int(a) for a in args[3:]]
    print(write(args[0], args[1], int(args[2]), *extra))
