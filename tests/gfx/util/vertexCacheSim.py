#!/usr/bin/env python3
"""Average cache miss ratio (misses per triangle) of index lists through a 32-entry FIFO vertex cache.

Reads blocks of three lines from standard input: "<name> <vertex count>", the original indices and the
reordered indices (blank-separated). For each block it checks that the reordering is a permutation of
whole triangles, each keeping its vertex order, and prints "<name> <ratio before> <ratio after>"."""
import sys
from collections import Counter, deque

CACHE_SIZE = 32


def miss_ratio(indices):
    cache = deque()
    cached = set()
    misses = 0
    for v in indices:
        if v in cached:
            continue
        misses += 1
        cache.append(v)
        cached.add(v)
        if len(cache) > CACHE_SIZE:
            cached.discard(cache.popleft())
    return misses / (len(indices) // 3)


def triangles(indices):
    return Counter(tuple(indices[i:i + 3]) for i in range(0, len(indices), 3))


def main():
    lines = sys.stdin.read().splitlines()
    for at in range(0, len(lines), 3):
        name, vertex_count = lines[at].split()
        before = [int(x) for x in lines[at + 1].split()]
        after = [int(x) for x in lines[at + 2].split()]
        if triangles(before) != triangles(after):
            print(f"{name} not-a-permutation")
            continue
        if any(v >= int(vertex_count) for v in after):
            print(f"{name} index-out-of-range")
            continue
        print(f"{name} {miss_ratio(before):.4f} {miss_ratio(after):.4f}")


main()
