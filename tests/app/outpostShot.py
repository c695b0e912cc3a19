#!/usr/bin/python3
"""Checks a screenshot of the outpost mission as the newcomer's run leaves it (1280 x 720, the player on
the slope above the lake): the sky at the top is blue, the terrain at the bottom is grass or rock, the lake
in the middle distance is the water's colour, and the HUD shows its health bar, its crosshair and its chat
line, whose letters and gaps match PIL's own drawing of the given line in DejaVu Sans.

  outpostShot.py SHOT.png "CHAT LINE"

Prints one line per check ("ok sky", "bad water: ...") and exits 1 when any check fails.
"""
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def mean(image, box):
    region = image.crop(box)
    pixels = list(region.getdata())
    return tuple(sum(p[c] for p in pixels) / len(pixels) for c in range(3))


def fraction(image, box, test):
    pixels = list(image.crop(box).getdata())
    return sum(1 for p in pixels if test(p)) / len(pixels)


def ink_profile(image, box, threshold, bins=60):
    """The bright text pixels of each column in the box, over the columns from the first inked one to the
    last, averaged into that many bins: a picture of the line's letters and gaps that does not depend on
    the font's size."""
    region = image.crop(box).convert("L")
    width, height = region.size
    counts = [sum(1 for y in range(height) if region.getpixel((x, y)) > threshold) for x in range(width)]
    inked = [x for x, c in enumerate(counts) if c]
    if not inked:
        return None
    counts = counts[inked[0]:inked[-1] + 1]
    return [sum(counts[int(b * len(counts) / bins):max(int(b * len(counts) / bins) + 1,
                                                        int((b + 1) * len(counts) / bins))]) for b in range(bins)]


def correlation(a, b):
    n = len(a)
    ma, mb = sum(a) / n, sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    va = sum((x - ma) ** 2 for x in a) ** 0.5
    vb = sum((y - mb) ** 2 for y in b) ** 0.5
    return cov / (va * vb) if va and vb else 0.0


def drawn_profile(text):
    font = ImageFont.truetype(FONT, 14)
    canvas = Image.new("RGB", (1200, 40), (0, 0, 0))
    ImageDraw.Draw(canvas).text((0, 5), text, font=font, fill=(255, 255, 255))
    return ink_profile(canvas, (0, 0, 1200, 40), 100)


def checks(image, chat):
    results = []

    def check(name, ok, detail):
        results.append((name, ok, detail))

    sky = mean(image, (700, 40, 1260, 200))
    check("sky", sky[2] > 170 and sky[2] > sky[0] + 20, "mean %s" % (sky,))

    ground = image.crop((40, 560, 580, 650))  # left of the character, whom the camera follows
    greenish = fraction(ground, (0, 0, ground.width, ground.height), lambda p: p[1] > p[0] and p[1] > p[2])
    greyish = fraction(ground, (0, 0, ground.width, ground.height),
                       lambda p: max(p) - min(p) < 30 and p[0] > 90)
    check("terrain", greenish + greyish > 0.9, "grass %.2f rock %.2f" % (greenish, greyish))

    water = fraction(image, (560, 470, 1000, 505), lambda p: p[2] > p[0] + 25 and p[2] > p[1] - 5)
    check("water", water > 0.6, "blue share %.2f" % water)

    bar = fraction(image, (92, 678, 254, 690), lambda p: p[1] > 150 and p[0] < 100 and p[2] < 120)
    check("health bar", bar > 0.9, "green share %.2f" % bar)
    panel = mean(image, (18, 700, 266, 703))
    check("health panel", max(panel) < 110, "mean %s" % (panel,))

    cross = fraction(image, (638, 346, 643, 356), lambda p: min(p) > 200)
    check("crosshair", cross > 0.2, "white share %.2f" % cross)

    chat_panel = mean(image, (580 - 20, 20, 574, 40))
    check("chat panel", max(chat_panel) < 130, "mean %s" % (chat_panel,))
    shown = ink_profile(image, (24, 18, 574, 44), 100)
    match = correlation(shown, drawn_profile(chat)) if shown else 0.0
    check("chat text", match > 0.65, "the line's letters match PIL's drawing of it by %.2f" % match)
    return results


def main():
    image = Image.open(sys.argv[1]).convert("RGB")
    if image.size != (1280, 720):
        print("bad size: %dx%d" % image.size)
        return 1
    failed = 0
    for name, ok, detail in checks(image, sys.argv[2]):
        print(("ok " if ok else "bad ") + name + ("" if ok else ": " + detail))
        failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
