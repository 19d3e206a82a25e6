"""Large question sets and the importer, on the real door:

- the first question of a quiz: from the menu key W to the question's
  answer prompt on the caller's line, for sets of 1,000 and 100,000 records,
  in file order and shuffled (VOKRINA.INI shuffle = yes); medians of
  several quizzes, each left with Q;
- the door's private memory (/proc/PID/smaps_rollup, Private_Clean +
  Private_Dirty) at the menu before the first quiz and at each quiz's
  first question: the largest growth;
- the import time of a 100,000-question Open Trivia DB file (generated
  here: made-up words, entity-encoded like the real thing).

Figures are printed with their targets beside them; nothing is asserted.

usage: python3 questions.py BUILD_DIR_or_path/to/vokrina
"""

import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))
import caller as c  # noqa: E402

QUIZZES = 15          # first questions timed per set and order
SIZES = (1000, 100000)
IMPORTS = 3           # timed imports of the large file
PROMPT = b"to Quit: "


def words(rng, n):
    return " ".join("".join(rng.choice("abcdefghijklmnopqrstuvwxyz")
                            for _ in range(rng.randint(3, 9)))
                    for _ in range(n))


def question_set(count, seed=1):
    """count records in the game's format, of about the game's own size."""
    rng = random.Random(seed)
    lines = []
    for i in range(count):
        lines += ["Q%d: what does {%s{ mean?" % (i + 1, words(rng, 1)),
                  "A) " + words(rng, 3), "B) " + words(rng, 3),
                  "C) " + words(rng, 3), "D) " + words(rng, 3),
                  "ABCD"[i % 4], "`Right!` " + words(rng, 5),
                  "^Not quite:^ " + words(rng, 6)]
    return ("\r\n".join(lines) + "\r\n").encode()


def open_trivia(count, seed=2):
    rng = random.Random(seed)
    results = []
    for i in range(count):
        results.append({
            "category": "Made up", "type": "multiple",
            "difficulty": rng.choice(["easy", "medium", "hard"]),
            "question": "Which &quot;%s&quot; is caf&eacute; number %d?"
                        % (words(rng, 2), i),
            "correct_answer": words(rng, 2),
            "incorrect_answers": [words(rng, 2) for _ in range(3)]})
    return json.dumps({"response_code": 0, "results": results}).encode()


def private_kib(pid):
    fields = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":"):
                fields[parts[0][:-1]] = int(parts[1])
    return fields["Private_Clean"] + fields["Private_Dirty"]


def row(figure, measured, target):
    print("  %-50s %-22s %s" % (figure, measured, target))


def first_questions(binary, root, count, shuffle):
    node = c.Node(root, "set%d-%s" % (count, "shuffled" if shuffle else "order"))
    with open(os.path.join(node.dir, "QUEST1.DAT"), "wb") as f:
        f.write(question_set(count))
    with open(os.path.join(node.dir, "VOKRINA.INI"), "w") as f:
        f.write("[game]\nshuffle = %s\n" % ("yes" if shuffle else "no"))
    link, fds, board_end, caller = c.socketpair_link()
    door = c.Door(binary, node, link, pass_fds=fds)
    c.release_board_end(board_end)
    times, growth = [], []
    try:
        c.to_menu(caller)
        caller.drain()
        before = private_kib(door.pid)
        for _ in range(QUIZZES):
            t0 = time.perf_counter()
            caller.send(b"w")
            caller.until(PROMPT, 15, "the first question")
            times.append(time.perf_counter() - t0)
            growth.append(private_kib(door.pid) - before)
            caller.send(b"q\r")
            caller.until(c.MENU_WAIT, 15, "the menu again")
            caller.drain()
    finally:
        c.end_visits([(door, caller)])
    return times, growth


def main():
    if len(sys.argv) != 2:
        print("usage: questions.py BUILD_DIR", file=sys.stderr)
        return 2
    binary = c.program(sys.argv[1])
    root = c.temp_root("questions")
    try:
        print("first question after the menu key (caller on a socket pair), "
              "medians of %d quizzes:" % QUIZZES)
        row("set", "menu key -> question", "private memory growth")
        for count in SIZES:
            for shuffle in (False, True):
                times, growth = first_questions(binary, root, count, shuffle)
                row("%d records, %s" % (count, "shuffled" if shuffle else "file order"),
                    "%.2f ms (max %.2f)" % (statistics.median(times) * 1000,
                                            max(times) * 1000),
                    "%d KB" % max(growth))
        print("  targets: a shuffled 100,000 within 20 ms; growth under 1 MB")

        work = os.path.join(root, "import")
        os.makedirs(work)
        source = os.path.join(work, "bank.json")
        with open(source, "wb") as f:
            f.write(open_trivia(100000))
        took = []
        for _ in range(IMPORTS):
            t0 = time.perf_counter()
            done = subprocess.run([binary, "--import", "opentdb", source,
                                   "--set", "1", "--replace", "--seed", "1"],
                                  cwd=work, capture_output=True)
            took.append(time.perf_counter() - t0)
            if done.returncode != 0:
                print("  import failed: %s" % done.stderr.decode(errors="replace"))
                return 1
        print("import of a 100,000-question Open Trivia DB file (%.1f MB), "
              "median of %d:" % (os.path.getsize(source) / 1e6, IMPORTS))
        row("vokrina --import opentdb ... --set 1",
            "%.0f ms" % (statistics.median(took) * 1000),
            done.stdout.decode().strip().splitlines()[-1])
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
