#!/usr/bin/env python3
"""Expected frames of the baked-light pixel tests: the statements of the generated pixel shaders, written
out by hand in floating point, on the texels the test gave its textures.

Reads from standard input:
    size W H                   the target; a quad covers it, pixel centres at texture coordinates
                               ((x + 0.5) / W, (y + 0.5) / H) for the first set and (1 - u, v) for the second
    texture NAME W H hex       an A8R8G8B8 texture as B, G, R, A bytes in hex, rows top first, point sampled
    row lightmap|toneMap       which shader's statements to evaluate
Prints "frame <hex>": B, G, R, A bytes per pixel, rows top first.
"""
import math
import sys


def sample(texture, u, v):
    w, h, texels = texture
    x = min(max(int(math.floor(u * w)), 0), w - 1)
    y = min(max(int(math.floor(v * h)), 0), h - 1)
    b, g, r, a = texels[(y * w + x) * 4:(y * w + x) * 4 + 4]
    return [r / 255.0, g / 255.0, b / 255.0, a / 255.0]


def lightmap(tex, uv, uv2):
    # OUT.col = tex2D(diffuseMap, IN.texCoord);  OUT.col *= tex2D(lightMap, IN.texCoord2);
    col = sample(tex["diffuseMap"], *uv)
    light = sample(tex["lightMap"], *uv2)
    return [c * l for c, l in zip(col, light)]


def tone_map(tex, uv, uv2):
    # float4 toneMapColor = tex2D(toneMap, IN.texCoord2);
    # toneMapColor = -1.0f * log(1.0f - toneMapColor);
    # OUT.col = tex2D(diffuseMap, IN.texCoord);
    # OUT.col = 1.0 - exp(-1.0 * OUT.col * toneMapColor);
    tone = [-1.0 * math.log(1.0 - t) for t in sample(tex["toneMap"], *uv2)]
    col = sample(tex["diffuseMap"], *uv)
    return [1.0 - math.exp(-1.0 * c * t) for c, t in zip(col, tone)]


ROWS = {"lightmap": lightmap, "toneMap": tone_map}


def byte(value):
    return int(round(min(max(value, 0.0), 1.0) * 255.0))


def main():
    width = height = 0
    textures = {}
    row = None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "size":
            width, height = int(words[1]), int(words[2])
        elif words[0] == "texture":
            textures[words[1]] = (int(words[2]), int(words[3]), bytes.fromhex(words[4]))
        elif words[0] == "row":
            row = ROWS[words[1]]
    frame = bytearray()
    for y in range(height):
        for x in range(width):
            u, v = (x + 0.5) / width, (y + 0.5) / height
            r, g, b, a = row(textures, (u, v), (1.0 - u, v))
            frame += bytes([byte(b), byte(g), byte(r), byte(a)])
    print("frame " + frame.hex())


if __name__ == "__main__":
    main()
