"""How the real door sends and waits, side by side in one run:

- the 200 KB picture over TCP loopback and over a pseudo-terminal: MB/s
  from its first byte to its last as the caller receives them, and from
  the ENTER that starts it to the pause prompt after it (median of 5), read
  by a small C program (picture_reader.c, where a C compiler is); the
  second figure also read by this script; and the number of writes it took
  (under strace). Beside it, in turns with the door, the floor: a C program
  started the same way that sends the file in one write
  (picture_writer.c);
- system calls per key: a caller types at a question, one key at a time,
  and every call the door makes from one wait to the next is counted
  (under strace); the C program's echo loop beside it;
- writes per screen: the menu, a question and the top ten (each: the
  writes on the caller's link from the key that asks for it until the door
  next waits);
- wake-ups a minute while the door waits at the menu with nobody watching
  (blocking polls and sleeps under strace, over 60 s), TCP and pty;
- key-to-echo latency at a question after 5 s and after 52 s without a key;
- failed modem-line queries (TIOCMGET) in a visit on a pseudo-terminal.

Given an earlier build of the door as well, the picture figures take it in
the same turns, so that a change is measured against what it replaces in
one run.

Figures are printed with their targets beside them; nothing is asserted.

usage: python3 output.py path/to/vokrina [seconds-at-the-menu [earlier-vokrina]]
"""

import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))
import caller as c  # noqa: E402

PICTURE = b"".join(
    b"\x1b[%d;1H\x1b[1;3%dm%05d The quick brown fox jumps over the lazy dog"
    b" and on.\r\n" % (i % 23 + 1, i % 8, i)
    for i in range(3200))[:200 * 1024]
RUNS = 5
# The door and the one-write program in turns: more runs, since the two
# are compared with each other on a machine that may be busy.
PAIR_RUNS = 21
STRACE = shutil.which("strace")


class Traced(c.Door):
    """The door under strace -f, its system calls logged to a file."""

    def __init__(self, binary, node, link, pass_fds=(), trace=None,
                 stdio=None, every_call=False):
        self.trace = trace
        if trace:
            wrapper = os.path.join(node.dir, "traced.sh")
            watched = "all" if every_call else (
                "read,recvfrom,write,sendto,poll,ppoll,nanosleep,"
                "clock_nanosleep,ioctl")
            with open(wrapper, "w") as f:
                f.write("#!/bin/sh\nexec %s -f -qq -tt -o %s -e trace=%s "
                        "-e signal=none %s \"$@\"\n" % (
                            STRACE, trace, watched, binary))
            os.chmod(wrapper, 0o755)
            binary = wrapper
        super().__init__(binary, node, link, pass_fds=pass_fds, stdio=stdio)


def start(binary, root, name, kind, trace=False, picture=PICTURE,
          every_call=False):
    """kind tcp: a telnet caller on a socket handed over as fd:N; pty: the
    caller on a pseudo-terminal that is the door's standard input and
    output, as boards on Linux start doors."""
    node = c.Node(root, name, picture=picture)
    log = os.path.join(node.dir, "strace.log") if trace else None
    if kind == "tcp":
        link, fds, board_end, caller = c.telnet_link()
        door = Traced(binary, node, link, pass_fds=fds, trace=log,
                      every_call=every_call)
        c.release_board_end(board_end)
    else:
        master, slave = os.openpty()
        caller = c.Caller(master)
        door = Traced(binary, node, "stdio", stdio=slave, trace=log,
                      every_call=every_call)
        os.close(slave)
    return door, caller, log


def finish(door, caller):
    c.end_visits([(door, caller)], 10)


def to_picture(caller):
    caller.until(c.ESC + b"[6n", 15, "the cursor-position request")
    caller.send(c.CURSOR_ANSWER)
    caller.until(c.PAUSE_WAIT, 15, "the sign-on pause")


