#!/usr/bin/python3
"""Draws the page's pictures and the application icons.

Everything is generated here from seeded noise and simple shapes, so the
pictures belong to the project. Run it again after changing it; the outputs
are committed (ui/src/assets/ and icons/).

Needs Debian's python3-pil and python3-numpy.
"""

import math
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "ui", "src", "assets")
ICONS = os.path.join(ROOT, "icons")
rng = np.random.default_rng(20261215)


def periodic_noise(width, height, scale):
    """Smooth noise that tiles: white noise low-passed on a torus."""
    white = rng.standard_normal((height, width))
    fy = np.fft.fftfreq(height)[:, None]
    fx = np.fft.fftfreq(width)[None, :]
    falloff = np.exp(-((fx * width) ** 2 + (fy * height) ** 2) / (2 * scale ** 2))
    smooth = np.real(np.fft.ifft2(np.fft.fft2(white) * falloff))
    smooth -= smooth.min()
    return smooth / max(smooth.max(), 1e-9)


def paper():
    w, h = 1600, 900
    base = np.array([239, 230, 210], dtype=np.float64)
    fine = rng.standard_normal((h, w)) * 5.0
    cloud = (periodic_noise(w, h, 18) - 0.5) * 14.0
    shade = (fine + cloud)[:, :, None]
    img = np.clip(base[None, None, :] + shade * np.array([1.0, 0.95, 0.85]), 0, 255).astype(np.uint8)
    picture = Image.fromarray(img, "RGB")
    draw = ImageDraw.Draw(picture)
    for _ in range(900):  # paper fibres
        x, y = rng.uniform(0, w), rng.uniform(0, h)
        angle = rng.uniform(0, math.pi)
        length = rng.uniform(6, 28)
        tone = int(rng.uniform(200, 225))
        draw.line([(x, y), (x + length * math.cos(angle), y + length * math.sin(angle))],
                  fill=(tone, tone - 8, tone - 22), width=1)
    picture = picture.filter(ImageFilter.GaussianBlur(0.6))
    picture.save(os.path.join(ASSETS, "paper.jpg"), quality=84, optimize=True)


def leather_grain():
    size = 360
    pebbles = periodic_noise(size, size, 40)
    creases = np.abs(periodic_noise(size, size, 30) - 0.5) * 2.0
    speckle = rng.uniform(0, 1, (size, size))
    grain = np.clip((1.0 - creases) ** 10 * 0.45 + (pebbles - 0.5) * 0.3 + speckle * 0.12 + 0.1, 0, 1)
    alpha = (grain * 110).astype(np.uint8)
    rgba = np.zeros((size, size, 4), dtype=np.uint8)
    rgba[:, :, 3] = alpha
    Image.fromarray(rgba, "RGBA").save(os.path.join(ASSETS, "leather-grain.webp"), quality=80)


def band_grain():
    """The knit of the elastic band as shade only: black at low opacity, so
    the band keeps the colour of its variable in every style (a light grain
    would lift a dark band above the leather it lies on)."""
    w, h = 56, 216
    x = np.arange(w)[None, :]
    y = np.arange(h)[:, None]
    ribs = 7
    across = x / w * ribs
    groove = (np.cos(across * 2 * math.pi) * 0.5 + 0.5) ** 3  # where two ribs meet
    rib = np.floor(across + 0.5)
    stitch = (np.sin((y + rib * 2) / 2.0 * math.pi) * 0.5 + 0.5) ** 2  # knit rows, staggered rib by rib
    noise = rng.uniform(0, 1, (h, w))
    shade = 0.12 * groove + 0.05 * stitch + 0.03 * noise
    fleck = rng.uniform(0, 1, (h, w)) > 0.96
    shade = np.where(fleck, shade + 0.08, shade)
    rgba = np.zeros((h, w, 4), dtype=np.uint8)
    rgba[:, :, 3] = np.round(np.clip(shade, 0, 1) * 255).astype(np.uint8)
    Image.fromarray(rgba, "RGBA").save(os.path.join(ASSETS, "band-grain.png"), optimize=True)


