#!/usr/bin/env python3
"""Reference for the scattering sky, written from its description: its colours, its dome and what a view
of it shows, and its ghost update.

The colours are plain python in double precision with every stored constant rounded to single
precision, for a client sky (which holds the wavelengths quantised by the update); the dome's positions
are numpy float32.
Each input line "sky AZIMUTH ELEVATION" answers with
  phase=… night=… dir=x,y,z sun=r,g,b,a ambient=r,g,b,a fog=r,g,b,a brightness=… shadows=0|1
for the default fields. "dome" answers with two lines: the dome's 1281 positions (x y z each) and its
2520 strip indices. "view AZIMUTH ELEVATION EXPOSURE SIZE RIGHT(3) FORWARD(3) UP(3) STEP" answers with
the dome's expected colour bytes at every STEP-th pixel of the view, row by row. "packet EXTBITS INDEX HEX" reads
a connection's data packet whose ghost updates are all of the ghost INDEX: the fields of the last one.
"""
import math
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ghostPacket import ghost_packet, text  # noqa: E402


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


RAYLEIGH = f32(0.0035)
MIE = f32(0.0045)
SKY_BRIGHTNESS = 25.0
INNER = 1.0
OUTER = f32(1.025)
SCALE = f32(1.0 / f32(OUTER - INNER))
RAYLEIGH_DEPTH = 0.25
# A client holds the wavelengths as they arrive: as bytes over 255.
WAVELENGTH = tuple(f32(int(f32(w) * 255.0 + 0.5) * f32(1.0 / 255.0)) for w in (0.65, 0.57, 0.475))
NIGHT = (f32(0.0196078), f32(0.0117647), f32(0.109804), 1.0)
MOON_TINT = (f32(0.192157), f32(0.192157), f32(0.192157), 1.0)
PI = f32(3.14159265358979)


def angles_to_vector(yaw, pitch):
    return (math.sin(yaw) * math.cos(pitch), math.cos(yaw) * math.cos(pitch), math.sin(pitch))


def norm(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def scale(t):
    x = 1.0 - t
    return 0.25 * math.exp(-0.00287 + x * (0.459 + x * (3.83 + x * (-6.80 + x * 5.25))))


def scatter(pos, light, mie_scattering, sky_brightness):
    """The light scattered towards the viewer along the ray to pos: Rayleigh and Mie colours, and the
    (unnormalised) direction back to the viewer, as the dome's vertex stage gives them."""
    wave4 = [f32(w ** 4) for w in WAVELENGTH]
    inv = [1.0 / w for w in wave4]
    r4pi = f32(RAYLEIGH * f32(4.0 * PI))
    m4pi = f32(MIE * f32(4.0 * PI))
    sosd = SCALE / RAYLEIGH_DEPTH
    rb = RAYLEIGH * sky_brightness
    mb = mie_scattering * sky_brightness
    p = [c * 1.5678895692872175e-7 for c in pos]
    p[2] += INNER
    cam = (0.0, 0.0, 1.0)
    ray = [p[i] - cam[i] for i in range(3)]
    far = math.sqrt(dot(ray, ray))
    if far > 0.0001:
        ray = [c / far for c in ray]
    depth = math.exp(sosd * (INNER - 1.0))
    start = depth * scale(dot(ray, cam))
    length = far * 0.5
    scaled = length * SCALE
    sample_ray = [c * length for c in ray]
    s = [cam[i] + sample_ray[i] * 0.5 for i in range(3)]
    front = [0.0, 0.0, 0.0]
    for _ in range(2):
        h = math.sqrt(dot(s, s))
        la = dot(light, s) / h
        ca = dot(ray, s) / h
        scatter = start + depth * (scale(la) - scale(ca))
        for i in range(3):
            front[i] += math.exp(-scatter * (inv[i] * r4pi + m4pi)) * depth * scaled
        s = [s[i] + sample_ray[i] for i in range(3)]
    mie = [c * mb for c in front]
    ray_col = [front[i] * inv[i] * rb for i in range(3)]
    return ray_col, mie, [cam[i] - p[i] for i in range(3)]


def tone(ray_col, mie, to_camera, light, exposure):
    """The colour seen: the Mie phase towards the light, then the exposure's tone mapping."""
    d = norm(to_camera)
    c = dot(light, d)
    g, g2 = -0.991, 0.982081
    phase = 1.5 * ((1 - g2) / (2 + g2)) * (1 + c * c) / abs(1 + g2 - 2 * g * c) ** 1.5
    e = [1.0 - math.exp(-exposure * (ray_col[i] + phase * mie[i])) for i in range(3)]
    if not all(0.0 <= x <= 1.0 for x in e):
        n = math.sqrt(dot(e, e))
        if n > 0:
            e = [x / n for x in e]
    return [e[0], e[1], e[2], 1.0]


def get_color(pos, light, mie_scattering, sky_brightness, exposure=1.0):
    return tone(*scatter(pos, light, mie_scattering, sky_brightness), light, exposure)


def add(a, b):
    return [x + y for x, y in zip(a, b)]


def sky_points():
    out = []
    for j in range(21):
        phi, theta = f32(0.02617994), j * f32(0.31415927)
        v = norm((math.sin(theta) * math.sin(phi), math.cos(theta) * math.sin(phi), math.cos(phi)))
        out.append((v[0] * 6578000, v[1] * 6578000, v[2] * 6578000 - 6378000))
    return out


def curve(points, x):
    if x <= points[0][0]:
        return points[0][1]
    if x >= points[-1][0]:
        return points[-1][1]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)