def raw_until(caller, marker, at_least, timeout=30):
    """Reads the link raw (no telnet decoding: the caller's own speed must
    not be what is measured) until marker arrives after at_least bytes."""
    got = bytearray()
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        select.select([caller.fd], [], [], 1)
        try:
            chunk = os.read(caller.fd, 1 << 20)
        except BlockingIOError:
            continue
        if not chunk:
            break
        got += chunk
        if len(got) >= at_least and got.find(marker, len(got) - len(chunk)
                                              - len(marker)) >= 0:
            return
    raise c.Timeout("the picture never ended")


def built(root, name):
    """bench/NAME.c built for this run, or None without a C compiler."""
    cc = shutil.which("cc") or shutil.which("gcc")
    if not cc:
        return None
    out = os.path.join(root, name)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          name + ".c")
    if subprocess.call([cc, "-O2", "-o", out, source]) != 0:
        return None
    return out


class Floor:
    """picture_writer started as a board starts the door: on the caller's
    pseudo-terminal as its standard input and output, or with the TCP
    connection handed over as a descriptor."""

    def __init__(self, writer, root, name, kind, trace=None):
        self.dir = os.path.join(root, name)
        os.makedirs(self.dir)
        picture = os.path.join(self.dir, "PICTURE")
        with open(picture, "wb") as f:
            f.write(PICTURE)
        argv = [writer, "0", picture, c.PAUSE_WAIT.hex()]
        if trace:
            argv = [STRACE, "-f", "-qq", "-tt", "-o", trace,
                    "-e", "signal=none"] + argv
        if kind == "tcp":
            _, fds, board_end, self.caller = c.telnet_link()
            argv[argv.index("0")] = str(fds[0])
            self.proc = subprocess.Popen(argv, pass_fds=fds,
                                         stdin=subprocess.DEVNULL)
            c.release_board_end(board_end)
        else:
            master, slave = os.openpty()
            self.caller = c.Caller(master)
            self.proc = subprocess.Popen(argv, stdin=slave, stdout=slave)
            os.close(slave)

    def finish(self):
        self.caller.close()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def read_picture(reader, caller):
    """(first to last byte, ENTER to the prompt) in ns, by the C reader."""
    out = subprocess.run(
        [reader, str(caller.fd), c.enter_key(caller).hex(),
         c.PAUSE_WAIT.hex(), str(len(PICTURE)),
         PICTURE[:16].hex(), PICTURE[-16:].hex(),
         str(len(PICTURE))],
        pass_fds=(caller.fd,), stdin=subprocess.DEVNULL,
        capture_output=True, timeout=30)
    if out.returncode != 0:
        raise c.Timeout("the picture never ended, or not whole")
    return tuple(int(n) for n in out.stdout.split())


def rate(ns):
    return len(PICTURE) / (statistics.median(ns) / 1e9) / 1e6


def picture_against_floor(binary, root, kind, reader, writer, earlier=None):
    """The door, the earlier build when given, and the one-write program in
    turns, PAIR_RUNS each, the order of a turn rotated from one turn to the
    next (on a busy machine the place in a turn can weigh more than the
    program): medians of first to last byte, (door MB/s, floor MB/s,
    earlier MB/s or None)."""
    spans = {"door": [], "earlier": [], "floor": []}

    def door_span(program, tag, i):
        door, caller, _ = start(program, root, "pair-%s-%s-%d" % (
            kind, tag, i), kind)
        try:
            to_picture(caller)
            caller.rest(0.2)
            return read_picture(reader, caller)[0]
        finally:
            finish(door, caller)

    def floor_span(i):
        floor = Floor(writer, root, "floor-%s-%d" % (kind, i), kind)
        try:
            time.sleep(0.2)
            return read_picture(reader, floor.caller)[0]
        finally:
            floor.finish()

    turn = [("door", lambda i: door_span(binary, "door", i)),
            ("floor", floor_span)]
    if earlier:
        turn.insert(1, ("earlier", lambda i: door_span(earlier, "earlier", i)))
    for i in range(PAIR_RUNS):
        k = i % len(turn)
        for tag, run in turn[k:] + turn[:k]:
            spans[tag].append(run(i))
    return (rate(spans["door"]), rate(spans["floor"]),
            rate(spans["earlier"]) if spans["earlier"] else None)


