#!/usr/bin/python3
"""Reads the ghost update of a shape object, written from its field list: the game object's part, then the
shape's groups. Each input line is the hexadecimal bytes of one update; each answer is one line of
"name=value" items separated by spaces ("shape=0" when the shape's part is empty), then "bits=<n>".
Threads read "threadN=sequence,state,timeScale,position,atEnd", sounds "soundN=<profile id>" or "off"; a name
or skin is its text ("" for none, "#n" for a string-table slot, "none" when not sent). Strings must be sent
uncompressed: the reader has no Huffman table."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402
from gameBaseReference import game_base_fields  # noqa: E402


def unit(r, bits):
    return r.read(bits) / float((1 << bits) - 1)


def signed(r, bits):
    return unit(r, bits) * 2.0 - 1.0


def normal(r, bits):
    phi = signed(r, bits + 1) * math.pi
    theta = signed(r, bits) * math.pi / 2
    return "%.3f,%.3f,%.3f" % (math.sin(phi) * math.cos(theta), math.cos(phi) * math.cos(theta), math.sin(theta))


def handle(r):
    """A net string handle: none, a slot of the connection's string table, or the text itself."""
    if not r.flag():
        return ""
    if r.flag():
        return "#%d" % r.read(5)
    if r.flag():
        sys.exit("a Huffman-coded string at bit %d" % r.pos)
    return bytes(r.read(8) for _ in range(r.read(8))).decode("latin-1")


def threads(r):
    out = []
    for slot in range(4):
        if r.flag():
            seq, state = r.read(6), r.read(2)
            scale, pos = r.f32(), r.f32()
            out.append("thread%d=%d,%d,%.9g,%.9g,%d" % (slot, seq, state, scale, pos, r.flag()))
    return out


def sounds(r):
    out = []
    for slot in range(4):
        if r.flag():
            out.append("sound%d=%s" % (slot, str(r.read(10) + 3) if r.flag() else "off"))
    return out


def decode(r):
    out = ["game=" + ";".join(game_base_fields(r))]
    if not r.flag():
        out.append("shape=0")
        return out
    for name in ("team", "recoilMod", "animTimeScale"):
        if r.flag():
            out.append("%s=%.9g" % (name, r.f32()))
    if r.flag():
        out.append("damage=%.9g" % unit(r, 6))
        out.append("state=%d" % r.read(2))
        out.append("damageDir=" + normal(r, 8))
    for name, records in (("threads", threads), ("sounds", sounds)):
        present = r.flag()
        out.append("%s=%d" % (name, present))
        if present:
            out += records(r)
    out.append("images=%d" % r.flag())
    if r.flag():
        if r.flag():
            out.append("hidden=%d" % r.flag())
            out.append("cloaked=%d" % r.flag())
            out.append("controlled=%d" % r.flag())
            if r.flag():
                out.append("fadeOut=%d" % r.flag())
                out.append("fadeTime=%.9g" % r.f32())
            else:
                out.append("visible=%d" % r.flag())
        if r.flag():
            out.append("name=" + handle(r).replace(" ", "_"))
        else:
            out.append("name=none")
        if r.flag():
            out.append("shield=" + normal(r, 8))
            out.append("energy=%.9g" % unit(r, 5))
        if r.flag():
            out.append("invincible=%.9g,%.9g" % (r.f32(), r.f32()))
        if r.flag():
            count = r.read(7) if r.flag() else r.read(32)
            out.append("meshHidden=[%s]" % "".join(str(r.read(1)) for _ in range(count)))
        else:
            out.append("meshHidden=none")
        if r.flag():
            out.append("skin=" + handle(r).replace(" ", "_"))
        else:
            out.append("skin=none")
    if r.flag():
        if r.flag():
            out.append("mount=%d,%d" % (r.read(12), r.read(5)))
        else:
            out.append("unmount")
    return out


if __name__ == "__main__":
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        r = BitReader(bytes.fromhex(line))
        out = decode(r)
        out.append("bits=%d" % r.pos)
        print(" ".join(out))
