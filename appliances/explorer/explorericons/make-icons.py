#!/usr/bin/env python3
"""Draws the 45 pictures (18 x 18) of the appliance explorer's tree as XPM files and the resource file.
The icon numbers are the image indexes the explorer module gives its nodes; run again after a change."""
import os

W = H = 18
PALETTE = {'.': 'None', 'k': '#202020', 'w': '#FFFFFF', 'r': '#D02020', 'o': '#F08020', 'y': '#F0D020',
           'g': '#209040', 'b': '#2050C0', 'c': '#40A0D0', 'p': '#9030B0', 's': '#909090', 'n': '#8B5A2B',
           'l': '#C0C0C0', 'd': '#505050', 'm': '#E060A0', 'v': '#60C060'}


def blank():
    return [['.'] * W for _ in range(H)]


def rect(img, x0, y0, x1, y1, c, fill=True):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if fill or x in (x0, x1) or y in (y0, y1):
                img[y][x] = c


def tri(img, c, edge='k'):
    for y in range(2, 16):
        half = (y - 2) * 7 // 13
        for x in range(8 - half, 9 + half + 1):
            img[y][x] = edge if x in (8 - half, 9 + half) or y == 15 else c


def check(img, c):
    pts = [(3, 9), (4, 10), (5, 11), (6, 12), (7, 13), (8, 12), (9, 11), (10, 10), (11, 9), (12, 8), (13, 7),
           (14, 6), (15, 5)]
    for x, y in pts:
        for dy in (0, 1):
            img[y + dy][x] = c


def house(img):
    for y in range(2, 9):
        for x in range(9 - (y - 1), 9 + (y - 1)):
            if 0 <= x < W:
                img[y][x] = 'r'
    rect(img, 4, 9, 13, 16, 'l')
    rect(img, 4, 9, 13, 16, 'k', fill=False)
    rect(img, 8, 12, 10, 16, 'n')


def person(img, c):
    rect(img, 7, 2, 10, 6, 'y')
    rect(img, 4, 8, 13, 16, c)


def chimney(img, c, band=None):
    rect(img, 6, 1, 11, 16, c)
    rect(img, 6, 1, 11, 16, 'k', fill=False)
    for y in (5, 9, 13):
        rect(img, 7, y, 10, y, 'd')
    if band:
        rect(img, 5, 0, 12, 2, band)


def pipe(img, c):
    rect(img, 2, 7, 15, 11, c)
    rect(img, 2, 7, 15, 11, 'k', fill=False)
    rect(img, 12, 2, 15, 7, c)


def boiler(img, flame, body='l'):
    rect(img, 3, 3, 14, 16, body)
    rect(img, 3, 3, 14, 16, 'k', fill=False)
    for y in range(8, 15):
        w = (y - 8) // 2
        for x in range(8 - w, 10 + w):
            img[y][x] = flame


def gauge(img):
    for y in range(H):
        for x in range(W):
            if 30 <= (x - 8.5) ** 2 + (y - 9.5) ** 2 <= 56:
                img[y][x] = 'k'
            elif (x - 8.5) ** 2 + (y - 9.5) ** 2 < 30:
                img[y][x] = 'w'
    for i in range(5):
        img[9 - i][8 + i] = 'r'


def dot(img, c):
    rect(img, 12, 12, 16, 16, c)
    rect(img, 12, 12, 16, 16, 'k', fill=False)


def draw(n):
    img = blank()
    if n == 0:
        house(img)
    elif n == 1:
        chimney(img, 'n')
    elif n == 2:
        boiler(img, 'n')            # solid fuel
    elif n == 3:
        gauge(img)                   # measurement
    elif n == 4:
        rect(img, 3, 3, 14, 14, 'c')
    elif n == 5:
        boiler(img, 's')            # none or not determined
    elif n == 6:
        tri(img, 'c')               # defect of the second group
    elif n == 7:
        boiler(img, 's', body='d')  # old appliance
    elif n == 8:
        boiler(img, 'y')            # oil
    elif n == 9:
        boiler(img, 'b')            # gas
    elif n == 10:
        tri(img, 'v')               # resolved defect
    elif n == 11:
        tri(img, 'r', edge='r')     # danger to life
    elif n == 12:
        pipe(img, 's')              # flue pipe
    elif n in (13, 15):
        check(img, 'g' if n == 13 else 'b')
    elif n == 14:
        person(img, 'b')            # party
    elif 16 <= n <= 29:            # defect states, 23..29 with danger to life
        colours = ['y', 'o', 'r', 'm', 'p', 'v', 'l']
        c = colours[(n - 16) % 7]
        tri(img, c, edge='r' if n >= 23 else 'k')
    elif 30 <= n <= 35:            # done records by kind and state
        check(img, ['o', 'c', 'g', 's', 'b', 'p'][n - 30])
    elif 36 <= n <= 41:            # the same, signed
        check(img, ['o', 'c', 'g', 's', 'b', 'p'][n - 36])
        dot(img, 'r')
    elif n == 42:
        chimney(img, 's', band='d')  # old flue
    elif n == 43:
        pipe(img, 'd')              # old flue pipe
    elif n == 44:
        chimney(img, 'c', band='b')  # further kind
    return img


def xpm(name, img):
    used = sorted({c for row in img for c in row})
    lines = [f'"{W} {H} {len(used)} 1",'] + [f'"{c} c {PALETTE[c]}",' for c in used]
    lines += [f'"{"".join(row)}"' + (',' if i < H - 1 else '') for i, row in enumerate(img)]
    return f'/* XPM */\nstatic const char *{name}[] = {{\n' + '\n'.join(lines) + '\n};\n'


here = os.path.dirname(os.path.abspath(__file__))
files = []
for n in range(45):
    fn = f'anl{n:02d}.xpm'
    with open(os.path.join(here, fn), 'w') as f:
        f.write(xpm(f'anl{n:02d}', draw(n)))
    files.append(fn)
with open(os.path.join(here, 'ExplorerIcons.qrc'), 'w') as f:
    f.write('<RCC>\n  <qresource prefix="/anlagenexplorer">\n')
    for n, fn in enumerate(files):
        f.write(f'    <file alias="{n}">{fn}</file>\n')
    f.write('  </qresource>\n</RCC>\n')
