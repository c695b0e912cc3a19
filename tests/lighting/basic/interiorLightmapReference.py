#!/usr/bin/python3
"""Expected interior lightmaps after one directional light, from the lighting rules written out with numpy
and the lit areas measured with shapely (litAreaReference.py beside the lighting tests).

Reads a JSON scene on standard input:
  light:       {"dir": [x, y, z], "color": [r, g, b, a], "ambient": [r, g, b, a]}
  pixelShader: true when the device has pixel shaders (the angle term and ambient are left to them)
  instances:   [{"transform": 16 row-major values, "scale": [x, y, z], "lit": true for the one lit,
                 "handle": its lightmap instance handle, "details": [detail, ...]}]
  detail:      {"border", "alarm", "planes": [[nx, ny, nz, d]], "points": [[x, y, z]], "windings": [i],
                "zones": [[surface, ...]], "surfaces": [surface], "lightmaps": [{"width", "height",
                "bytes": [...] RGB, row-major}]}
  surface:     {"plane", "flags", "windingStart", "windingCount", "fanMask", "offset": [x, y],
                "size": [x, y], "normalMap", "alarmMap", "s": [4], "t": [4]}
Prints one line per lightmap of the lit instance: "lightmap DETAIL INDEX WIDTH HEIGHT bytes...".

A surface's texels are clipped against the shadows of the casters that shadow some of the surface itself.
Texel corners come from solving each texgen plane pair with the surface plane (s = x / width,
t = y / height), independently of how the engine steps across a surface.
"""
import json
import os
import sys

import numpy as np
from shapely.geometry import Polygon
from shapely.ops import unary_union

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import litAreaReference  # noqa: E402
from litAreaReference import plane_basis, shadow_on  # noqa: E402

# Interior surfaces meet at shared edges, so casters touch the surfaces they shadow: the whole caster
# counts, down to the receiving plane.
litAreaReference.ON_PLANE = 1e-7

FLIP = 0x8000
CONSIDERED = 0x10
FACING = -0.01


def matrix(inst):
    return np.array(inst["transform"], dtype=float).reshape(4, 4)


def to_world(inst, p):
    q = matrix(inst) @ np.append(np.asarray(p, dtype=float) * np.array(inst["scale"]), 1.0)
    return q[:3]


def object_plane(detail, surface, reverse=False):
    n = np.array(detail["planes"][surface["plane"] & ~FLIP][:3], dtype=float)
    d = float(detail["planes"][surface["plane"] & ~FLIP][3])
    if surface["plane"] & FLIP:
        n, d = -n, -d
    if reverse:
        n, d = -n, -d
    return n, d


def world_plane(inst, detail, surface, reverse=False):
    n, d = object_plane(detail, surface, reverse)
    point = to_world(inst, -d * n / (n @ n))
    wn = matrix(inst)[:3, :3] @ (n / np.array(inst["scale"]))
    wn /= np.linalg.norm(wn)
    return wn, -float(wn @ point)


def considered(detail):
    seen, out = set(), []
    for zone in detail["zones"]:
        for index in zone:
            if index in seen:
                continue
            seen.add(index)
            if detail["surfaces"][index]["flags"] & CONSIDERED:
                out.append(index)
    return out


def polygon(inst, detail, surface):
    count = surface["windingCount"]
    order = ([0] if count else []) + list(range(1, count, 2)) + list(range((count - 1) & ~1, 1, -2))
    points = [detail["points"][detail["windings"][surface["windingStart"] + k]] for k in order]
    return [to_world(inst, p) for j, p in enumerate(points) if surface["fanMask"] >> j & 1]


def facing(inst, detail, surface, light):
    return world_plane(inst, detail, surface)[0] @ light <= FACING


def texel_rect(detail, surface):
    b = detail["border"]
    return (surface["offset"][0] - b, surface["offset"][1] - b, surface["size"][0] + 2 * b,
            surface["size"][1] + 2 * b)


def maps_of(detail, surface):
    maps = [surface["normalMap"]]
    if detail["alarm"] and surface["alarmMap"] != surface["normalMap"]:
        maps.append(surface["alarmMap"])
    return maps


