#!/usr/bin/python3
"""A model of what adding, importing and removing sequences does to a shape's arrays, worked on the JSON
descriptions the shape tests make of shapes (floats as the bits of 32-bit floats), in 32-bit float
arithmetic where the engine computes with floats.

  sequenceModel.py check-add BEFORE AFTER SOURCE SEQUENCE NAME START END
      SOURCE is the description of the shape the sequence comes from (the same file as BEFORE for a
      sequence of the shape itself); prints "same" when AFTER is BEFORE with the sequence added, else the
      differences.
  sequenceModel.py check-remove BEFORE AFTER NAME
  sequenceModel.py check-import BEFORE AFTER DSQ VERSION
      DSQ names a built-in sequence file of shapeFiles.py.
"""
import copy
import json
import struct
import sys

import numpy as np

import shapeFiles

SCALE_ARRAYS = {0: "animUniformScales", 1: "animAlignedScales", 2: "animArbitraryScaleFactors"}


def f32(bits):
    return np.frombuffer(struct.pack("<I", bits), dtype=np.float32)[0]


def bits_of(value):
    return struct.unpack("<I", np.float32(value).tobytes())[0]


def scale_array(flags):
    if flags & 0x4:
        return 2
    if flags & 0x2:
        return 1
    return 0


def rank(members, m):
    return sum(1 for x in members if x < m)


def find_name(shape, name):
    for i, n in enumerate(shape["names"]):
        if n.lower() == name.lower():
            return i
    return -1


def add_name(shape, name):
    i = find_name(shape, name)
    if i < 0:
        shape["names"].append(name)
        i = len(shape["names"]) - 1
    return i


def name_map(source, target, key):
    """Source index -> target index of the element with the same name, for nodes or objects."""
    out = []
    for element in source[key]:
        index = -1
        if element[0] >= 0:
            name = source["names"][element[0]]
            t = find_name(target, name)
            for j, other in enumerate(target[key]):
                if t >= 0 and other[0] == t:
                    index = j
                    break
        out.append(index)
    return out


def copy_blocks(src_data, src_first, src_set, src_kf, start, dst_data, dst_set, kf, mapping):
    first = len(dst_data)
    dst_data.extend([None] * (len(dst_set) * kf))
    for i in src_set:
        if i >= len(mapping) or mapping[i] < 0 or mapping[i] not in dst_set:
            continue
        s = src_first + rank(src_set, i) * src_kf + start
        d = first + rank(dst_set, mapping[i]) * kf
        for k in range(kf):
            dst_data[d + k] = copy.deepcopy(src_data[s + k])
    return first


def mapped(members, mapping):
    return sorted({mapping[i] for i in members if i < len(mapping) and mapping[i] >= 0})


def add_sequence(shape, source, index, name, start, end):
    shape = copy.deepcopy(shape)
    src = source["sequences"][index]
    src_kf = src["keyframeCount"]
    last = src_kf - 1
    if start < 0 or start > last:
        start = 0
    if end < 0 or end > last:
        end = last
    kf = end - start + 1
    seq = copy.deepcopy(src)
    seq["nameIndex"] = add_name(shape, name)
    seq["keyframeCount"] = kf
    if f32(src["duration"]) > 0:
        seq["duration"] = bits_of(f32(src["duration"]) * (np.float32(kf) / np.float32(src_kf)))

    nodes = name_map(source, shape, "nodes")
    objects = name_map(source, shape, "objects")
    src_union = sorted(set(src["visibilityObjects"]) | set(src["frameObjects"]) | set(src["materialFrameObjects"]))
    for key in ("visibilityObjects", "frameObjects", "materialFrameObjects"):
        seq[key] = mapped(src[key], objects)
    union = sorted(set(seq["visibilityObjects"]) | set(seq["frameObjects"]) | set(seq["materialFrameObjects"]))
    seq["firstObjectState"] = copy_blocks(source["objectStates"], src["firstObjectState"], src_union, src_kf, start,
                                          shape["objectStates"], union, kf, objects)

    ratio = np.float32(kf) / np.float32(src_kf)
    src_ground = max(src["groundFrameCount"], 0)
    offset = min(int(np.float32(start) * np.float32(src_ground) / np.float32(src_kf)), src_ground)
    count = min(int(ratio * np.float32(src_ground)), src_ground - offset)
    seq["firstGroundFrame"] = len(shape["groundTranslations"])
    for j in range(count):
        at = src["firstGroundFrame"] + offset + j
        shape["groundTranslations"].append(source["groundTranslations"][at])
        shape["groundRotations"].append(source["groundRotations"][at])
    seq["groundFrameCount"] = count

    p0 = np.float32(start) / np.float32(src_kf)
    p1 = np.float32(end + 1) / np.float32(src_kf)
    seq["firstTrigger"] = len(shape["triggers"])
    seq["triggerCount"] = 0
    for state, pos in source["triggers"][src["firstTrigger"]:src["firstTrigger"] + src["triggerCount"]]:
        p = f32(pos)
        if p < p0 or p > p1:
            continue
        shape["triggers"].append([state, bits_of(min(np.float32((p - p0) / (p1 - p0)), np.float32(1.0)))])
        seq["triggerCount"] += 1

    for key in ("rotationNodes", "translationNodes", "scaleNodes"):
        seq[key] = mapped(src[key], nodes)
    seq["firstTranslation"] = copy_blocks(source["animTranslations"], src["firstTranslation"], src["translationNodes"],
                                          src_kf, start, shape["animTranslations"], seq["translationNodes"], kf, nodes)
    seq["firstRotation"] = copy_blocks(source["animRotations"], src["firstRotation"], src["rotationNodes"], src_kf,
                                       start, shape["animRotations"], seq["rotationNodes"], kf, nodes)
    kind = scale_array(src["flags"])
    if kind == 2:
        copy_blocks(source["animArbitraryScaleRotations"], src["firstScale"], src["scaleNodes"], src_kf, start,
                    shape["animArbitraryScaleRotations"], seq["scaleNodes"], kf, nodes)
    seq["firstScale"] = copy_blocks(source[SCALE_ARRAYS[kind]], src["firstScale"], src["scaleNodes"], src_kf, start,
                                    shape[SCALE_ARRAYS[kind]], seq["scaleNodes"], kf, nodes)

    if source.get("other"):
        ifls = []
        for k in src["animatedIfls"]:
            name = source["names"][source["ifls"][k][0]]
            mine = find_name(shape, name)
            ifls += [j for j, ifl in enumerate(shape["ifls"]) if mine >= 0 and ifl[0] == mine]
        seq["animatedIfls"] = sorted(set(ifls))
    shape["sequences"].append(seq)
    return shape


