"""The top ten's lock held by somebody who never lets go, with the real door
at a game end: another user of the board holding a read lock on an
VOKRINA.LCK an older door left readable (a second user made with useradd,
run with setpriv), and a stopped door of the board holding its write lock.
The game end must not wait in the kernel: with the read lock it gives up the
entry after its bound, tells the sysop and ends the visit as usual; with the
stopped holder a hang-up from the board ends it at once, and so does the
caller's time running out. Either way DOOR.SYS comes back and the exit code
is 0.

Each case waits on the real clock (the bound, the next clock minute) and
may be run alone: ctest runs them side by side.

usage: python3 lock_holders.py path/to/vokrina [read-lock] [hang-up] [time-limit]
       (no case named: all three)
"""

import os
import pwd
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

LOCKER = "vantrel-locker"
BOUND = 20          # seconds the game end tries the lock
DOORS = []          # every door started, ended for sure at the end
HOLD = r"""
import fcntl, os, sys, time
fd = os.open(sys.argv[1], os.O_RDONLY if sys.argv[2] == 'r' else os.O_RDWR)
fcntl.lockf(fd, fcntl.LOCK_SH if sys.argv[2] == 'r' else fcntl.LOCK_EX)
print('held', flush=True)
time.sleep(600)
"""


def second_user():
    """The uid and gid of the board's other user, made when missing; None
    where users cannot be made here."""
    if os.geteuid() != 0 or not shutil.which("useradd") or not shutil.which("setpriv"):
        return None
    try:
        pwd.getpwnam(LOCKER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", LOCKER],
                       check=False, capture_output=True)
    try:
        entry = pwd.getpwnam(LOCKER)
    except KeyError:
        return None
    return entry.pw_uid, entry.pw_gid


def hold(path, kind, user=None):
    """A process holding a lock on path ('r' read, 'w' write), once held."""
    command = [sys.executable, "-c", HOLD, path, kind]
    if user is not None:
        command = ["setpriv", "--reuid=%d" % user[0], "--regid=%d" % user[1],
                   "--clear-groups"] + command
    proc = subprocess.Popen(command, stdout=subprocess.PIPE)
    line = proc.stdout.readline()
    if line.strip() != b"held":
        proc.kill()
        proc.wait()
        return None
    return proc



def start(binary, node, link, fds):
    """The door as a board starts it, its standard error apart from its
    standard output, where the sysop's report may go."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("VANTREL_")}
    env.update({"VANTREL_CONSOLE": "none", "VANTREL_NODES": node.dir + "-nodes",
                "VANTREL_COM1": link})
    err = open(os.path.join(node.dir, "door.err"), "wb")
    proc = subprocess.Popen([binary, node.config], cwd=node.dir, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=err, pass_fds=fds, close_fds=True)
    DOORS.append(proc)
    return proc


def ended(proc, timeout):
    try:
        return proc.wait(timeout)
    except subprocess.TimeoutExpired:
        return None


def read_lock(binary, r, root, holders):
    """Another user's read lock on a lock file an older door left 0644."""
    user = second_user()
    if user is None:
        print("SKIP: a second user cannot be made here (root, useradd and setpriv)")
        return
    node = c.Node(root, "node1")
    os.chmod(node.dir, 0o755)
    lock = os.path.join(node.dir, "VOKRINA.LCK")
    open(lock, "wb").close()
    os.chmod(lock, 0o644)
    holder = hold(lock, "r", user)
    r.check("the other user holds a read lock", holder is not None)
    holders.append(holder)
    link, fds, board_end, caller = c.socketpair_link()
    board_file = os.stat(node.door_sys).st_ino
    door = start(binary, node, link, fds)
    c.release_board_end(board_end)
    c.to_menu(caller)
    caller.send(b"q")
    quit_at = time.time()
    # The board's first game: no list to show, so straight on.
    caller.until(b"Returning you to", BOUND + 15, "the farewell after the bound")
    waited = time.time() - quit_at
    r.check("the game end gave the lock up after its bound (%.1f s)" % waited,
            BOUND - 1 <= waited <= BOUND + 10)
    rc = ended(door, 20)
    r.equal("the door ended with exit code 0", rc, 0)
    r.check("DOOR.SYS was written back (a new file in its place)",
            os.stat(node.door_sys).st_ino != board_file)
    out = node.read("door.err")
    r.check("the sysop was told",
            b"VOKRINA.LCK: locked by another process for 20 s" in out,
            out.decode("latin-1")[-400:])
    r.equal("the lock file is the door's own now",
            oct(os.stat(lock).st_mode & 0o777), oct(0o600))
    r.check("no score file was written without the lock",
            not node.exists("VOKRINA.BUL"))
    door.kill()
    door.wait()
    caller.close()


