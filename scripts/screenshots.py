"""Draws screen dumps (4000 bytes: a CP437 character and a PC attribute per
cell, 80 x 25) as PNG pictures in an 8 x 16 VGA font from a Linux console
font (PSF, as Debian's console-data ships them), with the 16 VGA colours.

usage: python3 screenshots.py FONT.psf[.gz] OUT_DIR DUMP...
"""

import gzip
import os
import struct
import sys
import zlib

COLS, ROWS = 80, 25

# The VGA text-mode palette.
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]

# CP437's graphic characters below 32 and at 127 (Python's codec gives
# control characters there).
LOW = ("\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")


def cp437(byte):
    if byte < 32:
        return LOW[byte]
    if byte == 127:
        return "⌂"
    return bytes([byte]).decode("cp437")


def load_font(path):
    """Glyphs (rows of bits) by Unicode character, from a PSF1 or PSF2 file."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        data = f.read()
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        width, size, at = 8, height, 4
        glyphs = [data[at + i * size:at + (i + 1) * size] for i in range(count)]
        table = data[at + count * size:]
        chars = {}
        if mode & 2:
            glyph, i = 0, 0
            while i + 1 < len(table) and glyph < count:
                (code,) = struct.unpack_from("<H", table, i)
                i += 2
                if code == 0xFFFF:
                    glyph += 1
                elif code != 0xFFFE:
                    chars.setdefault(chr(code), glyph)
        return width, height, glyphs, chars
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, header, flags, count, size, height, width = struct.unpack_from(
            "<7I", data, 4)
        glyphs = [data[header + i * size:header + (i + 1) * size]
                  for i in range(count)]
        chars = {}
        if flags & 1:
            table = data[header + count * size:]
            for glyph, entry in enumerate(table.split(b"\xff")[:count]):
                for ch in entry.split(b"\xfe")[0].decode("utf-8", "ignore"):
                    chars.setdefault(ch, glyph)
        return width, height, glyphs, chars
    raise ValueError("%s: not a PSF font" % path)


MISSING = set()


def glyph_rows(font, ch):
    width, height, glyphs, chars = font
    if ch not in chars:
        MISSING.add(ch)
    index = chars.get(ch, chars.get("?", 0))
    stride = (width + 7) // 8
    raw = glyphs[index]
    return [int.from_bytes(raw[r * stride:(r + 1) * stride], "big")
            >> (stride * 8 - width) for r in range(height)]


def render(font, cells):
    width, height = font[0], font[1]
    pixels = bytearray()
    cache = {}
    for row in range(ROWS):
        lines = [bytearray([0]) for _ in range(height)]  # PNG filter byte 0
        for col in range(COLS):
            ch, attr = cells[(row * COLS + col) * 2:(row * COLS + col) * 2 + 2]
            fg, bg = PALETTE[attr & 15], PALETTE[(attr >> 4) & 7]
            rows = cache.setdefault(ch, glyph_rows(font, cp437(ch)))
            for r in range(height):
                bits = rows[r]
                for x in range(width):
                    lines[r] += bytes(fg if bits >> (width - 1 - x) & 1 else bg)
        for line in lines:
            pixels += line
    return COLS * width, ROWS * height, bytes(pixels)


def png(width, height, pixels):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    font_path, out_dir, dumps = sys.argv[1], sys.argv[2], sys.argv[3:]
    font = load_font(font_path)
    if (font[0], font[1]) != (8, 16):
        sys.exit("%s: %dx%d, not an 8 x 16 font" % (font_path, font[0], font[1]))
    os.makedirs(out_dir, exist_ok=True)
    for dump in dumps:
        with open(dump, "rb") as f:
            cells = f.read()
        if len(cells) != COLS * ROWS * 2:
            sys.exit("%s: not an 80 x 25 screen dump" % dump)
        name = os.path.splitext(os.path.basename(dump))[0]
        out = os.path.join(out_dir, name + ".png")
        with open(out, "wb") as f:
            f.write(png(*render(font, cells)))
        print(out)
    if MISSING:
        print("warning: the font has no glyph for %s" % " ".join(sorted(MISSING)),
              file=sys.stderr)


if __name__ == "__main__":
    main()
