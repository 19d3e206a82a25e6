"""Figures of the node socket and its viewers, side by side in one run:

- CPU of a door waiting at the menu for a remote caller over the same
  window: with no node socket at all (VANTREL_NODES=none), published with no
  viewer, and published with one viewer attached (a viewer that takes every
  frame), and how often it is woken over the same window;
- key-to-screen latency: from a viewer's keypress (its bytes written to the
  node socket) to the caller's echo of that key in chat.

Nothing is asserted; the targets are printed beside the figures.

usage: python3 viewer.py path/to/vokrina [seconds]
"""

import os
import shutil
import socket
import statistics
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))
import caller as c  # noqa: E402

SAMPLES = 1000


def message(kind, payload=b""):
    return kind + struct.pack("<I", len(payload)) + payload


class Viewer:
    """A viewer on the node socket that takes every frame it is sent."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX)
        self.sock.connect(path)
        self.sock.sendall(message(b"A", b"raw"))
        self.received = 0
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                return
            if not data:
                return
            self.received += len(data)

    def keys(self, data):
        self.sock.sendall(message(b"K", data))

    def close(self):
        self.sock.close()


def start(binary, root, name, publish=True):
    node = c.Node(root, name)
    link, fds, board_end, caller = c.socketpair_link()
    extra = {} if publish else {"VANTREL_NODES": "none"}
    door = c.Door(binary, node, link, pass_fds=fds, settings=extra)
    c.release_board_end(board_end)
    return node, door, caller


def socket_of(node):
    return os.path.join(node.dir + "-nodes", "node1.sock")


def latency(node, caller):
    viewer = Viewer(socket_of(node))
    try:
        viewer.keys(b"\x1b[21~")  # F10
        caller.until(b"Sysop CHAT active", 10, "the chat")
        caller.drain()
        times = []
        for i in range(SAMPLES):
            if i % 60 == 59:  # a fresh line now and then, untimed
                viewer.keys(b"\r")
                caller.drain(0.05)
            t = time.perf_counter()
            viewer.keys(b"x")
            caller.until(b"x" + c.RESET, 5, "the echo")
            times.append((time.perf_counter() - t) * 1000)
        return times
    finally:
        viewer.close()


def wakeups(door):
    """Times the door has been scheduled in so far (its wake-ups), from
    /proc: voluntary and involuntary context switches."""
    total = 0
    with open("/proc/%d/status" % door.pid) as f:
        for line in f:
            if line.split(":")[0].endswith("ctxt_switches"):
                total += int(line.split()[-1])
    return total


def row(figure, measured, target):
    print("  %-56s %-20s %s" % (figure, measured, target))


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: viewer.py path/to/vokrina [seconds]", file=sys.stderr)
        return 2
    binary = c.program(sys.argv[1])
    window = float(sys.argv[2]) if len(sys.argv) == 3 else 60.0
    root = c.temp_root("bench-viewer")
    doors = []
    viewers = []
    try:
        bare = start(binary, root, "bare", publish=False)
        alone = start(binary, root, "alone")
        watched = start(binary, root, "watched")
        typist = start(binary, root, "typist")
        doors = [bare, alone, watched, typist]
        for _, _, caller in doors:
            c.to_menu(caller)
        viewers.append(Viewer(socket_of(watched[0])))
        time.sleep(1)  # the first whole frame goes by

        t0 = time.monotonic()
        cpu0 = [d.cpu_seconds() for _, d, _ in doors[:3]]
        wake0 = [wakeups(d) for _, d, _ in doors[:3]]
        times = latency(typist[0], typist[2])
        time.sleep(max(0.0, window - (time.monotonic() - t0)))
        elapsed = time.monotonic() - t0
        cpu = [d.cpu_seconds() - before
               for (_, d, _), before in zip(doors[:3], cpu0)]
        wakes = [wakeups(d) - before
                 for (_, d, _), before in zip(doors[:3], wake0)]

        print("node socket, %.0f s at the menu:" % elapsed)
        row("figure", "measured", "target")
        row("CPU at the menu, no node socket (VANTREL_NODES=none)",
            "%.4f %% of a core" % (cpu[0] / elapsed * 100), "-")
        row("CPU at the menu, published, no viewer",
            "%.4f %% of a core" % (cpu[1] / elapsed * 100), "no change")
        row("CPU at the menu, published, one viewer attached",
            "%.4f %% of a core" % (cpu[2] / elapsed * 100), "under 0.1 %")
        row("wake-ups per second at the menu, no node socket",
            "%.2f" % (wakes[0] / elapsed), "-")
        row("wake-ups per second at the menu, published, no viewer",
            "%.2f" % (wakes[1] / elapsed), "no change")
        row("wake-ups per second at the menu, one viewer attached",
            "%.2f" % (wakes[2] / elapsed), "-")
        row("bytes the viewer got in the window (status refreshes)",
            "%d" % viewers[0].received, "-")
        times.sort()
        row("viewer key to the caller's echo in chat, median of %d"
            % len(times), "%.3f ms" % statistics.median(times), "under 2 ms")
        row("  99th percentile", "%.3f ms" % times[int(len(times) * 0.99)], "-")
        return 0
    except c.Timeout as e:
        print("viewer bench: %s" % e)
        return 1
    finally:
        for v in viewers:
            v.close()
        c.end_visits((door, caller) for _, door, caller in doors)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
