#!/usr/bin/python3
"""Reads the control data of a free camera from the game packets a server sent: each input line is
"server <hex>" (as the relay's dump writes them). For each packet that carries the control object's full
state it prints that camera's control data as cameraUpdate.py reads it, one line per packet; packets with
the position alone or nothing for the control object print nothing, and a packet cut short prints
"cut short"."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitReader import BitReader  # noqa: E402
from cameraUpdate import control  # noqa: E402
from gamePacket import skip_header  # noqa: E402


def camera_state(r):
    """The game data's head up to the control object; its control data when the whole state is sent."""
    r.read(32)           # last move acknowledged
    if r.flag():
        if r.flag():
            r.read(7)    # damage flash
        if r.flag():
            r.read(7)    # white-out
    if not r.flag() or not r.flag():
        return None
    ghost = r.read(12)
    return ["control=%d" % ghost] + control(r)


def main():
    for line in sys.stdin:
        words = line.split()
        if len(words) != 2 or words[0] != "server":
            continue
        r = BitReader(bytes.fromhex(words[1]))
        try:
            skip_header(r)
            out = camera_state(r)
        except EOFError:
            out = ["cut short"]
        if out:
            print(" ".join(out))


if __name__ == "__main__":
    main()
