"""An outside model of the foliage replicator, written from its description: billboards placed by the seeded
minimal standard generator over a ground of flat and sloped strips and water, sorted into the quad-tree of
culling bins, written once each into the vertex buffer, and the distance fade texture.

Requests, one a line:
  place key=value ...   -> "quad x y z width height flipped lightPhase swayRatio" lines in buffer order,
                           "node level minx miny minz maxx maxy maxz firstIndex primitiveCount" lines in
                           creation order, then "stats depth potential used references placed"
  fade key=value ...    -> the 1024 red bytes as hex
Every arithmetic step is single precision, as the engine's."""
import math
import sys

import numpy as np

from effectMath import park_miller

f32 = np.float32

# The test ground: (x0, x1, y0, y1, base, slope along x from x0, type) with half-open ranges.
TERRAIN, STATIC, STATIC_SHAPE, WATER = 1 << 2, 1 << 0, 1 << 14, 1 << 4
SURFACES = [
    (-50, 20, -50, 50, 2.0, 0.0, TERRAIN),
    (20, 50, -50, 50, 2.0, 0.5, TERRAIN),
    (-50, -25, -50, 50, 5.0, 0.0, WATER),
    (-25, 20, 25, 50, 6.0, 0.0, STATIC | STATIC_SHAPE),
]
RAY_MASK = STATIC | TERRAIN | (1 << 3) | WATER

DEFAULTS = dict(Seed=1376312589, FoliageCount=10, FoliageRetries=100, InnerRadiusX=0, InnerRadiusY=0,
                OuterRadiusX=128, OuterRadiusY=128, MinWidth=1.0, MaxWidth=3.0, MinHeight=1.0, MaxHeight=5.0,
                FixAspectRatio=1, FixSizeToMax=0, OffsetZ=0.0, RandomFlip=1, CullResolution=64,
                SwayOn=0, SwaySync=0, SwayMagSide=0.1, SwayMagFront=0.2, MinSwayTime=3.0, MaxSwayTime=10.0,
                LightOn=0, LightSync=0, LightTime=5.0, AllowOnTerrain=1, AllowOnInteriors=1, AllowOnStatics=1,
                AllowOnWater=0, AllowWaterSurface=0, AllowedTerrainSlope=90, PosX=0.0, PosY=0.0, PosZ=0.0,
                ViewDistance=50.0, ViewClosest=1.0, FadeInRegion=10.0, FadeOutRegion=1.0)

TURN = f32(6.2731853)


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def rand_f(self):
        self.state = park_miller(self.state)
        return f32(self.state & 0xFFFFFFFF) * f32(1.0 / 2147483648.0)

    def range(self, low, high):
        low, high = f32(low), f32(high)
        return f32(low + self.rand_f() * (high - low))


def cast(x, y, mask):
    best = None
    for x0, x1, y0, y1, base, slope, kind in SURFACES:
        if not kind & mask or not (x0 <= x < x1 and y0 <= y < y1):
            continue
        z = f32(f32(base) + f32(slope) * f32(x - f32(x0)))
        if best is None or z > best[0]:
            n = np.array([-slope, 0.0, 1.0]) / math.sqrt(slope * slope + 1)
            best = (z, f32(n[2]), kind, f32(n[0]))
    return best


def find_surface(rnd, p, radii, origin, retries, statics, min_z):
    """Up to retries draws of (x radius, y radius, angle) around the origin, radii (inner x, inner y, outer x,
    outer y); the first (x, y, hit) on a surface the settings allow (statics: the kinds the statics restriction
    covers), or None."""
    for _ in range(retries):
        hx = rnd.range(radii[0], radii[2])
        hy = rnd.range(radii[1], radii[3])
        angle = f32(rnd.rand_f() * f32(6.2831855))
        x = f32(origin[0] + f32(math.cos(angle)) * hx)
        y = f32(origin[1] + f32(math.sin(angle)) * hy)
        hit = cast(x, y, RAY_MASK)
        if hit is None:
            continue
        kind = hit[2]
        if ((kind & TERRAIN and not p['AllowOnTerrain']) or (kind & statics and not p['AllowOnStatics'])
                or (kind & WATER and not p['AllowOnWater'])):
            continue
        if kind & WATER and not p['AllowWaterSurface']:
            hit = cast(x, y, RAY_MASK & ~WATER)
            if hit is None:
                continue
        if hit[1] < min_z:
            continue
        return x, y, hit
    return None

