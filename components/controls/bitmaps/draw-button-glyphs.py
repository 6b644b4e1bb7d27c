#!/usr/bin/env python3
"""Draws the button bitmaps of the control library as XPM files (run once after a change; the files
are committed and compiled into the program through ZPBitmaps.qrc).

Every bitmap has an olive background: the buttons take the bottom-left pixel as their transparent
colour. Kind glyphs hold two 18 x 18 cells, the picture and its disabled look (grey with a white
shadow one pixel right and down, the colours the buttons turn into their shadow and highlight)."""
import math
import os

OLIVE = (128, 128, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
BLACK = (0, 0, 0)
GREEN = (0, 128, 0)
DARKGREEN = (0, 96, 0)
RED = (192, 0, 0)
BLUE = (0, 0, 160)
YELLOW = (255, 255, 128)
BROWN = (128, 64, 0)
NAVY = (0, 0, 96)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[OLIVE] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def shape(self, inside, c):
        for y in range(self.h):
            for x in range(self.w):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, width, c):
        def inside(x, y):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2.0
        self.shape(inside, c)

    def lines(self, points, width, c):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], width, c)

    def disk(self, cx, cy, r, c):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) <= r, c)

    def ring(self, cx, cy, r, width, c, start=0, end=360):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            a = math.degrees(math.atan2(cy - y, x - cx)) % 360
            within = start <= a <= end if start <= end else (a >= start or a <= end)
            return abs(d - r) <= width / 2.0 and within
        self.shape(inside, c)

    def rect(self, x0, y0, x1, y1, c, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.put(x, y, c)
                elif fill is not None:
                    self.put(x, y, fill)


def disabled(cell):
    out = Canvas(cell.w, cell.h)
    for y in range(cell.h):
        for x in range(cell.w):
            c = cell.px[y][x]
            if c != OLIVE and sum(c) < 600:
                out.put(x, y, GREY)
    for y in range(cell.h):
        for x in range(cell.w):
            if out.px[y][x] == GREY and out.px[min(y + 1, cell.h - 1)][min(x + 1, cell.w - 1)] == OLIVE:
                out.put(x + 1, y + 1, WHITE)
    return out


def strip(cells):
    w = sum(c.w for c in cells)
    out = Canvas(w, cells[0].h)
    x0 = 0
    for c in cells:
        for y in range(c.h):
            for x in range(c.w):
                out.px[y][x0 + x] = c.px[y][x]
        x0 += c.w
    return out


def write_xpm(name, canvas, folder):
    colours = sorted({c for row in canvas.px for c in row})
    keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    code = {c: keys[i] for i, c in enumerate(colours)}
    lines = ["/* XPM */", "static const char* %s[] = {" % name.lower(),
             '"%d %d %d 1",' % (canvas.w, canvas.h, len(colours))]
    lines += ['"%s c #%02X%02X%02X",' % (code[c], *c) for c in colours]
    rows = ['"%s"' % "".join(code[c] for c in row) for row in canvas.px]
    lines.append(",\n".join(rows))
    lines.append("};")
    with open(os.path.join(folder, name + ".xpm"), "w") as f:
        f.write("\n".join(lines) + "\n")


def check(c, colour):
    c.lines([(3, 9), (7, 13), (15, 4)], 2.6, colour)


def kinds():
    g = {}
    c = Canvas(18, 18); check(c, GREEN); g["BBCOK"] = c
    c = Canvas(18, 18); c.line(4, 4, 14, 14, 2.6, RED); c.line(14, 4, 4, 14, 2.6, RED); g["BBCCANCEL"] = c
    c = Canvas(18, 18)
    c.ring(9, 6.5, 3.5, 2.2, BLUE, 320, 160)
    c.lines([(11.5, 9), (9, 10.8), (9, 12.3)], 2.2, BLUE)
    c.disk(9, 15, 1.3, BLUE)
    g["BBCHELP"] = c
    c = Canvas(18, 18); check(c, DARKGREEN); c.line(3, 15.5, 15, 15.5, 1, DARKGREEN); g["BBCYES"] = c
    c = Canvas(18, 18); c.ring(9, 9, 6, 2.2, RED); c.line(5, 13, 13, 5, 2.2, RED); g["BBCNO"] = c
    c = Canvas(18, 18)
    c.rect(4, 2, 13, 16, BLACK, BROWN)
    c.rect(5, 3, 12, 15, BROWN, (160, 96, 32))
    c.disk(11, 9.5, 0.9, YELLOW)
    g["BBCCLOSE"] = c
    c = Canvas(18, 18); c.disk(9, 9, 7, RED); c.line(6, 6, 12, 12, 1.8, WHITE); c.line(12, 6, 6, 12, 1.8, WHITE)
    g["BBCABORT"] = c
    c = Canvas(18, 18)
    c.ring(9, 9.5, 5.5, 2.2, BLUE, 120, 60)
    c.lines([(11, 1.5), (14.5, 4.5), (10.5, 7)], 2.0, BLUE)
    g["BBCRETRY"] = c
    c = Canvas(18, 18)
    c.line(2, 14, 16, 14, 1, GREY)
    c.lines([(3, 11), (8, 4), (13, 11)], 2.2, BLUE)
    c.lines([(10, 9), (13, 11.5), (14.5, 7.5)], 1.6, BLUE)
    g["BBCIGNORE"] = c
    c = Canvas(18, 18)
    c.lines([(1, 9), (4, 12), (10, 5)], 2.0, GREEN)
    c.lines([(7, 10), (9.5, 12.5), (16.5, 4)], 2.0, DARKGREEN)
    g["BBCALL"] = c
    return g


def singles():
    g = {}
    c = Canvas(16, 16)
    c.rect(2, 1, 13, 14, BLACK, YELLOW)
    for y in (4, 7, 10):
        c.line(4, y + 0.5, 11, y + 0.5, 1, NAVY)
    g["BEMERKUNG"] = c
    c = Canvas(16, 16)
    c.rect(1, 1, 10, 12, BLACK, YELLOW)
    c.line(3, 4.5, 8, 4.5, 1, NAVY)
    c.line(3, 7.5, 8, 7.5, 1, NAVY)
    c.lines([(8, 10), (14, 14)], 1.6, BLACK)
    c.lines([(14, 10.5), (14, 14), (10.5, 14)], 1.6, BLACK)
    g["DragButton"] = c
    c = Canvas(11, 11); c.line(2, 2, 9, 9, 2.0, RED); c.line(9, 2, 2, 9, 2.0, RED); g["ACTIVE"] = c
    c = Canvas(11, 11); c.line(2, 2, 9, 9, 1.2, GREY); c.line(9, 2, 2, 9, 1.2, GREY); g["NOTACTIVE"] = c
    return g


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, cell in kinds().items():
        write_xpm(name, strip([cell, disabled(cell)]), folder)
    for name, canvas in singles().items():
        write_xpm(name, canvas, folder)


if __name__ == "__main__":
    main()
