#!/usr/bin/env python3
"""Writes sound descriptions in their network form, least significant bit first.

Each input line is one description:
  volume pitch looping streaming is3D referenceDistance maxDistance coneInside coneOutside coneVolume
  channel fadeIn fadeOut packetSize readAhead
Each output line is its bytes in hexadecimal. Fractions are 6-bit: the value times 63 in single precision,
truncated, low 6 bits; distances are raw little-endian single-precision floats.
"""
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from bitWriter import BitWriter  # noqa: E402


class DescriptionWriter(BitWriter):
    def flag(self, value):
        self.write(1 if value else 0, 1)

    def fraction(self, value):
        self.write(int(np.float32(value) * np.float32(63)) & 63, 6)

    def raw_float(self, value):
        self.write(int.from_bytes(struct.pack("<f", value), "little"), 32)


for line in sys.stdin:
    f = line.split()
    if not f:
        continue
    (volume, pitch, looping, streaming, is3d, ref, far, inside, outside, cone_volume,
     channel, fade_in, fade_out, packet, read_ahead) = f
    w = DescriptionWriter()
    w.fraction(float(volume))
    w.fraction(float(pitch))
    w.flag(int(looping))
    w.flag(int(streaming))
    w.flag(int(is3d))
    if int(is3d):
        w.raw_float(float(ref))
        w.raw_float(float(far))
        w.write(int(inside) & 511, 9)
        w.write(int(outside) & 511, 9)
        w.fraction(float(cone_volume))
    w.write(int(channel) & 63, 6)
    w.fraction(float(fade_in))
    w.fraction(float(fade_out))
    w.write(int(packet) & 255, 8)
    w.write(int(read_ahead) & 255, 8)
    print(w.data().hex())
