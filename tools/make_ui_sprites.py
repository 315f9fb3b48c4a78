#!/usr/bin/env python3
"""Draws the UI's small sprites (the gem icon, the lit switch) into assets/Textures/ as PNG files.

Run from the source tree: tools/make_ui_sprites.py. Standard library only: shapes are polygons
filled with 4x4 supersampling, written as 8-bit RGBA PNG.
"""
import os
import struct
import zlib

SS = 4  # samples per pixel along each axis


def inside(poly, x, y):
    """Even-odd rule point-in-polygon."""
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def render(facets, width, height, hit=inside):
    """facets: list of (shape in units of the height, (r, g, b)); later facets cover earlier ones."""
    px = bytearray()
    for row in range(height):
        px.append(0)  # PNG filter byte: none
        for col in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (col + (sx + 0.5) / SS) / height
                    y = (row + (sy + 0.5) / SS) / height
                    for shape, rgb in reversed(facets):
                        if hit(shape, x, y):
                            acc[0] += rgb[0]
                            acc[1] += rgb[1]
                            acc[2] += rgb[2]
                            acc[3] += 1
                            break
            n = SS * SS
            a = acc[3] / n
            if acc[3] > 0:
                px += bytes((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a * 255)))
            else:
                px += bytes((0, 0, 0, 0))
    return bytes(px)


def write_png(path, raw, width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def gem():
    # A cut gem seen from the front: a crown of three facets over a pavilion of three.
    l, r, top, girdle, tip = 0.08, 0.92, 0.18, 0.40, 0.90
    tl, tr = 0.30, 0.70
    light, mid, dark, deep = (150, 235, 255), (70, 190, 250), (30, 130, 225), (20, 90, 190)
    return [
        ([(l, girdle), (tl, top), (tr, top), (r, girdle)], mid),
        ([(tl, top), (tr, top), (0.62, girdle), (0.38, girdle)], light),
        ([(r, girdle), (tr, top), (0.62, girdle)], dark),
        ([(l, girdle), (r, girdle), (0.5, tip)], dark),
        ([(0.38, girdle), (0.62, girdle), (0.5, tip)], mid),
        ([(r, girdle), (0.62, girdle), (0.5, tip)], deep),
        ([(0.36, 0.22), (0.46, 0.22), (0.40, 0.34), (0.30, 0.34)], (235, 252, 255)),  # highlight
    ]


def in_disc_or_pill(shape, x, y):
    """("disc", cx, cy, r) or ("pill", x0, x1, cy, r): a capsule from x0 to x1."""
    if shape[0] == "disc":
        _, cx, cy, r = shape
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    _, x0, x1, cy, r = shape
    nx = min(max(x, x0), x1)
    return (x - nx) ** 2 + (y - cy) ** 2 <= r * r


def switch_on():
    # The lit face of an on/off switch, twice as wide as high: a green track, the knob at the right.
    return [
        (("pill", 0.5, 1.5, 0.5, 0.5), (76, 200, 110)),
        (("disc", 1.5, 0.53, 0.40), (52, 150, 82)),  # the knob's shadow
        (("disc", 1.5, 0.5, 0.40), (255, 255, 255)),
    ]


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Textures")
    os.makedirs(root, exist_ok=True)
    write_png(os.path.join(root, "Gem.png"), render(gem(), 128, 128), 128, 128)
    write_png(os.path.join(root, "SwitchOn.png"), render(switch_on(), 320, 160, in_disc_or_pill), 320, 160)
