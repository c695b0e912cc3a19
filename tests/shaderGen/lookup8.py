#!/usr/bin/python3
"""The shader cache's file names from an outside lookup8 (the 64-bit hash of the core's hash reference).
Reads key texts from standard input, one per line as Python string literals, and prints for each the name
the cache must use: the hash's high and low 32 bits (level 0), each as eight hexadecimal digits."""
import ast
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core", "util"))
from hashReference import lookup8  # noqa: E402

for line in sys.stdin:
    if line.strip():
        key = ast.literal_eval(line).encode("utf-8")
        h = lookup8(key, 0)
        print("%08x%08x" % (h >> 32, h & 0xFFFFFFFF))
