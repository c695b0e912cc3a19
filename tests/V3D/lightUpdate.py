#!/usr/bin/python3
"""Decodes a light's ghost update, written from the order of its fields. Each input line is

  KIND EXTBITS HEX

with KIND "point", "spot" or "base" (no shape block), EXTBITS the length of the light's extension data
(the lighting modes' own settings, skipped), and HEX the update's bytes. Each output line lists the
sections present:

  [radius=R | range=R inner=I outer=O] enabled=0|1 [pos=X Y Z rot=QX QY QZ wneg=0|1]
  [color=R G B A brightness=B shadows=0|1 priority=P animate=0|1 period=T phase=F flareScale=S]
  [anim=ID|none flare=ID|none] mount=sent GHOST NODE|unmount|none bits=N
"""
import sys

sys.path.insert(0, __file__.rsplit("/", 2)[0] + "/support")
from bitReader import BitReader  # noqa: E402


def datablock(r):
    return str(r.read(10) + 3) if r.flag() else "none"


def update(kind, ext_bits, data):
    r = BitReader(data)
    out = []
    if kind != "base" and r.flag():
        if kind == "point":
            out.append("radius=%g" % r.f32())
        else:
            out.append("range=%g inner=%g outer=%g" % (r.f32(), r.f32(), r.f32()))
    out.append("enabled=%d" % r.flag())
    if r.flag():
        pos = [r.f32() for _ in range(3)]
        rot = [r.f32() for _ in range(3)]
        out.append("pos=%g %g %g rot=%g %g %g wneg=%d" % (*pos, *rot, r.flag()))
    if r.flag():
        color = [r.read(8) for _ in range(4)]
        brightness = r.f32()
        shadows = r.flag()
        priority = r.f32()
        r.read(ext_bits)
        animate = r.flag()
        out.append("color=%d %d %d %d brightness=%g shadows=%d priority=%g animate=%d period=%g phase=%g "
                   "flareScale=%g" % (*color, brightness, shadows, priority, animate, r.f32(), r.f32(), r.f32()))
    if r.flag():
        out.append("anim=%s flare=%s" % (datablock(r), datablock(r)))
    if r.flag():
        if r.flag():
            out.append("mount=sent %d %d" % (r.read(12), r.read(32)))
        else:
            out.append("mount=unmount")
    else:
        out.append("mount=none")
    out.append("bits=%d" % r.pos)
    return " ".join(out)


def main():
    for line in sys.stdin:
        words = line.split()
        if len(words) == 3:
            print(update(words[0], int(words[1]), bytes.fromhex(words[2])))


if __name__ == "__main__":
    main()
