"""What the numpy reference scripts share: single-precision rounding, the case line format that
support/numpyReference.cpp reads, and a rotation matrix about an axis.

A script imports it after putting tests/support on its path:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "<up to tests>", "support"))
"""
import numpy as np


def f32(a):
    """The values rounded to single precision, as the engine will see them, kept as doubles."""
    return np.asarray(a, dtype=np.float32).astype(np.float64)


def emit(kind, inputs, expected):
    """One case: "kind | inputs | expected", every number printed exactly."""
    ins = " ".join("%.17g" % v for v in np.ravel(inputs))
    outs = " ".join("%.17g" % v for v in np.ravel(expected))
    print("%s | %s | %s" % (kind, ins, outs))


def rotation(axis, angle):
    """Right-handed 3 x 3 rotation by angle (radians) about axis (Rodrigues)."""
    axis = np.asarray(axis, dtype=np.float64)
    axis = axis / np.linalg.norm(axis)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)
