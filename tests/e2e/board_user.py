"""Another local user of the board, with write access to the door's
directory, plants links where the door (run as root) writes; the door
writes nothing outside the directory.

The user is made with useradd and runs with setpriv. Two cases:
  1. `vokrina --init DIR` into a directory that user owns, holding
     QUEST1.DAT as a link to a root file, QUEST2.DAT and VOKRINA.CFG as
     dangling links: each is refused by name, the root file stays, nothing
     appears at the links' targets; once they are gone --init lays it out.
  2. A visit on root's node directory that user's group may write in, with
     links at the names the
     game end writes under (VOKRINA.BUL, VOKRINA.BLT, VOKRINAG.BLT and
     DOOR.SYS, each with ".new<pid>" for the next 400 process ids) and the
     plain bulletin itself a link of theirs: the root file stays whole, the
     bulletins and the drop file come back as plain files of the door's.
  3. The drop file as a FIFO, and as a link to /dev/zero: start-up ends at
     once with a reason instead of waiting for good or filling memory.

usage: python3 board_user.py path/to/vokrina
"""

import os
import pwd
import shutil
import stat
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402
import boards  # noqa: E402

USER = "vantrel-other"
ROOT_FILE_TEXT = b"root's own file\n"


def other_user():
    try:
        return pwd.getpwnam(USER)
    except KeyError:
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell",
                        "/usr/sbin/nologin", USER], check=True)
        return pwd.getpwnam(USER)


def as_user(user, script, *args):
    """Runs a Python script as the other user."""
    subprocess.run(["setpriv", "--reuid", str(user.pw_uid), "--regid",
                    str(user.pw_gid), "--clear-groups", sys.executable, "-c",
                    script] + list(args), check=True)


PLANT = """
import os, sys
for pair in sys.argv[1:]:
    target, name = pair.split("=", 1)
    os.symlink(target, name)
"""


def root_file(root):
    path = os.path.join(root, "root-only", "passwd-like")
    os.makedirs(os.path.dirname(path))
    with open(path, "wb") as f:
        f.write(ROOT_FILE_TEXT)
    os.chmod(path, 0o644)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def init_case(binary, r, user, root):
    target = root_file(root)
    door = os.path.join(root, "door")
    os.makedirs(door)
    os.chown(door, user.pw_uid, user.pw_gid)
    made = os.path.join(root, "root-only", "made")
    links = {"QUEST1.DAT": target, "QUEST2.DAT": made, "VOKRINA.CFG": made}
    for name, to in links.items():
        # One link at a time: --init stops at the first it meets.
        if os.path.lexists(os.path.join(door, name)):
            os.unlink(os.path.join(door, name))
        as_user(user, PLANT, "%s=%s" % (to, os.path.join(door, name)))
        out = subprocess.run([binary, "--init", door], capture_output=True,
                             timeout=30)
        r.equal("--init, %s a link: exit status" % name, out.returncode, 1)
        r.check("--init, %s a link: the message names it" % name,
                (os.path.join(door, name) + ": is a symbolic link").encode()
                in out.stderr, c.show(out.stderr))
        r.equal("--init, %s a link: the root file stays" % name,
                read(target), ROOT_FILE_TEXT)
        r.check("--init, %s a link: nothing made at its target" % name,
                not os.path.lexists(made))
        if os.path.lexists(os.path.join(door, name)):
            os.unlink(os.path.join(door, name))
    out = subprocess.run([binary, "--init", door], capture_output=True,
                         timeout=30)
    r.equal("--init without the links: exit status", out.returncode, 0)
    r.equal("--init without the links: QUEST1.DAT laid out",
            read(os.path.join(door, "QUEST1.DAT")),
            read(os.path.join(c.DATA_DIR, "QUEST1.DAT")))


