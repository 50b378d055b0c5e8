#!/usr/bin/env python3
"""Draws the program icon (vistrel.ico, 16, 32 and 48 pixels): a white magnifying glass over a page on a
blue rounded square. Python standard library only; run it again after changing the drawing."""
import math
import struct
import sys

BLUE_TOP = (0x2F, 0x6F, 0xD6)
BLUE_BOTTOM = (0x1B, 0x4A, 0x9E)
WHITE = (0xFF, 0xFF, 0xFF)
SAMPLES = 4  # per axis, for smooth edges


def rounded_square(x, y, r):
    """Inside the square 0..1 with corner radius r."""
    dx = max(abs(x - 0.5) - (0.5 - r), 0.0)
    dy = max(abs(y - 0.5) - (0.5 - r), 0.0)
    return dx * dx + dy * dy <= r * r


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - (ax + t * vx), py - (ay + t * vy))


def colour_at(x, y):
    """The colour at a point of the unit square, or None for transparent."""
    if not rounded_square(x, y, 0.2):
        return None
    base = tuple(round(BLUE_TOP[i] + (BLUE_BOTTOM[i] - BLUE_TOP[i]) * y) for i in range(3))
    # The lens: a ring, the glass a lighter tint; the handle a thick line to the lower right.
    cx, cy, radius, ring = 0.42, 0.42, 0.22, 0.075
    d = math.hypot(x - cx, y - cy)
    if abs(d - radius) <= ring / 2:
        return WHITE
    if segment_distance(x, y, 0.58, 0.58, 0.80, 0.80) <= 0.065:
        return WHITE
    if d < radius:
        # Lines of text seen through the lens.
        for line_y in (0.34, 0.42, 0.50):
            if abs(y - line_y) <= 0.022 and abs(x - cx) <= 0.12:
                return WHITE
        return tuple(round(c * 0.55 + 255 * 0.45) for c in base)
    return base


def render(size):
    pixels = []
    for row in range(size):
        line = []
        for col in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (col + (sx + 0.5) / SAMPLES) / size
                    y = (row + (sy + 0.5) / SAMPLES) / size
                    c = colour_at(x, y)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            alpha = acc[3] * 255 // n
            if acc[3]:
                line.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], alpha))
            else:
                line.append((0, 0, 0, 0))
        pixels.append(line)
    return pixels


def dib(size, pixels):
    """A 32-bit BGRA icon image with its AND mask, bottom-up."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    body = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row_bytes)
        for col, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[col // 8] |= 0x80 >> (col % 8)
        mask += bits
    return header + bytes(body) + bytes(mask)


def main(out):
    sizes = (16, 32, 48)
    images = [dib(s, render(s)) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, image in zip(sizes, images):
        data += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for image in images:
        data += image
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "vistrel.ico")
