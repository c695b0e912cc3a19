"""A bit writer in the network streams' order: values least significant bit first, bit b of the stream in
bit (b mod 8) of byte b / 8. The tests' independent writers of wire formats build on it."""


class BitWriter:
    def __init__(self):
        self.bits = []

    def write(self, value, count):
        for i in range(count):
            self.bits.append((value >> i) & 1)

    def data(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, bit in enumerate(self.bits):
            out[i // 8] |= bit << (i % 8)
        return bytes(out)
