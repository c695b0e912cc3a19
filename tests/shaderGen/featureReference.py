#!/usr/bin/env python3
"""Reference frames for the material features' pixel tests: the statements the generated pixel shaders
run, written out again in Python and evaluated per pixel on the same texels, constants and lights.

Reads one scene from standard input, a command a line:
    size W H                   the target
    clear B G R A              its colour before the draw (bytes)
    texture NAME hex           a W x H A8R8G8B8 texture as B, G, R, A bytes, rows top first; pixel (x, y)
                               samples texel (x, y)
    const NAME v0 [v1 v2 v3]   a uniform; "vertColor" is the colour of every vertex
    quad X0 Y0 STEP Z          pixel (x, y) lies at world position (X0 + x STEP, Y0 - y STEP, Z), normal +z
    light point|spot R G B BRIGHTNESS PX PY PZ DX DY DZ RANGE CONE
                               a light as the light manager holds it (CONE: the outer angle in degrees)
    row NAME                   which statements run (ROWS below)
Prints "frame <hex>": B, G, R, A bytes per pixel, rows top first. A clipped pixel keeps the clear colour.
"""
import math
import sys


def lerp(a, b, t):
    return a + (b - a) * t


class Clipped(Exception):
    pass


# Each statement takes the pixel's state: "col" (r, g, b, a floats), tex(name) and the constants.
def base(s):
    s["col"] = s["tex"]("diffuseMap")                        # OUT.col = tex2D(diffuseMap, IN.texCoord)


def vertex_color(s):
    s["col"] = list(s["const"]["vertColor"])                  # OUT.col = IN.vertColor


def overlay(s):
    o = s["tex"]("overlayMap")                                # lerp( col.rgb, (o).rgb, (o).a )
    s["col"] = [lerp(c, oc, o[3]) for c, oc in zip(s["col"][:3], o[:3])] + [s["col"][3]]


def detail(s):
    d = s["tex"]("detailMap")                                 # col += ( tex2D(detailMap, detCoord) * 2.0 ) - 1.0
    s["col"] = [c + (dc * 2.0 - 1.0) for c, dc in zip(s["col"], d)]


def diffuse_color(s):
    k = s["const"]["diffuseMaterialColor"]                    # col += diffuseMaterialColor
    s["col"] = [c + kc for c, kc in zip(s["col"], k)]


def diffuse_color_alone(s):
    s["col"] = list(s["const"]["diffuseMaterialColor"])       # OUT.col = diffuseMaterialColor


def color_multiply(s):
    m = s["const"]["colorMultiply"]                           # col.rgb = lerp(col.rgb, m.rgb, m.a)
    s["col"] = [lerp(c, mc, m[3]) for c, mc in zip(s["col"][:3], m[:3])] + [s["col"][3]]


def alpha_test(s):
    if s["col"][3] - s["const"]["alphaTestValue"][0] < 0:      # clip( col.a - alphaTestValue )
        raise Clipped()


def visibility(s):
    s["col"][3] *= s["const"]["visibility"][0]                 # col.w *= visibility


def lightmap(s):
    light = s["tex"]("lightMap")                              # col *= tex2D(lightMap, IN.texCoord2)
    s["col"] = [c * l for c, l in zip(s["col"], light)]


def tone_map(s):
    # toneMapColor = -1.0f * log(1.0f - tex2D(toneMap, IN.texCoord2));
    # col = 1.0 - exp(-1.0 * col * toneMapColor)
    tone = [-1.0 * math.log(1.0 - t) for t in s["tex"]("toneMap")]
    s["col"] = [1.0 - math.exp(-1.0 * c * t) for c, t in zip(s["col"], tone)]


