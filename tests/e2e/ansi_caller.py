"""The caller of an e2e test: a small ANSI terminal on a socket.

It keeps an 80 x 25 screen of what the door sent (CP437, one column a byte,
a character past the last column goes to the next line), answers the cursor
position request, and sends keys. With telnet=True a data 255 comes as the
two bytes the door doubles it to.
"""

import re
import threading


class Caller:
    def __init__(self, conn, telnet=False):
        self.conn = conn
        self.telnet = telnet
        self.rows = [[" "] * 80 for _ in range(25)]
        self.row = self.col = 1
        self.raw = b""
        self.text = ""       # everything received, escape sequences removed
        self.lock = threading.Lock()
        self.pending = b""
        self.closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                data = self.conn.recv(65536)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                return
            with self.lock:
                self.raw += data
                self._feed(data)

    def _feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if self.telnet and b == 0xFF:  # the door doubles a data 255
                if i + 1 >= len(data):
                    self.pending = data[i:]
                    return
                i += 2
                self._put(0xFF)
                continue
            if b == 0x1B:
                m = re.match(rb"\x1b\[([0-9;?]*)([@-~])", data[i:])
                if not m:
                    if len(data) - i < 16:
                        self.pending = data[i:]
                        return
                    i += 1
                    continue
                self._sequence(m.group(1).decode(), chr(m.group(2)[0]))
                i += m.end()
                continue
            if b == 13:
                self.col = 1
            elif b == 10:
                self._down()
            elif b == 8:
                self.col = max(1, self.col - 1)
            elif b == 12:
                self._clear()
            elif b >= 32:
                self._put(b)
            i += 1

    def _put(self, b):
        if self.col > 80:
            self.col = 1
            self._down()
        ch = bytes([b]).decode("cp437")
        self.rows[self.row - 1][self.col - 1] = ch
        self.text += ch
        self.col += 1

    def _down(self):
        if self.row == 25:
            self.rows.pop(0)
            self.rows.append([" "] * 80)
        else:
            self.row += 1
        self.text += "\n"

    def _clear(self):
        self.rows = [[" "] * 80 for _ in range(25)]
        self.row = self.col = 1

    def _sequence(self, params, final):
        nums = [int(p) if p.isdigit() else 0 for p in params.split(";")]
        if final in "Hf":
            self.row = min(max(nums[0] if nums and nums[0] else 1, 1), 25)
            self.col = min(max(nums[1] if len(nums) > 1 and nums[1] else 1, 1), 80)
        elif final == "J" and params == "2":
            self._clear()
        elif final == "K":
            for c in range(self.col, 81):
                self.rows[self.row - 1][c - 1] = " "
        elif final == "n" and params == "6":
            self.conn.sendall(b"\x1b[%d;%dR" % (self.row, self.col))

    def screen(self):
        with self.lock:
            return ["".join(r) for r in self.rows]

    def shows(self, text):
        return any(text in r for r in self.screen())

    def received(self):
        with self.lock:
            return self.text

    def send(self, data):
        self.conn.sendall(data.encode("latin-1") if isinstance(data, str) else data)
