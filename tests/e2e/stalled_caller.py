"""A caller who stops reading must not hold the node.

The caller is on TCP loopback with a tiny receive buffer; it answers the
terminal probe, passes the sign-on pause and then reads nothing more, while
the door sends a picture far bigger than every buffer on the way. The door
must give up on the caller after 60 s without progress (or at the time
limit, when that comes first), write DOOR.SYS back with the minutes left,
and exit with code 0. Two visits run side by side:

- an hour left: the 60 s without progress end it;
- two minutes left: the time limit (the next clock minute) ends it.

Prints the seconds from the caller's last read to the door's end (figures
for the notes). Fails when a door is still running after 100 s.

With VANTREL_STALL_MS set (the quick run) the stall rule is that long and
only the first visit runs: the time limit needs the real clock's next
minute, which the run without the setting waits for.

usage: python3 stalled_caller.py path/to/vokrina
"""

import os
import shutil
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

STALL = int(os.environ.get("VANTREL_STALL_MS", "60000")) / 1000
GIVE_UP = STALL + 40  # seconds: the door has not let go by then
BIG_PICTURE = b"".join(
    b"\x1b[1;3%dm%06d The quick brown fox jumps over the lazy dog.\r\n"
    % (i % 8, i) for i in range(60000))  # about 3.5 MB


def tiny_telnet_link():
    """TCP on loopback; the caller's receive buffer as small as allowed."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    client = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    client.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1024)
    client.connect(server.getsockname())
    door, _ = server.accept()
    server.close()
    door.set_inheritable(True)
    fd = door.fileno()
    return ("fd:%d" % fd, (fd,), door,
            c.Caller(os.dup(client.fileno()), telnet=True, keep=[client]))


def start(binary, root, name, minutes):
    node = c.Node(root, name, minutes=minutes, picture=BIG_PICTURE)
    link, fds, board_end, caller = tiny_telnet_link()
    door = c.Door(binary, node, link, pass_fds=fds)
    door.started_at = time.time()
    c.release_board_end(board_end)
    caller.until(c.ESC + b"[6n", 15, "the cursor-position request")
    caller.send(c.CURSOR_ANSWER)
    caller.until(c.PAUSE_WAIT, 15, "the sign-on pause")
    caller.send(c.enter_key(caller))
    return node, door, caller, time.monotonic()  # reads nothing from here


def main():
    binary = os.path.abspath(sys.argv[1])
    root = c.temp_root("stalled")
    results = c.Results("stalled_caller")
    visits = [("an hour left", 60)]
    if STALL >= 60:
        visits.append(("two minutes left", 2))
    running = [(what, minutes) + start(binary, root, "n%d" % minutes, minutes)
               for what, minutes in visits]
    try:
        # Both doors are watched together, so that each one's end is timed
        # when it comes, not when the other has ended.
        ended = {}
        while len(ended) < len(running):
            for what, _, _, door, _, stopped in running:
                if what not in ended and door.proc.poll() is not None:
                    ended[what] = (door.wait(1), time.monotonic() - stopped,
                                   time.time())
            if all(time.monotonic() - r[5] > GIVE_UP for r in running):
                break
            time.sleep(0.05)
        for what, minutes, node, door, caller, stopped in running:
            rc, took, at = ended.get(what, (None, GIVE_UP, None))
            results.check("%s: the door lets go of the caller" % what,
                          rc is not None, "still running after %d s" % GIVE_UP)
            if rc is None:
                continue
            print("stalled_caller: %s: the door ended %.1f s after the caller "
                  "stopped reading" % (what, took))
            results.equal("%s: exit code" % what, rc, 0)
            if minutes == 60:
                results.check("%s: after %g s without progress" % (what, STALL),
                              STALL - min(5, STALL / 6) <= took <= STALL + 5,
                              "%.1f s" % took)
            else:
                # The limit falls on the first clock minute after the start.
                mark = (int(door.started_at) // 60 + 1) * 60
                results.check("%s: by the time limit" % what,
                              at - mark <= 3,
                              "%.1f s past the minute mark" % (at - mark))
                print("stalled_caller: %s: %.1f s past the minute of the "
                      "time limit" % (what, at - mark))
            back = node.read("DOOR.SYS")
            results.check("%s: DOOR.SYS written back" % what,
                          back in [c.written_back(node.lines, minutes - m)
                                   for m in door.minutes_in_door()],
                          c.show(back[-60:]))
    finally:
        for _, _, _, door, caller, _ in running:
            door.kill()
            caller.close()
        shutil.rmtree(root, ignore_errors=True)
    sys.exit(results.finish())


if __name__ == "__main__":
    main()
