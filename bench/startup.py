"""Start-up and memory of the real door, side by side in one run:

- start to the caller's first byte (the cursor-position request), against a
  program that writes one byte to the same link and exits, spawned the same
  way (same environment, directory, descriptors), the two taken in turns;
  once with an empty directory beside the node directory and once with
  100,000 entries beside it;
- the system calls the door makes before that byte (stat, open, directory
  reads, all), counted with strace, in both layouts;
- memory of one door waiting at the menu (/proc/PID/smaps_rollup): resident,
  private anonymous (what the door alone costs), private in all;
- proportional memory (PSS) of 100 doors waiting at the menu, together.

Given an earlier build as well, its first byte is taken in the same turns
and its memory at the menu beside the door's, so that a change is measured
against what it replaces in one run.

Figures are printed with their targets beside them; nothing is asserted.

usage: python3 startup.py BUILD_DIR_or_path/to/vokrina [EARLIER_BUILD]
"""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))
import caller as c  # noqa: E402

RUNS = 40            # first-byte runs of each program in each layout
CROWD = 100
CROWDED = 100000     # entries beside the node directory

ONE_BYTE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                               "startup_onebyte.c")


def door_env(link):
    env = {k: v for k, v in os.environ.items() if not k.startswith("VANTREL_")}
    env["VANTREL_CONSOLE"] = "none"
    env["VANTREL_COM1"] = link
    return env


def spawn(argv, node, wrap=()):
    """Starts argv on node as a board does, caller on a socket pair."""
    link, fds, board_end, caller = c.socketpair_link()
    t0 = time.perf_counter()
    proc = subprocess.Popen(list(wrap) + argv + [node.config], cwd=node.dir,
                            env=door_env(link), pass_fds=fds,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, close_fds=True)
    c.release_board_end(board_end)
    return proc, caller, t0, int(link[3:])


def first_byte(argv, node):
    proc, caller, t0, _ = spawn(argv, node)
    try:
        while not caller.data and caller.pump(10):
            pass
        took = time.perf_counter() - t0 if caller.data else None
    finally:
        caller.close()          # the door ends through carrier loss
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return took


def layout(root, name, entries):
    """A board's node directory with `entries` others beside it."""
    parent = os.path.join(root, name)
    os.makedirs(os.path.join(parent, "empty"))
    for i in range(entries):
        os.close(os.open(os.path.join(parent, "u%06d" % i),
                         os.O_CREAT | os.O_WRONLY, 0o644))
    return c.Node(parent, "node1")


STAT = re.compile(r"^(new)?f?statx?(at|64)?$|^lstat$|^access$|^faccessat2?$")


def syscalls_before_first_byte(binary, node):
    """System calls up to the first byte on the link, by kind."""
    if not shutil.which("strace"):
        return None
    out = os.path.join(node.dir, "strace.txt")
    proc, caller, _, fd = spawn([binary], node, ["strace", "-f", "-o", out])
    try:
        while not caller.data and caller.pump(10):
            pass
    finally:
        caller.close()
        proc.wait(10)
    counts = {"stat": 0, "open": 0, "dir": 0, "all": 0}
    first = re.compile(r"^\d+\s+(write|sendto|writev|sendmsg)\(%d," % fd)
    with open(out) as f:
        for line in f:
            m = re.match(r"^\d+\s+([a-z0-9_]+)\(", line)
            if not m:
                continue
            if first.match(line):
                break
            name = m.group(1)
            counts["all"] += 1
            if STAT.match(name):
                counts["stat"] += 1
            elif name in ("open", "openat", "openat2"):
                counts["open"] += 1
            elif name in ("getdents", "getdents64"):
                counts["dir"] += 1
    os.unlink(out)
    return counts


def smaps(pid):
    fields = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":"):
                fields[parts[0][:-1]] = int(parts[1])
    return fields


def at_menu(binary, root, count, name="crowd"):
    """count doors, each driven to the menu; returns (doors, callers)."""
    doors = []
    for i in range(count):
        node = c.Node(root, "%s%03d" % (name, i))
        link, fds, board_end, caller = c.socketpair_link()
        door = c.Door(binary, node, link, pass_fds=fds)
        c.release_board_end(board_end)
        doors.append((door, caller))
        c.to_menu(caller)
    return doors