def visit_case(binary, r, user, root):
    target = root_file(root)
    node = c.Node(root, "node-of-other")
    # The sysop's (root's) directory, which the other user's group may
    # write in, as board users often may.
    os.chown(node.dir, 0, user.pw_gid)
    os.chmod(node.dir, 0o775)
    with open("/proc/sys/kernel/ns_last_pid") as f:
        last = int(f.read())
    pairs = ["%s=%s" % (target, os.path.join(node.dir, "VOKRINA.BLT"))]
    for pid in range(last + 1, last + 401):
        for name in ("VOKRINA.BUL", "VOKRINA.BLT", "VOKRINAG.BLT", "DOOR.SYS"):
            pairs.append("%s=%s.new%d" % (target, os.path.join(node.dir, name),
                                          pid))
    as_user(user, PLANT, *pairs)
    # What a door killed while it wrote leaves: a temporary of a process
    # that is gone.
    child = os.fork()
    if child == 0:
        os._exit(0)
    os.waitpid(child, 0)
    stale = os.path.join(node.dir, "VOKRINA.BLT.new%d" % child)
    if os.path.lexists(stale):  # a link planted above, maybe
        os.unlink(stale)
    with open(stale, "wb") as f:
        f.write(b"half a bulletin")
    link, fds, board_end, caller = c.socketpair_link()
    door = c.Door(binary, node, link, pass_fds=fds)
    c.release_board_end(board_end)
    try:
        boards.play(caller)
        boards.ended(r, "a visit among planted links", door.proc)
    except c.Timeout as e:
        r.check("a visit among planted links", False, str(e))
    finally:
        caller.close()
        door.wait(10)
        door.kill()
    r.equal("visit: the root file stays whole", read(target), ROOT_FILE_TEXT)
    for name in ("VOKRINA.BLT", "VOKRINAG.BLT", "VOKRINA.BUL", "DOOR.SYS"):
        st = os.lstat(os.path.join(node.dir, name))
        r.check("visit: %s is a plain file of the door's" % name,
                stat.S_ISREG(st.st_mode) and st.st_uid == os.geteuid())
    r.check("visit: the temporary a dead process left is gone",
            not os.path.lexists(stale) or os.path.exists("/proc/%d" % child))
    r.check("visit: the top ten is in the plain bulletin",
            b"Top Ten Scores" in read(os.path.join(node.dir, "VOKRINA.BLT")))


def drop_file_case(binary, r, root):
    for what in ("a FIFO", "a link to /dev/zero"):
        node = c.Node(root, "node-" + what.split()[-1].strip("/").replace("/", "-"))
        os.unlink(node.door_sys)
        if what == "a FIFO":
            os.mkfifo(node.door_sys)
        else:
            os.symlink("/dev/zero", node.door_sys)
        try:
            out = subprocess.run([binary, node.config], cwd=node.dir,
                                 stdin=subprocess.DEVNULL, capture_output=True,
                                 timeout=20,
                                 env=dict(os.environ, VANTREL_CONSOLE="none"))
            r.check("the drop file %s: start-up ends" % what, True)
            r.check("the drop file %s: the reason is given" % what,
                    b"DOOR.SYS: is not a regular file" in out.stderr,
                    c.show(out.stderr))
        except subprocess.TimeoutExpired:
            r.check("the drop file %s: start-up ends" % what, False,
                    "still waiting after 20 s")


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: board_user.py path/to/vokrina", file=sys.stderr)
        return 2
    if os.geteuid() != 0:
        print("board_user: needs root (the door as a board runs it, and "
              "useradd)", file=sys.stderr)
        return 1
    binary = os.path.abspath(sys.argv[1])
    r = c.Results("board_user")
    user = other_user()
    root = c.temp_root("board-user")
    os.chmod(root, 0o755)
    try:
        init_case(binary, r, user, os.path.join(root, "init"))
        visit_case(binary, r, user, os.path.join(root, "visit"))
        drop_file_case(binary, r, os.path.join(root, "drop"))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