def erase(data, members, first, kf):
    count = len(members) * kf
    if count <= 0 or first < 0 or first >= len(data):
        return 0
    count = min(count, len(data) - first)
    del data[first:first + count]
    return count


def shift(first, start, count):
    if count <= 0:
        return first
    if first >= start + count:
        return first - count
    if first > start:
        return start
    return first


def remove_sequence(shape, name):
    shape = copy.deepcopy(shape)
    index = [i for i, s in enumerate(shape["sequences"]) if shape["names"][s["nameIndex"]].lower() == name.lower()][0]
    seq = shape["sequences"][index]
    kf = seq["keyframeCount"]
    rotations = erase(shape["animRotations"], seq["rotationNodes"], seq["firstRotation"], kf)
    translations = erase(shape["animTranslations"], seq["translationNodes"], seq["firstTranslation"], kf)
    kind = scale_array(seq["flags"])
    scales = erase(shape[SCALE_ARRAYS[kind]], seq["scaleNodes"], seq["firstScale"], kf)
    if kind == 2:
        erase(shape["animArbitraryScaleRotations"], seq["scaleNodes"], seq["firstScale"], kf)
    union = sorted(set(seq["visibilityObjects"]) | set(seq["frameObjects"]) | set(seq["materialFrameObjects"]))
    states = erase(shape["objectStates"], union, seq["firstObjectState"], kf)
    ground = seq["groundFrameCount"]
    del shape["groundTranslations"][seq["firstGroundFrame"]:seq["firstGroundFrame"] + ground]
    del shape["groundRotations"][seq["firstGroundFrame"]:seq["firstGroundFrame"] + ground]
    triggers = seq["triggerCount"]
    del shape["triggers"][seq["firstTrigger"]:seq["firstTrigger"] + triggers]
    for i, other in enumerate(shape["sequences"]):
        if i == index:
            continue
        other["firstRotation"] = shift(other["firstRotation"], seq["firstRotation"], rotations)
        other["firstTranslation"] = shift(other["firstTranslation"], seq["firstTranslation"], translations)
        if scale_array(other["flags"]) == kind:
            other["firstScale"] = shift(other["firstScale"], seq["firstScale"], scales)
        other["firstObjectState"] = shift(other["firstObjectState"], seq["firstObjectState"], states)
        other["firstGroundFrame"] = shift(other["firstGroundFrame"], seq["firstGroundFrame"], ground)
        other["firstTrigger"] = shift(other["firstTrigger"], seq["firstTrigger"], triggers)
    del shape["sequences"][index]
    # The name goes unless something else still carries it.
    name_index = seq["nameIndex"]
    used = any(e[0] == name_index for key in ("nodes", "objects", "details", "ifls") for e in shape[key]) or \
        any(s["nameIndex"] == name_index for s in shape["sequences"])
    if not used:
        del shape["names"][name_index]
        for key in ("nodes", "objects", "details", "ifls"):
            for e in shape[key]:
                if e[0] > name_index:
                    e[0] -= 1
        for s in shape["sequences"]:
            if s["nameIndex"] > name_index:
                s["nameIndex"] -= 1
    return shape


