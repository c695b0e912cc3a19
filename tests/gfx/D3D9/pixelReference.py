#!/usr/bin/env python3
"""Reference frames for the OpenGL back end's pixel tests, computed from Direct3D 9's rules on their own:
pixel centres on whole coordinates (x, y), the first row on top, colours interpolated across a triangle, depth
from 0 to 1, and the blending and texture-stage arithmetic written out by hand.

Reads a scene from standard input, one command a line:
    size W H                       the target (cleared to transparent black)
    samples N                      1 (default) or 4: coverage of the standard 4x pattern, then averaged
    clear R G B A                  fills every pixel
    texture W H a0 a1 ...          an A8 texture (alpha bytes, rows top first), point sampled, clamped
    texture_rgba W H hex           an A8R8G8B8 texture given as BGRA bytes in hex, point sampled, clamped
    mode colour|glyph|textured     colour: the vertex colour; glyph: rgb = diffuse + 0 (ADD of an A8
                                   texture), a = diffuse.a * texture alpha (MODULATE); textured: the texture
    blend on|off                   source alpha over the target (SRCALPHA, INVSRCALPHA)
    depth on|off                   less-equal test against the depth buffer, writing it
    tri  x y z r g b a u v  (three times)   one triangle, pixel coordinates
    count                          starts counting the samples that pass the depth test ...
    endcount                       ... and prints "count N" for them
Prints the frame as one line "frame <hex>" of B, G, R, A bytes per pixel, rows top first, and a line
"unsure <hex>" with one byte per pixel: 1 where a pixel centre (or sample) lies so close to an edge that
rasterisers may rightly differ.
"""
import sys

EDGE_EPSILON = 1.0 / 64.0
# Sample positions relative to the pixel centre: the pixel spans half a unit to each side of it.
PATTERN_4X = [(x - 0.5, y - 0.5) for (x, y) in ((0.375, 0.125), (0.875, 0.375), (0.125, 0.625), (0.625, 0.875))]


def edge(ax, ay, bx, by, px, py):
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax)


def main():
    width = height = 0
    samples = 1
    frame = []      # per pixel, per sample: [r, g, b, a] floats 0..1
    depths = []
    unsure = []
    texture = None  # (w, h, [(r, g, b, a)])
    mode = "colour"
    blend = False
    depth_test = False
    counting = None
    counts = []

    def positions():
        return [(0.0, 0.0)] if samples == 1 else PATTERN_4X

    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        cmd, args = words[0], words[1:]
        if cmd == "size":
            width, height = int(args[0]), int(args[1])
        elif cmd == "samples":
            samples = int(args[0])
        if cmd in ("size", "samples"):
            frame = [[[0.0, 0.0, 0.0, 0.0] for _ in range(samples)] for _ in range(width * height)]
            depths = [[1.0] * samples for _ in range(width * height)]
            unsure = [0] * (width * height)
        elif cmd == "clear":
            c = [int(v) / 255.0 for v in args]
            for p in frame:
                for s in p:
                    s[:] = c
        elif cmd == "texture":
            w, h = int(args[0]), int(args[1])
            texture = (w, h, [(0.0, 0.0, 0.0, int(v) / 255.0) for v in args[2:2 + w * h]])
        elif cmd == "texture_rgba":
            w, h = int(args[0]), int(args[1])
            raw = bytes.fromhex(args[2])
            texture = (w, h, [(raw[i + 2] / 255.0, raw[i + 1] / 255.0, raw[i] / 255.0, raw[i + 3] / 255.0)
                              for i in range(0, len(raw), 4)])
        elif cmd == "mode":
            mode = args[0]
        elif cmd == "blend":
            blend = args[0] == "on"
        elif cmd == "depth":
            depth_test = args[0] == "on"
        elif cmd == "count":
            counting = 0
        elif cmd == "endcount":
            counts.append(counting)
            counting = None
        elif cmd == "tri":
            v = [[float(x) for x in args[i * 9:(i + 1) * 9]] for i in range(3)]
            (x0, y0), (x1, y1), (x2, y2) = [(p[0], p[1]) for p in v]
            area = edge(x0, y0, x1, y1, x2, y2)
            if area == 0:
                continue
            for py in range(height):
                for px in range(width):
                    for si, (ox, oy) in enumerate(positions()):
                        cx, cy = px + ox, py + oy
                        w0 = edge(x1, y1, x2, y2, cx, cy) / area
                        w1 = edge(x2, y2, x0, y0, cx, cy) / area
                        w2 = edge(x0, y0, x1, y1, cx, cy) / area
                        # Distances to the three edges in pixels decide whether a rasteriser may differ.
                        near = False
                        for (ax, ay, bx, by) in ((x1, y1, x2, y2), (x2, y2, x0, y0), (x0, y0, x1, y1)):
                            length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
                            if length and abs(edge(ax, ay, bx, by, cx, cy)) / length < EDGE_EPSILON:
                                near = True
                        if near:
                            unsure[py * width + px] = 1
                        if w0 < 0 or w1 < 0 or w2 < 0:
                            continue
                        z = w0 * v[0][2] + w1 * v[1][2] + w2 * v[2][2]
                        if depth_test and z > depths[py * width + px][si]:
                            continue
                        if counting is not None:
                            counting += 1
                        if depth_test:
                            depths[py * width + px][si] = z
                        col = [(w0 * v[0][3 + k] + w1 * v[1][3 + k] + w2 * v[2][3 + k]) / 255.0 for k in range(4)]
                        if mode != "colour":
                            # Texture coordinates at the pixel centre (all samples of a pixel share them).
                            pw0 = edge(x1, y1, x2, y2, px, py) / area
                            pw1 = edge(x2, y2, x0, y0, px, py) / area
                            pw2 = 1.0 - pw0 - pw1
                            u = pw0 * v[0][7] + pw1 * v[1][7] + pw2 * v[2][7]
                            t = pw0 * v[0][8] + pw1 * v[1][8] + pw2 * v[2][8]
                            tw, th, texels = texture
                            tx = min(max(int(u * tw // 1), 0), tw - 1)
                            ty = min(max(int(t * th // 1), 0), th - 1)
                            tex = texels[ty * tw + tx]
                            if mode == "glyph":
                                col = [min(col[0] + tex[0], 1.0), min(col[1] + tex[1], 1.0),
                                       min(col[2] + tex[2], 1.0), col[3] * tex[3]]
                            else:
                                col = list(tex)
                        dest = frame[py * width + px][si]
                        if blend:
                            a = col[3]
                            dest[:] = [col[k] * a + dest[k] * (1.0 - a) for k in range(4)]
                        else:
                            dest[:] = col
        if cmd == "endcount":
            print("count %d" % counts[-1])

    out = bytearray()
    for p in frame:
        avg = [sum(s[k] for s in p) / len(p) for k in range(4)]
        r, g, b, a = [int(round(min(max(c, 0.0), 1.0) * 255.0)) for c in avg]
        out += bytes((b, g, r, a))
    print("frame " + out.hex())
    print("unsure " + bytes(unsure).hex())


if __name__ == "__main__":
    main()
