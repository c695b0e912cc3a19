#!/usr/bin/python3
"""What editing a sequence of shapeFiles.py's "edit" shape must give, computed with numpy from the rules
alone (single precision where the engine computes in floats).

  sequenceEditReference.py blend SEQUENCE REFERENCE FRAME MAKE
      for each node of SEQUENCE's rotation or translation set, and each keyframe: the 3x3 rotation (row
      major, in the engine's convention: a quaternion's matrix is the transpose of the textbook one) and
      the translation of inverse(R) x T (MAKE 1) or R x T (MAKE 0), R the node's transform in REFERENCE at
      FRAME and T its transform in SEQUENCE at the keyframe; one line "node k | 12 numbers"
  sequenceEditReference.py ground DURATION TX TY TZ QX QY QZ QW
      the ground frames a speed gives: "count N", then "j | tx ty tz | x y z w" with the rotation packed as
      the engine packs one (component x 32767, truncated)
  sequenceEditReference.py triggers OP...
      the triggers after the operations, each "add:SEQ:KEYFRAME:STATE" or "remove:SEQ:KEYFRAME:STATE" (a
      refused one changes nothing): "SEQ first count" per sequence, then "state position-bits" per trigger
"""
import struct
import sys

import numpy as np

import shapeFiles

F = np.float32
Q = 32767.0


def bits(x):
    return struct.unpack("<I", struct.pack("<f", float(x)))[0]


def quat_matrix(q):
    """The engine's matrix of a quaternion (not normalised): the transpose of the textbook rotation."""
    x, y, z, w = q
    textbook = np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)],
                         [2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)],
                         [2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)]])
    return textbook.T


def node_transform(shape, seq, node, k):
    """4x4 of a node in a sequence at a keyframe: its keyframes where the sequence animates it, else its
    default."""
    q = shape["defaultRotations"][node]
    t = shape["defaultTranslations"][node]
    kf = seq["keyframeCount"]
    if node in seq.get("rotationNodes", []):
        rank = sorted(seq["rotationNodes"]).index(node)
        q = shape["animRotations"][seq["firstRotation"] + rank * kf + k]
    if node in seq.get("translationNodes", []):
        rank = sorted(seq["translationNodes"]).index(node)
        t = shape["animTranslations"][seq["firstTranslation"] + rank * kf + k]
    m = np.identity(4)
    m[:3, :3] = quat_matrix([c / Q for c in q])
    m[:3, 3] = [float(F(c)) for c in t]
    return m


def sequence_named(shape, name):
    return next(s for s in shape["sequences"] if shape["names"][s["nameIndex"]] == name)


def blend(name, reference, frame, make):
    shape = shapeFiles.edit_shape(26)
    seq, ref = sequence_named(shape, name), sequence_named(shape, reference)
    for node in sorted(set(seq.get("rotationNodes", [])) | set(seq.get("translationNodes", []))):
        r = node_transform(shape, ref, node, frame)
        if make:
            r = np.linalg.inv(r)
        for k in range(seq["keyframeCount"]):
            m = r @ node_transform(shape, seq, node, k)
            print("%d %d | %s" % (node, k, " ".join("%.9g" % v for v in list(m[:3, :3].flatten()) + list(m[:3, 3]))))


def hamilton(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (F(ax * bw + aw * bx + ay * bz - az * by), F(ay * bw + aw * by + az * bx - ax * bz),
            F(az * bw + aw * bz + ax * by - ay * bx), F(aw * bw - ax * bx - ay * by - az * bz))


def ground(duration, t, q):
    count = max(int(F(duration) * F(10.0)), 1)
    print("count %d" % count)
    c = q
    for j in range(count):
        translation = [F(v) * F(j + 1) for v in t]
        packed = [int(float(v) * 32767.0) for v in c]
        print("%d | %s | %s" % (j, " ".join(str(bits(v)) for v in translation), " ".join(str(v) for v in packed)))
        c = hamilton(c, q)


def triggers(ops):
    shape = shapeFiles.edit_shape(26)
    sequences = shape["sequences"]
    # Each trigger as [state word, position (float32)], each sequence's own list.
    lists = [[[s, F(p)] for s, p in shape["triggers"][q["firstTrigger"]:q["firstTrigger"] + q["triggerCount"]]]
             for q in sequences]

    def word(state):
        if state > 0:
            return (1 << (state - 1)) | 0x80000000
        return 1 << (-state - 1) if state < 0 else 0

    for op in ops:
        kind, name, keyframe, state = op.split(":")
        keyframe, state = int(keyframe), int(state)
        j = [shape["names"][q["nameIndex"]] for q in sequences].index(name)
        n = sequences[j]["keyframeCount"]
        if not 0 <= keyframe < n or not -30 <= state <= 30:
            continue
        own = lists[j]
        w = word(state)
        if kind == "add":
            at = 0
            while at < len(own) and int(own[at][1] * F(n)) <= keyframe:
                at += 1
            own.insert(at, [w, F(keyframe) / F(n)])
            if not w & 0x80000000:
                for t in own:
                    if t[0] & w & 0x3FFFFFFF:
                        t[0] |= 0x40000000
        else:
            for at, t in enumerate(own):
                if int(t[1] * F(n)) == keyframe and t[0] & ~0x40000000 == w:
                    del own[at]
                    break
    first = 0
    for q, own in zip(sequences, lists):
        print("%s %d %d" % (shape["names"][q["nameIndex"]], first if own else -1, len(own)))
        first += len(own)
    for own in lists:
        for state, pos in own:
            print("%d %d" % (state, bits(pos)))


def main():
    command = sys.argv[1]
    if command == "blend":
        blend(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5] == "1")
    elif command == "ground":
        values = [float(v) for v in sys.argv[2:]]
        ground(values[0], values[1:4], tuple(F(v) for v in values[4:8]))
    elif command == "triggers":
        triggers(sys.argv[2:])
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
