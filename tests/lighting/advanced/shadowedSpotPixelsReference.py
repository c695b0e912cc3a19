#!/usr/bin/python3
"""Checks a shadowed spot light in the light buffer the light bin drew on the OpenGL back end.

Standard input:
  size N                        the buffers' width and height
  frustum tanX tanY far         the view's half extents at distance 1 and its far distance
  spot r g b px py pz ax ay range dx dy dz sx sy
                                colour times brightness; camera-space position; $lightAttenuation;
                                range; camera-space direction; $lightSpotParams x and y
  box x0 y0 z0 x1 y1 z1         the caster's camera-space corners
  gbuffer HEX                   the G-buffer's A8R8G8B8 bytes (B, G, R, A), rows from the top
  open HEX                      the light buffer with a shadow map that holds no caster
  shadowed HEX                  the light buffer with the caster in the map
The open buffer must hold the spot light's term as lightBinPixelsReference.py states it, within two
8-bit steps. A pixel is in the caster's shadow when the segment from its surface point to the light
crosses the box. The shadowed buffer must differ from the open one exactly on the lit pixels in shadow,
where it holds 0; pixels next to the shadow's outline (a 3 x 3 neighbourhood that is not all in or all
out) are not judged, since the map's texels and the screen's pixels do not line up. Prints "ok" or the
mismatches.
"""
import os
import sys

import numpy as np

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lightBinPixelsReference import channels, decode_gbuffer, local_term, read_input  # noqa: E402

STEP = 2.0 / 255.0

values = read_input(sys.stdin)
n = int(values['size'][0])
tan_x, tan_y, far = map(float, values['frustum'])
spot = np.array(values['spot'], dtype=float)
box = np.array(values['box'], dtype=float)
normal, surface = decode_gbuffer(channels(values['gbuffer'][0], n), n, tan_x, tan_y, far)
open_buffer = channels(values['open'][0], n)[:, :, :3]
shadowed = channels(values['shadowed'][0], n)[:, :, :3]

expected = np.clip(local_term(spot, normal, surface), 0, 1)
position = spot[3:6]

# The segment from each surface point to the light against the box's slabs.
segment = position[None, None, :] - surface
with np.errstate(divide='ignore', invalid='ignore'):
    t0 = (box[:3][None, None, :] - surface) / segment
    t1 = (box[3:][None, None, :] - surface) / segment
t_near = np.nanmax(np.minimum(t0, t1), axis=2)
t_far = np.nanmin(np.maximum(t0, t1), axis=2)
in_shadow = (t_near <= t_far) & (t_far > 0) & (t_near < 1)

padded = np.pad(in_shadow, 1, mode='edge')
around = np.stack([padded[y:y + n, x:x + n] for y in range(3) for x in range(3)])
judged = around.all(axis=0) | ~around.any(axis=0)

failures = []
off = np.abs(open_buffer - expected).max(axis=2) > STEP
if off.any():
    failures.append('%d pixels of the open buffer differ from the light term' % off.sum())
    ys, xs = np.nonzero(off)
    failures += ['  pixel %d %d stored %s expected %s' % (x, y, open_buffer[y, x], expected[y, x])
                 for y, x in list(zip(ys, xs))[:5]]
lit = expected.max(axis=2) > STEP
changed = np.abs(shadowed - open_buffer).max(axis=2) > STEP
wrong = judged & (changed != (in_shadow & lit))
if wrong.any():
    failures.append('%d judged pixels change where they should not or keep their light in shadow' % wrong.sum())
    ys, xs = np.nonzero(wrong)
    failures += ['  pixel %d %d in shadow %d open %s shadowed %s' %
                 (x, y, in_shadow[y, x], open_buffer[y, x], shadowed[y, x]) for y, x in list(zip(ys, xs))[:5]]
dark = judged & in_shadow & (shadowed.max(axis=2) > STEP)
if dark.any():
    failures.append('%d pixels in shadow keep some light' % dark.sum())
darkened = (judged & in_shadow & lit).sum()
if darkened < 40 or (judged & ~in_shadow & lit).sum() < 200:
    failures.append('the scene shows too little: %d pixels darkened' % darkened)

if failures:
    print('\n'.join(failures))
else:
    print('ok: %d lit pixels, %d in shadow, %d on the outline not judged' % (lit.sum(), darkened, (~judged).sum()))
