"""A bit reader in the network streams' order (the order of bitWriter.py): values least significant bit
first, bit b of the stream in bit (b mod 8) of byte b / 8. Reading past the end raises EOFError."""
import struct
import sys


class BitReader:
    def __init__(self, data):
        self.data = bytes(data)
        self.pos = 0

    def read(self, count):
        value = 0
        for i in range(count):
            byte = self.pos // 8
            if byte >= len(self.data):
                raise EOFError("read past the end at bit %d" % self.pos)
            value |= ((self.data[byte] >> (self.pos % 8)) & 1) << i
            self.pos += 1
        return value

    def flag(self):
        return self.read(1) == 1

    def f32(self):
        return struct.unpack("<f", struct.pack("<I", self.read(32)))[0]


def decode_hex_lines(decode):
    """Prints decode(BitReader) for each non-empty line of hexadecimal bytes of standard input, or
    "cut short" where decoding reads past the end."""
    for line in sys.stdin:
        line = line.strip()
        if line:
            try:
                print(decode(BitReader(bytes.fromhex(line))))
            except EOFError:
                print("cut short")
