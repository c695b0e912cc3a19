#!/usr/bin/env python3
"""Reference for the scattering sky's processor-side colours, written from its description.

Plain python in double precision with every stored constant rounded to single precision, for a client
sky (which holds the wavelengths quantised by the update).
Each input line "sky AZIMUTH ELEVATION" answers with
  phase=… night=… dir=x,y,z sun=r,g,b,a ambient=r,g,b,a fog=r,g,b,a brightness=… shadows=0|1
for the default fields.
"""
import math
import struct
import sys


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


def get_color(pos, light, mie_scattering, sky_brightness, exposure=1.0):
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
    d = norm([cam[i] - p[i] for i in range(3)])
    c = dot(light, d)
    g, g2 = -0.991, 0.982081
    phase = 1.5 * ((1 - g2) / (2 + g2)) * (1 + c * c) / abs(1 + g2 - 2 * g * c) ** 1.5
    e = [1.0 - math.exp(-exposure * (ray_col[i] + phase * mie[i])) for i in range(3)]
    if not all(0.0 <= x <= 1.0 for x in e):
        n = math.sqrt(dot(e, e))
        if n > 0:
            e = [x / n for x in e]
    return [e[0], e[1], e[2], 1.0]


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


def sky(azimuth, elevation):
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


def main():
    for line in sys.stdin:
        words = line.split()
        if words and words[0] == "sky":
            print(sky(float(words[1]), float(words[2])))
        elif words:
            print("unknown request " + words[0])
        sys.stdout.flush()


if __name__ == "__main__":
    main()