def frame(flip):
    w, h = 1000, 189
    scale = 4
    mask = Image.new("L", (w * scale, h * scale), 0)
    d = ImageDraw.Draw(mask)
    s = lambda v: int(v * scale)
    line_y = 150
    d.line([(s(40), s(line_y)), (s(960), s(line_y))], fill=255, width=s(3))
    d.line([(s(70), s(line_y - 12)), (s(930), s(line_y - 12))], fill=255, width=s(1.5))
    for cx in (40, 960):  # corner rosettes
        d.ellipse([s(cx - 14), s(line_y - 14), s(cx + 14), s(line_y + 14)], outline=255, width=s(3))
        d.ellipse([s(cx - 5), s(line_y - 5), s(cx + 5), s(line_y + 5)], fill=255)
    cx = 500  # the crest in the middle
    d.polygon([(s(cx), s(40)), (s(cx + 26), s(line_y - 40)), (s(cx), s(line_y - 18)), (s(cx - 26), s(line_y - 40))],
              outline=255, width=s(3))
    d.ellipse([s(cx - 7), s(line_y - 70), s(cx + 7), s(line_y - 56)], fill=255)
    # Scrolls leading out from the crest: drawn on the left, mirrored right.
    for k in range(3):
        r = 30 - k * 8
        x0 = cx - (70 + k * 66)
        d.arc([s(x0 - r), s(line_y - 30 - r), s(x0 + r), s(line_y - 30 + r)], start=90, end=270, fill=255, width=s(3))
    d.line([(s(cx - 40), s(line_y - 30)), (s(cx - 300), s(line_y - 30))], fill=255, width=s(2))
    for k in range(6):
        x = cx - (330 + k * 22)
        d.polygon([(s(x), s(line_y - 36)), (s(x + 6), s(line_y - 30)), (s(x), s(line_y - 24)), (s(x - 6), s(line_y - 30))],
                  fill=255)
    left = mask.crop((0, 0, s(cx), s(h)))
    mask.paste(left.transpose(Image.FLIP_LEFT_RIGHT), (s(cx), 0))
    mask = mask.resize((w, h), Image.LANCZOS)
    if flip:
        mask = mask.transpose(Image.FLIP_TOP_BOTTOM)
    rgba = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    rgba.putalpha(mask)
    name = "frame-bottom.webp" if flip else "frame-top.webp"
    rgba.save(os.path.join(ASSETS, name), lossless=True, quality=100)


def logo_image(size, background):
    scale = 4
    big = size * scale
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    if background:
        d.rounded_rectangle([0, 0, big - 1, big - 1], radius=big // 5, fill=(40, 33, 30, 255))
    ink = (226, 196, 140, 255)
    m = big * 0.16
    # An open notebook seen from above ...
    d.polygon([(m, big * 0.30), (big / 2, big * 0.38), (big / 2, big * 0.84), (m, big * 0.76)], outline=ink,
              width=max(2, big // 28))
    d.polygon([(big - m, big * 0.30), (big / 2, big * 0.38), (big / 2, big * 0.84), (big - m, big * 0.76)],
              outline=ink, width=max(2, big // 28))
    # ... with a quill laid across it.
    d.line([(big * 0.30, big * 0.70), (big * 0.78, big * 0.12)], fill=ink, width=max(2, big // 22))
    d.polygon([(big * 0.78, big * 0.12), (big * 0.86, big * 0.10), (big * 0.72, big * 0.32)], fill=ink)
    return img.resize((size, size), Image.LANCZOS)


def logo_and_icons():
    logo_image(96, background=False).save(os.path.join(ASSETS, "logo.webp"), quality=90)
    for size, name in ((32, "32x32.png"), (128, "128x128.png"), (256, "128x128@2x.png")):
        logo_image(size, background=True).save(os.path.join(ICONS, name), optimize=True)
    big = logo_image(256, background=True)
    big.save(os.path.join(ICONS, "icon.ico"), sizes=[(16, 16), (24, 24), (32, 32), (48, 48), (64, 64), (256, 256)])
    logo_image(512, background=True).save(os.path.join(ICONS, "icon.icns"))


if __name__ == "__main__":
    os.makedirs(ASSETS, exist_ok=True)
    os.makedirs(ICONS, exist_ok=True)
    paper()
    leather_grain()
    band_grain()
    frame(False)
    frame(True)
    logo_and_icons()
