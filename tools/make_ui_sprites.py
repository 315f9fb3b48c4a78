#!/usr/bin/env python3
"""Draws the UI's sprites (the gem, the lit switch, the screens' icons) into assets/Textures/ as PNG files.

Run from the source tree: tools/make_ui_sprites.py. Standard library only: shapes are polygons
filled with 4x4 supersampling, written as 8-bit RGBA PNG.
"""
import math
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


def in_shape(shape, x, y):
    """Polygons (lists of points), and tagged shapes: ("disc", cx, cy, r), ("pill", x0, x1, cy, r),
    ("ring", cx, cy, r0, r1, a0, a1) an arc of a ring between angles a0..a1 (degrees, y down),
    ("vpill", cx, y0, y1, r) an upright capsule, ("box", x0, y0, x1, y1, r) a rounded box."""
    if isinstance(shape, list):
        return inside(shape, x, y)
    kind = shape[0]
    if kind in ("disc", "pill"):
        return in_disc_or_pill(shape, x, y)
    if kind == "vpill":
        _, cx, y0, y1, r = shape
        ny = min(max(y, y0), y1)
        return (x - cx) ** 2 + (y - ny) ** 2 <= r * r
    if kind == "box":
        _, x0, y0, x1, y1, r = shape
        nx = min(max(x, x0 + r), x1 - r)
        ny = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - nx) ** 2 + (y - ny) ** 2 <= r * r
    if kind == "ring":
        _, cx, cy, r0, r1, a0, a1 = shape
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not (r0 * r0 <= d2 <= r1 * r1):
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - a0) % 360 <= (a1 - a0) % 360
    raise ValueError(kind)


WHITE = (255, 255, 255)
INK = (52, 64, 90)


def arrow():
    # Points up; the screens turn it for left and right. White, tinted by the image colour.
    return [([(0.5, 0.10), (0.88, 0.50), (0.64, 0.50), (0.64, 0.90), (0.36, 0.90), (0.36, 0.50), (0.12, 0.50)], WHITE)]


def restart():
    # A circular arrow: three quarters of a ring and its head.
    return [
        (("ring", 0.5, 0.54, 0.22, 0.34, 300, 210), WHITE),
        ([(0.30, 0.06), (0.52, 0.30), (0.20, 0.36)], WHITE),
    ]


def play():
    return [([(0.30, 0.16), (0.84, 0.50), (0.30, 0.84)], WHITE)]


def shop():
    # A shopping bag: the handle's ring over a rounded body.
    return [
        (("ring", 0.5, 0.34, 0.14, 0.21, 180, 0), WHITE),
        (("box", 0.16, 0.34, 0.84, 0.90, 0.08), WHITE),
        (("disc", 0.36, 0.46, 0.04), (255, 190, 60)),
        (("disc", 0.64, 0.46, 0.04), (255, 190, 60)),
    ]


def video():
    # A film camera: the body and its lens cone, for the offers that play a video.
    return [
        (("box", 0.08, 0.28, 0.66, 0.72, 0.08), WHITE),
        ([(0.66, 0.50), (0.92, 0.30), (0.92, 0.70)], WHITE),
    ]


def finger():
    # A hand pointing up with its index finger, skin tone with a white cuff.
    skin, shade = (255, 214, 178), (232, 176, 140)
    return [
        (("box", 0.28, 0.50, 0.80, 0.86, 0.14), shade),
        (("box", 0.26, 0.48, 0.78, 0.84, 0.14), skin),
        (("vpill", 0.36, 0.16, 0.58, 0.09), skin),
        (("vpill", 0.54, 0.50, 0.60, 0.07), shade),
        (("vpill", 0.68, 0.52, 0.62, 0.07), shade),
        (("box", 0.30, 0.86, 0.78, 0.96, 0.03), WHITE),
    ]


