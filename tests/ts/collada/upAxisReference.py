#!/usr/bin/python3
"""Up-axis conversion references with numpy: "upX | m | C m" and "upY | m | C m" a line (row-major 4x4,
column vectors), C the change of basis that puts the document's up axis on Z."""
import numpy as np

rng = np.random.default_rng(108)
BASES = {
    "upX": np.array([[0, 0, 1, 0], [1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 0, 1]], dtype=np.float64),
    "upY": np.array([[-1, 0, 0, 0], [0, 0, 1, 0], [0, 1, 0, 0], [0, 0, 0, 1]], dtype=np.float64),
}

for kind, c in BASES.items():
    # A translation along the document's up axis, then random transforms.
    up = np.eye(4)
    up[:3, 3] = [1, 0, 0] if kind == "upX" else [0, 1, 0]
    cases = [up]
    for _ in range(8):
        m = np.eye(4)
        m[:3, :] = rng.uniform(-3, 3, (3, 4))
        cases.append(m.astype(np.float32).astype(np.float64))
    for m in cases:
        print("%s | %s | %s" % (kind, " ".join(repr(float(v)) for v in m.ravel()),
                                " ".join(repr(float(v)) for v in (c @ m).ravel())))