SUN_CURVE = [(0, 0.5), (0.1, 1), (0.9, 1), (1, 0.5), (1.1, 0), (1.9, 0), (2, 0.5)]
MOON_CURVE = [(0, 0), (1, 0), (1.1, 0), (1.2, 0.5), (1.3, 1), (1.8, 0.5), (1.9, 0), (2, 0)]
SUN_CURVE = [(f32(x), y) for x, y in SUN_CURVE]
MOON_CURVE = [(f32(x), y) for x, y in MOON_CURVE]


def sun_state(azimuth, elevation):
    """The day phase, the light's factor, the night blend and the direction towards the light."""
    reduced = math.fmod(elevation, 360.0)
    if reduced < 0:
        reduced += 360.0
    phase = f32(f32(reduced) / 180.0)
    factor = curve(SUN_CURVE, phase)
    night = 1.0 - factor
    if night == 1.0:
        light = norm(angles_to_vector(0.0, 45.0 * PI / 180.0))
        factor = curve(MOON_CURVE, phase)
    else:
        az = 359.0 if azimuth > 359.0 else (azimuth if azimuth > 0.0 else 0.0)
        el = max(-360.0, min(360.0, elevation))
        light = norm(angles_to_vector(az * PI / 180.0, el * PI / 180.0))
    return phase, factor, night, light


def sky(azimuth, elevation):
    phase, factor, night, light = sun_state(azimuth, elevation)

    fog = [0.0] * 4
    yaw, back = 0.0, 0.0
    for i in range(10):
        v = angles_to_vector(yaw, f32(0.174532935))
        fog = add(fog, get_color((v[0] * 6578000, v[1] * 6578000 - 6378000, v[2] * 6578000), light, MIE,
                                 SKY_BRIGHTNESS * 0.25))
        if i <= 5:
            yaw += f32(0.0872664675)
        else:
            back -= f32(0.0872664675)
            yaw = back
        yaw = math.fmod(yaw, 2 * PI)
    fog = [c / 10 for c in fog]
    ambient = [0.0] * 4
    for p in sky_points():
        ambient = add(ambient, get_color(p, light, 0.0, SKY_BRIGHTNESS))
    ambient = [c / 21 for c in ambient]
    sun = [0.0] * 4
    p = [c * 6578000 for c in light]
    p[2] -= 200000
    for _ in range(10):
        sun = add(sun, get_color(p, light, MIE, SKY_BRIGHTNESS))
        p[0] += 3289000
    sun = [c * 0.1 for c in sun]

    fog = [fog[i] * (1 - night) + NIGHT[i] * night for i in range(4)]
    fog[3] = 1.0
    ambient = [ambient[i] * (1 - night) + NIGHT[i] * night for i in range(4)]
    sun = [sun[i] * (1 - night) + MOON_TINT[i] * night for i in range(4)]
    if night == 1.0:
        ambient = [c + c * 2.0 * (1 - factor) for c in ambient]
    shadows = int(sun != ambient and factor > 0.1)
    fmt = lambda v: ",".join("%.9g" % c for c in v)
    return "phase=%.9g night=%.9g dir=%s sun=%s ambient=%s fog=%s brightness=%.9g shadows=%d" % (
        phase, night, fmt(light), fmt(sun), fmt(ambient), fmt(fog), factor, shadows)


