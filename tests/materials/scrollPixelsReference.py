#!/usr/bin/python3
"""Reference frames of a material whose base and detail maps scroll, drawn on a quad without lighting.

  scrollPixelsReference.py png PATH W H HEX
      writes a W x H RGBA PNG of texels given as B, G, R, A bytes, rows top first (with PIL)
  scrollPixelsReference.py frames < scene
      prints one "frame <hex>" line a frame: B, G, R, A bytes per pixel of the whole target, rows top first

The scene, a command a line:
    size N                    the quad covers N x N pixels inside a frame of one pixel
    clear B G R A             the frame's colour (bytes)
    texture NAME W H HEX      a texture as B, G, R, A bytes; NAME is diffuseMap or detailMap
    scroll SPEED DX DY        the stage's scroll speed and direction
    detailScale SX SY
    visibility V
    frame SECONDS             one material clock frame of that length, then a draw

What a draw does, from the animation and texturing rules:
  * each clock frame moves the stage's scroll offset by seconds x speed x direction;
  * the texture matrix is the identity with the offset in elements [0][3] and [1][3] and 1 in [2][3];
  * the vertex texture coordinate (u, v) reaches the shader as (u, v, 0, 1); the base coordinate is
    (texMat x that).xy, the detail coordinate (texMat x that).xy x detailScale;
  * col = tex2D(diffuseMap, base); col += tex2D(detailMap, detail) * 2 - 1; col.a *= visibility;
  * textures wrap; the pixel (x, y) of the quad meets u = (x + 0.5) / N, v = (y + 0.5) / N.
Every sample must fall near a texel centre, so that filtering cannot change it: the script fails otherwise.
"""
import math
import sys

import numpy as np


def texels(width, height, hexbytes):
    bgra = np.frombuffer(bytes.fromhex(hexbytes), dtype=np.uint8).reshape(height, width, 4)
    return bgra[:, :, [2, 1, 0, 3]].astype(np.float64) / 255.0  # as r, g, b, a


def write_png(path, width, height, hexbytes):
    from PIL import Image

    rgba = (texels(width, height, hexbytes) * 255.0).round().astype(np.uint8)
    Image.fromarray(rgba, "RGBA").save(path)


def sample(texture, s, t):
    height, width = texture.shape[:2]
    fx, fy = (s - math.floor(s)) * width, (t - math.floor(t)) * height
    for f in (fx, fy):
        if abs(f - math.floor(f) - 0.5) > 0.25:
            raise SystemExit("a sample lies near a texel edge: %g, %g" % (s, t))
    return texture[int(fy) % height, int(fx) % width]


def to_byte(v):
    return int(round(min(max(v, 0.0), 1.0) * 255.0))


def frames(lines):
    textures = {}
    offset = np.zeros(2)
    out = []
    for line in lines:
        words = line.split()
        if not words:
            continue
        cmd, args = words[0], words[1:]
        if cmd == "size":
            n = int(args[0])
        elif cmd == "clear":
            clear = [int(a) for a in args]
        elif cmd == "texture":
            textures[args[0]] = texels(int(args[1]), int(args[2]), args[3])
        elif cmd == "scroll":
            speed, direction = float(args[0]), np.array([float(args[1]), float(args[2])])
        elif cmd == "detailScale":
            detail_scale = np.array([float(a) for a in args])
        elif cmd == "visibility":
            visibility = float(args[0])
        elif cmd == "frame":
            offset = offset + float(args[0]) * speed * direction
            tex_mat = np.eye(4)
            tex_mat[0, 3], tex_mat[1, 3], tex_mat[2, 3] = offset[0], offset[1], 1.0
            target = n + 2
            frame = [list(clear) for _ in range(target * target)]
            for y in range(n):
                for x in range(n):
                    coord = tex_mat @ np.array([(x + 0.5) / n, (y + 0.5) / n, 0.0, 1.0])
                    base = coord[:2]
                    detail = coord[:2] * detail_scale
                    col = sample(textures["diffuseMap"], *base).copy()
                    col += sample(textures["detailMap"], *detail) * 2.0 - 1.0
                    col[3] *= visibility
                    r, g, b, a = (to_byte(c) for c in col)
                    frame[(y + 1) * target + x + 1] = [b, g, r, a]
            out.append("frame " + "".join("%02x" % v for pixel in frame for v in pixel))
    return out


if __name__ == "__main__":
    if sys.argv[1:2] == ["png"]:
        write_png(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    elif sys.argv[1:2] == ["frames"]:
        print("\n".join(frames(sys.stdin.read().splitlines())))
    else:
        raise SystemExit(__doc__)
