#!/usr/bin/env python3
"""Wraps a chat message the way the message vector control does, for the tests' fixed-metric face: every
printable ASCII character is 8 pixels wide, a tab 24, anything else 0.

  messageWrap.py WIDTH INDENT TEXT

prints the physical lines as "start-end" byte ranges (inclusive; an empty line ends one before it starts),
separated by blanks. The rule: split at newlines; a line of two characters or more wider than the limit
breaks after the last space or tab at or before the last character that fits (after that character itself
when there is none, or when it is a space); the limit is WIDTH for the first line and WIDTH - INDENT for
every line after it.
"""
import sys


def width(c):
    if c == "\t":
        return 24
    return 8 if " " <= c <= "~" else 0


def wrap(text, limit_first, indent):
    lines = []
    start = 0
    for i, c in enumerate(text):
        if c == "\n":
            lines.append([start, i - 1])
            start = i + 1
    if start < len(text) or not lines:
        lines.append([start, len(text) - 1])
    k = 0
    limit = limit_first
    while k < len(lines):
        s, e = lines[k]
        part = text[s:e + 1]
        if len(part) >= 2 and sum(width(c) for c in part) > limit:
            j = next(j for j in range(len(part)) if sum(width(c) for c in part[:j + 1]) > limit)
            d = max(j - 1, 0)
            if part[d] == " ":
                cut = d
            else:
                spaces = [b for b in range(d, -1, -1) if part[b] in " \t"]
                cut = spaces[0] if spaces else d
            lines[k] = [s, s + cut]
            lines.insert(k + 1, [s + cut + 1, e])
        k += 1
        limit = limit_first - indent
    return lines


def main(argv):
    limit, indent, text = int(argv[0]), int(argv[1]), argv[2]
    print(" ".join("%d-%d" % (s, e) for s, e in wrap(text, limit, indent)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