def behind_stopped_holder(binary, r, holders, node):
    """A door of the board holding VOKRINA.LCK's write lock, stopped, and
    this node's door at its menu: (door, caller, DOOR.SYS's inode)."""
    lock = os.path.join(node.dir, "VOKRINA.LCK")
    open(lock, "wb").close()
    holder = hold(lock, "w")
    r.check("the stopped door holds the write lock", holder is not None)
    holders.append(holder)
    os.kill(holder.pid, signal.SIGSTOP)
    link, fds, board_end, caller = c.socketpair_link()
    board_file = os.stat(node.door_sys).st_ino
    door = start(binary, node, link, fds)
    c.release_board_end(board_end)
    c.to_menu(caller)
    return door, caller, board_file


def hang_up(binary, r, root, holders):
    """A stopped door of the board holding the write lock; the board hangs
    up while the game end waits for it."""
    node = c.Node(root, "node2")
    door, caller, board_file = behind_stopped_holder(binary, r, holders, node)
    caller.send(b"q")
    time.sleep(2)
    r.equal("the game end is still waiting for the lock", ended(door, 0.1), None)
    hup_at = time.time()
    door.send_signal(signal.SIGHUP)
    rc = ended(door, 10)
    took = time.time() - hup_at
    r.equal("the hang-up ended the door with exit code 0", rc, 0)
    r.check("within a second of the hang-up (%.2f s)" % took, took < 1.5)
    r.check("DOOR.SYS was written back (a new file in its place)",
            os.stat(node.door_sys).st_ino != board_file)
    door.kill()
    door.wait()
    caller.close()


def time_limit(binary, r, root, holders):
    """The same stopped holder, and the caller's time runs out while the
    game end waits: two minutes left at the start are up at the next clock
    minute, so the visit starts early in a minute and quits late in it."""
    while not 5 <= time.localtime().tm_sec <= 35:
        time.sleep(0.5)
    node = c.Node(root, "node3", minutes=2)
    door, caller, board_file = behind_stopped_holder(binary, r, holders, node)
    while time.localtime().tm_sec < 50:
        time.sleep(0.2)
    caller.send(b"q")
    quit_at = time.time()
    caller.until(b"Sorry, but your time has expired!", 20, "the time-limit message")
    rc = ended(door, 10)
    took = time.time() - quit_at
    r.equal("the time limit ended the door with exit code 0", rc, 0)
    r.check("at the minute, before the lock's bound (%.1f s)" % took, took < BOUND - 5)
    r.check("DOOR.SYS was written back (a new file in its place)",
            os.stat(node.door_sys).st_ino != board_file)
    caller.close()


CASES = {"read-lock": read_lock, "hang-up": hang_up, "time-limit": time_limit}


def main():
    if len(sys.argv) < 2 or any(a not in CASES for a in sys.argv[2:]):
        print("usage: lock_holders.py path/to/vokrina [%s]" % "] [".join(CASES),
              file=sys.stderr)
        return 2
    binary = c.program(sys.argv[1])
    r = c.Results("lock_holders " + " ".join(sys.argv[2:]) if sys.argv[2:]
                  else "lock_holders")
    root = c.temp_root("locks")
    os.chmod(root, 0o755)  # the board's other users can look in
    holders = []
    try:
        for name in sys.argv[2:] or CASES:
            CASES[name](binary, r, root, holders)
    finally:
        for door in DOORS:
            if door.poll() is None:
                door.kill()
                door.wait()
        for holder in holders:
            if holder is not None:
                os.kill(holder.pid, signal.SIGCONT)
                holder.kill()
                holder.wait()
        shutil.rmtree(root, ignore_errors=True)
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
