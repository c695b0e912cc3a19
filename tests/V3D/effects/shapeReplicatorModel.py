"""An outside model of the shape replicator's copies, written from its description, over the same test ground
as foliageModel.py: per copy the placement draws (x radius, y radius, angle) until a surface is accepted,
then the rotation draws z, y, x (degrees, turned to radians; with AlignToTerrain no draws: the surface
normal times TerrainAlignment) and the scale draws x, y, z.

Request: "shapes key=value ..." -> one "copy x y z rx ry rz sx sy sz" line per copy, then "end"."""
import math
import sys



from foliageModel import Lcg, RAY_MASK, STATIC_SHAPE, TERRAIN, WATER, cast, f32

STATIC_TS = 1 << 24

DEFAULTS = dict(Seed=1376312589, ShapeCount=10, ShapeRetries=100, InnerRadiusX=0, InnerRadiusY=0,
                OuterRadiusX=100, OuterRadiusY=100, AllowOnTerrain=1, AllowOnInteriors=1, AllowOnStatics=1,
                AllowOnWater=0, AllowWaterSurface=0, AllowedTerrainSlope=90, OffsetZ=0,
                RotMinX=0.0, RotMinY=0.0, RotMinZ=0.0, RotMaxX=0.0, RotMaxY=0.0, RotMaxZ=0.0,
                AlignToTerrain=0, AlignX=1.0, AlignY=1.0, AlignZ=1.0, ScaleMinX=1.0, ScaleMinY=1.0, ScaleMinZ=1.0, ScaleMaxX=1.0, ScaleMaxY=1.0, ScaleMaxZ=1.0)


def radians(d):
    return f32(f32(d * f32(math.pi)) / f32(180))


def shapes(p):
    rnd = Lcg(int(p['Seed']))
    radii = [max(int(p[k]), 0) for k in ('InnerRadiusX', 'InnerRadiusY', 'OuterRadiusX', 'OuterRadiusY')]
    min_z = f32(math.sin(radians(f32(90 - int(p['AllowedTerrainSlope'])))))
    out = []
    for _ in range(max(int(p['ShapeCount']), 0)):
        found = None
        for _ in range(max(int(p['ShapeRetries']), 0)):
            hx = rnd.range(radii[0], radii[2])
            hy = rnd.range(radii[1], radii[3])
            angle = f32(rnd.rand_f() * f32(6.2831855))
            x = f32(f32(math.cos(angle)) * hx)
            y = f32(f32(math.sin(angle)) * hy)
            hit = cast(x, y, RAY_MASK)
            if hit is None:
                continue
            kind = hit[2]
            # Static shapes are not static TS objects: the statics restriction leaves them alone.
            if ((kind & TERRAIN and not p['AllowOnTerrain']) or (kind & STATIC_TS and not p['AllowOnStatics'])
                    or (kind & WATER and not p['AllowOnWater'])):
                continue
            if kind & WATER and not p['AllowWaterSurface']:
                hit = cast(x, y, RAY_MASK & ~WATER)
                if hit is None:
                    continue
            if hit[1] < min_z:
                continue
            found = (x, y, f32(hit[0] + f32(p['OffsetZ'])))
            normal = (hit[3], f32(0), hit[1])
            break
        if found is None:
            continue
        if p['AlignToTerrain']:
            rx, ry, rz = (f32(n * f32(p['Align' + a])) for n, a in zip(normal, 'XYZ'))
        else:
            rz = radians(rnd.range(p['RotMinZ'], p['RotMaxZ']))
            ry = radians(rnd.range(p['RotMinY'], p['RotMaxY']))
            rx = radians(rnd.range(p['RotMinX'], p['RotMaxX']))
        scale = [rnd.range(p['ScaleMin' + a], p['ScaleMax' + a]) for a in 'XYZ']
        out.append('copy %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g %.7g' % (found + (rx, ry, rz) + tuple(scale)))
    return out


def main():
    for line in sys.stdin:
        words = line.split()
        if not words or words[0] != 'shapes':
            continue
        p = dict(DEFAULTS)
        for token in words[1:]:
            key, value = token.split('=', 1)
            p[key] = float(value) if '.' in value else int(value)
        print('\n'.join(shapes(p)))
        print('end')


if __name__ == '__main__':
    main()
