"""A league round trip between three boards on loopback (see league.sh): a
new result on each member, --league-out on both, until both members'
LEAGUE.BLT show both new results. binkd looks at its outbound once a
second (rescan-delay 1), which is most of what a round trip takes."""

import os
import sys
import time

sys.path.insert(0, os.path.join(sys.argv[2], "tests", "e2e"))
from leagueboards import ALPHA, BETA, HUB, League  # noqa: E402


def record(lg, board, player, score):
    spool = lg.path(board, "LEAGUE")
    os.makedirs(spool, exist_ok=True)
    payload = "%d\t%s\n" % (score, player)
    with open(os.path.join(spool, "RESULT"), "a") as f:
        f.write("result %d\n%s" % (len(payload), payload))


def main():
    lg = League(sys.argv[1], sys.argv[2])
    times = []
    try:
        for board in (HUB, ALPHA, BETA):
            lg.start(board)
        time.sleep(2)
        for round_ in range(1, 4):
            a, b = "Alpha %d" % round_, "Beta %d" % round_
            record(lg, ALPHA, a, 100 * round_)
            record(lg, BETA, b, 100 * round_ + 50)
            start = time.time()
            lg.door(ALPHA, "--league-out")
            lg.door(BETA, "--league-out")
            while True:
                if all(a in lg.bulletin(x) and b in lg.bulletin(x) for x in (ALPHA, BETA)):
                    break
                if time.time() - start > 60:
                    print("   round trip %d: not done in 60 s" % round_)
                    for x in (HUB, ALPHA, BETA):
                        print(x, open(lg.path(x, "LEAGUE.LOG")).read(), lg.bulletin(x))
                    return 1
                time.sleep(0.02)
            times.append(time.time() - start)
        print("   round trip, --league-out on both members to both bulletins: " +
              ", ".join("%.2f s" % t for t in times) +
              " (binkd rescans its outbound each second)")
    finally:
        lg.clean()
    return 0


sys.exit(main())
