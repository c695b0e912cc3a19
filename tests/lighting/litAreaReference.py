#!/usr/bin/python3
"""Lit areas of small polygons on surfaces under a directional light, computed with shapely.

The shadow of a caster on a receiving surface is the part of the caster on the light's side of the
surface's plane (by more than 0.005, the distance within which the engine counts a point as on a plane),
carried along the light's direction onto that plane. The lit area of a polygon on the surface is its area
minus the union of the shadows of every other caster.

  litAreaReference.py                 reads a scene from standard input, prints one area per "quad" line
  litAreaReference.py generate SEED COUNT
                                      prints COUNT random scenes from that seed on, each followed by a line
                                      "expect" with its areas

Scene lines (numbers separated by blanks):
  light LX LY LZ                      the direction the light travels in
  occluder N X Y Z ... NX NY NZ D     a caster without a surface of its own: N points, then its plane
  surface N X Y Z ... NX NY NZ D      a lit surface, which casts as well
  quad S N X Y Z ...                  a polygon on surface S (counted from 0 in order of the surfaces)
Casters' planes point away from the light and their points wind counter-clockwise about the normal.
"""
import sys

import numpy as np
from shapely.geometry import MultiPoint, Polygon
from shapely.geometry.polygon import orient
from shapely.ops import unary_union

ON_PLANE = 0.005


def plane_basis(normal):
    n = normal / np.linalg.norm(normal)
    helper = np.array([1.0, 0.0, 0.0]) if abs(n[0]) < 0.9 else np.array([0.0, 1.0, 0.0])
    u = np.cross(n, helper)
    u /= np.linalg.norm(u)
    return u, np.cross(n, u)


def clip_above(points, height, limit):
    """Sutherland-Hodgman: the part of a convex polygon where height(p) >= limit."""
    out = []
    for i, a in enumerate(points):
        b = points[(i + 1) % len(points)]
        ha, hb = height(a) - limit, height(b) - limit
        if ha >= 0:
            out.append(a)
        if (ha >= 0) != (hb >= 0):
            out.append(a + (b - a) * (ha / (ha - hb)))
    return out


def shadow_on(caster, plane, light, basis):
    normal, d = plane
    # Height towards the light: the receiving plane's normal points away from it.
    part = clip_above(caster, lambda p: -(normal @ p + d), ON_PLANE)
    if len(part) < 3:
        return None
    along = normal @ light
    flat = []
    for p in part:
        t = -(normal @ p + d) / along
        q = p + t * light
        flat.append((q @ basis[0], q @ basis[1]))
    shape = Polygon(flat).buffer(0)
    return shape if shape.area > 0 else None


def lit_areas(light, casters, surfaces, quads):
    areas = []
    for index, points in quads:
        plane = surfaces[index][1]
        basis = plane_basis(plane[0])
        shadows = []
        for caster_index, (caster, _) in enumerate(casters):
            if caster_index == len(casters) - len(surfaces) + index:
                continue  # the surface itself
            shadow = shadow_on(caster, plane, light, basis)
            if shadow is not None:
                shadows.append(shadow)
        quad = Polygon([(p @ basis[0], p @ basis[1]) for p in points]).buffer(0)
        lit = quad.difference(unary_union(shadows)) if shadows else quad
        areas.append(lit.area)
    return areas


def parse(lines):
    light, occluders, surfaces, quads = None, [], [], []
    for line in lines:
        words = line.split()
        if not words:
            continue
        kind, values = words[0], [float(w) for w in words[1:]]
        if kind == "light":
            light = np.array(values[:3])
        elif kind in ("occluder", "surface"):
            n = int(values[0])
            points = [np.array(values[1 + 3 * i:4 + 3 * i]) for i in range(n)]
            plane = (np.array(values[1 + 3 * n:4 + 3 * n]), values[4 + 3 * n])
            (occluders if kind == "occluder" else surfaces).append((points, plane))
        elif kind == "quad":
            n = int(values[1])
            quads.append((int(values[0]), [np.array(values[2 + 3 * i:5 + 3 * i]) for i in range(n)]))
    return light, occluders, surfaces, quads


