#!/usr/bin/env python3
"""Checks the G-buffer and light-buffer packings read back from the OpenGL back end.

Standard input names the case, its inputs and the target bytes read back (hex); the script computes the
packing from its own statement of the encodings, compares, and prints "ok" or one line per mismatch.

gbuffer <r8|f16>           inputs: "texel nx ny nz depth" lines, "stored <hex>", "unpacked <hex>"
light                      inputs: "color r g b" per light, "texel nl0 spec0 nl1 spec1" lines,
                           "stored <hex>", "unpacked <hex>", "specular <hex>"
"""
import sys

import numpy as np

ENC_SCALE, ENC_BIAS, DEC_SCALE = 0.3535533845424652, 1.4142135381698608, 2.8284270763397217
LUMINANCE = np.array([0.3576, 0.7152, 0.1192])


def floats(hexText):
    return np.frombuffer(bytes.fromhex(hexText), dtype='<f4').reshape(-1, 4).astype(np.float64)


def gbuffer(kind, texels, stored, unpacked, problems):
    scale = 255.0 if kind == 'r8' else 65535.0
    if kind == 'r8':
        # A8R8G8B8 memory: B, G, R, A bytes.
        raw = np.frombuffer(bytes.fromhex(stored), dtype=np.uint8).reshape(-1, 4).astype(np.float64)
        channels = raw[:, [2, 1, 0, 3]] / 255.0
        step = 0.6 / 255.0
    else:
        channels = np.frombuffer(bytes.fromhex(stored), dtype='<f2').reshape(-1, 4).astype(np.float64)
    got = floats(unpacked)
    for i, (n, depth) in enumerate(texels):
        # The projection of the unit normal (view axis +y, facing the camera) onto two components.
        p = np.sqrt(2.0 / (1.0 - n[1])) * np.array([n[0], n[2]])
        encoded = ENC_SCALE * (p + ENC_BIAS) if kind == 'r8' else p
        # The split in the shader's single precision: near 65535 a product keeps only a few bits of
        # its fraction, and both sides must lose the same ones.
        d32, s32 = np.float32(depth), np.float32(scale)
        product = d32 * s32
        lo32 = product - np.floor(product)
        hi32 = (d32 - np.floor(d32)) - lo32 * (np.float32(1.0) / s32)
        lo, hi = float(lo32), float(hi32)
        want = np.array([encoded[0], encoded[1], hi, lo])
        if kind == 'r8':
            bad = np.abs(channels[i] - want) > step
        else:
            bad = np.abs(channels[i] - want) > np.maximum(np.abs(want) * 2.0 ** -10, 2.0 ** -24)
        if bad.any():
            problems.append('texel %d stored %s, expected %s' % (i, channels[i], want))

        # Unpacking what was stored.
        xy = channels[i][:2] * DEC_SCALE - ENC_BIAS if kind == 'r8' else channels[i][:2]
        sq = xy.dot(xy)
        planar = np.sqrt(1.0 - sq / 4.0) * xy
        decoded = np.array([planar[0], -1.0 + sq / 2.0, planar[1], channels[i][2] + channels[i][3] / scale])
        if np.abs(got[i] - decoded).max() > 2e-3:
            problems.append('texel %d unpacked %s, python %s' % (i, got[i], decoded))
        # ... and within the format's precision of what went in.
        normalTolerance, depthTolerance = (0.02, 3e-5) if kind == 'r8' else (2e-3, 5e-4)
        if np.abs(got[i][:3] - n).max() > normalTolerance or abs(got[i][3] - depth) > depthTolerance:
            problems.append('texel %d unpacked %s from %s %s' % (i, got[i], n, depth))


def light(colors, texels, stored, unpacked, specular, problems):
    raw = np.frombuffer(bytes.fromhex(stored), dtype=np.uint8).reshape(-1, 4).astype(np.float64)
    bytesRGBA = raw[:, [2, 1, 0, 3]]
    got = floats(unpacked)
    gotSpecular = floats(specular)[:, 0]
    for i, values in enumerate(texels):
        # Each light writes (colour * N.L, specular * N.L); the additive blend sums them.
        total = np.zeros(4)
        for color, (nl, specular) in zip(colors, (values[0:2], values[2:4])):
            total += np.array([color[0] * nl, color[1] * nl, color[2] * nl, specular * nl])
        want = np.minimum(total, 1.0) * 255.0
        if (np.abs(bytesRGBA[i] - want) > 1.1).any():
            problems.append('texel %d stored %s, expected %s' % (i, bytesRGBA[i], want))
        sample = bytesRGBA[i] / 255.0
        nlAtt = sample[:3].dot(LUMINANCE)
        specular = max(sample[3] / nlAtt, 0.00001)
        expected = np.array([sample[0], sample[1], sample[2], nlAtt])
        if np.abs(got[i] - expected).max() > 1e-4 or abs(gotSpecular[i] - specular) > 1e-4 * max(1.0, specular):
            problems.append('texel %d unpacked %s %s, python %s %s' % (i, got[i], gotSpecular[i], expected, specular))


def main():
    lines = sys.stdin.read().split('\n')
    head = lines[0].split()
    fields = {}
    texels, colors = [], []
    for line in lines[1:]:
        words = line.split()
        if not words:
            continue
        if words[0] == 'texel':
            texels.append([float(w) for w in words[1:]])
        elif words[0] == 'color':
            colors.append([float(w) for w in words[1:]])
        else:
            fields[words[0]] = words[1]
    problems = []
    if head[0] == 'gbuffer':
        gbuffer(head[1], [(np.array(t[:3]), t[3]) for t in texels], fields['stored'], fields['unpacked'],
                problems)
    else:
        light(colors, texels, fields['stored'], fields['unpacked'], fields['specular'], problems)
    print('\n'.join(problems[:12]) if problems else 'ok')


main()