def picture_speed(binary, root, kind, reader=None):
    """MB/s of the picture: with reader (picture_reader), a C program on the
    caller's end sends the ENTER and takes the picture with blocking reads,
    so that the figure is the door's and not this script's; it gives
    (first to last byte, ENTER to the prompt after it). Without, this
    script reads: (None, ENTER to the prompt)."""
    spans, totals = [], []
    for i in range(RUNS):
        door, caller, _ = start(binary, root, "pic-%s-%d-%s" % (
            kind, i, "c" if reader else "py"), kind)
        try:
            to_picture(caller)
            caller.rest(0.2)
            if reader:
                span, total = read_picture(reader, caller)
                spans.append(span)
                totals.append(total)
            else:
                t0 = time.perf_counter()
                caller.send(c.enter_key(caller))
                raw_until(caller, c.PAUSE_WAIT, len(PICTURE))
                totals.append((time.perf_counter() - t0) * 1e9)
        finally:
            finish(door, caller)
    return (rate(spans) if spans else None), rate(totals)


# --- Reading a trace ----------------------------------------------------------

CALL = re.compile(r"^(\d+)\s+([\d:.]+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")


def calls(log):
    out = []
    with open(log, errors="replace") as f:
        for line in f:
            m = CALL.match(line)
            if m:
                out.append((m.group(3), m.group(4), int(m.group(5))))
    return out


def link_fd(trace):
    """The caller's descriptor: the one the cursor-position request went to."""
    for name, args, result in trace:
        if name in ("write", "sendto") and "[6n" in args:
            return int(args.split(",", 1)[0])
    return None


def blocking_wait(name, args):
    """A call that waits for the caller, the clock or a signal."""
    if name in ("nanosleep", "clock_nanosleep"):
        return True
    if name in ("poll", "ppoll"):
        if "POLLOUT" in args:
            return False
        timeout = args.rsplit(",", 1)[1].strip()
        return timeout not in ("0", "{tv_sec=0, tv_nsec=0}")
    return False


def answer_fd(trace):
    """The descriptor the caller's bytes are read from: the one the answer to
    the cursor-position request came in on (a board's terminal may be
    written through a descriptor of the door's own)."""
    for name, args, result in trace:
        if name in ("read", "recvfrom") and result > 0 and "[12;40R" in args:
            return int(args.split(",", 1)[0])
    return None


def screens(trace):
    """For each read of caller bytes: (bytes, writes until the next wait)."""
    fd = link_fd(trace)
    read_fd = answer_fd(trace)
    # On standard input and output the door may write through a
    # descriptor of its own as well as standard output.
    write_fds = {fd, 1} if read_fd == 0 else {fd}
    out = []
    current = None
    probed = False
    for name, args, result in trace:
        on_link = any(args.startswith("%d," % f) for f in write_fds)
        probed = probed or (on_link and "[6n" in args)
        if not probed:
            continue
        if (name in ("read", "recvfrom") and result > 0 and
                args.startswith("%d," % read_fd)):
            data = args.split(",", 2)[1].strip()
            current = [data, 0]
            out.append(current)
        elif name in ("write", "sendto") and on_link and current is not None:
            current[1] += 1
        elif blocking_wait(name, args):
            current = None
    return out