RINGS, RING_POINTS = 61, 21
PLANET, OUTER_UNITS = 6378000.0, 6578000.0


def dome_vertices():
    """The dome's positions, each step in numpy float32 as the engine takes it: rings 1.5 degrees apart
    from the top, 18 degree steps around, normalised by the reciprocal of the length."""
    f = np.float32
    out = []
    for i in range(RINGS):
        phi = f(i) * f(0.02617993950843811)
        for j in range(RING_POINTS):
            theta = f(j) * f(0.3141592741012573)
            v = [np.sin(theta) * np.sin(phi), np.cos(theta) * np.sin(phi), np.cos(phi)]
            if np.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) > f(0.0001):
                k = f(1.0) / np.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
                v = [c * k for c in v]
            out.append((float(v[0] * f(OUTER_UNITS)), float(v[1] * f(OUTER_UNITS)),
                        float(v[2] * f(OUTER_UNITS) - f(PLANET))))
    return out


def dome_indices():
    out = []
    for k in range((RINGS - 1) * RING_POINTS):
        out += [k, k + RING_POINTS]
    return out


DRAWN_TRIANGLES = len(dome_indices()) // 4


def hit_triangle(d, a, b, c):
    """Where the ray from the viewer along d meets the triangle, as barycentric weights of b and c."""
    e1 = [b[i] - a[i] for i in range(3)]
    e2 = [c[i] - a[i] for i in range(3)]
    q = (d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0])
    det = dot(e1, q)
    if abs(det) <= 1e-9 * (dot(e1, e1) * dot(e2, e2)) ** 0.5:
        return None
    t0 = [-a[i] for i in range(3)]
    u = dot(t0, q) / det
    r = (t0[1] * e1[2] - t0[2] * e1[1], t0[2] * e1[0] - t0[0] * e1[2], t0[0] * e1[1] - t0[1] * e1[0])
    v = dot(d, r) / det
    t = dot(e2, r) / det
    eps = 1e-7
    if u < -eps or v < -eps or u + v > 1 + eps or t <= 0:
        return None
    return u, v


def dome_hit(d, verts, idx):
    """The drawn strip triangle the ray meets, with its weights; None where the dome is not drawn."""
    # The ray meets the atmosphere's sphere near the triangles that span it: only those few are tried.
    dc = d[2] * -PLANET
    t = dc + math.sqrt(dc * dc - PLANET * PLANET + OUTER_UNITS * OUTER_UNITS)
    p = [c * t for c in d]
    phi = math.acos(max(-1.0, min(1.0, (p[2] + PLANET) / OUTER_UNITS)))
    theta = math.atan2(p[0], p[1]) % (2 * math.pi)
    band = int(phi / math.radians(1.5))
    sector = int(theta / math.radians(18.0))
    for i in (band - 1, band, band + 1):
        for j in (sector - 1, sector, sector + 1, sector + 2):
            k = i * RING_POINTS + j
            for n in range(2 * k - 2, 2 * k + 4):
                if 0 <= n < DRAWN_TRIANGLES:
                    tri = [verts[idx[n + m]] for m in range(3)]
                    w = hit_triangle(d, *tri)
                    if w:
                        return tri, w
    return None


