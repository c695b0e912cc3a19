#!/usr/bin/python3
"""References for drawing meshes, computed from the formulas alone with struct and numpy.

  drawReference.py records < meshes.json
      Each mesh: size (48 or 64), positions, normals, tangents ([x, y, z, w]), texCoords, texCoords2,
      colors ([r, g, b, a]). Prints one line per mesh: the hex of its vertex records as a device takes
      them (little-endian floats; the colour as the 32-bit ARGB value, so B, G, R, A bytes; the last float 0).
  drawReference.py distances < cases.json
      Each case: world (16 row-major values), box (min then max, the mesh's own space), camera. Prints per
      case the squared distance from the camera to the axis-aligned box around the transformed box.
  drawReference.py billboards < cases.json
      Each case: world, camera, zAxis. Prints per case the 16 values of the matrix that keeps the world's
      position and axis lengths and turns its y axis to the camera (about z only with zAxis).
  drawReference.py skin < skin.json
      bones (per bone: node transform and offset, 16 row-major values each), influences ([vertex, bone,
      weight]), positions, normals. Prints JSON: per vertex the skinned position and normal, as
      sum w (N O) p and sum w rot(N O) n.
"""
import json
import struct
import sys

import numpy as np


def records(meshes):
    for mesh in meshes:
        size = mesh["size"]
        out = bytearray()
        for i, p in enumerate(mesh["positions"]):
            t = mesh["tangents"][i]
            uv = mesh["texCoords"][i] if i < len(mesh["texCoords"]) else [0.0, 0.0]
            out += struct.pack("<3f", *p) + struct.pack("<f", t[3]) + struct.pack("<3f", *mesh["normals"][i])
            out += struct.pack("<3f", *t[:3]) + struct.pack("<2f", *uv)
            if size == 64:
                uv2 = mesh["texCoords2"][i] if i < len(mesh["texCoords2"]) else [0.0, 0.0]
                r, g, b, a = mesh["colors"][i] if i < len(mesh["colors"]) else [0, 0, 0, 0]
                out += struct.pack("<2f", *uv2) + struct.pack("<4B", b, g, r, a) + struct.pack("<f", 0.0)
        print(out.hex())


def matrix(values):
    return np.array(values, dtype=np.float64).reshape(4, 4)


def distances(cases):
    for case in cases:
        world = matrix(case["world"])
        lo, hi = np.array(case["box"][:3]), np.array(case["box"][3:])
        corners = np.array([[hi[0] if i & 1 else lo[0], hi[1] if i & 2 else lo[1], hi[2] if i & 4 else lo[2], 1.0]
                            for i in range(8)])
        moved = (world @ corners.T).T[:, :3]
        wlo, whi = moved.min(axis=0), moved.max(axis=0)
        camera = np.array(case["camera"])
        outside = np.maximum(np.maximum(wlo - camera, camera - whi), 0.0)
        print(repr(float(np.dot(outside, outside))))


def billboards(cases):
    for case in cases:
        world = matrix(case["world"])
        position = world[:3, 3]
        d = np.array(case["camera"], dtype=np.float64) - position
        if case["zAxis"]:
            d[2] = 0.0
        if np.linalg.norm(d) > 0:
            d = d / np.linalg.norm(d)
        x = np.cross(d, [0.0, 0.0, 1.0])
        if np.linalg.norm(x) < 1e-3:
            x = np.array([0.0, -1.0, 0.0])
        x = x / np.linalg.norm(x)
        out = np.identity(4)
        out[:3, 0] = x
        out[:3, 1] = d
        out[:3, 2] = np.cross(x, d)
        for axis in range(3):
            out[:3, axis] *= np.linalg.norm(world[:3, axis])
        out[:3, 3] = position
        print(" ".join(repr(float(v)) for v in out.reshape(-1)))


def skin(data):
    bones = [matrix(b["node"]) @ matrix(b["offset"]) for b in data["bones"]]
    P = np.array(data["positions"], dtype=np.float64)
    N = np.array(data["normals"], dtype=np.float64)
    outP = np.zeros_like(P)
    outN = np.zeros_like(N)
    for vertex, bone, weight in data["influences"]:
        m = bones[bone]
        outP[vertex] += weight * (m[:3, :3] @ P[vertex] + m[:3, 3])
        outN[vertex] += weight * (m[:3, :3] @ N[vertex])
    json.dump({"positions": outP.tolist(), "normals": outN.tolist()}, sys.stdout)


if __name__ == "__main__":
    command = sys.argv[1]
    data = json.load(sys.stdin)
    {"records": records, "distances": distances, "billboards": billboards, "skin": skin}[command](data)
