#!/usr/bin/env python3
# Reference image files and decodes for the image-file tests, made with PIL (and ImageMagick where PIL
# cannot write a format).
#   imageTool.py make <kind> <path>        writes a reference file of that kind
#   imageTool.py decode <path> <mode>      prints "<width> <height> <hex>" of PIL's decode in mode
#                                          (L, RGB, RGBA, I;16B; "index" gives the raw palette indices)
#   imageTool.py pixels <kind>             prints "<width> <height> <hex>" of the source pixels of a kind
import io
import struct
import subprocess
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
    if name in ("tga24-top", "tga24-bottom"):
        return Image.fromarray(source(kind, 5, 3, 3), "RGB")
    if name in ("tga32-top", "tga32-bottom"):
        return Image.fromarray(source(kind, 4, 3, 4), "RGBA")
    if name in ("png-grey8", "jpeg-grey", "png-grey-trns"):
        return Image.fromarray(source(kind, 6, 5, 1), "L")
    if name == "png-grey16":
        a = source(kind, 6, 5, 1).astype(np.uint16) * 257 + np.arange(30, dtype=np.uint16).reshape(5, 6)
        return Image.fromarray(a, "I;16")
    if name in ("png-rgb", "png-interlaced", "jpeg-rgb", "mng-rgb", "jng-rgb", "dds-rgb", "dds-dxt1",
                "dds-dxt1-mips", "dds-rgb-mips"):
        w, h = (16, 8) if name.startswith("dds") else (7, 5)
        if name.startswith("jng") or name.startswith("jpeg"):
            w, h = 16, 16
        return Image.fromarray(source(kind, w, h, 3), "RGB")
    if name in ("png-rgba", "mng-rgba", "jng-rgba", "dds-rgba", "dds-dxt5", "dds-dxt5-mips", "dds-rgba-mips"):
        w, h = (16, 8) if name.startswith("dds") else (7, 5)
        if name.startswith("jng"):
            w, h = 16, 16
        return Image.fromarray(source(kind, w, h, 4), "RGBA")
    if name in ("png-pal", "png-pal-trns"):
        im = Image.fromarray(source(kind, 6, 4, 1) % 16, "L").convert("P")
        im.putpalette(list(source(kind + "pal", 16, 1, 3).flatten()))
        return im
    if name in ("png-greyalpha", "mng-greyalpha"):
        return Image.fromarray(source(kind, 5, 4, 2), "LA")
    if name == "jpeg-cmyk":
        return Image.fromarray(source(kind, 8, 8, 4), "CMYK")
    if name in ("mng-grey", "jng-grey"):
        return Image.fromarray(source(kind, 16, 16, 1), "L")
    if name == "jng-greyalpha":
        return Image.fromarray(source(kind, 16, 16, 2), "LA")
    raise SystemExit("unknown kind " + kind)


# --- GIF files written by hand, so that screen, background index, maps and placement are exact ----------

def lzw_literal(indices):
    """LZW data (minimum code size 8) of literal codes only, with a clear code often enough that the code
    width stays 9 bits."""
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    for i in range(0, len(indices), 250):
        emit(256)
        for v in indices[i:i + 250]:
            emit(int(v))
    emit(257)
    if nbits:
        out.append(bits & 0xFF)
    data = bytearray([8])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        data.append(len(chunk))
        data += chunk
    data.append(0)
    return bytes(data)


def gif(screen, background, global_map, image_rect, indices, local_map=None, transparent=None,
        interlaced=False):
    sw, sh = screen
    out = bytearray(b"GIF89a")
    if global_map is not None:
        entries = len(global_map) // 3
        bits = max(1, (entries - 1).bit_length())
        table = bytes(global_map) + bytes(3 * (1 << bits) - len(global_map))
        flags = 0x80 | (bits - 1)
    else:
        flags, table = 0, b""
    out += struct.pack("<HHBBB", sw, sh, flags, background, 0) + table
    if transparent is not None:
        out += bytes([0x21, 0xF9, 4, 1, 0, 0, transparent, 0])
    out += bytes([0x21, 0xFE, 5]) + b"tests" + bytes([0])  # a comment extension to skip
    left, top, w, h = image_rect
    iflags = (0x80 | 0x07 if local_map is not None else 0) | (0x40 if interlaced else 0)
    out += bytes([0x2C]) + struct.pack("<HHHHB", left, top, w, h, iflags)
    if local_map is not None:
        out += bytes(local_map) + bytes(768 - len(local_map))
    rows = indices.reshape(h, w)
    if interlaced:
        order = list(range(0, h, 8)) + list(range(4, h, 8)) + list(range(2, h, 4)) + list(range(1, h, 2))
        rows = rows[order]
    out += lzw_literal(rows.flatten())
    out += b";"
    return bytes(out)