def view(azimuth, elevation, exposure, size, basis, step):
    """Expected bytes (r g b, or -1 -1 -1 where no dome is drawn) of every step-th pixel of a size x size
    view through a 90 degree frustum with the camera basis (right, forward, up). The dome's vertex stage
    runs at the corners; the pixel stage at each pixel on what the rasteriser interpolates."""
    _, _, night, light = sun_state(azimuth, elevation)
    verts = dome_vertices()
    idx = dome_indices()
    right, forward, up = basis[0:3], basis[3:6], basis[6:9]
    stage = {}
    out = []
    for row in range(0, size, step):
        for col in range(0, size, step):
            x = 2.0 * col / size - 1.0
            y = 1.0 - 2.0 * row / size
            d = norm([right[i] * x + forward[i] + up[i] * y for i in range(3)])
            hit = dome_hit(d, verts, idx)
            if not hit:
                out += [-1, -1, -1]
                continue
            tri, (u, v) = hit
            outs = []
            for corner in tri:
                if corner not in stage:
                    stage[corner] = scatter(corner, light, MIE, SKY_BRIGHTNESS)
                outs.append(stage[corner])
            w = (1 - u - v, u, v)
            lerp = lambda k: [sum(w[m] * outs[m][k][i] for m in range(3)) for i in range(3)]
            e = tone(lerp(0), lerp(1), lerp(2), light, exposure)
            out += [(e[i] * (1 - night) + NIGHT[i] * night) * 255.0 for i in range(3)]
    return " ".join("%.4f" % c for c in out)


def update_fields(r, extension_bits):
    """The fields of one ScatterSky ghost update, name=value; colours as the bytes over 255. The light's
    extension data at the end of the full group is skipped."""
    out = {}

    def string():
        length = r.read(8)
        if length == 255:
            length = r.read(16)
        return bytes(r.read(8) for _ in range(length)).decode("utf-8") or "-"

    def colour():
        return ",".join("%.9g" % (r.read(8) / 255.0) for _ in range(4))

    out["orbit"] = int(r.flag())
    if out["orbit"]:
        out["azimuth"] = "%.9g" % r.f32()
        out["elevation"] = "%.9g" % r.f32()
    out["full"] = int(r.flag())
    if out["full"]:
        for name in ("rayleigh", "rayleigh4Pi", "mie", "mie4Pi", "skyBrightness", "mieAsymmetry", "innerRadius",
                     "outerRadius", "scale"):
            out[name] = "%.9g" % r.f32()
        out["wavelength"] = colour()
        out["wavelength4"] = ",".join("%.9g" % r.f32() for _ in range(3))
        out["rayleighScaleDepth"] = "%.9g" % r.f32()
        out["mieScaleDepth"] = "%.9g" % r.f32()
        for name in ("nightColor", "ambientScale", "sunScale"):
            out[name] = colour()
        out["exposure"] = "%.9g" % r.f32()
        out["brightness"] = "%.9g" % r.f32()
        out["castShadows"] = int(r.flag())
        out["flareScale"] = "%.9g" % r.f32()
        # a datablock id in the range 3..1026 takes 10 bits
        out["flare"] = r.read(10) + 3 if r.flag() else 0
        out["moonEnabled"] = int(r.flag())
        out["moonTexture"] = string()
        out["moonScale"] = "%.9g" % r.f32()
        out["moonTint"] = colour()
        out["useNightCubemap"] = int(r.flag())
        out["nightCubemap"] = string()
        r.read(extension_bits)
    return out


def main():
    for line in sys.stdin:
        words = line.split()
        if words and words[0] == "sky":
            print(sky(float(words[1]), float(words[2])))
        elif words and words[0] == "packet":
            ext = int(words[1])
            print(ghost_packet(int(words[2]), bytes.fromhex(words[3]), lambda r: update_fields(r, ext)))
        elif words and words[0] == "dome":
            print(" ".join("%.9g" % c for v in dome_vertices() for c in v))
            print(" ".join(str(i) for i in dome_indices()))
        elif words and words[0] == "view":
            numbers = [float(w) for w in words[1:]]
            print(view(numbers[0], numbers[1], numbers[2], int(numbers[3]), numbers[4:13], int(numbers[13])))
        elif words:
            print("unknown request " + words[0])
        sys.stdout.flush()


if __name__ == "__main__":
    main()
