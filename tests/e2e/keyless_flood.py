"""Floods that carry no key, on telnet over TCP loopback, as fast as four
writers can send them: "IAC DO TERMINAL-TYPE" over and over (a request the
door refuses each time, so each one asks for an answer, which the caller
reads), and, from a caller whose terminal takes UTF-8, a character that has
no CP437 key. The door has two minutes left, so its time limit falls on the
next clock minute: it must end the visit there however fast the bytes come,
and its memory must stay small meanwhile. Prints, per flood, the door's
peak memory and how far past the minute mark the line was let go.

usage: python3 keyless_flood.py path/to/vokrina
"""

import os
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

WRITERS = 4
# Past the minute mark. The unbounded door was 38.8 s and more late; a bound
# door is let go within a second on a quiet machine, but its last screen
# leaves only as fast as the flooding caller reads, which under a full
# make test took up to 3.8 s.
LATE_S = 10
PEAK_KIB = 16 * 1024
GIVE_UP = 100       # seconds of flood before the door counts as stuck
FLOODS = {
    "telnet requests": (bytes([c.IAC, c.DO, 24]), False),
    "UTF-8 characters without a key": ("\U0001F600".encode(), True),
}
WRITER = """
import os, select, sys
data = bytes.fromhex(sys.argv[1]) * (65536 // (len(sys.argv[1]) // 2))
view = memoryview(data)
at = 0
while True:
    try:
        at = (at + os.write(1, view[at:])) % len(data)
    except BlockingIOError:
        select.select([], [1], [])
    except OSError:
        break
"""


def visit(binary, root, attempt, name, pattern, utf8, results):
    node = c.Node(root, "%s-%d" % (name.replace(" ", "-"), attempt),
                  minutes=2)
    link, fds, board_end, caller = c.telnet_link()
    started = time.time()
    door = c.Door(binary, node, link, pass_fds=fds)
    c.release_board_end(board_end)
    writers = []
    try:
        c.answer_probe(caller, utf8=utf8)
        for pause in ("the sign-on pause", "the picture pause"):
            caller.until(c.PAUSE_WAIT, 15, pause)
            caller.send(c.enter_key(caller))
        caller.until(c.MENU_WAIT, 15, "the menu")
        idle = door.rss_kib()
        mark = (int(started) // 60 + 1) * 60
        if time.time() > mark - 2:
            results[name] = "the menu came too close to the minute mark"
            return
        writers = [subprocess.Popen(
            [sys.executable, "-c", WRITER, pattern.hex()],
            stdin=subprocess.DEVNULL, stdout=caller.fd,
            stderr=subprocess.DEVNULL) for _ in range(WRITERS)]
        peak = 0
        ended = None
        end = time.monotonic() + GIVE_UP
        # The caller reads everything the door sends (the answers too),
        # until the door lets go of the line.
        os.set_blocking(caller.fd, False)
        while ended is None and time.monotonic() < end:
            try:
                if not os.read(caller.fd, 1 << 16):
                    ended = time.time()
            except BlockingIOError:
                time.sleep(0.01)
            except OSError:
                ended = time.time()
            if door.proc.poll() is None:
                try:
                    peak = max(peak, door.rss_kib())
                except OSError:
                    pass
            elif ended is None:
                ended = time.time()
        results[name] = (idle, peak, None if ended is None else ended - mark)
    except Exception as e:  # noqa: BLE001 - reported as the case's failure
        results[name] = str(e)
    finally:
        for w in writers:
            if w.poll() is None:
                w.kill()
            w.wait()
        caller.close()
        door.wait(10)
        door.kill()


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: keyless_flood.py path/to/vokrina", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    r = c.Results("keyless_flood")
    root = c.temp_root("keyless")
    results = {}
    try:
        # A visit that reached its menu too late in a minute starts again.
        for attempt in range(2):
            if all(isinstance(results.get(n), tuple) for n in FLOODS):
                break
            if attempt:
                # The retry starts at the top of the next minute, not in the
                # same last seconds of this one.
                time.sleep(60 - time.time() % 60 + 0.1)
            threads = [threading.Thread(
                target=visit, args=(binary, root, attempt, n, FLOODS[n][0],
                                    FLOODS[n][1], results))
                for n in FLOODS if not isinstance(results.get(n), tuple)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
        for name in FLOODS:
            got = results.get(name)
            if not isinstance(got, tuple):
                r.check("%s: the flood ran from the menu" % name, False,
                        str(got))
                continue
            idle, peak, late = got
            print("     (%s: memory %.1f MB at the menu, %.1f MB at the most"
                  " in the flood; line let go %s)" % (
                name, idle / 1024.0, peak / 1024.0,
                "never" if late is None else "%.2f s past the minute mark"
                % late))
            r.check("%s: the time limit ends the visit on its minute" % name,
                    late is not None and late <= LATE_S,
                    "let go %s" % ("never" if late is None else
                                   "%.1f s past the mark" % late))
            r.check("%s: the door's memory stays small" % name,
                    peak <= PEAK_KIB, "peak %d KiB" % peak)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
