# The frames of the post-effect pixel tests, computed with PIL and numpy from their definitions.
#
#    postFxPixels.py <png path> <width> <height>
#
# Writes the source picture (an RGB PNG of distinct texels) and prints, one "name: hex" line each, the
# RGB bytes (row after row) of: the picture, its inverse, every second texel of every second row (a copy
# at half size with point sampling), the picture scaled by (0.5, 0.25, 1), and red and blue of the
# picture's inverse with green of the picture (two inputs mixed).
import sys

import numpy as np
from PIL import Image

path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
y, x = np.mgrid[0:height, 0:width]
picture = np.stack([(x * 37 + y * 11) % 256, (x * x * 3 + y * 29) % 256, ((x ^ y) * 16 + 8) % 256], axis=-1).astype(np.uint8)
Image.fromarray(picture, "RGB").save(path)

def show(name, pixels):
    print(name + ": " + pixels.astype(np.uint8).tobytes().hex())

show("picture", picture)
inverse = 255 - picture
show("inverse", inverse)
show("half", picture[::2, ::2])
show("scaled", np.clip(np.rint(picture * np.array([0.5, 0.25, 1.0])), 0, 255))
show("mixed", np.stack([inverse[..., 0], picture[..., 1], inverse[..., 2]], axis=-1))
