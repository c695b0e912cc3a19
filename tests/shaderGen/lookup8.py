#!/usr/bin/python3
"""lookup8, the 64-bit hash of Bob Jenkins, written here from its published description to check the
shader cache's file names. Reads key texts from standard input, one per line as Python string literals,
and prints for each the name the cache must use: "%x%x" of the hash's high and low 32 bits (level 0)."""
import ast
import sys

M64 = 0xFFFFFFFFFFFFFFFF


def mix64(a, b, c):
    for sa, sb, sc in ((43, 9, 8), (38, 23, 5), (35, 49, 11), (12, 18, 22)):
        a = (a - b - c) & M64
        a ^= c >> sa
        b = (b - c - a) & M64
        b ^= (a << sb) & M64
        c = (c - a - b) & M64
        c ^= b >> sc
    return a, b, c


def lookup8(k, level):
    a = b = level
    c = 0x9E3779B97F4A7C13
    pos, remaining = 0, len(k)
    while remaining >= 24:
        a = (a + int.from_bytes(k[pos:pos + 8], "little")) & M64
        b = (b + int.from_bytes(k[pos + 8:pos + 16], "little")) & M64
        c = (c + int.from_bytes(k[pos + 16:pos + 24], "little")) & M64
        a, b, c = mix64(a, b, c)
        pos += 24
        remaining -= 24
    c = (c + len(k)) & M64
    # The last 23 bytes: c's low byte holds the length, so its bytes start at bit 8.
    for i in range(remaining):
        byte = k[pos + i]
        if i < 8:
            a = (a + (byte << (8 * i))) & M64
        elif i < 16:
            b = (b + (byte << (8 * (i - 8)))) & M64
        else:
            c = (c + (byte << (8 * (i - 15)))) & M64
    a, b, c = mix64(a, b, c)
    return c


for line in sys.stdin:
    if line.strip():
        key = ast.literal_eval(line).encode("utf-8")
        h = lookup8(key, 0)
        print("%x%x" % (h >> 32, h & 0xFFFFFFFF))