def add(images, detail, map_index, x, y, rgb):
    width, height = detail["lightmaps"][map_index]["width"], detail["lightmaps"][map_index]["height"]
    if 0 <= x < width and 0 <= y < height:
        texel = images[map_index][y, x]
        images[map_index][y, x] = np.minimum(255, texel + np.array(rgb))


def to_bytes(color):
    return [int(min(max(c, 0.0), 1.0) * 255.0 + 0.5) for c in color[:3]]


def texel_corner(inst, detail, surface, u, v):
    n, d = object_plane(detail, surface)
    s, t = np.array(surface["s"], dtype=float), np.array(surface["t"], dtype=float)
    system = np.array([s[:3], t[:3], n])
    return to_world(inst, np.linalg.solve(system, np.array([u - s[3], v - t[3], -d])))


def main():
    scene = json.load(sys.stdin)
    light = np.array(scene["light"]["dir"], dtype=float)
    color = np.array(scene["light"]["color"], dtype=float)
    ambient = np.array(scene["light"]["ambient"], dtype=float)
    lit = next(i for i in scene["instances"] if i["lit"])

    occluders = []
    for inst in scene["instances"]:
        if inst is lit or not inst["details"]:
            continue
        detail = inst["details"][-1]
        for index in considered(detail):
            surface = detail["surfaces"][index]
            if facing(inst, detail, surface, light):
                occluders.append((polygon(inst, detail, surface), world_plane(inst, detail, surface, True)))

    for d, detail in enumerate(lit["details"]):
        images = [np.array(m["bytes"], dtype=np.int64).reshape(m["height"], m["width"], 3)
                  for m in detail["lightmaps"]]
        own = []
        for index in considered(detail):
            surface = detail["surfaces"][index]
            if facing(lit, detail, surface, light):
                own.append(index)
                continue
            x0, y0, cols, rows = texel_rect(detail, surface)
            for m in maps_of(detail, surface):
                for y in range(y0, y0 + rows):
                    for x in range(x0, x0 + cols):
                        add(images, detail, m, x, y, to_bytes(ambient))

        casters = occluders + [(polygon(lit, detail, detail["surfaces"][i]),
                                world_plane(lit, detail, detail["surfaces"][i], True)) for i in own]
        for k, index in enumerate(own):
            surface = detail["surfaces"][index]
            me = len(occluders) + k
            receiver = casters[me][1]
            basis = plane_basis(receiver[0])
            # Texels are clipped only against the casters that shadow some of the surface itself; a shadow
            # that reaches only the border texels around it is not seen.
            outline = Polygon([(p @ basis[0], p @ basis[1]) for p in casters[me][0]]).buffer(0)
            shadows = [s for j, (points, _) in enumerate(casters) if j != me
                       for s in [shadow_on(points, receiver, light, basis)]
                       if s is not None and s.intersection(outline).area > 1e-9]
            shadow = unary_union(shadows) if shadows else None

            dot = float(world_plane(lit, detail, surface)[0] @ -light)
            amb = ambient
            if scene["pixelShader"]:
                dot, amb = 1.0, np.array([0.0, 0.0, 0.0, 1.0])
            lightmap = detail["lightmaps"][surface["normalMap"]]
            width, height = lightmap["width"] or 1, lightmap["height"] or 1
            x0, y0, cols, rows = texel_rect(detail, surface)
            for y in range(y0, y0 + rows):
                for x in range(x0, x0 + cols):
                    corners = [texel_corner(lit, detail, surface, (x + a) / width, (y + b) / height)
                               for a, b in ((0, 0), (1, 0), (1, 1), (0, 1))]
                    quad = Polygon([(p @ basis[0], p @ basis[1]) for p in corners]).buffer(0)
                    area = quad.area
                    litArea = quad.difference(shadow).area if shadow is not None else area
                    coverage = min(max(litArea / area, 0.0), 1.0)
                    rgb = to_bytes(coverage * dot * color + amb)
                    for m in maps_of(detail, surface):
                        add(images, detail, m, x, y, rgb)

        for m, image in enumerate(images):
            h, w = image.shape[:2]
            print("lightmap %d %d %d %d %s" % (d, m, w, h, " ".join(str(int(v)) for v in image.reshape(-1))))


if __name__ == "__main__":
    main()
