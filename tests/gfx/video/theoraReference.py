#!/usr/bin/env python3
"""Reference Y'CbCr to blue, green, red, alpha conversion with the integer BT.601 coefficients.

  theoraReference.py clip FILE PIXFMT BYTES
      decodes every frame of FILE with ffmpeg into raw planes of PIXFMT (yuv420p, yuv422p, yuv444p)
      and writes the converted pictures one after another (BYTES per pixel, 3 or 4).
  theoraReference.py planes FILE LAYOUT FW FH X Y W H BYTES
      FILE holds a frame's planes (Y of FW x FH, then Cb and Cr of the layout's chroma size); converts the
      region at (X, Y) of W x H.
"""
import subprocess
import sys

import numpy as np

SHIFTS = {"yuv444p": (0, 0), "yuv422p": (1, 0), "yuv420p": (1, 1)}


def convert(yp, up, vp, sx, sy, x, y, w, h, nbytes):
    rows = np.arange(y, y + h)
    cols = np.arange(x, x + w)
    Y = yp[np.ix_(rows, cols)].astype(np.int32)
    U = up[np.ix_(rows >> sy, cols >> sx)].astype(np.int32)
    V = vp[np.ix_(rows >> sy, cols >> sx)].astype(np.int32)
    luma = (298 * (Y - 16)) >> 8
    u = U - 128
    v = V - 128
    blue = luma + ((516 * u + 128) >> 8)
    green = luma - ((100 * u + 128) >> 8) - ((208 * v + 128) >> 8)
    red = luma + ((409 * v + 128) >> 8)
    lanes = [blue, green, red]
    if nbytes == 4:
        lanes.append(np.full_like(luma, 255))
    return np.clip(np.stack(lanes, axis=-1), 0, 255).astype(np.uint8).tobytes()


def split(data, fw, fh, sx, sy):
    cw, ch = (fw + sx) >> sx, (fh + sy) >> sy
    yp = np.frombuffer(data, np.uint8, fw * fh, 0).reshape(fh, fw)
    up = np.frombuffer(data, np.uint8, cw * ch, fw * fh).reshape(ch, cw)
    vp = np.frombuffer(data, np.uint8, cw * ch, fw * fh + cw * ch).reshape(ch, cw)
    return yp, up, vp, fw * fh + 2 * cw * ch


def main():
    out = sys.stdout.buffer
    if sys.argv[1] == "clip":
        path, pixfmt, nbytes = sys.argv[2], sys.argv[3], int(sys.argv[4])
        probe = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                "stream=width,height", "-of", "csv=p=0", path],
                               check=True, capture_output=True, text=True).stdout.split(",")
        w, h = int(probe[0]), int(probe[1])
        raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-map", "0:v:0", "-fps_mode", "cfr",
                              "-f", "rawvideo", "-pix_fmt", pixfmt, "-"], check=True, capture_output=True).stdout
        sx, sy = SHIFTS[pixfmt]
        offset = 0
        while offset < len(raw):
            yp, up, vp, size = split(raw[offset:], w, h, sx, sy)
            out.write(convert(yp, up, vp, sx, sy, 0, 0, w, h, nbytes))
            offset += size
    else:
        path, layout = sys.argv[2], sys.argv[3]
        fw, fh, x, y, w, h, nbytes = (int(a) for a in sys.argv[4:11])
        sx, sy = SHIFTS[layout]
        with open(path, "rb") as f:
            yp, up, vp, _ = split(f.read(), fw, fh, sx, sy)
        out.write(convert(yp, up, vp, sx, sy, x, y, w, h, nbytes))


if __name__ == "__main__":
    main()
