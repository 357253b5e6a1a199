#!/usr/bin/env python3
"""Writes the roster's sprites: every unit icon and skill icon that UI_UnitTable names.

Run from anywhere, after tools/make_tables.py: python3 tools/make_sprites.py
PNG is written with zlib and struct only.

  Graphics/UnitIcon/<UnitIcon>.png     64 x 64: a round badge in the unit's own colour with a rim,
                                       the first two letters of the unit's name on it
  Graphics/SkillIcon/<SkillIcon>.png   48 x 48: a rounded square in the skill's colour, the first
                                       letter of the skill's name on it

A name's colour comes from its letters, so an icon keeps its colour when rows are added or moved.
"""
import colorsys
import csv
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "resources")
UNIT_ICON_DIR = os.path.join(RES, "Graphics", "UnitIcon")
SKILL_ICON_DIR = os.path.join(RES, "Graphics", "SkillIcon")
UNIT_SIZE, SKILL_SIZE = 64, 48
SUPERSAMPLE = 3

# 5 x 7 capital letters, one string of five bits per row.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
}
GLYPH_W, GLYPH_H = 5, 7


def png(width, height, pixels):
    """RGBA rows (lists of (r, g, b, a) bytes) as PNG file bytes."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def name_color(name, saturation, value):
    h = zlib.crc32(name.encode("utf-8")) % 360 / 360.0
    return tuple(int(round(c * 255)) for c in colorsys.hsv_to_rgb(h, saturation, value))


def label_of(name, letters):
    """The first letters of the name after its prefix: Icon_FireMage -> FM, SkillIcon_Stun -> S."""
    base = name.split("_", 1)[-1]
    capitals = [c for c in base if c.isupper()]
    picked = capitals[:letters] if len(capitals) >= letters else list(base[:letters].upper())
    return "".join(c for c in picked if c in FONT) or "X"


def text_mask(label, size, scale):
    """Which pixels of a size x size image the label covers, centred."""
    width = len(label) * GLYPH_W * scale + (len(label) - 1) * scale
    height = GLYPH_H * scale
    x0, y0 = (size - width) // 2, (size - height) // 2
    mask = set()
    for i, ch in enumerate(label):
        rows = FONT[ch].split()
        gx = x0 + i * (GLYPH_W + 1) * scale
        for r, bits in enumerate(rows):
            for c, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            mask.add((gx + c * scale + dx, y0 + r * scale + dy))
    return mask


def badge(size, shape, fill, label, scale):
    """A badge with a darker rim and a light label; shape(x, y) in 0..1 gives 0 outside, 1 on the
    rim, 2 inside. Edges are smoothed by sampling each pixel SUPERSAMPLE^2 times."""
    rim = tuple(int(c * 0.5) for c in fill)
    ink = (250, 250, 245)
    shadow = tuple(int(c * 0.35) for c in fill)
    letters = text_mask(label, size, scale)
    drop = {(x + 1, y + 1) for x, y in letters}
    rows = []
    s = SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            acc, hits = [0.0, 0.0, 0.0], 0
            for sy in range(s):
                for sx in range(s):
                    part = shape((px + (sx + 0.5) / s) / size, (py + (sy + 0.5) / s) / size)
                    if part == 0:
                        continue
                    if part == 1:
                        c = rim
                    elif (px, py) in letters:
                        c = ink
                    elif (px, py) in drop:
                        c = shadow
                    else:
                        c = fill
                    for i in range(3):
                        acc[i] += c[i]
                    hits += 1
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(a / hits)) for a in acc) + (int(round(255 * hits / (s * s))),))
        rows.append(row)
    return png(size, size, rows)


def circle(x, y):
    d = ((x - 0.5) ** 2 + (y - 0.5) ** 2) ** 0.5
    return 0 if d > 0.48 else (1 if d > 0.42 else 2)


def rounded_square(x, y):
    cx, cy = min(max(x, 0.2), 0.8), min(max(y, 0.2), 0.8)
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if d > 0.18:
        return 0
    edge = min(x, y, 1 - x, 1 - y)
    return 1 if d > 0.12 or edge < 0.08 else 2


def read_ui_units():
    path = os.path.join(RES, "Table", "UI_UnitTable.csv")
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    header, data = rows[0], rows[4:]  # name, type, meaning and read rows come first
    return [dict(zip(header, r)) for r in data if r]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)

def read_table(name):
    with open(os.path.join(RES, "Table", name + ".csv"), encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    return [dict(zip(rows[0], r)) for r in rows[4:] if r]


def banner(width, height, top, bottom):
    """A vertical gradient with a darker lower third, the lobby's chapter art."""
    rows = []
    for y in range(height):
        t = y / max(1, height - 1)
        c = [int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)]
        if y > height * 2 // 3:
            c = [int(v * 0.75) for v in c]
        rows.append([tuple(c) + (255,)] * width)
    return png(width, height, rows)


def write_lobby_sprites():
    """The lobby's pictures: chapter art, statues with their grade frames and buff icons."""
    graphics = os.path.join(RES, "Graphics")
    count = 0
    for chapter in range(1, 6):
        name = "Bg_Stage_Illust%d" % chapter
        top = name_color(name, 0.45, 0.85)
        write(os.path.join(graphics, "UI", "Main", name + ".png"),
              banner(256, 96, top, tuple(int(c * 0.45) for c in top)))
        count += 1
    for row in read_table("StatueTable"):
        if row.get("Template"):
            name = row["Template"].rsplit("/", 1)[-1]
            write(os.path.join(RES, row["Template"] + ".png"),
                  badge(UNIT_SIZE, circle, name_color(name, 0.35, 0.8), "S", 4))
            count += 1
    # Grade frames, one per difficulty: N(ormal), H(ard), E (Hell).
    for i, (fill, letter) in enumerate([((120, 150, 110), "N"), ((200, 140, 60), "H"), ((190, 60, 60), "E")], 1):
        write(os.path.join(graphics, "Icon", "Statue", "UI_Statue_Bg_%02d.png" % i),
              badge(UNIT_SIZE, rounded_square, fill, letter, 4))
        count += 1
    for name, letter in [("Statue_Icon_Shield", "D"), ("Statue_Icon_DamageUp", "A"),
                         ("Statue_Icon_AttackSpeedUp", "S"), ("Statue_Icon_MoveSpeedUp", "M")]:
        write(os.path.join(graphics, "Icon", "Statue_Effect_Icon", name + ".png"),
              badge(SKILL_SIZE, rounded_square, name_color(name, 0.6, 0.75), letter, 4))
        count += 1
    return count


def main():
    units, skills = [], []
    for row in read_ui_units():
        if row["UnitIcon"] and row["UnitIcon"] not in units:
            units.append(row["UnitIcon"])
        for i in range(1, 6):
            name = row["SkillIcon_%d" % i]
            if name and name not in skills:
                skills.append(name)
    for name in units:
        write(os.path.join(UNIT_ICON_DIR, name + ".png"),
              badge(UNIT_SIZE, circle, name_color(name, 0.55, 0.78), label_of(name, 2), 3))
    for name in skills:
        write(os.path.join(SKILL_ICON_DIR, name + ".png"),
              badge(SKILL_SIZE, rounded_square, name_color(name, 0.7, 0.7), label_of(name, 1), 4))
    lobby = write_lobby_sprites()
    print("sprites written: %d unit icons, %d skill icons, %d lobby pictures" % (len(units), len(skills), lobby))


if __name__ == "__main__":
    main()
