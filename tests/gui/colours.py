#!/usr/bin/env python3
"""The colours of a PNG image, read with PIL: a first line "format width height", then one line per colour
"rrggbb count", the most frequent first (equal counts by colour)."""
import sys
from collections import Counter

from PIL import Image

image = Image.open(sys.argv[1])
print(image.format, image.size[0], image.size[1])
counts = Counter(image.convert("RGB").getdata())
for (r, g, b), n in sorted(counts.items(), key=lambda item: (-item[1], item[0])):
    print("%02x%02x%02x %d" % (r, g, b, n))