def normalize(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def saturate(x):
    return min(max(x, 0.0), 1.0)


def step(edge, x):
    return 1.0 if x >= edge else 0.0


def compute_4_lights(s):
    """compute4Lights of the lighting library, with the constants the light manager makes of each
    light: colour times brightness, 1 / range^2 and, for spots, the cosine of half the outer cone (-1
    for other lights). Leaves "rtShading" and "specular" in the state."""
    position, normal = s["pos"], [0.0, 0.0, 1.0]
    view = normalize([e - p for e, p in zip(s["const"]["eyePosWorld"], position)])
    power = s["const"]["specularPower"][0]
    diffuse = [0.0, 0.0, 0.0]
    specular = [0.0, 0.0, 0.0]
    for kind, color, brightness, light_pos, direction, light_range, cone in s["lights"]:
        to_light = [l - p for l, p in zip(light_pos, position)]
        dist_sq = dot(to_light, to_light)
        to_light = [c / math.sqrt(max(dist_sq, 0.000001)) for c in to_light]
        n_dot_l = saturate(dot(to_light, normal))
        falloff = saturate(1.0 - dist_sq / (light_range * light_range))
        spot_angle = math.cos(cone * 0.5 * math.pi / 180.0) if kind == "spot" else -1.0
        inside = step(spot_angle, -dot(to_light, direction))
        half = [l + v for l, v in zip(to_light, view)]
        n_dot_h = saturate(dot(half, normal) / math.sqrt(max(dot(half, half), 0.000001)))
        highlight = max(n_dot_h, 0.000001) ** max(power, 1.0) * step(0.000001, n_dot_l) * falloff * inside
        for c in range(3):
            diffuse[c] += color[c] * brightness * n_dot_l * falloff * inside
            specular[c] += color[c] * brightness * highlight
    s["rtShading"] = diffuse
    s["specular"] = [v * k for v, k in zip(specular, s["const"]["specularColor"])]


def rt_lighting(s):
    compute_4_lights(s)                                        # col = float4( rtShading.rgb + ambient.rgb, 1 )
    s["col"] = [d + a for d, a in zip(s["rtShading"], s["const"]["ambient"])] + [1.0]


def pixel_specular(s):
    s["col"] = [c + k for c, k in zip(s["col"], s["specular"] + [0.0])]   # col += specular


ROWS = {
    "overlay": [base, overlay],
    "detail": [base, detail],
    "diffuseColor": [base, diffuse_color],
    "diffuseColorAlone": [diffuse_color_alone],
    "colorMultiply": [base, color_multiply],
    "visibility": [base, visibility],
    "alphaTest": [base, alpha_test],
    "chain": [base, overlay, detail, diffuse_color, color_multiply, alpha_test, visibility],
    "vertexColor": [vertex_color, visibility],
    "lightmap": [base, lightmap],
    "toneMap": [base, tone_map],
    "rtLighting": [rt_lighting, pixel_specular],
}


def to_byte(v):
    return int(round(min(max(v, 0.0), 1.0) * 255.0))


def main():
    width = height = 0
    clear = [0, 0, 0, 0]
    textures = {}
    consts = {}
    lights = []
    quad = (0.0, 0.0, 1.0, 0.0)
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
        elif words[0] == "quad":
            quad = tuple(float(w) for w in words[1:5])
        elif words[0] == "light":
            v = [float(w) for w in words[2:]]
            lights.append((words[1], v[0:3], v[3], v[4:7], normalize(v[7:10]), v[10], v[11]))
        elif words[0] == "row":
            row = ROWS[words[1]]

    out = bytearray()
    for y in range(height):
        for x in range(width):
            def tex(name, x=x, y=y):
                b, g, r, a = textures[name][(y * width + x) * 4:(y * width + x) * 4 + 4]
                return [r / 255.0, g / 255.0, b / 255.0, a / 255.0]
            position = [quad[0] + x * quad[2], quad[1] - y * quad[2], quad[3]]
            state = {"tex": tex, "const": consts, "col": None, "pos": position, "lights": lights}
            try:
                for statement in row:
                    statement(state)
                r, g, b, a = (to_byte(v) for v in state["col"])
                out += bytes([b, g, r, a])
            except Clipped:
                out += bytes(clear)
    print("frame " + out.hex())


main()
