#!/usr/bin/python3
"""Writes a photo-like JPEG (an aerial view of fields, roads and woods, with grain) of the
given size, the same bytes on every run: the picture under the map for the underlay
benchmarks and for trying the image tool.
Usage: /usr/bin/python3 bench/make_photo.py [OUT.jpg [WIDTH HEIGHT]]
Default: /tmp/tervio-big/big_photo.jpg, 7746 x 5164 (40 megapixels). Needs python3-pil and
python3-numpy. A world file (.jgw) is written beside it for QGIS."""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/tervio-big/big_photo.jpg"
width = int(sys.argv[2]) if len(sys.argv) > 2 else 7746
height = int(sys.argv[3]) if len(sys.argv) > 3 else 5164
rng = np.random.default_rng(20261213)

# Fields: a coarse grid of patches in crop colours, blurred edges.
cols, rows = 24, 16
palette = np.array([[112, 140, 64], [150, 160, 80], [186, 170, 110], [96, 118, 52],
                    [132, 110, 72], [170, 186, 96], [60, 92, 44]], dtype=np.uint8)
patches = palette[rng.integers(0, len(palette), size=(rows, cols))]
base = Image.fromarray(patches, "RGB").resize((width, height), Image.NEAREST)
draw = ImageDraw.Draw(base)
# Woods: dark round blobs.
for _ in range(60):
    x, y = rng.integers(0, width), rng.integers(0, height)
    r = int(rng.integers(width // 80, width // 25))
    draw.ellipse((x - r, y - r, x + r, y + r), fill=(40, 66, 34))
# Roads: light straight lines crossing the fields, and a river.
for _ in range(14):
    x0, y0 = rng.integers(0, width), rng.integers(0, height)
    x1, y1 = rng.integers(0, width), rng.integers(0, height)
    draw.line((x0, y0, x1, y1), fill=(200, 196, 186), width=max(3, width // 900))
river = [(int(x), int(height * 0.5 + height * 0.2 * np.sin(x / width * 6.0)))
         for x in np.linspace(0, width, 200)]
draw.line(river, fill=(52, 84, 120), width=max(6, width // 300))
img = base.filter(ImageFilter.GaussianBlur(radius=max(1, width // 2000)))
# Grain, as a photo has: small noise on every pixel.
pixels = np.asarray(img, dtype=np.int16)
pixels += rng.integers(-14, 15, size=(height, width, 1), dtype=np.int16)
img = Image.fromarray(np.clip(pixels, 0, 255).astype(np.uint8), "RGB")
os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
img.save(out, "JPEG", quality=88)
# A world file (one map unit per pixel, top-left corner at (0, height)), so that QGIS places
# the picture without asking; tervio places it by its own extent.
with open(os.path.splitext(out)[0] + ".jgw", "w") as world:
    world.write("1.0\n0.0\n0.0\n-1.0\n0.5\n%.1f\n" % (height - 0.5))
print(out, width, "x", height, os.path.getsize(out), "bytes")