def writes_per_screen(binary, root, kind):
    """Writes for the picture, the menu, a question and the top ten."""
    door, caller, log = start(binary, root, "screens-" + kind, kind, trace=True)
    try:
        to_picture(caller)
        caller.send(c.enter_key(caller))
        caller.until(c.PAUSE_WAIT, 30, "the picture pause")
        caller.send(c.enter_key(caller))
        caller.until(c.MENU_WAIT, 15, "the menu")
        time.sleep(0.5)
        caller.send(b"w")
        caller.until(b"Select ", 15, "a question")
        time.sleep(0.5)
        caller.send(b"q\r")
        caller.until(c.MENU_WAIT, 15, "the menu again")
        time.sleep(0.5)
        caller.send(b"q")
        caller.until(b"Top Ten", 15, "the top ten")
        time.sleep(0.5)
    finally:
        finish(door, caller)
    turns = screens(calls(log))
    figures = {}
    names = ["probe answer", "picture", "menu", "question", "quiz left",
             "top ten"]
    for name, turn in zip(names, turns):
        figures[name] = turn[1]
    failed = [a for n, a, r in calls(log)
              if n == "ioctl" and "TIOCMGET" in a and r < 0]
    return figures, len(failed)


# A letter and a backspace in turns: the answer takes one character.
KEYS = b"x\x08" * 8


def type_keys(caller):
    """The keys one at a time, each once the echo of the one before is in."""
    for key in KEYS:
        caller.send(bytes([key]))
        caller.rest(0.05)


def calls_per_key(trace):
    """The calls from the wait that a key ended to the next wait, averaged
    over the keys (a turn without a read of a key is not counted)."""
    turns, current = [], None
    for name, args, result in trace:
        if blocking_wait(name, args):
            current = [0, False]
            turns.append(current)
        if current is None:
            continue
        current[0] += 1
        if name in ("read", "recvfrom") and result == 1:
            current[1] = True
    counted = [n for n, key in turns if key]
    return sum(counted) / len(counted) if counted else None


def key_cost(binary, root, writer):
    """System calls per key at a question over a pty: the door's, and the
    one-write program's echo loop."""
    door, caller, log = start(binary, root, "keys-pty", "pty", trace=True,
                              picture=b"x", every_call=True)
    try:
        to_picture(caller)
        caller.send(c.enter_key(caller))
        caller.until(c.PAUSE_WAIT, 15, "the picture pause")
        caller.send(c.enter_key(caller))
        caller.until(c.MENU_WAIT, 15, "the menu")
        caller.send(b"w")
        caller.until(b"Select ", 15, "a question")
        caller.rest(0.3)
        mark = len(calls(log))
        type_keys(caller)
        caller.rest(0.2)
        door_cost = calls_per_key(calls(log)[mark:])
    finally:
        finish(door, caller)
    floor_cost = None
    if writer:
        log = os.path.join(root, "floor-keys.log")
        floor = Floor(writer, root, "floor-keys", "pty", trace=log)
        try:
            floor.caller.send(b"\r")
            floor.caller.until(c.PAUSE_WAIT, 15, "the floor's picture")
            caller_mark = len(calls(log))
            type_keys(floor.caller)
            trace = calls(log)[caller_mark:]
            floor_cost = len(trace) / len(KEYS)
        finally:
            floor.finish()
    return door_cost, floor_cost


def wakeups(binary, root, kind, seconds, results):
    door, caller, log = start(binary, root, "idle-" + kind, kind, trace=True,
                              picture=b"x")
    try:
        to_picture(caller)
        caller.send(c.enter_key(caller))
        caller.until(c.PAUSE_WAIT, 15, "the picture pause")
        caller.send(c.enter_key(caller))
        caller.until(c.MENU_WAIT, 15, "the menu")
        mark = len(calls(log))
        time.sleep(seconds)
        trace = calls(log)[mark:]
    finally:
        finish(door, caller)
    waits = sum(1 for n, a, r in trace if blocking_wait(n, a))
    results[kind] = waits * 60.0 / seconds


