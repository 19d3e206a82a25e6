"""A headless node (VANTREL_CONSOLE=none) with a caller on a socket, watched
and driven by the sysop from a viewer (vokrina --attach 1) in a tmux pane.

  1. The viewer shows the menu and the status rows at once on attach;
     --nodes lists the node.
  2. F10 from the viewer opens chat; both sides type; while it runs the
     caller floods every byte and every function-key sequence, which
     changes nothing (no sysop key acts, the chat goes on); Escape from
     the viewer ends it and the caller's menu comes back whole; so it does
     after a chat started with the local display off (F9).
  3. PgUp from the viewer gives the caller 5 minutes (DOOR.SYS shows them).
  4. Ctrl-] detaches with the terminal restored; the caller plays on; a
     second viewer gets the current screen at once.
  5. F5 from the viewer: a shell on the viewer's pane in the door's working
     directory; its exit brings the caller "I'm back. Thanks for waiting!".
  6. Other uids: with the directory's default mode they cannot reach the
     socket; with it opened up, the door refuses them by their peer uid,
     with a one-line reason, and logs it.
  7. Carrier loss while attached: the door ends as always, the viewer is
     told and its terminal restored; the socket is gone.
  8. Beside a console of the door's own: keys from both count, both show
     them, and after the viewer detaches the console goes on as before.

usage: python3 viewer.py path/to/vokrina
"""

import os
import re
import select
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ansi_caller import Caller  # noqa: E402  the caller, an ANSI terminal on the socket

