"""Walks a data packet of a connection to the ghost updates of one ghost, for the environment references:
the header, an empty event section, then the ghost section, whose updates must all be of that ghost."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "V3D"))
from gamePacket import skip_header  # noqa: E402


def text(fields):
    return " ".join("%s=%s" % kv for kv in fields.items())


def ghost_packet(index, data, read_fields):
    """"kind=N" (the packet type) and, for a data packet, "updates=N" and the fields read_fields(reader)
    gives for the last update, "end=1" when the section closes right after it and "rest" the padding."""
    r = BitReader(data)
    r.pos = 20  # past the connected flag, the connect sequence bit and the two 9-bit sequence numbers
    out = {"kind": r.read(2)}
    if out["kind"] != 0:
        return text(out)
    r.pos = 0
    skip_header(r)
    if r.flag() or r.flag():
        out["events"] = 1
        return text(out)
    out["ghosting"] = int(r.flag())
    out["updates"] = 0
    if not out["ghosting"]:
        return text(out)
    width = r.read(4) + 3
    while r.flag():
        got = r.read(width)
        if got != index or r.flag():
            out["other"] = got
            return text(out)
        out["updates"] += 1
        out.update(read_fields(r))
    out["end"] = 1
    # The rest of the last byte is padding.
    out["rest"] = len(data) * 8 - r.pos
    return text(out)
