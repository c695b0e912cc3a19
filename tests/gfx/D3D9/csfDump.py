#!/usr/bin/env python3
"""Prints what a precompiled shader file holds, read independently of the engine: the layout records
("float"/"int" name and fields), whether the code is a SPIR-V module, and the sampler records. Exits 1
when the file does not follow the format."""
import struct
import sys

data = open(sys.argv[1], 'rb').read()
pos = 0


def take(n):
    global pos
    if pos + n > len(data):
        sys.exit(1)
    piece = data[pos:pos + n]
    pos += n
    return piece


def u32():
    return struct.unpack('<I', take(4))[0]


def string():
    n = take(1)[0]
    if n == 255:
        n = struct.unpack('<H', take(2))[0]
    return take(n).decode('utf-8')


if take(4) != b'tcsf':
    sys.exit(1)
for kind in ('float', 'int'):
    if u32() != 28:
        sys.exit(1)
    for _ in range(u32()):
        name = string()
        offset, size, ctype, array, align, index = struct.unpack('<6I', take(24))
        print(f"{kind} {name} offset={offset} size={size} type={ctype} array={array} align={align} index={index}")
code = take(u32())
print("code spirv" if code[:4] == b'\x03\x02\x23\x07' else "code other")
for _ in range(u32()):
    name = string()
    ctype, register = struct.unpack('<2I', take(8))
    print(f"sampler {name} type={ctype} register={register}")
if pos != len(data):
    sys.exit(1)
