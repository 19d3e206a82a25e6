"""Figures of the real door with remote callers, side by side in one run:

- the time from the door's start to the caller's first byte (the cursor-
  position request; the two seconds of the probe itself aside);
- CPU used by one door waiting 60 s at the menu for a remote caller;
- resident memory of a door at the menu;
- key-to-echo latency over a socket pair, at the quiz's answer prompt (the
  first key is echoed; every further key is refused with the bell, so key ->
  bell is timed many times);
- 100 doors waiting at the menu at once, their CPU together over the same
  60 s.

Each door has its own node directory and socket pair. Figures are printed
with their targets beside them; nothing is asserted.

usage: python3 remote.py path/to/vokrina [seconds]
"""

import os
import select
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))
import caller as c  # noqa: E402

CROWD = 100
FIRST_BYTE_RUNS = 20
LATENCY_SAMPLES = 2000


def start(binary, root, name):
    node = c.Node(root, name)
    linkName, fds, board_end, caller = c.socketpair_link()
    t0 = time.perf_counter()
    door = c.Door(binary, node, linkName, pass_fds=fds)
    c.release_board_end(board_end)
    return door, caller, t0


def first_byte(binary, root):
    times = []
    for i in range(FIRST_BYTE_RUNS):
        door, caller, t0 = start(binary, root, "first%d" % i)
        try:
            while not caller.data and caller.pump(10):
                pass
            if caller.data:
                times.append(time.perf_counter() - t0)
        finally:
            caller.close()          # the door ends through carrier loss
            door.wait(5)
            door.kill()
    return times


def all_to_menu(pairs, timeout=60):
    """Drives every caller through the probe and both pauses at once."""
    steps = [(c.ESC + b"[6n", c.CURSOR_ANSWER),
             (c.CHARSET_PROBE, c.CP437_ANSWER), (c.PAUSE_WAIT, b"\r"),
             (c.PAUSE_WAIT, b"\r"), (c.MENU_WAIT, None)]
    state = {id(caller): 0 for _, caller in pairs}
    waiting = [caller for _, caller in pairs]
    end = time.monotonic() + timeout
    while waiting and time.monotonic() < end:
        ready, _, _ = select.select(waiting, [], [], 1)
        for caller in ready:
            caller.pump(0)
            while True:
                marker, answer = steps[state[id(caller)]]
                at = caller.data.find(marker, caller.pos)
                if at < 0:
                    break
                caller.pos = at + len(marker)
                state[id(caller)] += 1
                if answer is None:
                    waiting.remove(caller)
                    break
                caller.send(answer)
            if caller.eof and caller in waiting:
                waiting.remove(caller)
    return [caller for caller in waiting]


def latency(caller):
    """Key -> echo once, then key -> bell many times, in milliseconds."""
    caller.send(b"W")
    caller.until(b"to Quit: " + c.RESET, 10, "the first question")
    t = time.perf_counter()
    caller.send(b"b")
    caller.until(b"b" + c.RESET, 5, "the echo")
    echo = (time.perf_counter() - t) * 1000
    bells = []
    for _ in range(LATENCY_SAMPLES):
        t = time.perf_counter()
        caller.send(b"x")
        caller.until(b"\x07", 5, "the bell")
        bells.append((time.perf_counter() - t) * 1000)
    return echo, bells


def pct(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(len(values) * p / 100))]


def row(figure, measured, target):
    print("  %-52s %-22s %s" % (figure, measured, target))


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: remote.py path/to/vokrina [seconds]", file=sys.stderr)
        return 2
    binary = c.program(sys.argv[1])
    window = float(sys.argv[2]) if len(sys.argv) == 3 else 60.0
    root = c.temp_root("bench")
    doors = []
    try:
        starts = first_byte(binary, root)

        solo = start(binary, root, "solo")[:2]
        typist = start(binary, root, "typist")[:2]
        crowd = [start(binary, root, "crowd%03d" % i)[:2] for i in range(CROWD)]
        doors = [solo, typist] + crowd
        stuck = all_to_menu(doors)
        if stuck:
            print("remote bench: %d doors never reached the menu" % len(stuck))
            return 1

        t0 = time.monotonic()
        solo_cpu0 = solo[0].cpu_seconds()
        crowd_cpu0 = sum(d.cpu_seconds() for d, _ in crowd)
        rss = solo[0].rss_kib()
        echo, bells = latency(typist[1])
        time.sleep(max(0.0, window - (time.monotonic() - t0)))
        elapsed = time.monotonic() - t0
        solo_cpu = solo[0].cpu_seconds() - solo_cpu0
        crowd_cpu = sum(d.cpu_seconds() for d, _ in crowd) - crowd_cpu0
        alive = sum(1 for d, _ in doors if d.proc.poll() is None)

        print("remote callers (socket pairs), %.0f s at the menu, %d doors:"
              % (elapsed, len(doors)))
        row("figure", "measured", "target")
        row("start to the caller's first byte, median (max)",
            "%.1f ms (%.1f ms)" % (statistics.median(starts) * 1000,
                                   max(starts) * 1000), "-")
        row("CPU of one door waiting at the menu",
            "%.3f %% of a core" % (solo_cpu / elapsed * 100),
            "under 0.1 %")
        row("resident memory of a door at the menu",
            "%.2f MiB" % (rss / 1024), "under 4 MiB")
        row("key to echo, first answer key", "%.3f ms" % echo, "-")
        row("key to bell (full answer), median over %d" % len(bells),
            "%.3f ms" % statistics.median(bells), "under 1 ms")
        row("key to bell, 99th percentile", "%.3f ms" % pct(bells, 99), "-")
        row("CPU of %d doors waiting at the menu, together" % CROWD,
            "%.3f %% of a core" % (crowd_cpu / elapsed * 100),
            "under 1 %")
        row("doors still waiting at the end", "%d of %d" % (alive, len(doors)),
            "all")
        return 0
    except c.Timeout as e:
        print("remote bench: %s" % e)
        return 1
    finally:
        c.end_visits(doors)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
