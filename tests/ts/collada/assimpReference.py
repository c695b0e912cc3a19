#!/usr/bin/python3
"""What assimp (the assimp-utils command line tool) reads from a COLLADA document, for the mesh, skin and
export tests. The document comes on stdin; "assimp dump" (identical vertices joined, faces triangulated)
writes it as XML, which this script reads back.

  assimpReference.py meshes < document.dae
      "N node triangles vertices" per scene node holding meshes: its triangles and its joined vertices
      summed over assimp's meshes of the node (points and lines left out); then "P node x y z" per distinct
      world position of those triangles' corners (rounded to 1e-6), turned into the engine's frame: the
      document's unit as assimp applies it, then Z up (a Y-up document is turned as the engine's import
      turns it)
  assimpReference.py skins MESH < document.dae
      "J joints" the bone count of the meshes of node MESH; "B joint name" per bone of its first mesh (the
      name is the joint's node id, or its sid when no node has it); then "W vertex joint weight ..." per
      vertex of the skin's position source, assimp's bones by joint (a bone named by its joint's node id or
      sid), its 16 largest weights renormalised
  assimpReference.py export < document.dae
      "triangles count" over every mesh; then "tri x y z x y z x y z" per triangle in world positions
      (document frame, "%.4f")
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import numpy as np

text = sys.stdin.read()
NS = "{http://www.collada.org/2005/11/COLLADASchema}"


def dump(document_text):
    with tempfile.TemporaryDirectory() as directory:
        source = os.path.join(directory, "document.dae")
        target = os.path.join(directory, "document.assxml")
        with open(source, "w") as out:
            out.write(document_text)
        result = subprocess.run(["assimp", "dump", source, target, "-jiv", "-tri"], capture_output=True, text=True)
        if result.returncode != 0 or not os.path.exists(target):
            sys.exit("assimp dump failed:\n" + result.stdout + result.stderr)
        return ET.parse(target).getroot()


def numbers(element):
    return [float(x) for x in element.text.split()]


def matrix(node):
    return np.array(numbers(node.find("Matrix4")), dtype=float).reshape(4, 4)


def up_axis(document_text):
    found = re.search(r"<up_axis>\s*(\w+)\s*</up_axis>", document_text)
    return found.group(1) if found else "Y_UP"


# assimp turns every document to Y up; these undo that, giving the document's own axes.
TO_DOCUMENT = {"Y_UP": np.eye(4), "Z_UP": np.linalg.inv(np.array(
    [[1, 0, 0, 0], [0, 0, 1, 0], [0, -1, 0, 0], [0, 0, 0, 1]], dtype=float))}
# The engine turns a Y-up document to Z up with X mirrored.
TO_ENGINE = {"Y_UP": np.array([[-1, 0, 0, 0], [0, 0, 1, 0], [0, 1, 0, 0], [0, 0, 0, 1]], dtype=float),
             "Z_UP": np.eye(4)}


class Mesh:
    def __init__(self, element):
        self.faces = [[int(i) for i in face.text.split()] for face in element.find("FaceList")]
        positions = numbers(element.find("Positions"))
        self.positions = np.array(positions, dtype=float).reshape(-1, 3)
        self.bones = element.find("BoneList")

    def triangles(self):
        return [face for face in self.faces if len(face) == 3]


def walk(node, parent, out):
    """(node name, world matrix, mesh indices) for every node below and at node."""
    world = parent @ matrix(node)
    refs = node.find("MeshRefs")
    out.append((node.get("name"), world, [int(i) for i in refs.text.split()] if refs is not None else []))
    children = node.find("NodeList")
    for child in children if children is not None else []:
        walk(child, world, out)
    return out


def scene(document_text):
    root = dump(document_text)
    scene_element = root.find("Scene")
    meshes = [Mesh(m) for m in scene_element.find("MeshList")]
    return meshes, walk(scene_element.find("Node"), np.eye(4), [])


def meshes():
    # assimp refuses the whole document for a polylist whose counts do not match its indices.
    document = re.sub(r'<node id="n_badlist".*?</node>|<geometry id="badlist".*?</geometry>', "", text)
    axis = up_axis(document)
    frame = TO_ENGINE[axis] @ TO_DOCUMENT[axis]
    mesh_list, nodes = scene(document)
    for name, world, refs in nodes:
        if not refs:
            continue
        triangles = 0
        vertices = 0
        points = set()
        for index in refs:
            mesh = mesh_list[index]
            used = sorted({i for face in mesh.triangles() for i in face})
            triangles += len(mesh.triangles())
            vertices += len(used)
            for i in used:
                p = frame @ world @ np.append(mesh.positions[i], 1.0)
                points.add(tuple(round(x, 6) + 0.0 for x in p[:3]))
        print("N", name, triangles, vertices)
        for p in sorted(points):
            print("P", name, " ".join("%.6f" % x for x in p))


def skins(holder):
    document = ET.fromstring(text)
    # The controller instanced by the holder node, its joints source and its skin's position source.
    node = next(n for n in document.iter(NS + "node") if n.get("id") == holder)
    controller_id = node.find(NS + "instance_controller").get("url")[1:]
    controller = next(c for c in document.iter(NS + "controller") if c.get("id") == controller_id)
    skin = controller.find(NS + "skin")
    joints_input = next(i for i in skin.find(NS + "joints") if i.get("semantic") == "JOINT")
    joints_source = next(s for s in skin.iter(NS + "source") if s.get("id") == joints_input.get("source")[1:])
    joint_names = joints_source.find(NS + "Name_array").text.split()
    by_sid = {n.get("sid"): n.get("id") for n in document.iter(NS + "node") if n.get("sid")}
    bone_joint = {}
    for index, joint in enumerate(joint_names):
        bone_joint[by_sid.get(joint, joint)] = index
        bone_joint.setdefault(joint, index)
    geometry = next(g for g in document.iter(NS + "geometry") if g.get("id") == skin.get("source")[1:])
    position_input = geometry.find(NS + "mesh").find(NS + "vertices").find(NS + "input")
    position_source = next(s for s in geometry.iter(NS + "source") if s.get("id") == position_input.get("source")[1:])
    source_points = np.array(position_source.find(NS + "float_array").text.split(), dtype=float).reshape(-1, 3)

    # assimp reads only well-formed skins: the other controllers and their nodes go.
    kept = re.sub(r'<controller id="(?!%s")[^"]*".*?</controller>' % re.escape(controller_id), "", text)
    kept = re.sub(r'<node id="(?!%s")[^"]*" name="[^"]*"><instance_controller.*?</node>' % re.escape(holder), "", kept)
    mesh_list, nodes = scene(kept)
    refs = next(r for name, _, r in nodes if name == holder)
    influences = {}
    bone_counts = set()
    for index in refs:
        mesh = mesh_list[index]
        bone_counts.add(len(mesh.bones))
        for bone in mesh.bones:
            joint = bone_joint[bone.get("name")]
            for weight in bone.find("WeightList"):
                point = mesh.positions[int(weight.get("index"))]
                vertex = int(np.flatnonzero(np.all(np.abs(source_points - point) < 1e-6, axis=1))[0])
                pair = (joint, float(weight.text))
                seen = influences.setdefault((index, vertex), [])
                seen.append(pair)
    if len(bone_counts) != 1:
        sys.exit("the holder's meshes differ in bones: %s" % bone_counts)
    print("J", bone_counts.pop())
    for bone in mesh_list[refs[0]].bones:
        print("B", bone_joint[bone.get("name")], bone.get("name"))
    by_vertex = {}
    for (_, vertex), pairs in influences.items():
        pairs = sorted(pairs, key=lambda jw: -jw[1])[:16]
        total = sum(w for _, w in pairs)
        line = " ".join("%d %.9g" % (j, w / total) for j, w in sorted(pairs))
        if by_vertex.setdefault(vertex, line) != line:
            sys.exit("the holder's meshes differ in the weights of vertex %d" % vertex)
    for vertex in sorted(by_vertex):
        print("W", vertex, by_vertex[vertex])


def export():
    axis = up_axis(text)
    mesh_list, nodes = scene(text)
    lines = []
    for _, world, refs in nodes:
        for index in refs:
            mesh = mesh_list[index]
            for face in mesh.triangles():
                corners = [TO_DOCUMENT[axis] @ world @ np.append(mesh.positions[i], 1.0) for i in face]
                lines.append("tri " + " ".join("%.4f" % (x + 0.0) for p in corners for x in p[:3]))
    print("triangles", len(lines))
    print("\n".join(lines))


if sys.argv[1] == "meshes":
    meshes()
elif sys.argv[1] == "skins":
    skins(sys.argv[2])
else:
    export()
