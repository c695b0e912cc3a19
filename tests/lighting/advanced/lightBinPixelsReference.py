#!/usr/bin/python3
"""Checks the light buffer the light bin drew on the OpenGL back end.

Standard input:
  size N                     the buffers' width and height
  frustum tanX tanY far      the view's half extents at distance 1 and its far distance
  sun r g b dx dy dz         colour times brightness; the camera-space direction the sun shines along
  point r g b px py pz ax ay range
                             colour times brightness; camera-space position; $lightAttenuation; range
  spot r g b px py pz ax ay range dx dy dz sx sy
                             (optional) as a point light, with the camera-space direction it points
                             along and $lightSpotParams x and y
  gbuffer HEX                the G-buffer's A8R8G8B8 bytes (B, G, R, A), rows from the top
  lightformat r8|f16         (optional, r8 by default) how the light buffer stores its channels
  light HEX                  the light buffer's bytes (A8R8G8B8, or four half floats R, G, B, A)
Each pixel's normal and depth are decoded from the G-buffer as its packing states (R8G8B8A8: the
normal's two stored components, depth in hi + lo / 255), the point is the pixel's camera ray (view axis
+y, z up; pixel centres on integer coordinates, as Direct3D 9 has them) at that depth, and the light
buffer must hold
  sum over lights of  colour * saturate(N . L) * attenuation
with the sun's L = -direction and attenuation 1, the point light's L towards it and attenuation
saturate(1 - ax d - ay d^2) within its range, a spot light's that times
saturate((dot(-L, direction) - sx) / sy); within two 8-bit steps. Prints "ok" or the mismatches.
"""
import sys

import numpy as np

ENC_BIAS, DEC_SCALE = 1.4142135381698608, 2.8284270763397217


def read_input(stream):
    """The input lines, by their first word."""
    values = {}
    for line in stream:
        parts = line.split()
        if parts:
            values[parts[0]] = parts[1:]
    return values


def channels(text, n):
    """An A8R8G8B8 buffer's bytes as R, G, B, A in 0..1, rows from the top."""
    raw = np.frombuffer(bytes.fromhex(text), dtype=np.uint8).reshape(n, n, 4).astype(np.float64)
    return raw[:, :, [2, 1, 0, 3]] / 255.0


def decode_gbuffer(gbuffer, n, tan_x, tan_y, far):
    """Each pixel's camera-space normal and surface point."""
    xy = gbuffer[:, :, :2] * DEC_SCALE - ENC_BIAS
    sq = (xy * xy).sum(axis=2)
    planar = np.sqrt(np.clip(1.0 - sq / 4.0, 0.0, None))[:, :, None] * xy
    normal = np.stack([planar[:, :, 0], -1.0 + sq / 2.0, planar[:, :, 1]], axis=2)
    depth = gbuffer[:, :, 2] + gbuffer[:, :, 3] / 255.0

    # Direct3D 9 places pixel centres on integer coordinates: pixel x's ray passes through x / n of the view.
    centres = np.arange(n) / n
    ndc_x = centres[None, :] * 2.0 - 1.0
    ndc_y = 1.0 - centres[:, None] * 2.0
    ray = np.stack([np.broadcast_to(ndc_x * tan_x, (n, n)), np.ones((n, n)),
                    np.broadcast_to(ndc_y * tan_y, (n, n))], axis=2)
    return normal, ray * (depth * far)[:, :, None]


def local_term(light_values, normal, surface):
    """The colour a point or spot light (values as on its input line) adds at each pixel."""
    color, position, att, reach = light_values[:3], light_values[3:6], light_values[6:8], light_values[8]
    to_light = position[None, None, :] - surface
    dist = np.linalg.norm(to_light, axis=2)
    unit = to_light / np.maximum(dist, 1e-5)[:, :, None]
    nl = np.clip((normal * unit).sum(axis=2), 0, 1)
    falloff = np.clip(1.0 - att[0] * dist - att[1] * dist * dist, 0, 1) * (dist <= reach)
    if len(light_values) > 9:
        direction, params = light_values[9:12], light_values[12:14]
        falloff *= np.clip(((-unit * direction).sum(axis=2) - params[0]) / max(params[1], 0.0001), 0, 1)
    return color[None, None, :] * (nl * falloff)[:, :, None]


def main():
    values = read_input(sys.stdin)
    n = int(values['size'][0])
    tan_x, tan_y, far = map(float, values['frustum'])
    sun = np.array(values['sun'], dtype=float)

    gbuffer = channels(values['gbuffer'][0], n)
    if values.get('lightformat', ['r8'])[0] == 'f16':
        light = np.frombuffer(bytes.fromhex(values['light'][0]), dtype='<f2').reshape(n, n, 4).astype(np.float64)
    else:
        light = channels(values['light'][0], n)
    normal, surface = decode_gbuffer(gbuffer, n, tan_x, tan_y, far)

    sun_color, sun_dir = sun[:3], sun[3:6]
    expected = sun_color[None, None, :] * np.clip((normal * -sun_dir).sum(axis=2), 0, 1)[:, :, None]

    terms = {kind: local_term(np.array(values[kind], dtype=float), normal, surface)
             for kind in ('point', 'spot') if kind in values}
    point_term = sum(terms.values(), np.zeros_like(expected))
    expected += point_term
    expected = np.clip(expected, 0, 1)

    bad = np.abs(light[:, :, :3] - expected) > 2.0 / 255.0
    if bad.any():
        ys, xs = np.nonzero(bad.any(axis=2))
        print('%d pixels differ' % len(ys))
        for y, x in list(zip(ys, xs))[:10]:
            print('pixel %d %d stored %s expected %s' % (x, y, light[y, x, :3], expected[y, x]))
    else:
        print('ok: %d pixels lit by the sun' % (expected.max(axis=2) > 0.02).sum() +
              ''.join(', %d by the %s light' % ((term.max(axis=2) > 0.02).sum(), kind)
                      for kind, term in terms.items()))


if __name__ == '__main__':
    main()
