"""Stand-ins for the boards of docs/boards.md, each starting the real door
exactly as that board does: its drop file (ENiGMA's own, as it wrote them),
its hand-over, its command line, working directory and environment. The
door directory is laid out by `vokrina --init` and one configuration file
(line 1 with %NODE%) serves every node.

For each recipe a caller passes the terminal probe, the sign-on and the
picture, plays one right answer, quits and leaves the top ten; the door must
end with status 0 and its drop file must come back as the board expects.

usage: python3 boards.py path/to/vokrina
"""

import concurrent.futures
import os
import shutil
import socket
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

FIXTURES = os.path.join(c.SOURCE_DIR, "tests", "fixtures", "enigma")
ENTER = b"\r"


class Board:
    """A board's directories: the door directory (from --init) with one
    configuration file for every node, and a directory per node."""

    def __init__(self, binary, tag, line1):
        self.binary = binary
        self.root = c.temp_root("board-" + tag)
        self.doors = []  # every process started, ended by remove()
        self.door_dir = os.path.join(self.root, "doors", "vokrina")
        out = subprocess.run([binary, "--init", self.door_dir],
                             capture_output=True, timeout=30)
        if out.returncode != 0:
            raise RuntimeError("--init failed: %r" % out.stderr)
        # The game's files as the source has them, so that a screen missing
        # later (the title picture) is the door's doing, not the layout's.
        for name in ("QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"):
            with open(os.path.join(c.DATA_DIR, name), "rb") as f:
                want = f.read()
            try:
                with open(os.path.join(self.door_dir, name), "rb") as f:
                    laid = f.read()
            except OSError as e:
                laid = str(e).encode()
            if laid != want:
                raise RuntimeError("--init left %s not as shipped: %s" %
                                   (name, c.show(laid[:80])))
        self.config = os.path.join(self.door_dir, "VOKRINA.CFG")
        with open(self.config, "wb") as f:
            f.write(("%s\r\nRealboard Test BBS\r\nSam\r\nSysop\r\n" %
                     line1.replace("ROOT", self.root)).encode())

    def node_dir(self, node):
        path = os.path.join(self.root, "node%d" % node)
        os.makedirs(path, exist_ok=True)
        return path

    def drop_file(self, node, name, lines=None, fixture=None, user=None):
        """Writes a drop file in the node's directory: ENiGMA's own file,
        or the lines given; user replaces the caller's name."""
        if fixture:
            with open(os.path.join(FIXTURES, fixture), "rb") as f:
                data = f.read()
        else:
            data = ("\r\n".join(lines) + "\r\n").encode()
        if user:
            data = data.replace(b"Test Caller", user.encode())
        path = os.path.join(self.node_dir(node), name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def start(self, args, env, cwd=None, stdio=None, pass_fds=()):
        self.log = open(os.path.join(self.root, "door-%d.out" % time.time_ns()),
                        "wb")
        return self.started(subprocess.Popen(
            [self.binary] + args, cwd=cwd or self.door_dir, env=env,
            stdin=subprocess.DEVNULL if stdio is None else stdio,
            stdout=self.log if stdio is None else stdio,
            stderr=self.log if stdio is None else stdio,
            pass_fds=pass_fds, close_fds=True, start_new_session=True))

    def started(self, door):
        self.doors.append(door)
        return door

    def scores(self):
        with open(os.path.join(self.door_dir, "VOKRINA.BUL"), "rb") as f:
            return f.read()

    def remove(self):
        # A case that failed half-way leaves no door behind on its line
        # to run beside the cases after it.
        for door in self.doors:
            if door.poll() is None:
                door.kill()
                door.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def door32_lines(handle, node=1, user="Test Caller"):
    """DOOR32.SYS as a board writes it with a live handle (Synchronet,
    Mystic): comm type 2, the descriptor on line 2."""
    return ["2", str(handle), "115200", "Realboard Test BBS", "1", user,
            "tester", "100", "546", "1", str(node)]


def play(caller, enter=ENTER):
    """A whole short visit: probe, pauses, one right answer, quit, the top
    ten left."""
    c.to_menu(caller)
    caller.send(b"w")
    caller.until(b"ubiquitous", 15, "the first question")
    caller.send(b"b" + enter)
    caller.until(b"Right!", 15, "the right answer")
    caller.until(b"to Quit: ", 15, "the next question")
    caller.send(b"q" + enter)
    caller.until(c.MENU_WAIT, 15, "the menu again")
    caller.send(b"q")
    caller.until(b"Top Ten Scores", 15, "the top ten")
    caller.send(enter)


def ended(r, what, door, timeout=20):
    try:
        rc = door.wait(timeout)
    except subprocess.TimeoutExpired:
        door.kill()
        door.wait()
        rc = "still running"
    r.equal("%s: the door ends with status 0" % what, rc, 0)


def bare_env(**settings):
    """ENiGMA's `env` replaces the whole environment: only what the sysop
    listed is there (and the waits the test run shortened)."""
    return dict(c.TEST_WAITS, **settings)


def board_env(**settings):
    """Other boards pass their own environment on."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("VANTREL_")}
    env.update(c.TEST_WAITS)
    env.update(settings)
    return env


def enigma_stdio(binary, r):
    """ENiGMA io: stdio. The door on a pseudo-terminal the board made (left
    cooked), DOOR32.SYS with handle -1, the board's {node} and
    {dropFilePath} in the arguments, /FD; two nodes at once from the one
    configuration file."""
    board = Board(binary, "enigma-stdio", "ROOT/node%NODE%/door32.sys")
    try:
        visits = []
        for node, user in ((1, "Ann Caller"), (2, "Bob Caller")):
            drop = board.drop_file(node, "door32.sys", fixture="door32.sys",
                                   user=user)
            master, slave = os.openpty()
            door = board.start(["VOKRINA.CFG", "--node", str(node),
                                "--dropfile", drop, "/FD"],
                               bare_env(), stdio=slave)
            os.close(slave)
            visits.append((node, user, drop, door, c.Caller(master)))
        # Both callers are in the door at once before either plays.
        for node, _, _, _, caller in visits:
            caller.until(c.ESC + b"[6n", 15, "node %d's probe" % node)
            caller.send(c.CURSOR_ANSWER)
            caller.until(c.PAUSE_WAIT, 15, "node %d's sign-on" % node)
        for node, user, drop, door, caller in visits:
            caller.send(ENTER)
            caller.until(c.PAUSE_WAIT, 15, "node %d's picture" % node)
            caller.send(ENTER)
            caller.until(c.MENU_WAIT, 15, "node %d's menu" % node)
            caller.send(b"w")
            caller.until(b"ubiquitous", 15, "the first question")
            caller.send(b"b" + ENTER)
            caller.until(b"Right!", 15, "the right answer")
            caller.until(b"to Quit: ", 15, "the next question")
            caller.send(b"q" + ENTER)
            caller.until(c.MENU_WAIT, 15, "the menu again")
            caller.send(b"q")
            caller.until(b"Top Ten Scores", 15, "the top ten")
            caller.send(ENTER)
            ended(r, "ENiGMA stdio node %d" % node, door)
            with open(drop, "rb") as f:
                data = f.read()
            with open(os.path.join(FIXTURES, "door32.sys"), "rb") as f:
                want = f.read().replace(b"Test Caller", user.encode())
            r.equal("ENiGMA stdio node %d: DOOR32.SYS is never written back"
                    % node, data, want)
            caller.close()
        scores = board.scores()
        r.check("ENiGMA stdio: both nodes' callers in the top ten",
                b"Ann Caller" in scores and b"Bob Caller" in scores,
                c.show(scores))
    finally:
        board.remove()


def enigma_socket(binary, r, telnet):
    """ENiGMA io: socket. The board listens on a loopback port and passes
    it as {srvPort}; the door connects. Raw bytes (or telnet when the
    sysop sets VANTREL_TELNET=1)."""
    what = "ENiGMA socket" + (" with telnet" if telnet else "")
    board = Board(binary, "enigma-socket", "ROOT/node%NODE%/door32.sys")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(15)
        port = listener.getsockname()[1]
        drop = board.drop_file(1, "door32.sys", fixture="door32.sys")
        env = bare_env(VANTREL_TELNET="1") if telnet else bare_env()
        door = board.start(["VOKRINA.CFG", "--node", "1", "--dropfile", drop,
                            "--connect", "127.0.0.1:%d" % port], env)
        conn, _ = listener.accept()
        caller = c.Caller(os.dup(conn.fileno()), telnet=telnet, keep=[conn])
        play(caller, b"\r\n" if telnet else ENTER)
        ended(r, what, door)
        r.check("%s: the door closed the connection" % what,
                caller.rest() is not None and caller.eof)
        caller.close()
    finally:
        listener.close()
        board.remove()


def listening_board(binary, r, telnet):
    """Any board that listens for its door on this machine, named by the
    sysop as the link of DOOR.SYS's COM1: VANTREL_COM1=tcp:127.0.0.1:PORT.
    DOOR.SYS comes back written, the connection is closed."""
    what = "VANTREL_COM1=tcp:127.0.0.1:PORT" + (" with telnet" if telnet else "")
    board = Board(binary, "listening", "ROOT/node%NODE%/DOOR.SYS")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(15)
        port = listener.getsockname()[1]
        drop = board.drop_file(1, "DOOR.SYS", fixture="DOOR.SYS")
        settings = {"VANTREL_COM1": "tcp:127.0.0.1:%d" % port}
        if telnet:
            settings["VANTREL_TELNET"] = "1"
        door = board.start(["VOKRINA.CFG", "--node", "1"], board_env(**settings))
        conn, _ = listener.accept()
        caller = c.Caller(os.dup(conn.fileno()), telnet=telnet, keep=[conn])
        play(caller, b"\r\n" if telnet else ENTER)
        ended(r, what, door)
        r.check("%s: the door closed the connection" % what,
                caller.rest() is not None and caller.eof)
        with open(drop, "rb") as f:
            lines = f.read().split(b"\r\n")
        r.equal("%s: DOOR.SYS written back for the board" % what,
                lines[9], b"Test Caller")
        caller.close()
    finally:
        listener.close()
        board.remove()


def inherited_socket(binary, r, what, wrapper):
    """A board that is the telnet server and passes the caller's socket:
    its number on DOOR32.SYS line 2, telnet on it (Synchronet's native
    socket door; Mystic's D3 through a wrapper that cds)."""
    board = Board(binary, what.split()[0].lower(), "ROOT/node%NODE%/DOOR32.SYS")
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        server.bind(("127.0.0.1", 0))
        server.listen(1)
        client = socket.create_connection(server.getsockname(), timeout=5)
        door_end, _ = server.accept()
        door_end.set_inheritable(True)
        fd = door_end.fileno()
        board.drop_file(1, "DOOR32.SYS", door32_lines(fd))
        node_dir = board.node_dir(1)
        if wrapper:
            # Mystic starts D3 doors from its own directory: the wrapper
            # goes to the door's.
            script = os.path.join(board.door_dir, "start.sh")
            with open(script, "w") as f:
                f.write("#!/bin/sh\ncd %s || exit 1\nexec %s VOKRINA.CFG "
                        "--node \"$1\" --dropfile \"$2/door32.sys\"\n"
                        % (board.door_dir, binary))
            os.chmod(script, 0o755)
            door = board.started(subprocess.Popen(
                [script, "1", node_dir], cwd=board.root, env=board_env(),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, pass_fds=(fd,), close_fds=True,
                start_new_session=True))
        else:
            door = board.start(["VOKRINA.CFG", "--node", "1", "--dropfile",
                                os.path.join(node_dir, "DOOR32.SYS")],
                               board_env(), pass_fds=(fd,))
        door_end.close()
        caller = c.Caller(os.dup(client.fileno()), telnet=True, keep=[client])
        play(caller, b"\r\n")
        ended(r, what, door)
        caller.close()
    finally:
        server.close()
        board.remove()


# DOOR32.SYS as Synchronet 3.22a writes it for a program set to Standard
# I/O: comm type 0 and handle -1, whatever the caller's connection.
SYNCHRONET_STDIO = ["0", "-1", "38400",
                    "Synchronet BBS for Linux  Version 3.22a", "1",
                    "Test Caller", "tester", "50", "546", "1", "1"]


def synchronet_stdio(binary, r):
    """Synchronet's standard-I/O native door: the caller on the door's
    standard input and output (a pseudo-terminal), DOOR32.SYS with comm
    type 0 and handle -1, /FD."""
    board = Board(binary, "sbbs-stdio", "ROOT/node%NODE%/DOOR32.SYS")
    try:
        drop = board.drop_file(1, "DOOR32.SYS", SYNCHRONET_STDIO)
        master, slave = os.openpty()
        door = board.start(["VOKRINA.CFG", "--node", "1", "--dropfile", drop,
                            "/FD"], board_env(), stdio=slave)
        os.close(slave)
        caller = c.Caller(master)
        play(caller)
        ended(r, "Synchronet stdio", door)
        caller.close()
    finally:
        board.remove()


def synchronet_stdio_without_fd(binary, r):
    """The same without /FD: comm type 0 says local, but the terminal is
    nobody's named console and may well be the caller's. The door says so
    there (the comm type, /FD, VANTREL_CONSOLE) and ends at once, rather
    than hold the node with a blank screen."""
    what = "Synchronet stdio without /FD"
    board = Board(binary, "sbbs-nofd", "ROOT/node%NODE%/DOOR32.SYS")
    try:
        drop = board.drop_file(1, "DOOR32.SYS", SYNCHRONET_STDIO)
        master, slave = os.openpty()
        door = board.start(["VOKRINA.CFG", "--node", "1", "--dropfile", drop],
                           board_env(), stdio=slave)
        os.close(slave)
        caller = c.Caller(master)
        try:
            rc = door.wait(10)
        except subprocess.TimeoutExpired:
            rc = "still running"
        r.equal("%s: the door ends at once, as one that could not start" % what,
                rc, 1)
        while caller.pump(0.2):
            pass
        said = b" ".join(bytes(caller.data).split())
        for text in (b"(comm type 0, no /FD, VANTREL_CONSOLE unset)",
                     b"give /FD when the caller is on standard input and output",
                     drop.encode()):
            r.check("%s: %s on the terminal" % (what, text.decode()),
                    text in said, c.show(bytes(caller.data)))
        r.check("%s: no screen of the game" % what,
                b"Compiled 02/07/94" not in said and c.ESC not in said,
                c.show(bytes(caller.data)))
        caller.close()
    finally:
        board.remove()


def modem_line(binary, r, flow, clocal=False):
    """A modem line: the board hands over the serial device (a
    pseudo-terminal stands in), DOOR.SYS line 1 names COM1:, the sysop's
    VANTREL_COM1, VANTREL_FLOW and VANTREL_CLOCAL. DOOR.SYS comes back
    written."""
    what = "modem line, VANTREL_FLOW=%s" % (flow or "(unset)")
    if clocal:
        what += ", VANTREL_CLOCAL=1"
    board = Board(binary, "modem", "ROOT/node%NODE%/DOOR.SYS")
    try:
        drop = board.drop_file(1, "DOOR.SYS", fixture="DOOR.SYS")
        master, slave = os.openpty()
        path = os.ttyname(slave)
        settings = {"VANTREL_COM1": path}
        if flow:
            settings["VANTREL_FLOW"] = flow
        if clocal:
            settings["VANTREL_CLOCAL"] = "1"
        found = termios.tcgetattr(slave)
        found[2] &= ~termios.CLOCAL
        termios.tcsetattr(slave, termios.TCSANOW, found)
        door = board.start(["VOKRINA.CFG", "--node", "1"],
                           board_env(**settings))
        caller = c.Caller(master)
        caller.until(c.ESC + b"[6n", 15, "the probe")
        modes = termios.tcgetattr(slave)
        iflag, cflag = modes[0], modes[2]
        want = {None: (True, True), "rtscts": (True, False),
                "xonxoff": (False, True), "none": (False, False)}[flow]
        r.equal("%s: RTS/CTS and XON/XOFF as set" % what,
                (bool(cflag & termios.CRTSCTS), bool(iflag & termios.IXON)),
                want)
        r.check("%s: HUPCL off (DTR stays up)" % what,
                not cflag & termios.HUPCL)
        r.equal("%s: CLOCAL as set" % what, bool(cflag & termios.CLOCAL),
                clocal)
        caller.send(c.CURSOR_ANSWER)
        caller.until(c.PAUSE_WAIT, 15, "the sign-on pause")
        caller.send(ENTER)
        caller.until(c.PAUSE_WAIT, 15, "the picture pause")
        caller.send(ENTER)
        caller.until(c.MENU_WAIT, 15, "the menu")
        if flow in ("rtscts", "none"):
            # Ctrl-S is a key, not a stop: the door goes on answering.
            caller.send(b"\x13")
        caller.send(b"q")
        caller.until(b"Top Ten Scores", 15, "the top ten")
        caller.send(ENTER)
        ended(r, what, door)
        after = termios.tcgetattr(slave)
        r.equal("%s: the line's modes put back" % what,
                (after[0], after[2]), (found[0], found[2]))
        with open(drop, "rb") as f:
            lines = f.read().split(b"\r\n")
        r.equal("%s: DOOR.SYS written back for the board" % what,
                lines[9], b"Test Caller")
        os.close(slave)
        caller.close()
    finally:
        board.remove()


def main():
    binary = os.path.realpath(sys.argv[1])
    r = c.Results("boards")
    cases = [
        ("ENiGMA stdio, nodes 1 and 2", lambda: enigma_stdio(binary, r)),
        ("ENiGMA socket", lambda: enigma_socket(binary, r, False)),
        ("ENiGMA socket, telnet", lambda: enigma_socket(binary, r, True)),
        ("listening board", lambda: listening_board(binary, r, False)),
        ("listening board, telnet", lambda: listening_board(binary, r, True)),
        ("Synchronet socket", lambda: inherited_socket(
            binary, r, "Synchronet socket", wrapper=False)),
        ("Synchronet stdio", lambda: synchronet_stdio(binary, r)),
        ("Synchronet stdio without /FD",
         lambda: synchronet_stdio_without_fd(binary, r)),
        ("Mystic", lambda: inherited_socket(binary, r, "Mystic D3",
                                            wrapper=True)),
    ] + [("modem %s" % f, (lambda f=f: modem_line(binary, r, f)))
         for f in (None, "rtscts", "xonxoff", "none")] + [
        ("modem none, clocal", lambda: modem_line(binary, r, "none", True))]
    # Each recipe has its own board directories and connections: they run
    # side by side, as a board's nodes do.
    def attempt(case):
        name, run = case
        try:
            run()
        except (c.Timeout, OSError, RuntimeError) as e:
            r.check(name, False, str(e))
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(cases)) as pool:
        list(pool.map(attempt, cases))
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
