"""Three boards of a league on this machine, for the end-to-end test and the
round-trip benchmark: door directories, binkd configurations on loopback
ports, key pairs and the members list, and visits played in tmux."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

HUB, ALPHA, BETA = "hub", "alpha", "beta"
ADDRESS = {HUB: "2:250/1", ALPHA: "2:250/2", BETA: "2:250/3"}
NAME = {HUB: "Hub BBS", ALPHA: "Alpha BBS", BETA: "Beta BBS"}


class Failed(Exception):
    pass


def free_ports(n):
    """n loopback ports free now, all different (each socket is held until
    all are picked, so none is handed out twice)."""
    sockets = [socket.socket() for _ in range(n)]
    try:
        for s in sockets:
            s.bind(("127.0.0.1", 0))
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


class League:
    def __init__(self, binary, source, slow=None):
        self.bin, self.src = binary, source
        self.root = tempfile.mkdtemp(prefix="vantrel-league-")
        self.port = dict(zip(ADDRESS, free_ports(len(ADDRESS))))
        self.binkd = {}
        self.tmux = ["tmux", "-L", "vantrel-league-%d" % os.getpid(), "-f", "/dev/null"]
        lines = []
        for board in ADDRESS:
            self.lay_out(board, slow == board)
            out = self.door(board, "--league-keygen")
            lines.append(out.strip().splitlines()[-1])
        for board in ADDRESS:
            with open(self.path(board, "LEAGUE.MEM"), "w") as f:
                f.write("# the league's boards\n" + "\n".join(lines) + "\n")

    def path(self, board, *names):
        return os.path.join(self.root, board, *names)

    def lay_out(self, board, slow):
        d = self.path(board)
        for sub in ("out", "in", "in-insecure", "in-temp"):
            os.makedirs(os.path.join(d, sub))
        for f in ("QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"):
            shutil.copy(os.path.join(self.src, "data", f), d)
        with open(os.path.join(d, "VOKRINA.INI"), "w") as f:
            f.write("[league]\nleague = TESTLEAGUE\naddress = %s\ncoordinator = %s\n"
                    "outbound = %s/out\ninbound = %s/in\nmembers = LEAGUE.MEM\n"
                    "board = %s\n" % (ADDRESS[board], ADDRESS[HUB], d, d, NAME[board]))
        # binkd runs its hook from its own directory: the hook goes to the door's.
        hook = os.path.join(d, "league-in")
        with open(hook, "w") as f:
            f.write("#!/bin/sh\ncd '%s' || exit 1\n"
                    "exec '%s' --league-in \"$@\"\n" % (d, self.bin))
        os.chmod(hook, 0o755)
        peers = [b for b in ADDRESS if b != board and (board == HUB or b == HUB)]
        cfg = ["domain fidonet %s/out 2" % d,
               "address %s@fidonet" % ADDRESS[board],
               'sysname "%s"' % NAME[board], "sysop Sysop", "location Loopback",
               "nodeinfo 115200,TCP,BINKP",
               "listen 127.0.0.1:%d" % self.port[board],
               "log %s/binkd.log" % d, "loglevel 4",
               "pid-file %s/binkd.pid" % d,
               "inbound %s/in" % d, "inbound-nonsecure %s/in-insecure" % d,
               "temp-inbound %s/in-temp" % d,
               "kill-dup-partial-files",
               # A binkd killed leaves its busy flags; the next one clears its own.
               "kill-old-bsy 6",
               "rescan-delay 1", "call-delay 1", "try 1000", "hold 1",
               # No *F: a peer's file name never reaches the shell.
               'exec "%s" *.vkl' % hook]
        if slow:
            # A result that takes seconds on the wire, to be cut off in flight.
            cfg.append("limit-rate all 40 *.vkl")
        for p in peers:
            pw = "pw" + "".join(sorted([ADDRESS[board], ADDRESS[p]])).replace(":", "").replace("/", "")
            cfg.append("node %s@fidonet -md 127.0.0.1:%d %s" % (ADDRESS[p], self.port[p], pw))
        with open(os.path.join(d, "binkd.cfg"), "w") as f:
            f.write("\n".join(cfg) + "\n")

    def door(self, board, *args, check=True):
        r = subprocess.run([self.bin] + list(args), cwd=self.path(board),
                           capture_output=True, text=True, timeout=60)
        if check and r.returncode != 0:
            raise Failed("%s: vokrina %s: exit %d\n%s%s" % (board, " ".join(args),
                                                       r.returncode, r.stdout, r.stderr))
        return r.stdout + r.stderr

    # --- binkd ----------------------------------------------------------

    def start(self, board):
        log = open(self.path(board, "binkd.out"), "a")
        self.binkd[board] = subprocess.Popen(
            ["binkd", self.path(board, "binkd.cfg")], cwd=self.path(board),
            stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)

    def kill(self, board, sig=signal.SIGTERM):
        """Stops a board's binkd by its pid: its sessions (children in its
        process group) go with it."""
        p = self.binkd.pop(board, None)
        if p is None:
            return
        try:
            os.killpg(p.pid, sig)
        except ProcessLookupError:
            pass
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()

    def stop(self):
        for board in list(self.binkd):
            self.kill(board)
        subprocess.run(self.tmux + ["kill-server"], capture_output=True)

    def clean(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    # --- A caller's visit ---------------------------------------------

    def screen(self, pane):
        return subprocess.run(self.tmux + ["capture-pane", "-p", "-t", pane],
                              capture_output=True, text=True).stdout

    def keys(self, pane, *keys):
        subprocess.run(self.tmux + ["send-keys", "-t", pane] + list(keys), check=True)

    def wait(self, pane, text, seconds=20):
        deadline = time.time() + seconds
        while time.time() < deadline:
            s = self.screen(pane)
            if text in s:
                return s
            time.sleep(0.1)
        raise Failed("%s never showed %r; screen:\n%s" % (pane, text, self.screen(pane)))

    def visit(self, board, caller, rights):
        """A caller plays words: rights right answers, then quits. Returns
        the league screen the game showed after its top ten."""
        d = self.path(board)
        node = os.path.join(d, "node")
        os.makedirs(node, exist_ok=True)
        with open(os.path.join(self.src, "tests/fixtures/userinfo/DOOR.SYS"), "rb") as f:
            lines = f.read().split(b"\r\n")
        lines[0] = b"COM0:"
        lines[9] = caller.encode()
        with open(os.path.join(node, "DOOR.SYS"), "wb") as f:
            f.write(b"\r\n".join(lines))
        with open(os.path.join(d, "VOKRINA.CFG"), "w") as f:
            f.write("%s/DOOR.SYS\r\n%s\r\nAnn\r\nSysop\r\n" % (node, NAME[board]))
        rc = os.path.join(d, "rc")
        pane = board
        command = ("cd %s && VANTREL_CONSOLE=$(tty) VANTREL_NODES=none TERM=xterm %s "
                   "VOKRINA.CFG; echo $? > %s; sleep 600" % (d, self.bin, rc))
        subprocess.run(self.tmux + ["new-session", "-d", "-s", pane, "-x", "80", "-y", "25",
                                    command], check=True)
        self.wait(pane, "Press (ENTER)")
        self.keys(pane, "Enter")
        self.wait(pane, "A vocabulary quiz door")
        self.wait(pane, "Press (ENTER)")
        self.keys(pane, "Enter")
        self.wait(pane, "Your Choice?")
        self.keys(pane, "w")
        answers = [("ubiquitous", "b"), ("benevolent", "a"), ("candid", "c")]
        for word, key in answers[:rights]:
            self.wait(pane, word)
            self.keys(pane, key, "Enter")
        self.wait(pane, answers[rights][0])
        self.keys(pane, "q", "Enter")
        self.wait(pane, "Your Choice?")
        self.keys(pane, "q")
        self.wait(pane, "Top Ten Scores")
        self.keys(pane, "Enter")
        league = self.wait(pane, "VOKRINA League Top Ten")
        self.keys(pane, "Enter")
        deadline = time.time() + 20
        while not os.path.exists(rc) and time.time() < deadline:
            time.sleep(0.1)
        time.sleep(0.2)
        with open(rc) as f:
            if f.read().strip() != "0":
                raise Failed("%s: the visit did not end with 0" % board)
        subprocess.run(self.tmux + ["kill-session", "-t", pane], capture_output=True)
        return league

    def bulletin(self, board):
        try:
            with open(self.path(board, "LEAGUE.BLT"), "rb") as f:
                return f.read().decode("latin-1")
        except FileNotFoundError:
            return ""
