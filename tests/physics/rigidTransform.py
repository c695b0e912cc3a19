#!/usr/bin/env python3
"""Where a body stands for its owner: each input line holds the owner's 4x4 matrix and the body's offset
matrix (16 row-major floats each); prints the body's world matrix, owner times offset, as 16 %.6f values."""
import sys

import numpy as np


def main():
    for line in sys.stdin:
        v = [float(w) for w in line.split()]
        if len(v) != 32:
            continue
        owner = np.array(v[:16]).reshape(4, 4)
        offset = np.array(v[16:]).reshape(4, 4)
        print(" ".join("%.6f" % x for x in (owner @ offset).flatten()))


if __name__ == "__main__":
    main()
