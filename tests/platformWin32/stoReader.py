#!/usr/bin/env python3
"""Lists a .sto pack file: one line per entry in tree order, "D <path>" for a directory and
"F <path> <size> <sha1 of the bytes>" for a file. Written from the format's description (the packer's
help text), independently of the engine's reader. Usage: stoReader.py PACK [SEED]"""
import hashlib
import struct
import sys

seed = sys.argv[2] if len(sys.argv) > 2 else "Skelmore content pack"
data = open(sys.argv[1], "rb").read()
head = data[:1024]

h = 0x811C9DC5
for b in seed.encode():
    h = ((h ^ b) * 0x01000193) % 2**32
key = bytearray()
for _ in range(256):
    h = (h * 1103515245 + 12345) % 2**32
    key.append((h >> 16) & 255)
key_sum = sum(struct.unpack("256b", bytes(key)))


def plain(offset, length):
    return bytes(data[o] ^ head[o % 1024] ^ key[(o ^ (o >> 8)) % 256] for o in range(offset, offset + length))


count = struct.unpack("<I", plain(len(data) - 4, 4))[0] ^ (key_sum % 2**32)
start = len(data) - 4 - count * 424
for i in range(count):
    raw = plain(start + i * 424, 424)
    path = raw[130:392].split(b"\0")[0].decode()
    is_dir = raw[400] != 0
    size, offset = struct.unpack_from("<ii", raw, 404)
    if is_dir:
        print(f"D {path}")
    else:
        print(f"F {path} {size} {hashlib.sha1(plain(offset, size)).hexdigest()}")
