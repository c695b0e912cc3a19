#!/usr/bin/env python3
# Reference image files and decodes for the image-file tests, made with PIL (and ImageMagick where PIL
# cannot write a format).
#   imageTool.py make <kind> <path>        writes a reference file of that kind
#   imageTool.py decode <path> <mode>      prints "<width> <height> <hex>" of PIL's decode in mode
#                                          (L, RGB, RGBA, I;16B; "index" gives the raw palette indices)
#   imageTool.py pixels <kind>             prints "<width> <height> <hex>" of the source pixels of a kind
import io
import sys

import numpy as np
from PIL import Image


def source(kind, width, height, channels):
    seed = sum(ord(c) * (i + 1) for i, c in enumerate(kind))
    rng = np.random.default_rng(seed)
    shape = (height, width) if channels == 1 else (height, width, channels)
    return rng.integers(0, 256, size=shape, dtype=np.uint8)


def image_of(kind):
    """The PIL image a kind is made from."""
    name, _, arg = kind.partition(":")
    if name == "bmp24":
        return Image.fromarray(source(kind, int(arg), 3, 3), "RGB")
    if name in ("bmp8", "tga8map"):
        indices = source(kind, 7, 4, 1)
        im = Image.fromarray(indices, "L").convert("P")
        im.putpalette(list(source(kind + "pal", 256, 1, 3).flatten()))
        return im
    if name in ("tga24", "tga24id", "tga24rle", "rgb"):
        return Image.fromarray(source(kind, 5, 3, 3), "RGB")
    if name in ("tga32", "rgba"):
        return Image.fromarray(source(kind, 4, 3, 4), "RGBA")
    raise SystemExit("unknown kind " + kind)


def make(kind, path):
    name, _, _ = kind.partition(":")
    im = image_of(kind)
    if name == "bmp24":
        im.save(path, "BMP")
    elif name == "bmp8":
        im.save(path, "BMP")
        data = bytearray(open(path, "rb").read())
        assert data[28] == 8 and int.from_bytes(data[46:50], "little") == 256
        data[46:50] = (0).to_bytes(4, "little")  # colours used 0 means 256
        open(path, "wb").write(bytes(data))
    elif name in ("tga24", "tga32"):
        im.save(path, "TGA")
    elif name == "tga24id":
        im.save(path, "TGA", id_section=b"made by the tests")
    elif name == "tga24rle":
        im.save(path, "TGA", compression="tga_rle")
    elif name == "tga8map":
        im.save(path, "TGA")
    else:
        raise SystemExit("unknown kind " + kind)


def dump(width, height, data):
    print(width, height, data.hex())


def decode(path, mode):
    im = Image.open(path)
    im.load()
    if mode == "index":
        dump(im.size[0], im.size[1], np.asarray(im, dtype=np.uint8).tobytes())
    elif mode == "I;16B":
        dump(im.size[0], im.size[1], np.asarray(im).astype(">u2").tobytes())
    else:
        dump(im.size[0], im.size[1], im.convert(mode).tobytes())


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "decode":
        decode(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "pixels":
        im = image_of(sys.argv[2])
        dump(im.size[0], im.size[1], im.tobytes())
