#!/usr/bin/python3
"""A flare's quads, written from their description: the light's screen place turned into [-1, 1] units,
the flare line through the centre, the quad corners (turned with the line for rotating elements), the
brightness, distance, screen and fade factors, tints, small-quad dimming and texture coordinates.

Input lines:
  data SCALE N then per element: RX RY RW RH DIST ESCALE TR TG TB TA ROTATE USELIGHT
  frame SX SY VX VY VW VH LX LY LZ CX CY CZ VECTOR BRIGHT LR LG LB LA FSCALE FULL VISIBLE OCCL FADE DELTA COUNT TW TH
  indices N
Output per frame: 4 vertices per element, each "x y z color u v" with color the device's 32-bit ARGB.
Output for indices: the index list of N elements.
"""
import math
import sys


def frame_vertices(data, f):
    scale, elements = data
    sx, sy, vx, vy, vw, vh = f[0:6]
    light = f[6:9]
    camera = f[9:12]
    vector, bright = f[12], f[13]
    light_color = f[14:18]
    fscale, full, visible, occlusion, occ_fade, delta, count, tw, th = f[18:27]

    qx = 2 * (sx / vw) - 1
    qy = -(2 * ((sy - vy) / vh) - 1)
    fx, fy = -qx, -qy
    length = math.hypot(fx, fy)
    if length > 0.0001:
        fx, fy = fx / length, fy / length
    base = [(-0.5, 0.5), (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5)]
    rot = math.acos(max(-1.0, min(1.0, -fx)))
    if not (-fy > 0):  # z of (-1, 0, 0) x flareVec
        rot = -rot
    rotated = [(x * math.cos(rot) - y * math.sin(rot), x * math.sin(rot) + y * math.cos(rot)) for x, y in base]

    brightness_scale = 0.0 if full == 0 else bright / full
    distance_scale = 1.0 if vector else min(10.0 / math.dist(light, camera), 1.5)
    screen_scale = (1.5 - math.hypot(qx, qy)) / 1.5
    fade = 1.0
    if visible:
        if delta < 125 and occlusion != 0:
            fade = delta / 125.0
    elif delta < 20:
        fade = 1 - delta / 20.0
    intensity = brightness_scale * distance_scale * screen_scale * fade * fscale * occ_fade
    level = brightness_scale * occ_fade
    base_color = (0, 0, 0, 1) if full == 0 else (level,) * 4

    out = []
    for i in range(int(count)):
        rx, ry, rw, rh, dist, escale, tr, tg, tb, ta, rotate, use_light = elements[i]
        corners = rotated if rotate else base
        color = [t * b for t, b in zip((tr, tg, tb, ta), base_color)]
        if use_light:
            color = [c * l for c, l in zip(color, light_color)]
        cx, cy = qx + fx * dist * length, qy + fy * dist * length
        s = escale * scale * intensity
        w, h = s * rw, s * rh
        if w < 100:
            color = [c * (w / 100) ** 2 for c in color]
        r, g, b, a = (int(min(max(c, 0.0), 1.0) * 255 + 0.5) for c in color)
        argb = a << 24 | r << 16 | g << 8 | b
        u0, v0, u1, v1 = rx / tw, ry / th, (rx + rw) / tw, (ry + rh) / th
        uvs = [(u0, v1), (u1, v1), (u1, v0), (u0, v0)]
        for (x, y), (u, v) in zip(corners, uvs):
            out.append("%.7g %.7g 0 %d %.7g %.7g" % (x * w / vw + cx, y * h / vh + cy, argb, u, v))
    return " ".join(out)


def main():
    data = None
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "data":
            scale, n = float(words[1]), int(words[2])
            values = [float(w) for w in words[3:]]
            data = (scale, [values[12 * i:12 * i + 12] for i in range(n)])
        elif words[0] == "frame":
            print(frame_vertices(data, [float(w) for w in words[1:]]))
        elif words[0] == "indices":
            print(" ".join("%d %d %d %d %d %d" % (4 * i, 4 * i + 1, 4 * i + 3, 4 * i + 1, 4 * i + 3, 4 * i + 2)
                           for i in range(int(words[1]))))


if __name__ == "__main__":
    main()