BIN = os.path.abspath(sys.argv[1])
SRC = os.environ.get("VANTREL_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WORK = tempfile.mkdtemp(prefix="vantrel-viewer-")
os.chmod(WORK, 0o755)  # so that another uid could get as far as the nodes
NODES = os.path.join(WORK, "nodes")
TMUX = ["tmux", "-L", "vantrel-viewer-%d" % os.getpid(), "-f", "/dev/null"]


class Failed(Exception):
    pass


def tmux(*args, check=True):
    return subprocess.run(TMUX + list(args), capture_output=True, text=True,
                          check=check).stdout


def wait(what, test, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        if test():
            return
        time.sleep(0.02)
    raise Failed("never happened: " + what)


# --- Viewers: tmux windows ---------------------------------------------------

started_server = False


def window(name, command):
    global started_server
    if not started_server:
        tmux("-u", "new-session", "-d", "-s", "v", "-n", name, "-x", "80",
             "-y", "25", command)
        started_server = True
    else:
        tmux("new-window", "-t", "v:", "-n", name, command)


def viewer(name, prefix=""):
    """Starts `vokrina --attach 1` in a new 80 x 25 window; its exit code
    and terminal settings before and after land in files."""
    global started_server
    mark = os.path.join(WORK, name)
    command = ("cd '%s'; export VANTREL_NODES='%s' LC_ALL=C.UTF-8 SHELL=/bin/sh "
               "PS1='viewer-shell$ '; stty -g >'%s.before'; %s'%s' --attach 1; "
               "echo $? >'%s.rc'; stty -g >'%s.after'; exec sleep 600") % (
                   WORK, NODES, mark, prefix, BIN, mark, mark)
    window(name, command)
    return name


def pane(name):
    return tmux("capture-pane", "-p", "-t", "v:" + name).split("\n")[:25]


def pane_shows(name, text):
    return any(text in r for r in pane(name))


def keys(name, *k):
    tmux("send-keys", "-t", "v:" + name, *k)


def typed(name, text):
    tmux("send-keys", "-t", "v:" + name, "-l", text)


def ended_restored(name):
    mark = os.path.join(WORK, name)
    wait("the viewer %s ends" % name,
         lambda: os.path.exists(mark + ".after") and open(mark + ".after").read())
    if open(mark + ".before").read() != open(mark + ".after").read():
        raise Failed("%s: the terminal settings were not restored" % name)
    return open(mark + ".rc").read().strip()


def status_minutes(name):
    rows = pane(name)
    try:
        return int(rows[23][69:73]), int(rows[24][69:73])
    except (ValueError, IndexError):
        return None


def total(name):
    m = status_minutes(name)
    return None if m is None else m[0] + m[1]


# --- The node ------------------------------------------------------------------

def door_sys():
    lines = ["COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N",
             "JOHN SMITH", "TOWN", "555-1234", "555-4321", "SECRET", "100",
             "5", "01/02/94", "3600", "60", "GR", "23", "N", "1,2", "1",
             "12/31/99", "42", "Z", "3", "4", "0", "9999", "01/01/70"]
    return "".join(l + "\r\n" for l in lines)


def node_dir(name, drop_file=True):
    """A directory under WORK with the game's data, and unless it is for a
    LOCAL session, DOOR.CFG and the caller's DOOR.SYS."""
    node = os.path.join(WORK, name)
    os.makedirs(node)
    for f in ("QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"):
        shutil.copy(os.path.join(SRC, "data", f), node)
    if drop_file:
        with open(os.path.join(node, "DOOR.CFG"), "w", newline="") as f:
            f.write("DOOR.SYS\r\nThe Test Board\r\nAnn\r\nSysop\r\n")
        with open(os.path.join(node, "DOOR.SYS"), "w", newline="") as f:
            f.write(door_sys())
    return node


def start_door():
    node = node_dir("node1")
    board, door_end = socket.socketpair()
    env = {k: v for k, v in os.environ.items() if not k.startswith("VANTREL_")}
    env.update(VANTREL_CONSOLE="none", VANTREL_NODES=NODES,
               VANTREL_COM1="fd:%d" % door_end.fileno())
    log = open(os.path.join(node, "door.out"), "wb")
    proc = subprocess.Popen([BIN, "DOOR.CFG"], cwd=node, env=env,
                            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                            pass_fds=[door_end.fileno()])
    door_end.close()
    return node, proc, Caller(board)


def to_the_menu(caller):
    wait("the first pause", lambda: caller.received().count("to Continue") >= 1)
    caller.send("\r")
    wait("the picture's pause", lambda: caller.received().count("to Continue") >= 2, 20)
    caller.send("\r")
    wait("the menu on the caller's screen", lambda: caller.shows("Your Choice?"))


MENU = [(9, "W - Words"), (10, "P - Phrases"), (11, "S - Sentences"),
        (12, "H - Help"), (13, "Q - Quit")]


def menu_intact(rows, who):
    for row, item in MENU:
        if rows[row - 1][32:32 + len(item)] != item:
            raise Failed("%s: row %d does not show %r" % (who, row, item))
    if rows[18][33:45] != "Your Choice?":
        raise Failed("%s: the prompt is not at row 19, column 34" % who)


def with_screens(failure, caller, windows):
    """The failure with the caller's screen and the windows' panes (those
    that were opened) under it."""
    screens = ["--- caller ---"] + caller.screen()
    for w in windows:
        try:
            screens += ["--- %s ---" % w] + pane(w)
        except subprocess.CalledProcessError:
            pass
    return Failed("%s\n%s" % (failure, "\n".join(screens)))


def every_key_sequence():
    """Every byte, and every key sequence of the common terminals."""
    seqs = [bytes([b]) for b in range(256) if b not in (13, 10)]
    for final in "ABCDHF":
        seqs += [b"\x1b[" + final.encode(), b"\x1bO" + final.encode()]
    for n in (1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24):
        seqs.append(b"\x1b[%d~" % n)
    seqs += [b"\x1b[[" + c for c in (b"A", b"B", b"C", b"D", b"E")]
    seqs += [b"\x1bOP", b"\x1bOQ", b"\x1bOR", b"\x1bOS", b"\x1b[V", b"\x1b[U",
             b"\x1b[@", b"\x1bx", b"\x1bn", b"\x1bX", b"\x1bN", b"\x00\x44",
             b"\x00\x3f", b"\x00\x42", b"\x00\x49", b"\x00\x2d"]
    return b"".join(seqs)


def visit(r):
    node, proc, caller = start_door()
    sock = os.path.join(NODES, "node1.sock")
    try:
        to_the_menu(caller)
        wait("the node socket", lambda: os.path.exists(sock))
        st_dir, st_sock = os.stat(NODES), os.lstat(sock)
        r.append(("the node directory is 0700", stat.S_IMODE(st_dir.st_mode) == 0o700))
        r.append(("the socket is 0600", stat.S_IMODE(st_sock.st_mode) == 0o600))

        # 1. Attach: the whole screen with the status rows at once.
        t0 = time.time()
        v1 = viewer("v1")
        wait("the menu on the viewer", lambda: pane_shows(v1, "Your Choice?"))
        wait("the status rows on the viewer",
             lambda: pane_shows(v1, "JOHN SMITH") and pane_shows(v1, "HOME=Help"))
        print("viewer: attach to full screen in %.0f ms (tmux polling included)"
              % ((time.time() - t0) * 1000))
        menu_intact(pane(v1), "viewer on attach")
        listed = subprocess.run([BIN, "--nodes"], capture_output=True, text=True,
                                env=dict(os.environ, VANTREL_NODES=NODES))
        line = [l for l in listed.stdout.splitlines() if l.startswith("1 ")]
        r.append(("--nodes lists node 1 with its caller and door",
                  bool(line) and "JOHN SMITH" in line[0] and "VOKRINA" in line[0].upper()))
        r.append(("--nodes: the door column has one blank before the version (%r)" % line,
                  bool(line) and re.search(r" VOKRINA 1\.5 ", line[0]) is not None))

        # 2. Chat from the viewer, both ways, under a caller's flood.
        keys(v1, "F10")
        wait("chat on the caller's screen", lambda: caller.shows("Sysop CHAT active at"))
        wait("chat on the viewer", lambda: pane_shows(v1, "Sysop CHAT active at"))
        caller.send("hello sysop\r")
        wait("the caller's line on the viewer", lambda: pane_shows(v1, "hello sysop"))
        typed(v1, "hi caller")
        keys(v1, "Enter")
        wait("the viewer's line on the caller's screen", lambda: caller.shows("hi caller"))
        before = total(v1)
        caller.send(every_key_sequence() + b"\r")
        caller.send(b"after the flood\r")
        wait("the chat goes on after the flood",
             lambda: pane_shows(v1, "after the flood") and caller.shows("after the flood"))
        time.sleep(0.5)
        for text in ("Sysop CHAT ended", "exited to DOS", "Thank you for using", "F10=Chat"):
            if text in caller.received() or pane_shows(v1, text):
                raise Failed("the caller's flood acted as a sysop key: %r" % text)
        r.append(("the flood changed no time", total(v1) == before))
        r.append(("the door runs on after the flood", proc.poll() is None))
        keys(v1, "Escape")
        wait("chat ended (caller)", lambda: caller.shows("Sysop CHAT ended at"))
        wait("the pause after chat", lambda: caller.shows("to Continue"))
        caller.send("\r")
        wait("the menu back (caller)", lambda: caller.shows("Your Choice?") and not caller.shows("CHAT"))
        wait("the menu back (viewer)", lambda: pane_shows(v1, "Your Choice?") and not pane_shows(v1, "CHAT"))
        menu_intact(caller.screen(), "caller after chat")
        menu_intact(pane(v1), "viewer after chat")

        # 2b. Chat with the local display off (F9): the caller's screen
        # comes back whole, and the viewer goes on showing it.
        keys(v1, "F9")
        time.sleep(0.3)
        keys(v1, "F10")
        wait("chat with the display off (caller)", lambda: caller.shows("Sysop CHAT active at"))
        caller.send("dark chat\r")
        wait("the caller's line on the viewer, display off", lambda: pane_shows(v1, "dark chat"))
        keys(v1, "Escape")
        wait("chat ended, display off", lambda: caller.shows("Sysop CHAT ended at"))
        wait("the pause after chat, display off", lambda: caller.shows("to Continue"))
        caller.send("\r")
        wait("the menu back after a chat with the display off (caller)",
             lambda: caller.shows("Your Choice?") and not caller.shows("CHAT"))
        wait("the menu back after a chat with the display off (viewer)",
             lambda: pane_shows(v1, "Your Choice?") and not pane_shows(v1, "CHAT"))
        menu_intact(caller.screen(), "caller after a chat with the display off")
        menu_intact(pane(v1), "viewer after a chat with the display off")
        keys(v1, "F9")
        r.append(("chat with the local display off puts the caller's menu back whole", True))

        # 3. PgUp: five more minutes.
        wait("the status display", lambda: total(v1) is not None)
        before = total(v1)
        keys(v1, "PPage")
        wait("PgUp gives 5 minutes", lambda: total(v1) == before + 5)
        left = status_minutes(v1)[1]

        # 4. Detach; the caller plays on; a second viewer sees it now.
        keys(v1, "C-]")
        r.append(("Ctrl-] detaches with code 0 and the terminal restored",
                  ended_restored(v1) == "0"))
        wait("the viewer says it detached", lambda: pane_shows(v1, "detached from node 1"))
        mark = len(caller.raw)
        caller.send("\x1b[B")  # the caller's DOWN key: the highlight moves
        wait("the caller plays on", lambda: b"\x1b[10;33f" in caller.raw[mark:])
        time.sleep(0.3)
        v2 = viewer("v2")
        wait("the second viewer shows the menu", lambda: pane_shows(v2, "Your Choice?"))
        colours = tmux("capture-pane", "-p", "-e", "-t", "v:" + v2).split("\n")
        r.append(("the second viewer shows the moved highlight",
                  "P - Phrases" in colours[9] and re.search(r"\x1b\[[0-9;]*96", colours[9]) is not None))

        # 5. The shell on the viewer's terminal.
        keys(v2, "F5")
        wait("the caller is told to wait", lambda: caller.shows("Sysop has exited to DOS ..."))
        wait("the shell prompt on the viewer", lambda: pane_shows(v2, "viewer-shell$"))
        typed(v2, "echo shell-$((6*7)) in $(pwd)")
        keys(v2, "Enter")
        wait("the shell runs in the door's directory",
             lambda: pane_shows(v2, "shell-42 in " + node))
        if "shell-42" in caller.received():
            raise Failed("the shell's output reached the caller")
        typed(v2, "exit")
        keys(v2, "Enter")
        wait("the caller is welcomed back", lambda: caller.shows("I'm back. Thanks for waiting!"))
        wait("the viewer sees the welcome", lambda: pane_shows(v2, "I'm back. Thanks for waiting!"))
        caller.send("\r")
        wait("the menu back after the shell (viewer)",
             lambda: pane_shows(v2, "Your Choice?") and not pane_shows(v2, "viewer-shell"))
        menu_intact(caller.screen(), "caller after the shell")

        # 6. Other uids.
        other = subprocess.run(
            ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
             BIN, "--attach", "1"], capture_output=True, text=True,
            env=dict(os.environ, VANTREL_NODES=NODES), stdin=subprocess.DEVNULL)
        r.append(("another uid cannot reach the private socket",
                  other.returncode == 1 and "ermission denied" in other.stderr))
        # --nodes of another uid says it cannot see, never "no live nodes".
        def nodes_as_nobody():
            return subprocess.run(
                ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                 BIN, "--nodes"], capture_output=True, text=True,
                env=dict(os.environ, VANTREL_NODES=NODES), stdin=subprocess.DEVNULL)
        listed = nodes_as_nobody()
        r.append(("--nodes of another uid: the directory cannot be read (%r)" % listed.stderr,
                  listed.returncode == 1 and "no live nodes" not in listed.stdout and
                  listed.stderr.startswith("cannot read the node directory %s: " % NODES)
                  and "ermission denied" in listed.stderr))
        os.chmod(NODES, 0o755)
        listed = nodes_as_nobody()
        r.append(("--nodes of another uid: node 1 cannot be reached (%r)" % listed.stdout,
                  listed.returncode == 1 and "no live nodes" not in listed.stdout and
                  re.search(r"^1 +\(cannot reach it: .*ermission denied\)$",
                            listed.stdout, re.M) is not None))
        os.chmod(sock, 0o666)
        # The viewer itself run as nobody, in a pane of its own.
        v3 = viewer("v3", "setpriv --reuid=nobody --regid=nogroup --clear-groups ")
        r.append(("a viewer of another uid is refused and ends with code 1",
                  ended_restored(v3) == "1"))
        wait("the refusal on the other uid's terminal",
             lambda: pane_shows(v3, "refused: uid 65534 is neither"))
        # What the door sends such a peer: one line, then the end.
        probe = subprocess.run(
            ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
             "python3", "-c",
             "import socket,sys\n"
             "s=socket.socket(socket.AF_UNIX)\n"
             "s.connect(sys.argv[1])\n"
             "try: s.sendall(b'A\\x04\\x00\\x00\\x00utf8')\n"
             "except OSError: pass\n"
             "d=b''\n"
             "while True:\n"
             "  try: c=s.recv(4096)\n"
             "  except ConnectionResetError: break\n"
             "  if not c: break\n"
             "  d+=c\n"
             "sys.stdout.write(repr(d))\n", sock], capture_output=True, text=True)
        os.chmod(NODES, 0o700)
        os.chmod(sock, 0o600)
        r.append(("a peer of another uid is refused by its uid with one line",
                  "refused: uid 65534" in probe.stdout and "\\n" not in probe.stdout))
        log = open(os.path.join(NODES, "viewers.log")).read()
        r.append(("the refusal is logged", "refused: uid 65534" in log))

        # 7. Carrier loss while attached.
        caller.conn.shutdown(socket.SHUT_RDWR)
        caller.conn.close()
        r.append(("the door ends on carrier loss", proc.wait(15) == 0))
        wait("the viewer is told", lambda: pane_shows(v2, "node 1 has ended"))
        r.append(("the viewer ends with its terminal restored", ended_restored(v2) == "0"))
        r.append(("the socket is removed", not os.path.exists(sock)))
        with open(os.path.join(node, "DOOR.SYS"), newline="") as f:
            written = int(f.read().split("\r\n")[18])
        r.append(("DOOR.SYS has the sysop's five minutes (%d, status %d)" % (written, left),
                  written in (left, left - 1) and written >= 63))
    except Failed as e:
        raise with_screens(e, caller, ("v1", "v2", "v3"))
    finally:
        if proc.poll() is None:
            proc.kill()


