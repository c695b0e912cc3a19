#!/usr/bin/env python3
"""Reference for the time of day and the sun, written from their descriptions with plain python.

Each input line is a request; each answer is one line of numbers or name=value tokens:
  orbit TILT OVERRIDE TIME            -> elevation azimuth (radians)
  clock DAYLEN DAYSCALE NIGHTSCALE DT STEPS TIME0
                                      -> the time after each of STEPS frames of DT seconds
  todpacket HEX                       -> name=value tokens of a TimeOfDay update
  sundir AZ EL                        -> the light direction x y z from the clamped angles
  sunpacket EXTBITS HEX               -> name=value tokens of a Sun update whose light extension data
                                         takes EXTBITS bits
  billboard SIZE SCALE RIGHT(3) FORWARD(3) UP(3) TOWARDS(3)
                                      -> 1, 0 or -1 for each pixel: inside the billboard, outside, on its edge
  sunghost EXTBITS INDEX HEX          -> the same for the last update in a connection's data packet whose
                                         ghost updates are all of the ghost INDEX, with "updates=N",
                                         "end=1" and the padding "rest" (see ghostPacket.py)
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ghostPacket import ghost_packet  # noqa: E402


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def orbit(tilt, override, time):
    dec = tilt * math.pi / 180.0
    mer = time * 6.283185307179586
    elevation = math.asin(math.cos(dec) * math.cos(mer))
    azimuth = math.atan2(math.sin(mer), -math.tan(dec)) + math.pi
    if override != 0.0:
        elevation = f32(time * 360.0) * math.pi / 180.0
        azimuth = override
    return f32(elevation), f32(azimuth)


def clock(day_length, day_scale, night_scale, dt, steps, time):
    """The clock in single precision as a frame loop runs it, with the simple orbit."""
    day_length, day_scale, night_scale, dt, time = map(f32, (day_length, day_scale, night_scale, dt, time))
    elevation = 0.0
    out = []
    for _ in range(steps):
        degrees = f32(elevation * 180.0 / math.pi)
        rate = day_scale if degrees > 350.0 or 0.0 <= degrees < 190.0 else night_scale
        time = f32(time + f32(f32(rate * dt) / day_length))
        while time > 1.0:
            time = f32(time - 1.0)
        elevation, _ = orbit(23.44, 1.0, time)
        out.append(time)
    return out


class Bits:
    """Reads a stream whose bit i is bit (i % 8) of byte i // 8."""

    def __init__(self, data):
        self.data = data
        self.pos = 0

    def bit(self):
        byte = self.data[self.pos >> 3] if (self.pos >> 3) < len(self.data) else 0
        value = (byte >> (self.pos & 7)) & 1
        self.pos += 1
        return value

    def uint(self, count):
        value = 0
        for i in range(count):
            value |= self.bit() << i
        return value

    def f32(self):
        return struct.unpack("<f", struct.pack("<I", self.uint(32)))[0]


def tod_packet(data):
    bits = Bits(data)
    tokens = []
    if bits.bit():
        for name in ("startTime", "dayLength", "time", "axisTilt", "azimuthOverride", "dayScale", "nightScale"):
            tokens.append("%s=%.9g" % (name, bits.f32()))
        tokens.append("play=%d" % bits.bit())
    else:
        tokens.append("empty=1")
    tokens.append("bits=%d" % bits.pos)
    return " ".join(tokens)


def color_bytes(bits):
    return ",".join(str(bits.uint(8)) for _ in range(4))


def long_string(bits):
    length = bits.uint(8)
    if length == 255:
        length = bits.uint(16)
    return bytes(bits.uint(8) for _ in range(length)).decode("utf-8")


def sun_tokens(bits, extension_bits):
    """The "name=value" tokens of a Sun update read from bits; the light's extension data is skipped."""
    tokens = []
    if bits.bit():
        tokens.append("azimuth=%.9g" % bits.f32())
        tokens.append("elevation=%.9g" % bits.f32())
        tokens.append("color=" + color_bytes(bits))
        tokens.append("ambient=" + color_bytes(bits))
        tokens.append("brightness=%.9g" % bits.f32())
        tokens.append("castShadows=%d" % bits.bit())
        tokens.append("flareScale=%.9g" % bits.f32())
        # a datablock id in the range 3..1026 takes 10 bits
        tokens.append("flare=%d" % (bits.uint(10) + 3 if bits.bit() else 0))
        tokens.append("coronaEnabled=%d" % bits.bit())
        tokens.append("coronaTexture=" + (long_string(bits) or "-"))
        tokens.append("coronaScale=%.9g" % bits.f32())
        tokens.append("coronaTint=" + color_bytes(bits))
        tokens.append("coronaUseLightColor=%d" % bits.bit())
        bits.pos += extension_bits
    else:
        tokens.append("empty=1")
    return tokens


