"""A small terminal emulator on the caller's end of the link, for checking
what a caller would really see.

It keeps a screen of cells and a cursor, acts on the controls and ANSI
sequences the door sends (positions, moves, erase, colours taken and
ignored), wraps at the last column the way DEC terminals do, and answers a
cursor-position request from where its cursor really is. Two kinds:

- utf8=True decodes UTF-8, one column per character; bytes that are no
  UTF-8 are counted in `undecodable` (and shown as U+FFFD);
- utf8=False shows bytes, one column per byte, as CP437 (as the BBS
  terminals do).

Either way the cells hold Unicode characters, so the screens of the two
kinds can be compared with each other.
"""

import codecs
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402


class Terminal(c.Caller):
    def __init__(self, fd, utf8, keep=None, rows=25, cols=80, cursor=(1, 1)):
        super().__init__(fd, keep=keep)
        self.utf8 = utf8
        self.rows, self.cols = rows, cols
        self.grid = [[" "] * cols for _ in range(rows)]
        self.row, self.col = cursor
        self.wrap = False           # a character landed in the last column
        self.undecodable = 0
        self.bells = 0
        self.answers = 0            # cursor-position requests answered
        self.clears = []            # (screen rows, cursor) just before each clear
        self._decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self._state = "ground"
        self._params = ""

    # --- What arrives ----------------------------------------------------

    def _take(self, chunk):
        super()._take(chunk)
        if self.utf8:
            text = self._decoder.decode(chunk)
            self.undecodable += text.count("\ufffd")
        else:
            text = chunk.decode("cp437")
        for ch in text:
            self._char(ch)

    def _char(self, ch):
        o = ord(ch)
        if self._state == "esc":
            if ch == "[":
                self._state, self._params = "csi", ""
            else:
                self._state = "ground"  # ESC 7, ESC 8, charsets: no effect
            return
        if self._state == "csi":
            if 0x20 <= o <= 0x3F:
                self._params += ch
                return
            if 0x40 <= o <= 0x7E:
                self._state = "ground"
                self._sequence(self._params, ch)
                return
            if o >= 0x20:  # no part of a sequence: it ends there
                self._state = "ground"
        if o == 0x1B:
            self._state = "esc"
        elif o == 13:
            self.col, self.wrap = 1, False
        elif o == 10:
            self._down()
        elif o == 8:
            self.col, self.wrap = max(1, self.col - 1), False
        elif o == 7:
            self.bells += 1
        elif o == 12:
            self._clear()
        elif o >= 0x20 and not (self.utf8 and o == 0x7F):
            self._put(ch)

    def _put(self, ch):
        if self.wrap:
            self.col, self.wrap = 1, False
            self._down()
        self.grid[self.row - 1][self.col - 1] = ch
        if self.col == self.cols:
            self.wrap = True
        else:
            self.col += 1

    def _down(self):
        self.wrap = False
        if self.row == self.rows:
            self.grid.pop(0)
            self.grid.append([" "] * self.cols)
        else:
            self.row += 1

    def _clear(self):
        self.clears.append((self.screen(), (self.row, self.col)))
        self.grid = [[" "] * self.cols for _ in range(self.rows)]
        self.row, self.col, self.wrap = 1, 1, False

    def _sequence(self, params, final):
        private = params.startswith("?")
        nums = [int(p) if p.isdigit() else 0
                for p in params.lstrip("?").split(";")]
        first = nums[0] if nums and nums[0] else 1
        if private:
            return  # cursor shown or hidden
        self.wrap = False
        if final in "Hf":
            second = nums[1] if len(nums) > 1 and nums[1] else 1
            self.row = min(max(first, 1), self.rows)
            self.col = min(max(second, 1), self.cols)
        elif final == "A":
            self.row = max(1, self.row - first)
        elif final == "B":
            self.row = min(self.rows, self.row + first)
        elif final == "C":
            self.col = min(self.cols, self.col + first)
        elif final == "D":
            self.col = max(1, self.col - first)
        elif final == "J" and params == "2":
            self._clear()
        elif final == "K":
            for col in range(self.col, self.cols + 1):
                self.grid[self.row - 1][col - 1] = " "
        elif final == "n" and params == "6":
            self.answers += 1
            self.send(b"\x1b[%d;%dR" % (self.row, self.col))

    # --- What it shows ----------------------------------------------------

    def screen(self):
        return ["".join(row) for row in self.grid]

    def at(self, row, col, length):
        return "".join(self.grid[row - 1][col - 1:col - 1 + length])

    def put_text(self, row, col, text):
        """Something already on the screen before the door starts."""
        for i, ch in enumerate(text):
            self.grid[row - 1][col - 1 + i] = ch
