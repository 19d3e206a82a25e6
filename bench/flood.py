"""Seconds until the time limit ends a visit while the caller floods the
line, for each class of byte, side by side in one run.

Each door starts with two minutes left, so its time limit falls on the next
clock minute; the caller goes to the sign-on pause, the menu or the first
question and from there floods without a pause (reading everything the door
sends). Printed per class and place: seconds from the start of the flood to
the moment the door lets go of the line, and how far past the minute mark
that came (target: 0 to 1 s). Nothing is asserted.

Then the floods that carry no key at all, at the menu, from four writers at
once (as fast as loopback takes them): refused telnet requests, whose
answers the caller reads, and UTF-8 characters without a CP437 key from a
UTF-8 caller. For them also the door's peak memory (tests/e2e/keyless_flood
holds the same visits to bounds).

usage: python3 flood.py path/to/vokrina
"""

import os
import select
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))
import caller as c  # noqa: E402
import keyless_flood  # noqa: E402

IAC = b"\xff"
CLASSES = [
    ("controls", bytes(b for b in range(32) if b != 27)),
    ("32-127", bytes(b for b in range(32, 128) if b not in b"Qq")),
    ("128-255", bytes(range(128, 255)) + IAC + IAC),
    ("escape sequences",
     b"\x1b[1;\x1b[1;\x1b[A\x1b[B\x1bOC\x1b[5~\x1b[[A\x1b[?25h\x1b"),
    ("telnet commands",
     IAC + b"\xfd\x01" + IAC + b"\xfb\x1f" + IAC + b"\xfa\x1f\x00\x50\x00\x19"
     + IAC + b"\xf0" + IAC + b"\xf1" + IAC + b"\xf6" + IAC + b"\xfe\x03"),
]
PLACES = ["sign-on pause", "menu", "question"]
GIVE_UP = 150


def next_minute_mark(t):
    return (int(t) // 60 + 1) * 60


def to_place(caller, place):
    """Takes the caller to where the flood begins."""
    if place == "sign-on pause":
        caller.until(c.ESC + b"[6n", 15, "the cursor-position request")
        caller.send(c.CURSOR_ANSWER)
        caller.until(c.PAUSE_WAIT, 15, "the sign-on pause")
        return
    c.to_menu(caller)
    if place == "question":
        caller.send(b"w")
        caller.until(b"Select ", 15, "the first question")


def visit(binary, root, name, pattern, place, results):
    node = c.Node(root, (name + "-" + place).replace(" ", "-"), minutes=2)
    link, fds, board_end, caller = c.telnet_link()
    started = time.time()
    door = c.Door(binary, node, link, pass_fds=fds)
    c.release_board_end(board_end)
    try:
        to_place(caller, place)
        chunk = pattern * (4096 // len(pattern) + 1)
        flood_from = time.time()
        end = time.monotonic() + GIVE_UP
        ended = None
        # Flood until the door lets go of the line (end of file or an error
        # on it) or exits; the line's end is the visit's end for the caller.
        while ended is None and door.proc.poll() is None \
                and time.monotonic() < end:
            select.select([caller.fd], [caller.fd], [], 0.1)
            try:
                os.write(caller.fd, chunk)
            except BlockingIOError:
                pass
            except OSError:
                ended = time.time()
            try:
                while ended is None:
                    if not os.read(caller.fd, 1 << 16):
                        ended = time.time()
            except BlockingIOError:
                pass
            except OSError:
                ended = time.time()
        if ended is None and door.proc.poll() is not None:
            ended = time.time()
        door.wait(10)
        if ended is None or door.proc.poll() is None:
            results[(name, place)] = None
        else:
            results[(name, place)] = (ended - flood_from,
                                      ended - next_minute_mark(started))
    except Exception as e:  # noqa: BLE001 - reported with the figures
        results[(name, place)] = str(e)
    finally:
        caller.close()
        door.wait(5)
        door.kill()


def main():
    binary = os.path.abspath(sys.argv[1])
    root = c.temp_root("flood")
    results = {}
    try:
        keyless = {}
        threads = [threading.Thread(target=visit,
                                    args=(binary, root, name, pattern, place,
                                          results))
                   for name, pattern in CLASSES for place in PLACES]
        threads += [threading.Thread(target=keyless_flood.visit,
                                     args=(binary, root, 0, name, pattern,
                                           utf8, keyless))
                    for name, (pattern, utf8)
                    in keyless_flood.FLOODS.items()]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for name, _ in CLASSES:
            for place in PLACES:
                got = results.get((name, place))
                what = "flood of %s at the %s" % (name, place)
                if got is None:
                    print("%s: still running after %d s" % (what, GIVE_UP))
                elif isinstance(got, str):
                    print("%s: did not get there (%s)" % (what, got))
                else:
                    print("%s: the time limit ended the visit %.1f s into the "
                          "flood, %.2f s past its minute mark (target 0-1)"
                          % (what, got[0], got[1]))
        for name in keyless_flood.FLOODS:
            got = keyless.get(name)
            what = "flood of %s at the menu, four writers" % name
            if not isinstance(got, tuple):
                print("%s: did not get there (%s)" % (what, got))
                continue
            idle, peak, late = got
            print("%s: memory %.1f MB at the menu, %.1f MB at the most; %s"
                  % (what, idle / 1024.0, peak / 1024.0,
                     "still running after %d s" % keyless_flood.GIVE_UP
                     if late is None else
                     "the line let go %.2f s past the minute mark" % late))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