def weight():
    # A kettlebell-like weight: a handle ring over a trapezoid.
    dark, light = (70, 74, 92), (120, 126, 150)
    return [
        (("ring", 0.5, 0.30, 0.12, 0.20, 160, 20), dark),
        ([(0.26, 0.40), (0.74, 0.40), (0.88, 0.88), (0.12, 0.88)], dark),
        ([(0.32, 0.46), (0.46, 0.46), (0.40, 0.80), (0.22, 0.80)], light),
    ]


def bomb():
    black, grey = (34, 36, 44), (90, 96, 112)
    return [
        (("disc", 0.46, 0.60, 0.32), black),
        (("disc", 0.36, 0.50, 0.08), grey),
        ([(0.62, 0.30), (0.72, 0.20), (0.80, 0.28), (0.70, 0.38)], grey),
        ([(0.80, 0.04), (0.86, 0.16), (0.98, 0.18), (0.88, 0.26), (0.90, 0.38), (0.80, 0.30), (0.70, 0.36), (0.74, 0.24), (0.66, 0.16), (0.78, 0.16)], (255, 80, 60)),
    ]


def star():
    pts = []
    for i in range(10):
        r = 0.46 if i % 2 == 0 else 0.20
        a = math.radians(-90 + 36 * i)
        pts.append((0.5 + r * math.cos(a), 0.53 + r * math.sin(a)))
    return [(pts, WHITE)]


def burst():
    # The pop-all button: a burst of eight rays round a disc.
    pts = []
    for i in range(16):
        r = 0.48 if i % 2 == 0 else 0.30
        a = math.radians(22.5 * i)
        pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    return [(pts, WHITE)]


# ---- the menu and its settings panel -----------------------------------------------------------

def switch_off():
    # The face of a switch that is off, drawn over the lit one: a grey track, the knob at the left.
    return [
        (("pill", 0.5, 1.5, 0.5, 0.5), (196, 202, 214)),
        (("disc", 0.5, 0.53, 0.40), (150, 156, 170)),
        (("disc", 0.5, 0.5, 0.40), (255, 255, 255)),
    ]


