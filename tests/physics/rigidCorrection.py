#!/usr/bin/env python3
"""A model of how a remote client corrects a rigid body's rendered motion when a new state arrives.

Each input line: the tick position (3), the position delta (3), the render delta (the part of a tick still
to come when the update arrived), the new body position (3) and a later render delta. Prints the point
rendered just before the update, the new position delta, the point rendered just after the update and the
point rendered at the later delta, each as three %.6f values.
"""
import sys


def main():
    for line in sys.stdin:
        v = [float(w) for w in line.split()]
        if len(v) != 11:
            continue
        p, dp, rd, q, later = v[0:3], v[3:6], v[6], v[7:10], v[10]
        before = [p[i] + dp[i] * rd for i in range(3)]
        if rd > 0:
            delta = [(before[i] - q[i]) / rd for i in range(3)]
        else:
            delta = [0.0, 0.0, 0.0]
        after = [q[i] + delta[i] * rd for i in range(3)]
        at_later = [q[i] + delta[i] * later for i in range(3)]
        print(" ".join("%.6f" % x for x in before + delta + after + at_later))


if __name__ == "__main__":
    main()
