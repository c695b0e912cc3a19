#!/usr/bin/python3
"""A model of a process list's tick order, written from the placement and rebuild rules.

Input, one operation a line, names being any words:
  add <name> plain|ordered|last <orderGuid>   place a new object
  after <name> <other>|-                      <name> ticks after <other>, or after nothing
  delete <name>                               the object leaves the list
  tick                                        rebuild when dirty, then print the names in tick order
"""
import sys

TICK_LAST = 0xFFFFFFFF

ring = []
guid = {}
after = {}
dirty = False


def rebuild():
    global ring, dirty
    objects = list(ring)
    # The key pass: each object with a key swaps with every later object of a lower key, going on with the
    # one swapped in (not a stable sort).
    for i in range(len(objects)):
        if guid[objects[i]] == 0:
            continue
        for j in range(i + 1, len(objects)):
            if guid[objects[j]] < guid[objects[i]]:
                objects[i], objects[j] = objects[j], objects[i]
    members = set(objects)
    stamped = set()
    out = []
    for obj in objects:
        if obj in stamped:
            continue
        stamped.add(obj)
        chain = [obj]
        other = after.get(obj)
        while other is not None and other not in stamped and other in members:
            stamped.add(other)
            chain.insert(0, other)
            other = after.get(other)
        out.extend(chain)
    ring = out
    dirty = False


for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    op = parts[0]
    if op == "add":
        name, kind, key = parts[1], parts[2], int(parts[3])
        after.setdefault(name, None)
        if kind == "ordered":
            guid[name] = key
            ring.append(name)
            dirty = True
        elif kind == "last":
            guid[name] = TICK_LAST
            ring.append(name)
        else:
            guid[name] = 0
            ring.insert(0, name)
    elif op == "after":
        name, other = parts[1], None if parts[2] == "-" else parts[2]
        after[name] = other
        if other is not None and after.get(other) == name:
            after[other] = None
        dirty = True
    elif op == "delete":
        name = parts[1]
        ring.remove(name)
        for key in after:
            if after[key] == name:
                after[key] = None
    elif op == "tick":
        if dirty:
            rebuild()
        print(" ".join(ring))