def gif_params(kind):
    """(screen, background, global map, image rectangle, indices, local map, transparent index)."""
    pal = list(source(kind + "pal", 256, 1, 3).flatten())
    if kind == "gif-bg0-trns":
        return (6, 4), 0, pal, (0, 0, 6, 4), source(kind, 6, 4, 1) % 8, None, 3
    if kind == "gif-bg5":
        return (6, 4), 5, pal, (0, 0, 6, 4), source(kind, 6, 4, 1) % 8, None, None
    if kind == "gif-local":
        return (5, 3), 2, pal, (0, 0, 5, 3), source(kind, 5, 3, 1) % 8, list(source(kind + "l", 256, 1, 3).flatten()), None
    if kind == "gif-placed":
        return (8, 6), 0, pal, (2, 1, 4, 3), source(kind, 4, 3, 1) % 8, None, None
    if kind == "gif-interlaced":
        return (5, 11), 0, pal, (0, 0, 5, 11), source(kind, 5, 11, 1), None, None
    if kind == "gif-outside":
        return (4, 4), 0, pal, (2, 2, 4, 4), source(kind, 4, 4, 1), None, None
    if kind == "gif-smallmap":
        return (4, 2), 0, pal[:12], (0, 0, 4, 2), source(kind, 4, 2, 1) % 8, None, None
    raise SystemExit("unknown kind " + kind)


def gif_expect(kind, path):
    """The bitmap the reader should make of a GIF: PIL's indices inside the image, on the screen."""
    screen, background, gmap, rect, _, lmap, _ = gif_params(kind)
    im = Image.open(path)
    im.load()
    indices = np.asarray(im, dtype=np.uint8)
    cmap = lmap if lmap is not None else gmap
    count = len(cmap) // 3
    alpha = background != 0
    bpp = 4 if alpha else 3
    out = np.full((screen[1], screen[0], bpp), 255, dtype=np.uint8)
    left, top, w, h = rect
    for y in range(h):
        for x in range(w):
            sx, sy = left + x, top + y
            if sx >= screen[0] or sy >= screen[1]:
                continue
            index = int(indices[sy, sx])
            if alpha and index == background:
                out[sy, sx] = 0
                continue
            index = min(index, count - 1)
            out[sy, sx, :3] = cmap[3 * index:3 * index + 3]
    print(screen[0], screen[1], out.tobytes().hex())


def gif_kind(kind):
    screen, background, gmap, rect, indices, lmap, transparent = gif_params(kind)
    return gif(screen, background, gmap, rect, indices, local_map=lmap, transparent=transparent,
               interlaced=kind == "gif-interlaced")


def magick(args):
    subprocess.run(["/usr/bin/convert"] + args, check=True, capture_output=True)


def make(kind, path):
    name, _, _ = kind.partition(":")
    if name.startswith("gif"):
        open(path, "wb").write(gif_kind(kind))
        return
    if name in ("dds-dxt1-chain", "dds-dxt5-chain"):
        dds_chain(kind, path)
        return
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
    elif name in ("tga24-top", "tga24-bottom", "tga32-top", "tga32-bottom"):
        tmp = path + ".src.png"
        im.save(tmp, "PNG")
        kind_type = "TrueColor" if name.startswith("tga24") else "TrueColorAlpha"
        origin = "TopLeft" if name.endswith("top") else "BottomLeft"
        # ImageMagick writes the rows in the order it holds them and marks the origin bit as asked.
        magick([tmp, "-type", kind_type, "-orient", origin, "-compress", "None", "TGA:" + path])
        descriptor = open(path, "rb").read()[17]
        assert bool(descriptor & 0x20) == (origin == "TopLeft"), "ImageMagick wrote another origin"
    elif name == "tga24id":
        im.save(path, "TGA", id_section=b"made by the tests")
    elif name == "tga24rle":
        im.save(path, "TGA", compression="tga_rle")
    elif name == "tga8map":
        im.save(path, "TGA")
    elif name == "png-interlaced":
        tmp = path + ".src.png"
        im.save(tmp, "PNG")
        magick([tmp, "-interlace", "PNG", "PNG24:" + path])
    elif name == "png-pal-trns":
        im.save(path, "PNG", transparency=bytes(range(0, 256, 16)))
    elif name == "png-grey-trns":
        im.save(path, "PNG", transparency=int(np.asarray(im)[0, 0]))
    elif name.startswith("png"):
        im.save(path, "PNG")
    elif name.startswith("jpeg"):
        im.save(path, "JPEG", quality=90)
    elif name.startswith("gif"):
        open(path, "wb").write(gif_kind(kind))
    elif name.startswith("mng") or name.startswith("jng"):
        tmp = path + ".src.png"
        im.save(tmp, "PNG")
        fmt = "MNG" if name.startswith("mng") else "JNG"
        magick([tmp, fmt + ":" + path])
    elif name.startswith("dds"):
        tmp = path + ".src.png"
        im.save(tmp, "PNG")
        compression = "dxt1" if "dxt1" in name else "dxt5" if "dxt5" in name else "none"
        mips = "3" if name.endswith("mips") else "0"
        magick([tmp, "-define", "dds:compression=" + compression, "-define", "dds:mipmaps=" + mips,
                "DDS:" + path])
    else:
        raise SystemExit("unknown kind " + kind)


