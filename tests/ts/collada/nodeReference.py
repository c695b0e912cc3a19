#!/usr/bin/python3
"""World transforms of a document's nodes as pycollada composes them, for the node reader's tests.

  nodeReference.py UNIT UP < document.dae

prints one line per node with an id that pycollada reads (its transform elements all of the kinds
pycollada knows): the id, then the 16 numbers of its world matrix row by row. The root is scaled by UNIT
and, for UP "Y", turned to Z up by numpy as the engine's import does (x' = -x, y' = z, z' = y).
"""
import io
import re
import sys

import collada
import numpy as np
from collada import scene

unit = float(sys.argv[1])
root = np.diag([unit, unit, unit, 1.0])
if sys.argv[2] == "Y":
    root = np.array([[-1, 0, 0, 0], [0, 0, 1, 0], [0, 1, 0, 0], [0, 0, 0, 1]], dtype=float) @ root

# pycollada cannot load a library node that instances itself; those instances are dropped first.
text = re.sub(r'<instance_node url="#cycle"/>', "", sys.stdin.read())
# Nor a skew, a lookat cut short or an instance of nothing: those nodes are the engine's own cases.
text = re.sub(r'<node id="(short|skew)".*?</node>|<instance_node url="#missing"/>', "", text)
document = collada.Collada(io.BytesIO(text.encode()),
                           ignore=[collada.DaeUnsupportedError, collada.DaeBrokenRefError])
known = (scene.TranslateTransform, scene.RotateTransform, scene.ScaleTransform, scene.MatrixTransform)


def walk(node, parent):
    if isinstance(node, scene.NodeNode):
        node = node.node
    if not isinstance(node, scene.Node):
        return
    if node.xmlnode is not None and any(child.tag.split("}")[-1] in ("skew", "lookat") for child in node.xmlnode):
        return
    world = parent @ np.asarray(node.matrix, dtype=float)
    if node.id and all(isinstance(t, known) for t in node.transforms):
        print(node.id, " ".join("%.9g" % x for x in world.flatten()))
    for child in node.children:
        walk(child, world)


for top in document.scene.nodes:
    walk(top, root)