def gear():
    # Eight teeth round a ring.
    pts = []
    for i in range(32):
        a = math.radians(i * 360 / 32 + 360 / 64)
        r = 0.46 if (i // 2) % 2 == 0 else 0.34
        pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    return [(pts, WHITE), (("disc", 0.5, 0.5, 0.14), (0, 0, 0))]


def close():
    # A cross of two bars.
    w = 0.07
    bars = []
    for sign in (1, -1):
        dx, dy = 0.30, 0.30 * sign
        nx, ny = -dy / math.hypot(dx, dy) * w, dx / math.hypot(dx, dy) * w
        bars.append(([(0.5 - dx + nx, 0.5 - dy + ny), (0.5 + dx + nx, 0.5 + dy + ny),
                      (0.5 + dx - nx, 0.5 + dy - ny), (0.5 - dx - nx, 0.5 - dy - ny)], WHITE))
    return bars


def note():
    # Two quavers joined by a beam.
    return [
        (("disc", 0.30, 0.74, 0.12), WHITE),
        (("disc", 0.70, 0.66, 0.12), WHITE),
        ([(0.36, 0.74), (0.36, 0.22), (0.44, 0.22), (0.44, 0.74)], WHITE),
        ([(0.76, 0.66), (0.76, 0.14), (0.84, 0.14), (0.84, 0.66)], WHITE),
        ([(0.36, 0.22), (0.84, 0.12), (0.84, 0.26), (0.36, 0.36)], WHITE),
    ]


def speaker():
    # A speaker cone and two sound waves.
    return [
        ([(0.10, 0.38), (0.26, 0.38), (0.50, 0.16), (0.50, 0.84), (0.26, 0.62), (0.10, 0.62)], WHITE),
        (("ring", 0.50, 0.50, 0.16, 0.23, 300, 60), WHITE),
        (("ring", 0.50, 0.50, 0.31, 0.38, 305, 55), WHITE),
    ]


def shake():
    # A camera frame tilted, with motion marks either side.
    c, s = math.cos(math.radians(12)), math.sin(math.radians(12))

    def turn(x, y):
        x, y = x - 0.5, y - 0.5
        return (0.5 + x * c - y * s, 0.5 + x * s + y * c)

    frame = [turn(x, y) for x, y in [(0.24, 0.30), (0.76, 0.30), (0.76, 0.70), (0.24, 0.70)]]
    inner = [turn(x, y) for x, y in [(0.31, 0.37), (0.69, 0.37), (0.69, 0.63), (0.31, 0.63)]]
    return [
        (frame, WHITE),
        (inner, (0, 0, 0)),
        (("vpill", 0.08, 0.36, 0.64, 0.04), WHITE),
        (("vpill", 0.92, 0.36, 0.64, 0.04), WHITE),
    ]


def vibrate():
    # A phone between two buzz marks.
    return [
        (("box", 0.32, 0.12, 0.68, 0.88, 0.07), WHITE),
        (("box", 0.38, 0.22, 0.62, 0.74, 0.02), (0, 0, 0)),
        ([(0.06, 0.30), (0.18, 0.38), (0.06, 0.46), (0.18, 0.54), (0.06, 0.62), (0.06, 0.70), (0.24, 0.58),
          (0.12, 0.50), (0.24, 0.42), (0.12, 0.34), (0.24, 0.26), (0.06, 0.22)], WHITE),
        ([(0.94, 0.30), (0.82, 0.38), (0.94, 0.46), (0.82, 0.54), (0.94, 0.62), (0.94, 0.70), (0.76, 0.58),
          (0.88, 0.50), (0.76, 0.42), (0.88, 0.34), (0.76, 0.26), (0.94, 0.22)], WHITE),
    ]


def tower():
    # Three stacked floors narrowing upwards, with a flag on top.
    return [
        (("box", 0.14, 0.70, 0.86, 0.92, 0.04), WHITE),
        (("box", 0.22, 0.46, 0.78, 0.66, 0.04), WHITE),
        (("box", 0.30, 0.24, 0.70, 0.42, 0.04), WHITE),
        ([(0.48, 0.04), (0.52, 0.04), (0.52, 0.24), (0.48, 0.24)], WHITE),
        ([(0.52, 0.04), (0.70, 0.09), (0.52, 0.14)], WHITE),
    ]


def render_cut(facets, width, height):
    """As render, but facets drawn in pure black become holes."""
    raw = bytearray(render(facets, width, height, in_shape))
    stride = width * 4 + 1
    for row in range(height):
        for col in range(width):
            i = row * stride + 1 + col * 4
            if raw[i] == 0 and raw[i + 1] == 0 and raw[i + 2] == 0:
                raw[i + 3] = 0
            elif raw[i] < 255:
                # An edge pixel mixed with a hole: keep the white, fade by the mix.
                raw[i + 3] = round(raw[i + 3] * raw[i] / 255)
                raw[i] = raw[i + 1] = raw[i + 2] = 255
    return bytes(raw)


def write_menu_sprites(root):
    write_png(os.path.join(root, "SwitchOff.png"), render(switch_off(), 320, 160, in_disc_or_pill), 320, 160)
    for name, draw in {"Gear": gear, "Close": close, "Note": note, "Speaker": speaker, "Shake": shake,
                       "Vibrate": vibrate, "Tower": tower}.items():
        write_png(os.path.join(root, name + ".png"), render_cut(draw(), 128, 128), 128, 128)


if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Textures")
    os.makedirs(root, exist_ok=True)
    write_png(os.path.join(root, "Gem.png"), render(gem(), 128, 128), 128, 128)
    write_png(os.path.join(root, "SwitchOn.png"), render(switch_on(), 320, 160, in_disc_or_pill), 320, 160)
    icons = {"Arrow": arrow, "Restart": restart, "Play": play, "Shop": shop, "Video": video,
             "Finger": finger, "Weight": weight, "Bomb": bomb, "Star": star, "Burst": burst}
    for name, draw in icons.items():
        write_png(os.path.join(root, name + ".png"), render(draw(), 128, 128, in_shape), 128, 128)
    write_menu_sprites(root)
