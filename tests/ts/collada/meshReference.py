#!/usr/bin/python3
"""What pycollada reads from the mesh and skin documents of meshFixtures.py, for the mesh reader's tests.

  meshReference.py meshes < document.dae
      one line per triangle of every geometry instance in the scene: "T node x y z x y z x y z", the
      world positions of its three corners in pycollada's order (root scaled by the document's unit
      and turned to Z up by numpy as the engine's import does); then "C geometry triangles" per geometry
  meshReference.py skins < document.dae
      "W vertex joint weight ..." per skin vertex of the controller skinc: its 16 largest influences
      renormalised, by joint; then "B joint m00 .. m33" per joint: the bind transform numpy composes from
      pycollada's inverse bind and bind shape matrices for the instance's node transform
  meshReference.py offsets [SKIPPED] < document.dae
      "center x y z" and "floor z": the shape offsets numpy finds from the box of every world corner of
      the scene's geometry, the top node of id SKIPPED left out
"""
import io
import re
import sys

import collada
import numpy as np
from collada import scene

text = sys.stdin.read()


def load(text):
    return collada.Collada(io.BytesIO(text.encode()), ignore=[collada.DaeUnsupportedError, collada.DaeBrokenRefError])


def root_matrix(document):
    unit = document.assetInfo.unitmeter or 1.0
    root = np.diag([unit, unit, unit, 1.0])
    if document.assetInfo.upaxis == collada.asset.UP_AXIS.Y_UP:
        root = np.array([[-1, 0, 0, 0], [0, 0, 1, 0], [0, 1, 0, 0], [0, 0, 0, 1]], dtype=float) @ root
    return root


def meshes():
    # pycollada cannot fan a polylist whose counts do not match its indices: that node is the engine's case.
    # Nor does it keep a node that binds a missing material.
    document = load(re.sub(r'<node id="n_badlist".*?</node>|<instance_material symbol="unbound"[^>]*>', "", text))
    counts = {}

    def walk(node, parent):
        world = parent @ np.asarray(node.matrix, dtype=float)
        for child in node.children:
            if isinstance(child, scene.GeometryNode):
                geometry = child.geometry
                total = 0
                for primitive in geometry.primitives:
                    if isinstance(primitive, collada.lineset.LineSet):
                        continue
                    triangles = primitive if isinstance(primitive, collada.triangleset.TriangleSet) \
                        else primitive.triangleset()
                    for corners in triangles.vertex_index:
                        points = [world @ np.append(triangles.vertex[i], 1.0) for i in corners]
                        print("T", node.id, " ".join("%.9g" % x for p in points for x in p[:3]))
                    total += len(triangles.vertex_index)
                counts[geometry.id] = total
            elif isinstance(child, scene.Node):
                walk(child, world)

    for top in document.scene.nodes:
        walk(top, root_matrix(document))
    for ident, total in counts.items():
        print("C", ident, total)


def skins():
    # pycollada reads only well-formed skins: the controllers with bad or no influences are dropped.
    document = load(re.sub(r'<controller id="(badc|emptyc)".*?</controller>', "", text))
    skin = document.controllers["skinc"]
    holder = np.asarray(document.scene.nodes[1].matrix, dtype=float)
    for vertex, pairs in enumerate(skin.index):
        influences = [(int(j), float(skin.weights[w][0])) for j, w in pairs]
        influences = sorted(influences, key=lambda jw: -jw[1])[:16]
        total = sum(w for _, w in influences)
        print("W", vertex, " ".join("%d %.9g" % (j, w / total) for j, w in sorted(influences)))
    bind_shape = np.asarray(skin.bind_shape_matrix, dtype=float)
    for joint, inverse_bind in enumerate(skin.joint_matrices.values()):
        inverse_bind = np.asarray(inverse_bind, dtype=float)
        scale = np.linalg.norm(inverse_bind[:3, :3], axis=0)
        m = holder @ np.diag(list(1.0 / scale) + [1.0])
        if np.linalg.det(inverse_bind[:3, :3]) < 0:
            m = m @ np.diag([1.0, 1.0, -1.0, 1.0])
        m = m @ inverse_bind @ bind_shape @ np.linalg.inv(holder)
        print("B", joint, " ".join("%.9g" % x for x in m.flatten()))


def offsets():
    document = load(text)
    corners = []
    for top in document.scene.nodes:
        if len(sys.argv) > 2 and top.id == sys.argv[2]:
            continue
        world = root_matrix(document) @ np.asarray(top.matrix, dtype=float)
        for child in top.children:
            if isinstance(child, scene.GeometryNode):
                for primitive in child.geometry.primitives:
                    for triangle in primitive.vertex[primitive.vertex_index]:
                        corners += [(world @ np.append(p, 1.0))[:3] for p in triangle]
    low, high = np.min(corners, axis=0), np.max(corners, axis=0)
    print("center", " ".join("%.9g" % x for x in -(low + high) / 2))
    print("floor", "%.9g" % -low[2])


{"meshes": meshes, "skins": skins, "offsets": offsets}[sys.argv[1]]()