def place(p):
    count = max(int(p['FoliageCount']), 0)
    retries = max(int(p['FoliageRetries']), 0)
    radii = [max(int(p[k]), 0) for k in ('InnerRadiusX', 'InnerRadiusY', 'OuterRadiusX', 'OuterRadiusY')]
    count = min(count, 16384)
    radius = max(radii[2], radii[3])
    res = int(p['CullResolution'])
    if res < 8 or res > radius:
        return []
    depth = math.ceil(math.log2(2 * radius / res))
    potential = sum(4 ** i for i in range(depth + 1))
    rnd = Lcg(int(p['Seed']))
    origin = np.array([p['PosX'], p['PosY'], p['PosZ']], dtype=f32)
    lo = np.array([-0.5] * 3, dtype=f32)
    hi = np.array([0.5] * 3, dtype=f32)
    inner_x, inner_y = f32(min(radii[0], radii[2])), f32(min(radii[1], radii[3]))
    min_z = f32(math.sin(f32(f32(f32(90 - int(p['AllowedTerrainSlope'])) * f32(math.pi)) / f32(180))))
    boards = []
    for _ in range(count):
        spot = find_surface(rnd, p, (inner_x, inner_y, radii[2], radii[3]), origin, retries, STATIC_SHAPE, min_z)
        if spot is None:
            continue
        found = np.array([spot[0], spot[1], spot[2][0]], dtype=f32)
        found[2] = f32(found[2] + f32(p['OffsetZ']))
        rel = found - origin
        lo, hi = np.minimum(lo, rel), np.maximum(hi, rel)
        if p['FixSizeToMax']:
            h = f32(p['MaxHeight'])
            w = h if p['FixAspectRatio'] else f32(p['MaxWidth'])
        else:
            h = rnd.range(p['MinHeight'], p['MaxHeight'])
            w = h if p['FixAspectRatio'] else rnd.range(p['MinWidth'], p['MaxWidth'])
        flipped = bool(p['RandomFlip']) and rnd.range(0, 1000) >= 500
        s = f32(p['SwayMagSide']) if p['SwayOn'] else f32(0)
        fr = f32(p['SwayMagFront']) if p['SwayOn'] else f32(0)
        box = (np.array([found[0] - w / f32(2) - s, found[1] - f32(0.5) - fr, found[2]], dtype=f32),
               np.array([found[0] + w / f32(2) + s, found[1] + f32(0.5) + fr, found[2] + h], dtype=f32))
        boards.append(dict(pos=found, w=w, h=h, flip=flipped, box=box, light=f32(0), sway=f32(0), written=False))
    global_sway = f32(0)
    if p['LightOn']:
        for b in boards:
            b['light'] = f32(0) if p['LightSync'] else rnd.range(0, TURN)
    if p['SwayOn']:
        global_sway = f32(TURN / rnd.range(p['MinSwayTime'], p['MaxSwayTime']))
        for b in boards:
            if p['SwaySync']:
                b['sway'] = global_sway
            else:
                rnd.range(0, TURN)
                b['sway'] = f32(TURN / rnd.range(p['MinSwayTime'], p['MaxSwayTime']))
    world = (lo + origin, hi + origin)
    nodes = [dict(level=depth, box=world, boards=None)]
    references = [0]

    def quadrant(box, q):
        hx = f32((box[1][0] - box[0][0]) / f32(2))
        hy = f32((box[1][1] - box[0][1]) / f32(2))
        low_x = f32(box[0][0] + (hx if q in (1, 3) else f32(0)))
        low_y = f32(box[0][1] + (hy if q in (0, 1) else f32(0)))
        return (np.array([low_x, low_y, box[0][2]], dtype=f32),
                np.array([f32(low_x + hx), f32(low_y + hy), box[1][2]], dtype=f32))

    def overlaps(a, b):
        return all(a[0][i] <= b[1][i] and a[1][i] >= b[0][i] for i in range(3))

    def build(parent, listed, q):
        box = quadrant(parent['box'], q)
        inside = [b for b in listed if overlaps(b['box'], box)]
        if not inside:
            return
        node = dict(level=parent['level'] - 1, box=box, boards=None)
        nodes.append(node)
        if node['level'] != 0:
            for k in range(4):
                build(node, inside, k)
        else:
            node['boards'] = inside
            references[0] += len(inside)

    for q in range(4):
        build(nodes[0], boards, q)
    out = []
    cursor = 0
    for node in nodes:
        if node['level'] != 0:
            continue
        node['first'], node['count'] = cursor, 0
        for b in node['boards']:
            if b['written']:
                continue
            b['written'] = True
            ratio = f32(b['sway'] / global_sway) if global_sway != 0 else 0.0
            out.append('quad %.6g %.6g %.6g %.6g %.6g %d %.6g %.6g' % (
                b['pos'][0], b['pos'][1], b['pos'][2], b['w'], b['h'], b['flip'], b['light'], ratio))
            node['count'] += 2
            cursor += 6
    for node in nodes:
        lo_, hi_ = node['box']
        out.append('node %d %.6g %.6g %.6g %.6g %.6g %.6g %d %d' % (
            node['level'], lo_[0], lo_[1], lo_[2], hi_[0], hi_[1], hi_[2], node.get('first', 0),
            node.get('count', 0)))
    out.append('stats %d %d %d %d %d' % (depth, potential, len(nodes) - 1, references[0], len(boards)))
    return out


def fade(p):
    near, far = f32(p['ViewClosest']), f32(p['ViewDistance'])
    fade_in, fade_out = f32(p['FadeInRegion']), f32(p['FadeOutRegion'])
    rng = f32(far + fade_in)
    out = bytearray()
    for i in range(1024):
        d = f32(f32(f32(i) / f32(1024)) * rng)
        a = f32(1)
        if d < near:
            a = f32(1) - (near - d) * f32(f32(1) / fade_out) if fade_out != 0 else f32(0)
        elif d > far:
            a = f32(1) - (d - far) * f32(f32(1) / fade_in) if fade_in != 0 else f32(0)
        a = min(max(f32(a), f32(0)), f32(1))
        out.append(int(f32(a * f32(255))))
    return out.hex()


def fields(tokens):
    p = dict(DEFAULTS)
    for token in tokens:
        key, value = token.split('=', 1)
        p[key] = float(value) if '.' in value else int(value)
    return p


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == 'place':
            print('\n'.join(place(fields(words[1:]))))
            print('end')
        elif words[0] == 'fade':
            print(fade(fields(words[1:])))


if __name__ == '__main__':
    main()
