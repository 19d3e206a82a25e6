"""The league end to end: see league.sh."""

import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from leagueboards import ALPHA, BETA, HUB, Failed, League  # noqa: E402

BIN, SRC = sys.argv[1], sys.argv[2]


def wait_until(what, test, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if test():
            return
        time.sleep(0.2)
    raise Failed("never: " + what)


def main():
    # Alpha's binkd sends its packets at 40 bytes a second, so one is on the
    # wire long enough to cut the session off in the middle.
    lg = League(BIN, SRC, slow=ALPHA)
    try:
        for board in (HUB, ALPHA, BETA):
            mode = os.stat(lg.path(board, "LEAGUE.KEY")).st_mode & 0o777
            if mode != 0o600:
                raise Failed("%s: LEAGUE.KEY has mode %o" % (board, mode))
        first = lg.visit(ALPHA, "ALICE ALPHA", 1)
        if "No league table has come in yet" not in first:
            raise Failed("the league screen before any table:\n" + first)
        lg.visit(BETA, "BOB BETA", 2)
        for board in (HUB, ALPHA, BETA):
            lg.start(board)

        lg.door(ALPHA, "--league-out")
        lg.door(BETA, "--league-out")
        # Alpha's result arrives a piece at a time; the coordinator's binkd
        # (and the session it runs) goes down in the middle, and comes up
        # again.
        queued = os.listdir(lg.path(ALPHA, "LEAGUE", "OUT", "2.250.1.0"))
        if len(queued) != 1:
            raise Failed("alpha's queue: %s" % queued)

        def hub_log():
            with open(lg.path(HUB, "binkd.log"), errors="replace") as f:
                return f.read()
        wait_until("alpha's result on the wire",
                   lambda: "receiving " + queued[0] in hub_log(), 30)
        lg.kill(HUB, signal.SIGKILL)
        if "rcvd: " + queued[0] in hub_log():
            raise Failed("the transfer ended before the kill; make it slower")
        if os.path.exists(lg.path(HUB, "LEAGUE.LOG")):
            with open(lg.path(HUB, "LEAGUE.LOG")) as f:
                if "of 2:250/2" in f.read():
                    raise Failed("alpha's result merged before it was whole")
        time.sleep(1)
        lg.start(HUB)

        def both(board):
            # The plain bulletin is written first, the ANSI one after it.
            try:
                with open(lg.path(board, "LEAGUE.ANS"), "rb") as f:
                    ans = f.read()
            except FileNotFoundError:
                return False
            text = lg.bulletin(board)
            return "Alice Alpha" in text and "Bob Beta" in text and \
                b"Alice Alpha" in ans and b"Bob Beta" in ans
        wait_until("both members' bulletins show both players",
                   lambda: both(ALPHA) and both(BETA), 120)

        for board in (ALPHA, BETA):
            text = lg.bulletin(board)
            rows = [l for l in text.split("\r\n") if re.match(r"^ {9,10}[ 0-9]\d\. ", l)]
            if not re.match(r"^ {11}1\. Bob Beta +Beta BBS +20$", rows[0]) or \
               not re.match(r"^ {11}2\. Alice Alpha +Alpha BBS +10$", rows[1]):
                raise Failed("%s's LEAGUE.BLT:\n%s" % (board, text))
            if text.count("Alice Alpha") != 1 or text.count("Bob Beta") != 1:
                raise Failed("%s: a player twice:\n%s" % (board, text))
            with open(lg.path(board, "LEAGUE.ANS"), "rb") as f:
                ans = f.read()
            if b"\x1b[1;31;40m" not in ans or b"Bob Beta" not in ans:
                raise Failed("%s's LEAGUE.ANS: %r" % (board, ans[:200]))

        # Alpha's packet went on the wire again after the restart.
        if hub_log().count("receiving " + queued[0]) < 2:
            raise Failed("alpha's packet was not sent again:\n" + hub_log()[-3000:])
        # Each member's result went into the coordinator's ledger once.
        with open(lg.path(HUB, "LEAGUE.LOG")) as f:
            log = f.read()
        for address in ("2:250/2", "2:250/3"):
            merged = re.findall(r"merged \S+: result (\d+) of " + address, log)
            if len(merged) != 1:
                raise Failed("%s merged %d times:\n%s" % (address, len(merged), log))
        # Nothing is left waiting in any inbound.
        for board in (HUB, ALPHA, BETA):
            left = [n for n in os.listdir(lg.path(board, "in")) if n.endswith(".vkl")]
            if left:
                raise Failed("%s: left in the inbound: %s" % (board, left))
        # A visit on a member now shows the league's top ten after the local one.
        screen = lg.visit(ALPHA, "CAROL ALPHA", 0)
        if "Bob Beta" not in screen or "Beta BBS" not in screen:
            raise Failed("the league screen:\n" + screen)
        print("PASS: league between three boards over binkd")
    except Failed as e:
        print("FAIL: %s" % e)
        for board in (HUB, ALPHA, BETA):
            for name in ("LEAGUE.LOG", "binkd.log"):
                p = lg.path(board, name)
                if os.path.exists(p):
                    with open(p) as f:
                        print("--- %s %s (end) ---\n%s" % (board, name, f.read()[-3000:]))
        return 1
    finally:
        if os.environ.get("LEAGUE_KEEP"):
            lg.stop()
            print("kept: " + lg.root)
        else:
            lg.clean()
    return 0


sys.exit(main())
