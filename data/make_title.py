#!/usr/bin/env python3
"""Writes VOKRINA.DAT, the title picture: CP437 ANSI art, CR LF line ends.

Run from anywhere: python3 data/make_title.py [output]. The picture is shown
right after a clear screen and is followed by the press-ENTER prompt on
row 23, so it keeps to 22 rows; no row is wider than 79 columns, which keeps
a terminal from wrapping on its own before our line end.
"""
import os
import sys

ESC = "\x1b"
ROWS = 22
WIDTH = 79          # visible columns of every row (the frame included)
INNER = WIDTH - 2   # columns between the two frame sides

# CP437 characters, named by their byte.
FULL, UPPER, LOWER = "\xdb", "\xdf", "\xdc"
DOT = "\xfa"
H_SINGLE = "\xc4"
TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT = "\xc9", "\xbb", "\xc8", "\xbc"
H_DOUBLE, V_DOUBLE = "\xcd", "\xba"

# The name in a block font, six rows high; "#" is a filled cell.
FONT = {
    "V": ["##....##",
          "##....##",
          "##....##",
          ".##..##.",
          "..####..",
          "...##..."],
    "O": [".######.",
          "##....##",
          "##....##",
          "##....##",
          "##....##",
          ".######."],
    "K": ["##...##.",
          "##..##..",
          "#####...",
          "##..##..",
          "##...##.",
          "##....##"],
    "R": ["#######.",
          "##....##",
          "#######.",
          "##..##..",
          "##...##.",
          "##....##"],
    "I": ["######",
          "..##..",
          "..##..",
          "..##..",
          "..##..",
          "######"],
    "N": ["##....##",
          "###...##",
          "####..##",
          "##.##.##",
          "##..####",
          "##...###"],
    "A": ["..####..",
          ".##..##.",
          "##....##",
          "########",
          "##....##",
          "##....##"],
}
GAP = 2

# Colours as SGR sequences; the panel is blue, the letters shade from white
# at the top through light cyan to cyan, with a black drop shadow.
FRAME = ESC + "[1;36;44m"
PANEL = ESC + "[0;37;44m"
SHADOW = ESC + "[0;30;44m"
LETTER_ROWS = [ESC + "[1;37;44m", ESC + "[1;37;44m", ESC + "[1;36;44m",
               ESC + "[1;36;44m", ESC + "[0;36;44m", ESC + "[0;36;44m"]
TAG = ESC + "[1;33;44m"
TEXT = ESC + "[0;37;44m"
BRIGHT = ESC + "[1;37;44m"
RULE = ESC + "[1;34;44m"
TIP = ESC + "[1;36;44m"
RESET = ESC + "[0m"


class Row:
    """One row of the picture as runs of (colour, text)."""

    def __init__(self):
        self.runs = []

    def add(self, colour, text):
        if self.runs and self.runs[-1][0] == colour:
            self.runs[-1] = (colour, self.runs[-1][1] + text)
        else:
            self.runs.append((colour, text))
        return self

    def width(self):
        return sum(len(text) for _, text in self.runs)

    def ansi(self):
        return "".join(colour + text for colour, text in self.runs)


def banner_cells():
    """The name as a grid of 'L' (letter), 'S' (shadow) and ' ' cells."""
    rows = len(next(iter(FONT.values())))
    grid = [""] * rows
    for index, letter in enumerate("VOKRINA"):
        for r in range(rows):
            grid[r] += ("." * GAP if index else "") + FONT[letter][r]
    # One extra row and column for the shadow, cast down and to the right.
    width = len(grid[0]) + 1
    cells = [[" "] * width for _ in range(rows + 1)]
    for r, line in enumerate(grid):
        for c, ch in enumerate(line):
            if ch == "#":
                cells[r][c] = "L"
    for r in range(rows + 1):
        for c in range(width):
            if cells[r][c] == " " and r and c and cells[r - 1][c - 1] == "L":
                cells[r][c] = "S"
    return cells


def framed(row):
    """Puts the frame sides around a row and pads it to the full width."""
    pad = INNER - row.width()
    if pad < 0:
        raise ValueError("row too wide: %d columns" % row.width())
    out = Row().add(FRAME, V_DOUBLE)
    for colour, text in row.runs:
        out.add(colour, text)
    return out.add(PANEL, " " * pad).add(FRAME, V_DOUBLE)


def centred(parts):
    """A row of (colour, text) parts centred between the frame sides."""
    row = Row()
    width = sum(len(text) for _, text in parts)
    row.add(PANEL, " " * ((INNER - width) // 2))
    for colour, text in parts:
        row.add(colour, text)
    return row


def bar(length, half):
    """A half-height bar, light blue with cyan tips, as centred parts."""
    tip = half * 4
    return [(TIP, tip), (RULE, half * (length - 2 * len(tip))), (TIP, tip)]


def picture():
    rows = []
    rows.append(Row().add(FRAME, TOP_LEFT + H_DOUBLE * INNER + TOP_RIGHT))
    rows.append(framed(Row()))
    rows.append(framed(centred(bar(69, LOWER))))
    rows.append(framed(Row()))

    cells = banner_cells()
    left = (INNER - len(cells[0])) // 2
    for r, line in enumerate(cells):
        row = Row().add(PANEL, " " * left)
        for cell in line:
            if cell == "L":
                row.add(LETTER_ROWS[r], FULL)
            elif cell == "S":
                row.add(SHADOW, FULL)
            else:
                row.add(PANEL, " ")
        rows.append(framed(row))

    rows.append(framed(Row()))
    rows.append(framed(centred(bar(69, UPPER))))
    rows.append(framed(Row()))
    rule = H_SINGLE * 12
    rows.append(framed(centred([(RULE, rule + " "),
                                (TAG, "A vocabulary quiz door"),
                                (RULE, " " + rule)])))
    rows.append(framed(Row()))
    rows.append(framed(centred([(BRIGHT, "Words"), (TEXT, "  " + DOT + "  "),
                                (BRIGHT, "Phrases"),
                                (TEXT, "  " + DOT + "  "),
                                (BRIGHT, "Sentences")])))
    rows.append(framed(Row()))
    rows.append(framed(centred([(TEXT, "Four choices, one right answer "
                                       "and ten points for each.")])))
    rows.append(framed(centred([(TEXT, "Reach the top ten of the board!")])))
    rows.append(framed(Row()))
    rows.append(Row().add(FRAME, BOTTOM_LEFT + H_DOUBLE * INNER +
                          BOTTOM_RIGHT))
    return rows


def render(rows):
    if len(rows) > ROWS:
        raise ValueError("picture has %d rows, at most %d" % (len(rows), ROWS))
    lines = []
    for row in rows:
        if row.width() > WIDTH:
            raise ValueError("row too wide: %d columns" % row.width())
        # Reset before each line end so no colour bleeds past the frame.
        lines.append(row.ansi() + RESET + "\r\n")
    return ("".join(lines) + RESET).encode("latin-1")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here,
                                                                "VOKRINA.DAT")
    data = render(picture())
    with open(target, "wb") as out:
        out.write(data)
    print("wrote %s: %d bytes" % (target, len(data)))


if __name__ == "__main__":
    main()
