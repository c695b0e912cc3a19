"""Checks the imposter bin's uploaded buffers against the vertex layout built here from its description.

Reads from standard input one line of JSON: "imposters", one list per imposter of (center x, y, z, half
size, alpha, scale, orientation x, y, z, w), and the byte counts "vertexBytes" and "indexBytes"; then that
many bytes of uploaded vertices (four per imposter) and of the index buffer. Prints one line per finding
and "ok" when all agree.
"""
import json
import struct
import sys

# position: four floats (centre, corner); texture coordinate 0: three (half size, alpha, scale);
# texture coordinate 1: four (orientation).
VERTEX = struct.Struct("<4f3f4f")
QUAD = (0, 1, 2, 2, 3, 0)


def main():
    stream = sys.stdin.buffer
    request = json.loads(stream.readline())
    vertices = stream.read(request["vertexBytes"])
    indices = stream.read(request["indexBytes"])
    imposters = request["imposters"]
    problems = []

    if VERTEX.size != 44:
        problems.append("vertex size %d" % VERTEX.size)
    if len(vertices) != VERTEX.size * 4 * len(imposters):
        problems.append("vertex bytes %d for %d imposters" % (len(vertices), len(imposters)))
    else:
        for n, (cx, cy, cz, half, alpha, scale, qx, qy, qz, qw) in enumerate(imposters):
            for corner in range(4):
                expected = VERTEX.pack(cx, cy, cz, corner, half, alpha, scale, qx, qy, qz, qw)
                at = (n * 4 + corner) * VERTEX.size
                got = vertices[at:at + VERTEX.size]
                if got != expected:
                    problems.append("imposter %d corner %d: %s" % (n, corner, VERTEX.unpack(got)))

    count = len(indices) // 2
    values = struct.unpack("<%dH" % count, indices[:count * 2])
    if count % 6:
        problems.append("index count %d" % count)
    for i, value in enumerate(values):
        if value != (i // 6) * 4 + QUAD[i % 6]:
            problems.append("index %d is %d" % (i, value))
            break

    for problem in problems:
        print(problem)
    if not problems:
        print("ok")


main()