def row(figure, measured, target):
    print("  %-58s %-24s %s" % (figure, measured, target))


def ms(values):
    return "%.2f ms" % (statistics.median(values) * 1000)


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: startup.py BUILD_DIR [EARLIER_BUILD]", file=sys.stderr)
        return 2
    binary = c.program(sys.argv[1])
    earlier = c.program(sys.argv[2]) if len(sys.argv) == 3 else None
    root = c.temp_root("startup")
    doors = []
    try:
        one_byte = os.path.join(root, "onebyte")
        cc = shutil.which("cc") or shutil.which("gcc")
        if not cc or subprocess.call([cc, "-O2", "-o", one_byte,
                                      ONE_BYTE_SOURCE]) != 0:
            print("startup bench: no C compiler for the one-byte program")
            return 1
        # The same program linked statically, for scale (where it links).
        one_static = os.path.join(root, "onebyte-static")
        if subprocess.call([cc, "-O2", "-static", "-o", one_static,
                            ONE_BYTE_SOURCE], stderr=subprocess.DEVNULL) != 0:
            one_static = None

        print("start-up and memory (caller on a socket pair), medians of %d:"
              % RUNS)
        row("figure", "measured", "target")
        for label, entries in (("an empty directory", 0),
                               ("%d entries" % CROWDED, CROWDED)):
            node = layout(root, "board%d" % entries, entries)
            programs = ([binary, one_byte] + ([one_static] if one_static else [])
                        + ([earlier] if earlier else []))
            times = {p: [] for p in programs}
            for p in programs:
                first_byte([p], node)           # caches warm for each
            for _ in range(RUNS):
                for p in programs:
                    t = first_byte([p], node)
                    if t is not None:
                        times[p].append(t)
            door, ref = times[binary], times[one_byte]
            if not door or not ref:
                print("startup bench: no first byte (%s)" % label)
                return 1
            gap = statistics.median(door) - statistics.median(ref)
            row("start to first byte, %s beside the node" % label, ms(door), "-")
            row("  a program that writes one byte, same way", ms(ref), "-")
            row("  the door later by", "%.2f ms" % (gap * 1000),
                "within 0.3 ms")
            if one_static and times[one_static]:
                row("  the one-byte program linked statically",
                    ms(times[one_static]), "-")
            if earlier and times[earlier]:
                row("  the earlier build, same turns", ms(times[earlier]),
                    "no sooner than the door")
            counts = syscalls_before_first_byte(binary, node)
            if counts:
                row("  system calls before the first byte",
                    "%(all)d: %(stat)d stat, %(open)d open, %(dir)d dir reads"
                    % counts, "-")
            shutil.rmtree(os.path.dirname(node.dir), ignore_errors=True)

        doors = at_menu(binary, root, CROWD)
        one = smaps(doors[0][0].pid)
        row("one door at the menu: resident", "%d KB" % one["Rss"], "-")
        row("  private anonymous (heap, stack, data written)",
            "%d KB" % one["Anonymous"], "under 150 KB")
        row("  private in all, the program's pages shared by %d" % CROWD,
            "%d KB" % (one["Private_Clean"] + one["Private_Dirty"]), "-")
        if earlier:
            before = at_menu(earlier, root, 1, "earlier")
            try:
                was = smaps(before[0][0].pid)
            finally:
                c.end_visits(before)
            # Alone, its program pages are its own: only the anonymous
            # memory compares.
            row("  the earlier build: private anonymous",
                "%d KB" % was["Anonymous"], "no less than the door")
        pss = [smaps(d.pid)["Pss"] for d, _ in doors]
        row("proportional memory of %d doors at the menu" % CROWD,
            "%.1f MB" % (sum(pss) / 1024), "under 15 MB")
        return 0
    except c.Timeout as e:
        print("startup bench: %s" % e)
        return 1
    finally:
        c.end_visits(doors)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
