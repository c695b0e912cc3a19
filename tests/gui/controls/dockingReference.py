#!/usr/bin/env python3
"""Where docking puts a container's children, computed on its own from the docking rules.

Each input line: "width height padTop padBottom padLeft padRight" of the container, then "|" and the
children separated by ";", each "docking width height marginTop marginBottom marginLeft marginRight [visible]"
with the docking by name (None, Client, Top, Bottom, Left, Right, unset); hidden children (visible 0) are
passed by. Each output line: the children's
bounds afterwards, "x y w h" each, separated by ";".

The client area is the extent inside the padding. Children are docked in order, the first "Client" one
last into what the others leave; each other docked child takes a strip along its edge as thick as itself
with its margins (no more than what is left) and its bounds are that strip inside the margins. Nothing is
docked into an empty client area; "None" and unset children, and later "Client" ones, keep their bounds.
"""
import sys


def dock(kind, child, client):
    x, y, w, h = client
    if w <= 0 or h <= 0:
        return client
    cw, ch, mt, mb, ml, mr = child["size"]
    if kind == "Client":
        child["bounds"] = [x + ml, y + mt, w - ml - mr, h - mt - mb]
        return [0, 0, 0, 0]
    if kind in ("Top", "Bottom"):
        strip = min(h, ch + mt + mb)
        top = y + mt if kind == "Top" else y + h - strip + mt
        child["bounds"] = [x + ml, top, w - ml - mr, strip - mt - mb]
        return [x, y + strip, w, h - strip] if kind == "Top" else [x, y, w, h - strip]
    if kind in ("Left", "Right"):
        strip = min(w, cw + ml + mr)
        left = x + ml if kind == "Left" else x + w - strip + ml
        child["bounds"] = [left, y + mt, strip - ml - mr, h - mt - mb]
        return [x + strip, y, w - strip, h] if kind == "Left" else [x, y, w - strip, h]
    return client


for line in sys.stdin:
    if not line.strip():
        continue
    head, rest = line.split("|")
    width, height, pt, pb, pl, pr = map(int, head.split())
    children = []
    for text in rest.split(";"):
        f = text.split()
        visible = len(f) < 8 or f[7] != "0"
        children.append({"kind": f[0] if visible else "hidden", "size": list(map(int, f[1:7])),
                         "bounds": [0, 0] + list(map(int, f[1:3]))})
    client = [pl, pt, width - pl - pr, height - pt - pb]
    first_client = None
    for child in children:
        if child["kind"] == "hidden":
            continue
        if child["kind"] == "Client":
            if first_client is None:
                first_client = child
            continue
        client = dock(child["kind"], child, client)
    if first_client is not None:
        dock("Client", first_client, client)
    print(";".join(" ".join(map(str, c["bounds"])) for c in children))
