#!/usr/bin/env python3
"""Checks that texts read from standard input (one a line) stand in natural order, ignoring case.

Digit runs (written without leading zeros) compare by value and below any letter; letters compare by
their upper-case codes; a text that is a prefix of another comes first. Prints "sorted", or the first
line number whose key is below the key of the line before it. With "descending" the order is reversed.
"""
import re
import sys


def key(text):
    parts = []
    for digits, other in re.findall(r"(\d+)|(\D)", text):
        parts.append((0, int(digits)) if digits else (1, ord(other.upper())))
    return parts


def main(argv):
    descending = argv[:1] == ["descending"]
    keys = [key(line.rstrip("\n")) for line in sys.stdin]
    for i in range(1, len(keys)):
        if (keys[i] > keys[i - 1]) if descending else (keys[i] < keys[i - 1]):
            print("line %d out of order" % i)
            return 0
    print("sorted")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
