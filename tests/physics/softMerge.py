#!/usr/bin/env python3
"""Merging a soft body's collected vertices: the input is one line of x y z triples (the vertices in the
order they were collected); prints the index of each vertex's merged position (one per distinct position,
numbered in order of first appearance) and then, on a second line, the merged positions' count."""
import sys


def main():
    values = [float(w) for w in sys.stdin.read().split()]
    points = [tuple(values[i:i + 3]) for i in range(0, len(values) - 2, 3)]
    first = {}
    mapping = []
    for p in points:
        key = tuple(v + 0.0 for v in p)
        if key not in first:
            first[key] = len(first)
        mapping.append(first[key])
    print(" ".join(str(m) for m in mapping))
    print(len(first))


if __name__ == "__main__":
    main()