def latency(binary, root, idle, results):
    door, caller, _ = start(binary, root, "echo-%d" % idle, "tcp", picture=b"x")
    try:
        to_picture(caller)
        caller.send(c.enter_key(caller))
        caller.until(c.PAUSE_WAIT, 15, "the picture pause")
        caller.send(c.enter_key(caller))
        caller.until(c.MENU_WAIT, 15, "the menu")
        caller.send(b"w")
        caller.until(b"Select ", 15, "a question")
        caller.rest(0.3)
        time.sleep(idle - 0.3)
        t0 = time.perf_counter()
        caller.send(b"x")
        caller.until(b"x", 10, "the echo")
        results[idle] = (time.perf_counter() - t0) * 1000
    finally:
        finish(door, caller)


def main():
    binary = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    earlier = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    root = tempfile.mkdtemp(prefix="vantrel-output-")
    try:
        # The picture's speed first, on a quiet machine: the doors traced
        # for the slow figures below would take CPU from it.
        reader = built(root, "picture_reader")
        writer = built(root, "picture_writer")
        if reader and writer:
            for kind in ("tcp", "pty"):
                door_rate, floor_rate, earlier_rate = picture_against_floor(
                    binary, root, kind, reader, writer, earlier)
                print("200 KB picture over %s, first to last byte, in turns "
                      "with a program that writes it in one write: door "
                      "%.1f MB/s, one write %.1f MB/s (door at %.0f %%; "
                      "targets: >= 1000 MB/s on loopback, >= 90 %% on a "
                      "pty; medians of %d)" % (
                          kind, door_rate, floor_rate,
                          100 * door_rate / floor_rate, PAIR_RUNS))
                if earlier_rate:
                    print("  the earlier build in the same turns: %.1f MB/s "
                          "(%.0f %% of one write)" % (
                              earlier_rate, 100 * earlier_rate / floor_rate))
        for kind in ("tcp", "pty"):
            if reader:
                span, total = picture_speed(binary, root, kind, reader)
                print("200 KB picture over %s, C reader: first to last byte "
                      "%.1f MB/s (target >= 200 on loopback); ENTER to the "
                      "prompt after it %.1f MB/s (medians of %d)" % (
                          kind, span, total, RUNS))
            _, total = picture_speed(binary, root, kind)
            print("200 KB picture over %s, this script reading: ENTER to "
                  "the prompt %.1f MB/s (median of %d)" % (kind, total, RUNS))
        # The slow figures run side by side while the quick ones are taken.
        idle, echo = {}, {}
        threads = [threading.Thread(target=wakeups,
                                    args=(binary, root, k, seconds, idle))
                   for k in ("tcp", "pty")] if STRACE else []
        threads += [threading.Thread(target=latency,
                                     args=(binary, root, s, echo))
                    for s in (5, 52)]
        for t in threads:
            t.start()
        if STRACE:
            door_cost, floor_cost = key_cost(binary, root, writer)
            print("system calls per key at a question over a pty: door "
                  "%s, a program that reads and echoes %s (target 3)" % (
                      "%.1f" % door_cost if door_cost else "-",
                      "%.1f" % floor_cost if floor_cost else "-"))
            for kind in ("tcp", "pty"):
                figures, failed = writes_per_screen(binary, root, kind)
                print("writes over %s: picture %s (target < 10), menu %s, "
                      "question %s, top ten %s (target 1 each)" % (
                          kind, figures.get("picture"), figures.get("menu"),
                          figures.get("question"), figures.get("top ten")))
                if kind == "pty":
                    print("failed TIOCMGET calls in the visit on a pty: %d "
                          "(target 0 after the first)" % failed)
        else:
            print("strace is not installed: no write or wake-up counts")
        for t in threads:
            t.join()
        for kind in ("tcp", "pty"):
            if kind in idle:
                print("wake-ups a minute at the menu over %s: %.1f "
                      "(target <= 2)" % (kind, idle[kind]))
        for s in (5, 52):
            if s in echo:
                print("key-to-echo at a question after %d s idle: %.2f ms" % (
                    s, echo[s]))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
