#!/usr/bin/env python3
"""Reference frames for the texturing features' pixel tests: the statements the generated pixel shaders
run, written out again in Python and evaluated per pixel on the same texels and constants.

Reads one scene from standard input, a command a line:
    size W H                   the target
    clear B G R A              its colour before the draw (bytes)
    texture NAME hex           a W x H A8R8G8B8 texture as B, G, R, A bytes, rows top first; pixel (x, y)
                               samples texel (x, y)
    const NAME v0 [v1 v2 v3]   a uniform
    row NAME                   which statements run (ROWS below)
Prints "frame <hex>": B, G, R, A bytes per pixel, rows top first. A clipped pixel keeps the clear colour.
"""
import sys


def lerp(a, b, t):
    return a + (b - a) * t


class Clipped(Exception):
    pass


# Each statement takes the pixel's state: "col" (r, g, b, a floats), tex(name) and the constants.
def base(s):
    s["col"] = s["tex"]("diffuseMap")                        # OUT.col = tex2D(diffuseMap, IN.texCoord)


def overlay(s):
    o = s["tex"]("overlayMap")                                # lerp( col.rgb, (o).rgb, (o).a )
    s["col"] = [lerp(c, oc, o[3]) for c, oc in zip(s["col"][:3], o[:3])] + [s["col"][3]]


def detail(s):
    d = s["tex"]("detailMap")                                 # col += ( tex2D(detailMap, detCoord) * 2.0 ) - 1.0
    s["col"] = [c + (dc * 2.0 - 1.0) for c, dc in zip(s["col"], d)]


def diffuse_color(s):
    k = s["const"]["diffuseMaterialColor"]                    # col += diffuseMaterialColor
    s["col"] = [c + kc for c, kc in zip(s["col"], k)]


def color_multiply(s):
    m = s["const"]["colorMultiply"]                           # col.rgb = lerp(col.rgb, m.rgb, m.a)
    s["col"] = [lerp(c, mc, m[3]) for c, mc in zip(s["col"][:3], m[:3])] + [s["col"][3]]


def alpha_test(s):
    if s["col"][3] - s["const"]["alphaTestValue"][0] < 0:      # clip( col.a - alphaTestValue )
        raise Clipped()


def visibility(s):
    s["col"][3] *= s["const"]["visibility"][0]                 # col.w *= visibility


ROWS = {
    "overlay": [base, overlay],
    "detail": [base, detail],
    "diffuseColor": [base, diffuse_color],
    "colorMultiply": [base, color_multiply],
    "visibility": [base, visibility],
    "alphaTest": [base, alpha_test],
    "chain": [base, overlay, detail, diffuse_color, color_multiply, alpha_test, visibility],
}


def to_byte(v):
    return int(round(min(max(v, 0.0), 1.0) * 255.0))


def main():
    width = height = 0
    clear = [0, 0, 0, 0]
    textures = {}
    consts = {}
    row = None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "size":
            width, height = int(words[1]), int(words[2])
        elif words[0] == "clear":
            clear = [int(w) for w in words[1:5]]
        elif words[0] == "texture":
            textures[words[1]] = bytes.fromhex(words[2])
        elif words[0] == "const":
            consts[words[1]] = [float(w) for w in words[2:]]
        elif words[0] == "row":
            row = ROWS[words[1]]

    out = bytearray()
    for y in range(height):
        for x in range(width):
            def tex(name, x=x, y=y):
                b, g, r, a = textures[name][(y * width + x) * 4:(y * width + x) * 4 + 4]
                return [r / 255.0, g / 255.0, b / 255.0, a / 255.0]
            state = {"tex": tex, "const": consts, "col": None}
            try:
                for statement in row:
                    statement(state)
                r, g, b, a = (to_byte(v) for v in state["col"])
                out += bytes([b, g, r, a])
            except Clipped:
                out += bytes(clear)
    print("frame " + out.hex())


main()
