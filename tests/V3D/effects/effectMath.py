"""What the effect models share, written from the engine's descriptions: the minimal standard generator as
the engine's 32-bit code steps it (a negative state stays negative), and the engine's rotations, whose
positive angles turn clockwise seen from the tip of the axis."""
import numpy as np


def park_miller(state):
    if state > 127773:
        state = 16807 * (state % 127773) - 2836 * (state // 127773)
        return state + 2147483647 if state <= 0 else state
    product = (16807 * (state & 0xFFFFFFFF)) & 0xFFFFFFFF
    if product >= 1 << 31:
        product -= 1 << 32
    rest = abs(product) % 2147483647
    return rest if product >= 0 else -rest


def rotation(axis, angle):
    axis = np.asarray(axis, dtype=np.float64)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    return np.eye(3) + np.sin(-angle) * k + (1 - np.cos(-angle)) * (k @ k)
