#!/usr/bin/env python3
"""Draws the program's tree icons (32x32 each, side by side in one strip)
and writes them as one RGBA PNG. Standard library only; run it again after
changing a drawing and commit the PNG:  python3 draw_icon_strip.py icon_strip.png
"""
import math
import struct
import sys
import zlib

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)


class Icon:
    def __init__(self):
        self.px = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0, c)
        self.rect(x0, y1, x1, y1, c)
        self.rect(x0, y0, x0, y1, c)
        self.rect(x1, y0, x1, y1, c)

    def disc(self, cx, cy, r, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, width, c):
        for y in range(SIZE):
            for x in range(SIZE):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if r - width <= d <= r:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=2):
        steps = max(abs(x1 - x0), abs(y1 - y0)) * 2 + 1
        for i in range(steps + 1):
            t = i / steps
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            self.rect(int(x), int(y), int(x) + width - 1, int(y) + width - 1, c)

    def polygon(self, points, c):
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(points, x + 0.5, y + 0.5):
                    self.put(x, y, c)


def inside(points, x, y):
    hit = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


DARK = (40, 44, 52, 255)
BLUE = (52, 120, 200, 255)
LIGHT_BLUE = (150, 195, 240, 255)
GREEN = (60, 160, 90, 255)
YELLOW = (240, 190, 60, 255)
ORANGE = (230, 130, 40, 255)
GREY = (150, 155, 165, 255)
WHITE = (250, 250, 250, 255)
RED = (200, 50, 50, 255)


def folder():  # 0: object / section
    i = Icon()
    i.rect(3, 7, 13, 10, ORANGE)
    i.rect(3, 10, 28, 26, YELLOW)
    i.frame(3, 10, 28, 26, ORANGE)
    return i


def network():  # 1: network interface
    i = Icon()
    i.rect(6, 4, 25, 19, BLUE)
    i.rect(9, 7, 22, 16, LIGHT_BLUE)
    i.rect(14, 19, 17, 23, DARK)
    i.rect(5, 24, 26, 27, DARK)
    i.rect(10, 12, 12, 14, GREEN)
    i.rect(19, 12, 21, 14, GREEN)
    return i


def server():  # 2: server / remote host
    i = Icon()
    for top in (4, 13, 22):
        i.rect(6, top, 25, top + 6, GREY)
        i.frame(6, top, 25, top + 6, DARK)
        i.rect(9, top + 3, 11, top + 3, GREEN)
        i.rect(16, top + 3, 22, top + 3, DARK)
    return i


def item_list():  # 3: list of items / collection
    i = Icon()
    for y in (7, 15, 23):
        i.disc(7, y + 1.5, 2.5, BLUE)
        i.rect(12, y, 27, y + 2, DARK)
    return i


def parameter():  # 4: single parameter (a slider)
    i = Icon()
    i.rect(4, 9, 27, 10, DARK)
    i.rect(4, 21, 27, 22, DARK)
    i.rect(10, 5, 14, 14, BLUE)
    i.rect(18, 17, 22, 26, GREEN)
    return i


def clock():  # 5: time, schedule, NTP
    i = Icon()
    i.disc(16, 16, 13, WHITE)
    i.ring(16, 16, 13, 2.5, DARK)
    i.line(15, 15, 15, 7, DARK)
    i.line(15, 15, 22, 18, BLUE)
    return i


def user():  # 6: user account
    i = Icon()
    i.disc(16, 10, 6, BLUE)
    i.polygon([(5, 29), (8, 20), (13, 17), (19, 17), (24, 20), (27, 29)], BLUE)
    return i


def gear():  # 7: service / process
    i = Icon()
    for k in range(8):
        a = k * math.pi / 4
        cx, cy = 16 + 11 * math.cos(a), 16 + 11 * math.sin(a)
        i.disc(cx, cy, 3.5, GREY)
    i.disc(16, 16, 10, GREY)
    i.disc(16, 16, 4, TRANSPARENT)
    return i


def document():  # 8: log, text, description
    i = Icon()
    i.polygon([(6, 3), (20, 3), (26, 9), (26, 29), (6, 29)], WHITE)
    i.frame(6, 3, 26, 29, DARK)
    i.polygon([(20, 3), (26, 3), (26, 9)], TRANSPARENT)
    i.line(20, 3, 26, 9, DARK, 1)
    for y in (12, 16, 20, 24):
        i.rect(10, y, 22, y + 1, GREY)
    return i


def warning():  # 9: attention / alarm
    i = Icon()
    i.polygon([(16, 3), (30, 28), (2, 28)], YELLOW)
    i.rect(15, 11, 17, 20, DARK)
    i.rect(15, 23, 17, 25, DARK)
    return i


ICONS = [folder, network, server, item_list, parameter, clock, user, gear, document, warning]


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    icons = [draw() for draw in ICONS]
    rows = [[px for icon in icons for px in icon.px[y]] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as out:
        out.write(png(SIZE * len(icons), SIZE, rows))


if __name__ == "__main__":
    main()
