# The values post effects hand their shaders, computed with numpy from their definitions.
#
# Input (one line of numbers): current world W and projection P (16 each, row-major), the previous
# frame's W and P, the camera transform T (16), the frustum's left right top bottom near far, the sun
# direction (3) and the viewport x y width height.
# Output, one "name: values" line each: the three frame matrices (row-major), the sun's screen position
# and the four eye rays of the quad (far left bottom, far left top, far right top, far right bottom).
import sys

import numpy as np

v = [float(x) for x in sys.stdin.read().split()]
take = lambda n: [v.pop(0) for _ in range(n)]
W = np.array(take(16)).reshape(4, 4)
P = np.array(take(16)).reshape(4, 4)
W0 = np.array(take(16)).reshape(4, 4)
P0 = np.array(take(16)).reshape(4, 4)
T = np.array(take(16)).reshape(4, 4)
l, r, t, b, n, f = take(6)
sun = np.array(take(3))
vx, vy, vw, vh = take(4)

def show(name, values):
    print(name + ": " + " ".join("%.9g" % x for x in np.asarray(values).flatten()))

C = P @ W
show("matWorldToScreen", np.linalg.inv(C).T)
show("matScreenToWorld", C.T)
show("matPrevScreenToWorld", (P0 @ W0).T)

# The frustum's projection: an off-centre depth 0..1 projection whose view looks along +y with z up.
proj = np.array([[2 * n / (r - l), -(r + l) / (r - l), 0, 0],
                 [0, -(t + b) / (t - b), 2 * n / (t - b), 0],
                 [0, -f / (n - f), 0, n * f / (n - f)],
                 [0, 1, 0, 0]])
view = np.linalg.inv(T)
view[0:3, 3] = 0
clip = proj @ view @ np.append(sun * 6378000.0, 1.0)
ndc = clip[:3] / clip[3]
screen = np.array([(ndc[0] + 1) * 0.5 * vw + vx, (1 - ndc[1]) * 0.5 * vh + vy])
show("screenSunPos", screen / np.array([vw, vh]))

k = f / n
eye = T[0:3, 3]
for name, x, z in (("rayLB", l, b), ("rayLT", l, t), ("rayRT", r, t), ("rayRB", r, b)):
    corner = T @ np.array([x * k, f, z * k, 1.0])
    show(name, corner[:3] - eye)
