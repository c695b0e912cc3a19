#!/usr/bin/python3
"""Checks a frame of an interior debug view against the camera's projection of one quad, computed here
with numpy from the camera alone. Standard input:

  size W H
  camera PX PY PZ  RX RY RZ  FX FY FZ  UX UY UZ   position, then the right, forward and up axes
  lens TANX TANY                                   tangents of half the view across and up
  quad X Y Z  X Y Z  X Y Z  X Y Z                  the corners in polygon order
  fill R G B                                       the colour inside the quad
  clear R G B                                      the colour outside it
  pixels HEX                                       the frame, row after row, B G R A per pixel

Pixels more than 1.5 pixels inside the projected quad must be the fill colour, those more than 1.5
outside it the clear colour; along every edge in the frame a black outline pixel must lie within a pixel of
the edge.
Prints "ok N" (N pixels checked) or the mismatches.
"""
import sys

import numpy as np


def main():
    fields = {}
    for line in sys.stdin.read().splitlines():
        if line.strip():
            name, *rest = line.split()
            fields[name] = rest
    width, height = (int(v) for v in fields["size"])
    cam = np.array([float(v) for v in fields["camera"]]).reshape(4, 3)
    position, right, forward, up = cam
    tan_x, tan_y = (float(v) for v in fields["lens"])
    corners = np.array([float(v) for v in fields["quad"]]).reshape(4, 3)
    fill = tuple(int(v) for v in fields["fill"])
    clear = tuple(int(v) for v in fields["clear"])
    data = bytes.fromhex(fields["pixels"][0])
    frame = np.frombuffer(data, dtype=np.uint8).reshape(height, width, 4)
    rgb = frame[:, :, 2::-1].astype(int)  # B G R A -> R G B

    # The pinhole: x right, y down in pixels.
    screen = []
    for c in corners:
        d = c - position
        x, y, z = d @ right, d @ up, d @ forward
        if z <= 0:
            sys.exit("a corner of the quad is behind the camera")
        screen.append(((x / z / tan_x + 1) * width / 2, (1 - y / z / tan_y) * height / 2))
    screen = np.array(screen)

    def edge_distances(p):
        out = []
        for k in range(4):
            a, b = screen[k], screen[(k + 1) % 4]
            e = b - a
            out.append((e[0] * (p[1] - a[1]) - e[1] * (p[0] - a[0])) / np.hypot(*e))
        return np.array(out)

    orientation = np.sign(edge_distances(screen.mean(axis=0))[0])
    problems, checked = [], 0
    for j in range(height):
        for i in range(width):
            d = edge_distances((i + 0.5, j + 0.5)) * orientation
            got = tuple(rgb[j, i])
            if d.min() > 1.5:
                checked += 1
                if got != fill:
                    problems.append("inside pixel %d,%d is %s, not %s" % (i, j, got, fill))
            elif d.min() < -1.5:
                checked += 1
                if got != clear:
                    problems.append("outside pixel %d,%d is %s, not %s" % (i, j, got, clear))
    for k in range(4):
        a, b = screen[k], screen[(k + 1) % 4]
        for t in (0.2, 0.35, 0.5, 0.65, 0.8):
            x, y = a + t * (b - a)
            if not (1 <= x < width - 1 and 1 <= y < height - 1):
                continue
            found = False
            for j in range(int(y) - 1, int(y) + 2):
                for i in range(int(x) - 1, int(x) + 2):
                    if 0 <= i < width and 0 <= j < height and tuple(rgb[j, i]) == (0, 0, 0):
                        found = True
            checked += 1
            if not found:
                problems.append("no black outline near %.1f,%.1f on edge %d" % (x, y, k))
    if problems:
        print("\n".join(problems[:20]))
    else:
        print("ok %d" % checked)


main()
