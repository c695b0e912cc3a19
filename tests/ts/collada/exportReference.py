#!/usr/bin/python3
"""What independent readers make of an exported COLLADA document, for the export tests.

  exportReference.py < document.dae

prints "order" and the root's child elements; "asset" and the asset's children; "schema" and each
message of the 1.4.1 schema python3-collada ships ("valid" when there is none); "triangles MATERIAL count"
and one "tri" line of the three position indices of each triangle; "corner x y z" for every corner's
position as pycollada's bound geometry gives it; "bind symbol target"; "image id path"; "ids" and every id.
"""
import io
import sys

import collada
from collada import schema
from lxml import etree

text = sys.stdin.buffer.read()
tree = etree.parse(io.BytesIO(text))
root = tree.getroot()
ns = {"c": "http://www.collada.org/2005/11/COLLADASchema"}


def local(element):
    return element.tag.split("}")[-1]


print("order", *[local(e) for e in root])
print("asset", *[local(e) for e in root.find("c:asset", ns)])
validator = schema.ColladaValidator()
if validator.validate(tree):
    print("schema valid")
else:
    for error in validator.COLLADA_SCHEMA_1_4_1_INSTANCE.error_log:
        print("schema", error.message)
for triangles in tree.findall(".//c:triangles", ns):
    numbers = [int(x) for x in triangles.find("c:p", ns).text.split()]
    print("triangles", triangles.get("material"), triangles.get("count"))
    for t in range(0, len(numbers), 9):
        print("tri", numbers[t], numbers[t + 3], numbers[t + 6])
# A list entry that is no material is bound to a material the file does not hold; pycollada drops a node
# with such a binding, so its view is taken of a copy without those bindings.
ids = {e.get("id") for e in root.iter() if e.get("id")}
bound = etree.fromstring(text)
for binding in bound.findall(".//c:instance_material", ns):
    if binding.get("target", "")[1:] not in ids:
        binding.getparent().remove(binding)
document = collada.Collada(io.BytesIO(etree.tostring(bound)),
                           ignore=[collada.DaeUnsupportedError, collada.DaeBrokenRefError])
for bound in document.scene.objects("geometry"):
    for primitive in bound.primitives():
        for triangle in primitive.vertex[primitive.vertex_index]:
            for corner in triangle:
                print("corner", " ".join("%.4f" % x for x in corner))
for binding in tree.findall(".//c:instance_material", ns):
    print("bind", binding.get("symbol"), binding.get("target"))
for image in tree.findall(".//c:image", ns):
    print("image", image.get("id"), image.find("c:init_from", ns).text)
print("ids", *[e.get("id") for e in root.iter() if e.get("id")])
