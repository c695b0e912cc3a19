"""An outside model of the shape replicator's copies, written from its description, over the same test ground
as foliageModel.py: per copy the placement draws (x radius, y radius, angle) until a surface is accepted,
then the rotation draws z, y, x (degrees, turned to radians; with AlignToTerrain no draws: the surface
normal times TerrainAlignment) and the scale draws x, y, z.

Request: "shapes key=value ..." -> one "copy x y z rx ry rz sx sy sz" line per copy, then "end"."""
import math
import sys



from foliageModel import Lcg, f32, find_surface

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
        # Static shapes are not static TS objects: the statics restriction leaves them alone.
        spot = find_surface(rnd, p, radii, (f32(0), f32(0)), max(int(p['ShapeRetries']), 0), STATIC_TS, min_z)
        if spot is None:
            continue
        x, y, hit = spot
        found = (x, y, f32(hit[0] + f32(p['OffsetZ'])))
        normal = (hit[3], f32(0), hit[1])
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