def sun_packet(extension_bits, data):
    bits = Bits(data)
    tokens = sun_tokens(bits, extension_bits)
    tokens.append("bits=%d" % bits.pos)
    return " ".join(tokens)


class ReaderBits:
    """The connection packet reader seen through the Bits interface."""

    def __init__(self, reader):
        self.reader = reader

    @property
    def pos(self):
        return self.reader.pos

    @pos.setter
    def pos(self, value):
        self.reader.pos = value

    def bit(self):
        return int(self.reader.flag())

    def uint(self, count):
        return self.reader.read(count)

    def f32(self):
        return self.reader.f32()


def sun_ghost(extension_bits, index, data):
    """A connection's data packet whose ghost updates are all Sun updates of the ghost index."""
    return ghost_packet(index, data,
                        lambda r: dict(t.split("=", 1) for t in sun_tokens(ReaderBits(r), extension_bits)))


def sun_direction(az, el):
    az = min(az, 359.0) if az > 0.0 else 0.0
    el = max(-360.0, min(360.0, el))
    yaw = az * math.pi / 180.0
    pitch = el * math.pi / 180.0
    # yaw 0 along +Y turning towards +X, pitch towards +Z
    v = (math.sin(yaw) * math.cos(pitch), math.cos(yaw) * math.cos(pitch), math.sin(pitch))
    n = math.sqrt(sum(c * c for c in v))
    return [-c / n for c in v]


def billboard(size, scale, right, forward, up, towards):
    """Which pixels of a size x size view through a 90 degree frustum with the camera basis a billboard
    covers: the square of half size dist / (size / 640) * 0.5 * scale at dist along towards, facing the
    camera (spanned by its right and up axes). 1 inside, 0 outside, -1 within half a pixel of its edge;
    pixel centres as Direct3D 9 puts them, row by row from the top."""
    k = 0.5 * scale * 640.0 / size
    corners = []
    for sx, sz in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        p = [towards[i] + right[i] * sx * k + up[i] * sz * k for i in range(3)]
        depth = sum(p[i] * forward[i] for i in range(3))
        x = sum(p[i] * right[i] for i in range(3)) / depth
        y = sum(p[i] * up[i] for i in range(3)) / depth
        corners.append(((x + 1.0) * size / 2.0, (1.0 - y) * size / 2.0))  # in pixels
    out = []
    for row in range(size):
        for col in range(size):
            # Signed distances of the pixel centre from the edges, in pixels; the corners turn one way.
            ds = []
            for i in range(4):
                (x0, y0), (x1, y1) = corners[i], corners[(i + 1) % 4]
                ex, ey = x1 - x0, y1 - y0
                ds.append((ex * (row - y0) - ey * (col - x0)) / math.hypot(ex, ey))
            near = max(ds) > -0.5 and max(ds) < 0.5
            out.append(-1 if near else int(max(ds) <= 0))
    return out


def main():
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        kind, args = words[0], words[1:]
        if kind == "orbit":
            print("%.9g %.9g" % orbit(*map(float, args)))
        elif kind == "clock":
            values = clock(float(args[0]), float(args[1]), float(args[2]), float(args[3]), int(args[4]), float(args[5]))
            print(" ".join("%.9g" % v for v in values))
        elif kind == "todpacket":
            print(tod_packet(bytes.fromhex(args[0])))
        elif kind == "sunghost":
            print(sun_ghost(int(args[0]), int(args[1]), bytes.fromhex(args[2])))
        elif kind == "sunpacket":
            print(sun_packet(int(args[0]), bytes.fromhex(args[1])))
        elif kind == "billboard":
            values = [float(a) for a in args]
            print(" ".join(str(v) for v in billboard(int(values[0]), values[1], values[2:5], values[5:8],
                                                      values[8:11], values[11:14])))
        elif kind == "sundir":
            print(" ".join("%.9g" % v for v in sun_direction(float(args[0]), float(args[1]))))
        else:
            print("unknown request " + kind)
        sys.stdout.flush()


if __name__ == "__main__":
    main()