def beside_the_console():
    """A door with a console of its own (VANTREL_CONSOLE names its pane) and
    a viewer: keys from either count, both show them; after Ctrl-] the
    console goes on as before."""
    results = []
    node = node_dir("console")
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    with open(os.path.join(node, "board.py"), "w") as f:
        f.write("import os, socket, sys\n"
                "s = socket.create_connection(('127.0.0.1', %d))\n"
                "fd = os.dup(s.fileno())\n"
                "os.set_inheritable(fd, True)\n"
                "os.environ['VANTREL_COM1'] = 'fd:%%d' %% fd\n"
                "os.execv(sys.argv[1], [sys.argv[1], 'DOOR.CFG'])\n"
                % listener.getsockname()[1])
    window("console", "cd '%s'; export LC_ALL=C.UTF-8 VANTREL_NODES='%s' "
           "VANTREL_CONSOLE=$(tty); unset VANTREL_COM1; python3 board.py '%s'; "
           "echo $? >rc; exec sleep 600" % (node, NODES, BIN))
    listener.settimeout(15)
    conn, _ = listener.accept()
    listener.close()
    caller = Caller(conn)
    try:
        to_the_menu(caller)
        wait("the console shows the menu", lambda: pane_shows("console", "Your Choice?"))
        v4 = viewer("v4")
        wait("the viewer beside the console shows the menu",
             lambda: pane_shows(v4, "Your Choice?") and total(v4) is not None)
        before = total(v4)
        keys("console", "PPage")
        wait("the console's PgUp on the viewer", lambda: total(v4) == before + 5)
        keys(v4, "PPage")
        wait("the viewer's PgUp on the console", lambda: total("console") == before + 10)
        results.append(("keys of the console and of a viewer both count, both see them", True))
        keys(v4, "C-]")
        results.append(("the viewer detaches from a door with a console",
                        ended_restored(v4) == "0"))
        keys("console", "PPage")
        wait("the console's keys after the detach", lambda: total("console") == before + 15)
        mark = len(caller.raw)
        caller.send("\x1b[B")  # DOWN
        wait("the caller plays on", lambda: b"\x1b[10;33f" in caller.raw[mark:])
        wait("the console follows", lambda: pane_shows("console", "Your Choice?"))
        menu_intact(pane("console"), "the console after the detach")
        results.append(("the console goes on as before after the detach", True))
        # F8 from a viewer at the menu: the goodbye's rows hold the goodbye
        # alone, not mixed with the menu's footer on row 22.
        v5 = viewer("v5")
        wait("the viewer for F8 shows the menu", lambda: pane_shows(v5, "Your Choice?"))
        keys(v5, "F8")
        wait("the goodbye on the caller's screen", lambda: caller.shows("reloads."))
        wait("the goodbye on the console", lambda: pane_shows("console", "reloads."))
        for who, rows in (("caller", caller.screen()), ("console", pane("console"))):
            line = [r.strip() for r in rows if "reloads." in r]
            results.append(("F8 from a viewer: the %s's goodbye row is the goodbye alone (%r)"
                            % (who, line),
                            line == ["Please wait while The Test Board reloads."]))
        results.append(("F8 from a viewer ends the visit", ended_restored(v5) == "0"))
    except Failed as e:
        raise with_screens(e, caller, ("console", "v4", "v5"))
    finally:
        caller.conn.close()
    return results


