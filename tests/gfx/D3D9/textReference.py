#!/usr/bin/env python3
"""A line of text composited from a font cache file's sheets and glyph records, as the glyph batcher draws it.

  textReference.py FONT.uft TEXT X Y COLOUR BACKGROUND WIDTH HEIGHT

COLOUR and BACKGROUND are rrggbb. Each glyph's image lands at (X + pen + originX, Y + baseline - originY), its
coverage the alpha that blends the opaque colour over what is below; the pen moves by the glyph's advance.
Prints the WIDTH x HEIGHT picture's RGB bytes in hexadecimal.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import uftFile  # noqa: E402


def read_font(path):
    """The font's glyph records, sheets (pitch, coverage), code-unit map, baseline and height."""
    glyphs, sheets, remap, baseline, height = [], [], {}, 0, 0
    for line in uftFile.read(path).splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "header":
            metrics = rest.split("|")[1].split()
            height, baseline = int(metrics[2]), int(metrics[3])
        elif kind == "glyph":
            glyphs.append([int(v) for v in rest.split()])
        elif kind == "sheet":
            mode, w, h, pixels = rest.split()
            assert mode == "L"
            sheets.append((int(w), bytes.fromhex(pixels)))
        elif kind == "remap":
            code, index = rest.split()
            remap[int(code)] = int(index)
    return glyphs, sheets, remap, baseline, height


def composite(path, text, x, y, fg, picture):
    """Blends text in the opaque colour fg (three channels) over picture (rows of [r, g, b] floats)."""
    glyphs, sheets, remap, baseline, _ = read_font(path)
    height, width = len(picture), len(picture[0])
    pen = 0
    for ch in text:
        sheet_index, sheet_x, sheet_y, w, h, origin_x, origin_y, advance = glyphs[remap[ord(ch)]]
        if w and h and sheet_index >= 0:
            pitch, coverage = sheets[sheet_index]
            left, top = x + pen + origin_x, y + baseline - origin_y
            for j in range(h):
                for i in range(w):
                    px, py = left + i, top + j
                    if 0 <= px < width and 0 <= py < height:
                        a = coverage[(sheet_y + j) * pitch + sheet_x + i] / 255.0
                        below = picture[py][px]
                        picture[py][px] = [fg[k] * a + below[k] * (1.0 - a) for k in range(3)]
        pen += advance
    return picture


def main():
    path, text, x, y, colour, background, width, height = sys.argv[1:9]
    x, y, width, height = int(x), int(y), int(width), int(height)
    fg = [int(colour[i:i + 2], 16) for i in (0, 2, 4)]
    bg = [float(int(background[i:i + 2], 16)) for i in (0, 2, 4)]
    picture = composite(path, text, x, y, fg, [[list(bg) for _ in range(width)] for _ in range(height)])
    print(bytes(min(255, max(0, int(round(c)))) for row in picture for pixel in row for c in pixel).hex())


if __name__ == "__main__":
    main()