def caster(rng, light, centre, radius, sides):
    """A convex polygon about a centre whose plane normal leans at most 60 degrees from the light."""
    sides = max(sides, 3)
    while True:
        normal = light + rng.uniform(-0.8, 0.8, 3)
        normal /= np.linalg.norm(normal)
        if normal @ light > 0.5:
            break
    u, v = plane_basis(normal)
    angles = rng.uniform(0, 2 * np.pi, sides)
    flat = [radius * rng.uniform(0.6, 1.0) * np.array([np.cos(a), np.sin(a)]) for a in angles]
    # Casters are convex, wound counter-clockwise about the normal (u x v = normal).
    hull = orient(MultiPoint(flat).convex_hull, 1.0)
    points = [centre + x * u + y * v for x, y in list(hull.exterior.coords)[:-1]]
    return points, (normal, -float(normal @ centre))


def fmt(values):
    return " ".join("%.9g" % v for v in values)


def generate(seed):
    """One random scene: floor and wall receivers, occluders above, some through the floor."""
    rng = np.random.default_rng(seed)
    light = np.array([rng.uniform(-0.5, 0.5), rng.uniform(-0.5, 0.5), -1.0])
    light /= np.linalg.norm(light)
    lines = ["light " + fmt(light)]
    floor = [np.array(p, dtype=float) for p in [(-6, -6, 0), (-6, 6, 0), (6, 6, 0), (6, -6, 0)]]
    surfaces = [(floor, (np.array([0.0, 0.0, -1.0]), 0.0))]
    wall_normal = np.array([0.3, 0.0, -1.0])
    wall_normal /= np.linalg.norm(wall_normal)
    u, v = plane_basis(wall_normal)
    centre = np.array([0.0, 0.0, 3.0])
    wall = [centre + 3 * (np.cos(a) * u + np.sin(a) * v) for a in np.linspace(0, 2 * np.pi, 7)[:-1]]
    if np.cross(wall[1] - wall[0], wall[2] - wall[1]) @ wall_normal < 0:
        wall.reverse()
    surfaces.append((wall, (wall_normal, -float(wall_normal @ centre))))
    occluders = [caster(rng, light, rng.uniform([-4, -4, 0.3], [4, 4, 6]), rng.uniform(0.5, 2.0),
                        int(rng.integers(3, 9))) for _ in range(int(rng.integers(3, 8)))]
    for points, (normal, d) in occluders:
        lines.append("occluder %d %s %s %g" % (len(points), fmt(np.concatenate(points)), fmt(normal), d))
    for points, (normal, d) in surfaces:
        lines.append("surface %d %s %s %g" % (len(points), fmt(np.concatenate(points)), fmt(normal), d))
    quads = []
    # Quads lie inside their surface: anywhere on the floor, within the wall's inner circle.
    for index, (_, (normal, d)) in enumerate(surfaces):
        u, v = plane_basis(normal)
        origin = np.zeros(3) if index == 0 else centre
        low, high = (-5.5, 4.5) if index == 0 else (-1.5, 1.0)
        for _ in range(25):
            a, b = rng.uniform(low, high, 2)
            size = rng.uniform(0.3, 0.8)
            corner = origin + a * u + b * v
            points = [corner, corner + size * u, corner + size * (u + v), corner + size * v]
            quads.append((index, points))
            lines.append("quad %d 4 %s" % (index, fmt(np.concatenate(points))))
    casters = occluders + surfaces
    print("\n".join(lines))
    print("expect " + fmt(lit_areas(light, casters, surfaces, quads)))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "generate":
        for seed in range(int(sys.argv[2]), int(sys.argv[2]) + int(sys.argv[3])):
            generate(seed)
        return
    light, occluders, surfaces, quads = parse(sys.stdin.read().splitlines())
    for area in lit_areas(light, occluders + surfaces, surfaces, quads):
        print("%.9g" % area)


if __name__ == "__main__":
    main()