def stale_and_live():
    """A dead door's socket is replaced; a live one is never taken."""
    results = []
    nodes = os.path.join(WORK, "nodes2")
    os.makedirs(nodes, mode=0o700)
    stale = socket.socket(socket.AF_UNIX)
    stale.bind(os.path.join(nodes, "node0.sock"))
    stale.close()  # left behind as a dead door leaves it
    env = dict(os.environ, VANTREL_NODES=nodes, VANTREL_CONSOLE="none")
    local = node_dir("local", drop_file=False)
    first = subprocess.Popen([BIN, "LOCAL"], cwd=local, env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        sock = os.path.join(nodes, "node0.sock")
        wait("the stale socket replaced", lambda: answers(sock), 10)
        results.append(("a dead door's socket is replaced", True))
        # A second door on the same node plays on unpublished and says so
        # where no caller reads it (here its standard error).
        second = subprocess.Popen([BIN, "LOCAL"], cwd=local, env=env,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        try:
            ready, _, _ = select.select([second.stderr], [], [], 10)
            said = second.stderr.readline().decode("latin-1") if ready else ""
            time.sleep(0.3)
            results.append(("a live door's node is not taken: the second door says so and plays on",
                            "node 0 is not published" in said and "another live door" in said
                            and second.poll() is None))
        finally:
            second.terminate()
            second.wait(10)
        results.append(("the first door still answers", answers(sock)))
    finally:
        first.terminate()
        first.wait(10)
    results.append(("SIGTERM removes the socket", not os.path.exists(sock)))
    # Ended by a fatal signal (abort() raises it too): the socket goes all
    # the same.
    again = subprocess.Popen([BIN, "LOCAL"], cwd=local, env=env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        wait("the socket again", lambda: answers(sock), 10)
        again.send_signal(signal.SIGABRT)
        again.wait(10)
    finally:
        if again.poll() is None:
            again.kill()
    results.append(("SIGABRT removes the socket", not os.path.exists(sock)))
    return results


def hostile_node_line():
    """A node whose line carries hostile drop-file bytes: --nodes prints no
    control of them, C1 included, on a UTF-8 terminal or not."""
    results = []
    nodes = os.path.join(WORK, "nodes3")
    os.makedirs(nodes, mode=0o700)
    server = socket.socket(socket.AF_UNIX)
    server.bind(os.path.join(nodes, "node5.sock"))
    server.listen(4)
    line = b"5\tEVIL\x1b[2J\x9b31m\x80NAME\x07\tDOOR\x9d\t42"
    answer = b"I" + len(line).to_bytes(4, "little") + line

    def serve():
        for _ in range(2):
            conn, _ = server.accept()
            conn.recv(64)
            conn.sendall(answer)
            conn.close()
    threading.Thread(target=serve, daemon=True).start()
    for locale, shown in (("C.UTF-8", "\u00c7NAME"), ("C", "?NAME")):
        listed = subprocess.run([BIN, "--nodes"], capture_output=True, timeout=10,
                                env=dict(os.environ, VANTREL_NODES=nodes, LC_ALL=locale))
        out = listed.stdout.decode("utf-8", "replace")
        bad = [c for c in listed.stdout.decode("latin-1")
               if ord(c) < 32 and c != "\n" or 0x7f <= ord(c) <= 0x9f]
        if locale == "C.UTF-8":  # (UTF-8 continuation bytes are no controls)
            bad = [c for c in out if ord(c) < 32 and c != "\n" or 0x7f <= ord(c) <= 0x9f]
        results.append(("--nodes (%s) shows the hostile name without its controls" % locale,
                        listed.returncode == 0 and not bad and shown in out))
    server.close()
    return results


def command_lines():
    """--attach N and --nodes are command lines of their own; beside a
    visit's arguments (a board's --nodes for --node) they are a usage
    error, never a node list sent where the caller is."""
    results = []
    env = dict(os.environ, VANTREL_NODES=NODES)
    name = os.path.basename(BIN)
    usage = "usage: %s --attach N\n       %s --nodes\n" % (name, name)
    cases = [(["DOOR.CFG", "--nodes", "2"], 2, "take nothing else"),
             (["--nodes", "x"], 2, "take nothing else"),
             (["--attach", "1", "DOOR.CFG"], 2, "take nothing else"),
             (["--attach=x"], 2, "--attach x: not a node number\n" + usage),
             (["--attach"], 2, "--attach needs a node number (%s --nodes lists them)\n%s"
              % (name, usage)),
             (["--nodes"], 0, "")]
    for args, code, said in cases:
        run = subprocess.run([BIN] + args, capture_output=True, text=True,
                             env=env, stdin=subprocess.DEVNULL, timeout=10, cwd=WORK)
        listed = "Node " in run.stdout
        results.append(("%s: exit %d%s" % (" ".join(args), code,
                                           ", " + said if said else ", the list"),
                        run.returncode == code and said in run.stderr and
                        listed == (code == 0)))
    # With VANTREL_NODES=none nothing is published: both commands say so.
    for args in (["--nodes"], ["--attach", "1"]):
        run = subprocess.run([BIN] + args, capture_output=True, text=True,
                             env=dict(os.environ, VANTREL_NODES="none"),
                             stdin=subprocess.DEVNULL, timeout=10, cwd=WORK)
        results.append(("%s with VANTREL_NODES=none: not published (%r)"
                        % (" ".join(args), run.stderr),
                        run.returncode == 1 and run.stdout == "" and
                        "nodes are not published here: VANTREL_NODES is none\n"
                        in run.stderr))
    return results


def answers(path):
    s = socket.socket(socket.AF_UNIX)
    try:
        s.connect(path)
        return True
    except OSError:
        return False
    finally:
        s.close()


failures = 0
checks = []
# visit() records its checks as it goes (those before a failure count too);
# the others hand theirs back at the end.
PARTS = [("visit", lambda: visit(checks)),
         ("beside the console", lambda: checks.extend(beside_the_console())),
         ("command lines", lambda: checks.extend(command_lines())),
         ("a hostile node line", lambda: checks.extend(hostile_node_line())),
         ("stale and live sockets", lambda: checks.extend(stale_and_live()))]
for part, run in PARTS:
    try:
        run()
    except Exception as e:  # noqa: BLE001 - every failure is reported
        failures += 1
        print("viewer: %s: FAILED: %s" % (part, e), file=sys.stderr)
for what, ok in checks:
    print("viewer: %s: %s" % (what, "ok" if ok else "FAILED"),
          file=sys.stdout if ok else sys.stderr)
    failures += 0 if ok else 1
tmux("kill-server", check=False)
shutil.rmtree(WORK, ignore_errors=True)
if failures:
    sys.exit(1)
print("viewer: all passed")
