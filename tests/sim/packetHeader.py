#!/usr/bin/env python3
"""Writes connection packet headers from their field table, least significant bit first.

Each input line is one header; each output line is its bytes in hexadecimal.
  state <connectSequence> <sequence> <lastSeqRecvd> <type> <lastRecvAckAck> <ackMask>
      the header a sender in that state writes (the ack byte count follows from the state)
  raw <connectBit> <sequence> <highest> <type> <ackByteCount> <ackMask>
      the fields as given, for headers no sender would write
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitWriter import BitWriter  # noqa: E402


def header(connect_bit, sequence, highest, ptype, count, mask):
    w = BitWriter()
    w.write(1, 1)                 # game-packet flag
    w.write(connect_bit & 1, 1)
    w.write(sequence & 0x1FF, 9)
    w.write(highest & 0x1FF, 9)
    w.write(ptype, 2)
    w.write(count, 3)
    w.write(mask & ((1 << (8 * count)) - 1), 8 * count)
    return w.data()


for line in sys.stdin:
    parts = line.split()
    if not parts:
        continue
    kind, values = parts[0], [int(v, 0) for v in parts[1:]]
    if kind == "state":
        connect, sequence, last_recvd, ptype, ack_ack, mask = values
        count = (last_recvd - ack_ack + 7) // 8
        data = header(connect, sequence, last_recvd, ptype, count, mask)
    else:
        data = header(*values)
    print(data.hex())