def import_dsq(shape, name, version):
    """The shape after importing one of shapeFiles.py's built-in sequence files."""
    shape = copy.deepcopy(shape)
    fixture = shapeFiles.SEQUENCE_FILES[name](version)
    node_map = []
    for file_name in fixture["nodes"]:
        index = find_name(shape, file_name)
        if index < 0:
            index = find_name(shape, file_name.replace(" ", "_"))
        node = -1
        for j, n in enumerate(shape["nodes"]):
            if index >= 0 and n[0] == index:
                node = j
                break
        node_map.append(node)
    old = version < 22
    rotations = [list(q) for q in fixture["rotations"]]
    translations = [[shapeFiles.bits(v) for v in t] for t in fixture["translations"]]
    aligned = [[shapeFiles.bits(v) for v in t] for t in fixture.get("alignedScales", [])]
    ground_base = len(shape["groundTranslations"])
    trigger_base = len(shape["triggers"])
    if not old:
        shape["groundTranslations"] += [[shapeFiles.bits(v) for v in t] for t in fixture.get("groundTranslations", [])]
        shape["groundRotations"] += [list(q) for q in fixture.get("groundRotations", [])]
    added = []
    for s in fixture["sequences"]:
        seq = {"nameIndex": add_name(shape, s["name"]), "keyframeCount": s["keyframeCount"]}
        kf = s["keyframeCount"]
        rotation_nodes = s.get("rotationNodes", [])
        translation_nodes = rotation_nodes if old else s.get("translationNodes", [])
        scale_nodes = [] if old else s.get("scaleNodes", [])
        first_rotation = s.get("firstRotation", 0)
        first_translation = first_rotation if old else s.get("firstTranslation", 0)
        seq["rotationNodes"] = mapped(rotation_nodes, node_map)
        seq["translationNodes"] = mapped(translation_nodes, node_map)
        seq["scaleNodes"] = mapped(scale_nodes, node_map)
        seq["firstRotation"] = copy_blocks(rotations, first_rotation, rotation_nodes, kf, 0, shape["animRotations"],
                                           seq["rotationNodes"], kf, node_map)
        seq["firstTranslation"] = copy_blocks(translations, first_translation, translation_nodes, kf, 0,
                                              shape["animTranslations"], seq["translationNodes"], kf, node_map)
        flags = s.get("flags", 0)
        kind = scale_array(flags)
        scales = aligned if kind == 1 else []
        seq["firstScale"] = copy_blocks(scales, s.get("firstScale", 0), scale_nodes, kf, 0, shape[SCALE_ARRAYS[kind]],
                                        seq["scaleNodes"], kf, node_map)
        seq["flags"] = flags | (0 if old else 0x20)
        seq["firstTrigger"] = s.get("firstTrigger", 0) + trigger_base
        seq["triggerCount"] = s.get("triggerCount", 0)
        seq["groundFrameCount"] = s.get("groundFrameCount", 0)
        seq["firstGroundFrame"] = s.get("firstGroundFrame", 0) + (0 if old else ground_base)
        for key in ("visibilityObjects", "frameObjects", "materialFrameObjects", "decalObjects", "animatedIfls"):
            seq[key] = []
        seq["_file"] = s
        added.append(seq)
    if old:
        for seq in added:
            first = len(shape["groundTranslations"])
            for j in range(seq["groundFrameCount"]):
                shape["groundTranslations"].append(translations[seq["firstGroundFrame"] + j])
                shape["groundRotations"].append(rotations[seq["firstGroundFrame"] + j])
            seq["firstGroundFrame"] = first
    for state, pos in fixture.get("triggers", []):
        shape["triggers"].append([state, shapeFiles.bits(pos)])
    for seq in added:
        del seq["_file"]
        shape["sequences"].append(seq)
    return shape


def load(path):
    with open(path) as f:
        return json.load(f)


def report(expected, actual):
    diffs = shapeFiles.differences(expected, actual)
    print("same" if not diffs else "\n".join(diffs[:40]))


def main():
    command = sys.argv[1]
    if command == "check-add":
        before, after = load(sys.argv[2]), load(sys.argv[3])
        source = before if sys.argv[4] == sys.argv[2] else load(sys.argv[4])
        if source is not before:
            source["other"] = True
        report(add_sequence(before, source, int(sys.argv[5]), sys.argv[6], int(sys.argv[7]), int(sys.argv[8])), after)
    elif command == "check-remove":
        report(remove_sequence(load(sys.argv[2]), sys.argv[4]), load(sys.argv[3]))
    elif command == "check-import":
        report(import_dsq(load(sys.argv[2]), sys.argv[4], int(sys.argv[5])), load(sys.argv[3]))
    else:
        raise SystemExit("unknown command " + command)


if __name__ == "__main__":
    main()