def dds_chain_levels(kind):
    """The source images of every level of a chain kind "dds-dxt?-chain:<w>x<h>", level 0 first."""
    name, _, size = kind.partition(":")
    width, height = (int(v) for v in size.split("x"))
    channels, mode = (3, "RGB") if "dxt1" in name else (4, "RGBA")
    levels = []
    while True:
        levels.append(Image.fromarray(source(kind + str(len(levels)), width, height, channels), mode))
        if width == 1 and height == 1:
            return levels
        width, height = max(1, width // 2), max(1, height // 2)


def dds_chain(kind, path):
    """A DDS file with a full mip chain whose every level ImageMagick compressed on its own (ImageMagick
    writes mip maps only for power-of-two sizes); the header is ImageMagick's level-0 header with the
    mip count set."""
    compression = "dxt1" if "dxt1" in kind else "dxt5"
    block = 8 if compression == "dxt1" else 16
    header, body = None, b""
    for i, im in enumerate(dds_chain_levels(kind)):
        tmp = "%s.%d.png" % (path, i)
        im.save(tmp, "PNG")
        magick([tmp, "-define", "dds:compression=" + compression, "-define", "dds:mipmaps=0",
                "DDS:" + tmp + ".dds"])
        data = open(tmp + ".dds", "rb").read()
        assert data[84:88] == compression.upper().encode(), "ImageMagick chose another format"
        w, h = im.size
        assert len(data) - 128 == ((w + 3) // 4) * ((h + 3) // 4) * block
        header = header or bytearray(data[:128])
        body += data[128:]
    levels = len(dds_chain_levels(kind))
    struct.pack_into("<I", header, 8, struct.unpack_from("<I", header, 8)[0] | 0x20000)
    struct.pack_into("<I", header, 28, levels)
    struct.pack_into("<I", header, 108, 0x401008)
    open(path, "wb").write(bytes(header) + body)


def dump(width, height, data):
    print(width, height, data.hex())


def dds_level(path, level):
    """A single-level DDS file of one level of a DDS file, so that PIL decodes that level."""
    data = open(path, "rb").read()
    header = bytearray(data[:128])
    height, width = struct.unpack_from("<II", data, 12)
    pf_flags, code, bits = struct.unpack_from("<I4sI", data, 80)
    if pf_flags & 0x4:
        block = 8 if code == b"DXT1" else 16
        size = lambda w, h: max(1, (w + 3) // 4) * max(1, (h + 3) // 4) * block
    else:
        size = lambda w, h: w * h * bits // 8
    offset = 128
    for i in range(level):
        offset += size(max(1, width >> i), max(1, height >> i))
    w, h = max(1, width >> level), max(1, height >> level)
    struct.pack_into("<II", header, 12, h, w)
    struct.pack_into("<I", header, 28, 1)
    return header + data[offset:offset + size(w, h)]


def decode(path, mode):
    if ":" in mode:
        mode, level = mode.split(":")
        im = Image.open(io.BytesIO(bytes(dds_level(path, int(level)))))
    else:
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
    elif sys.argv[1] == "gifexpect":
        gif_expect(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "pixels":
        im = image_of(sys.argv[2])
        dump(im.size[0], im.size[1], im.tobytes())
