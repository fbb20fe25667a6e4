#!/usr/bin/env python3
"""The host zux as a program, each case in a fresh temporary folder with HOME
in it: the data files when the disk is full (a file-size limit, `ulimit -f`,
makes every write past it fail as on a full disk, without privileges), the
tree file kept by the literal path of a removed directory, no tree file made
where none was, the fallback tree file, a work file an earlier run left;
scans at the scale of a real disk (a directory of 2,400 subdirectories, a
tree of 8,000 directories), what a scan says of the directories it leaves
out and its refusal where it could not come back, and 5,000 matches listed
with -o; make and remove refusing where they could not come back; names no
tree file line can hold; a number too large for a long at the chooser's
prompt; roots, mounts and paths; rewrites through symbolic links, of other
modes and owners, killed (SIGKILL) in the middle and overlapped by other
runs; scans from roots that cannot be entered; every writer refusing a
path its reader would not give back. One line per case, then "N passed,
N failed"; the exit status is 1 when anything failed."""
import os
import pty
import random
import re
import select
import shlex
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from verdict import arguments, summary, verdict  # noqa: E402

BIG_TREE = [f"w/directory.{n:03d}" for n in range(80)]


class Case:
    def __init__(self, name, args, files=None, dirs=(), env=None, limit=None, stdin=b"", cwd="w",
                 readonly=(), locked=(), unenterable=(), mounts=(), mounted_files=None, sandbox=False,
                 passwd=None, setup=None, check=None):
        self.name = name
        self.args = args
        self.files = dict(files or {})
        self.dirs = list(dirs)
        self.env = dict(env or {})   # a value of None unsets the variable
        self.limit = limit      # blocks of 1024 bytes that a written file may reach
        self.stdin = stdin
        self.cwd = cwd          # relative to the case's folder, or fn(root) giving it
        self.readonly = list(readonly)
        # Directories of mode 000, and of mode 644 (listed, not entered),
        # which the program then runs without the root's right to pass over
        # permissions.
        self.locked = list(locked)
        self.unenterable = list(unenterable)
        # (folder, what is mounted there: another folder of the case, bound,
        # or None for a new tmpfs), mounted once the files are laid out.
        self.mounts = list(mounts)
        self.mounted_files = dict(mounted_files or {})   # written once mounted
        # The program sees every file system read-only but the case's folder,
        # so that a fault can harm nothing outside it; `passwd` is then the
        # password database it sees (its only source).
        self.sandbox = sandbox or passwd is not None
        self.passwd = passwd
        self.setup = setup      # fn(root), once the files are laid out
        self.check = check


class Result:
    def __init__(self, root, proc):
        self.root = root
        self.status = proc.returncode
        self.stdout = proc.stdout
        self.stderr = proc.stderr

    def file(self, rel):
        try:
            with open(os.path.join(self.root, rel), "rb") as f:
                return f.read().replace(self.root.encode(), b"@")
        except OSError:
            return None

    def names(self):
        """Every name below the folder, relative to it, down to any depth
        (through directory handles: a path may be longer than Linux takes)."""
        found = []
        for dirpath, dirnames, filenames, _ in os.fwalk(self.root):
            for n in dirnames + filenames:
                found.append(os.path.relpath(os.path.join(dirpath, n), self.root))
        return sorted(found)


# The program without the root's right to pass over permissions (and so
# kept out of a directory of mode 000, as any other user is).
NO_OVERRIDE = ["setpriv", "--bounding-set=-dac_override,-dac_read_search"]


def sandboxed(case, root):
    """The command that runs the rest of a command line in a mount namespace
    of its own in which only `root` can be written."""
    binds = f'mount --bind "{root}" "{root}"'
    if case.passwd is not None:
        with open(os.path.join(root, ".passwd"), "w") as f:
            f.write(case.passwd.replace("@", root))
        with open(os.path.join(root, ".nsswitch"), "w") as f:
            f.write("passwd: files\n")
        binds += (f' && mount --bind "{root}/.passwd" /etc/passwd'
                  f' && mount --bind "{root}/.nsswitch" /etc/nsswitch.conf')
    return ["unshare", "--mount", "--propagation", "private", "sh", "-c",
            f'{binds} && mount -o remount,bind,ro / && exec "$@"', "sh"]


def mount(case, root):
    for at, what in case.mounts:
        target = os.path.join(root, at)
        source = ["-t", "tmpfs", "zuxtest"] if what is None else ["--bind", os.path.join(root, what)]
        subprocess.run(["mount"] + source + [target], check=True)


def unmount(root):
    with open("/proc/self/mounts") as f:
        points = [line.split()[1] for line in f if line.split()[1].startswith(root + "/")]
    for point in sorted(points, reverse=True):
        subprocess.run(["umount", "-l", point], check=False)


def make_dirs(root, rel):
    """The directory `rel` below `root` with every missing parent, one name
    at a time through the handle of the one above: its path may be longer
    than Linux takes in one call."""
    fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for name in rel.split("/"):
            try:
                os.mkdir(name, dir_fd=fd)
            except FileExistsError:
                pass
            below = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = below
    finally:
        os.close(fd)


def spread(prefix, length):
    """A relative path of `length` characters that begins with `prefix`
    ("w/"), its names as long as a name may be (250 here), the last one
    what is left."""
    names, left = [], length - len(prefix)
    while left > 251:
        names.append("L" * 250)
        left -= 251
    names.append("L" * left)
    return prefix + "/".join(names)


def lay_out(case):
    """The case's folder, with its files, directories and mounts; its path."""
    root = tempfile.mkdtemp(prefix="zuxhost-")
    for d in ["home", "w"] + case.dirs:
        make_dirs(root, d)
    for rel, data in case.files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data.replace(b"@", root.encode()))
    for rel in case.readonly:
        os.chmod(os.path.join(root, rel), 0o444)
    mount(case, root)
    for rel, data in case.mounted_files.items():
        with open(os.path.join(root, rel), "wb") as f:
            f.write(data)
    if case.setup:
        case.setup(root)
    return root


def command(case, zux, root):
    """The command line, environment and folder of a run of the case."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.path.join(root, "home")}
    env.update({k: v.replace("@", root) for k, v in case.env.items() if v is not None})
    env = {k: v for k, v in env.items() if case.env.get(k, "") is not None}
    args = [a.replace("@", root) for a in case.args]
    limit = "" if case.limit is None else f"ulimit -f {case.limit}; "
    # A write past the limit raises SIGXFSZ, which would end the program:
    # ignored, the write fails with EFBIG instead, as a full disk's does.
    cmd = ["bash", "-c", f"trap '' XFSZ; {limit}exec \"$@\"", "zux", zux] + args
    if case.locked or case.unenterable:
        cmd = NO_OVERRIDE + cmd
    if case.sandbox:
        cmd = sandboxed(case, root) + cmd
    cwd = case.cwd(root) if callable(case.cwd) else case.cwd
    if len(os.path.join(root, cwd)) < 3000:
        return cmd, env, os.path.join(root, cwd)
    # Linux takes no path that long in one call: the shell goes there in
    # steps, each a part of it.
    steps, part = [], ""
    for name in cwd.split("/"):
        if len(part) + len(name) > 2000:
            steps.append(part)
            part = ""
        part = f"{part}/{name}" if part else name
    steps.append(part)
    cds = " && ".join(f"cd -- {shlex.quote(s)}" for s in steps)
    return cmd[:2] + [f"{cds} && {cmd[2]}"] + cmd[3:], env, root


def set_locks(case, root, on):
    for rel, mode in [(rel, 0) for rel in case.locked] + [(rel, 0o644) for rel in case.unenterable]:
        if os.path.exists(os.path.join(root, rel)):
            os.chmod(os.path.join(root, rel), mode if on else 0o755)


def run_in(case, zux, root):
    cmd, env, cwd = command(case, zux, root)
    set_locks(case, root, True)
    proc = subprocess.run(cmd, cwd=cwd, env=env, input=case.stdin, capture_output=True, timeout=60)
    set_locks(case, root, False)
    r = Result(root, proc)
    r.stdout = r.stdout.replace(root.encode(), b"@")
    r.stderr = r.stderr.replace(root.encode(), b"@")
    return r


def remove(case, root):
    unmount(root)
    set_locks(case, root, False)
    shutil.rmtree(root, ignore_errors=True)


def run_case(case, zux):
    root = lay_out(case)
    try:
        case.check(run_in(case, zux, root))
    finally:
        remove(case, root)


def lines(*ls):
    return "".join(l + "\n" for l in ls).encode()


def no_work_files(r):
    left = [n for n in r.names() if n.endswith(".zu$")]
    assert not left, f"work files left: {left}"


def kept(rel, old, says):
    """The run reports that writing `rel` failed, and `rel` holds `old` still."""
    def check(r):
        assert r.status == 0, f"exit status {r.status}"
        assert r.file(rel) == old, f"{rel}: {r.file(rel)[:200]!r}"
        assert says.encode() in r.stderr and r.stderr.startswith(b"Zux: "), r.stderr
        no_work_files(r)
    return check


def full_disk_cases():
    old_tree = lines("@/old", "@/old/one")
    stack = b"0 0\n@/old\n"
    return [
        Case("full disk: -S keeps the old tree data file", ["-S", "@/w"],
             files={"home/treedata.zux": old_tree}, dirs=BIG_TREE, limit=1,
             check=kept("home/treedata.zux", old_tree, "home/treedata.zux")),
        Case("full disk: -E keeps the old extra tree file", ["-E", "@/w"],
             files={"home/extra.zux": lines("@/x")}, dirs=BIG_TREE, limit=1,
             check=kept("home/extra.zux", lines("@/x"), "home/extra.zux")),
        Case("full disk: +S keeps the old relative tree file", ["+S", "@/w"],
             files={"w/rtdata.zux": lines("", "gone")}, dirs=BIG_TREE, limit=1,
             check=kept("w/rtdata.zux", lines("", "gone"), "w/rtdata.zux")),
        Case("full disk: a change keeps the old stack file", ["-c", "sub"],
             files={"home/stack.zux": stack}, dirs=["w/sub"], limit=0,
             check=kept("home/stack.zux", stack, "home/stack.zux")),
        Case("full disk: -l keeps the old alias file", ["-l"],
             files={"home/alias.zux": lines("p @/p")}, stdin=b"wk\n", limit=0,
             check=kept("home/alias.zux", lines("p @/p"), "home/alias.zux")),
        Case("full disk: -b keeps the old ban file", ["-b"],
             files={"home/ban.zux": lines("@/banned")}, limit=0,
             check=kept("home/ban.zux", lines("@/banned"), "home/ban.zux")),
        Case("full disk: -a keeps the old tree data file", ["-a"],
             files={"home/treedata.zux": old_tree}, limit=0,
             check=kept("home/treedata.zux", old_tree, "home/treedata.zux")),
        Case("full disk: a failed change keeps the old tree data file", ["gone"],
             files={"home/treedata.zux": lines("@/gone", "@/w")}, limit=0,
             check=kept("home/treedata.zux", lines("@/gone", "@/w"), "home/treedata.zux")),
    ]


def check_remove_literal(r):
    assert r.status == 0, r.status
    assert r.stdout == b"Zux: Removed directory: @/w/[ab]\n", r.stdout
    assert r.file("home/treedata.zux") == lines("@/w", "@/w/a", "@/w/b", "@/w/b/x"), \
        r.file("home/treedata.zux")


def check_no_tree_made(r):
    assert r.status == 0, r.status
    assert b"Zux: Cannot change to @/gone\n" in r.stderr, r.stderr
    assert r.file("home/treedata.zux") is None, r.file("home/treedata.zux")
    assert r.file("w/list.txt") == lines("@/gone"), r.file("w/list.txt")


def check_fallback_appends(r):
    assert r.status == 0, r.status
    assert r.file("home/treedata.zux") == lines("@/old", "@/w/sub"), r.file("home/treedata.zux")
    assert os.path.isdir(os.path.join(r.root, "home/extra.zux"))
    no_work_files(r)


def check_fallback_not_itself(r):
    assert r.status == 0, r.status
    assert r.stderr == b"Zux: error opening treefile for write.\n" \
        b"Zux: Set TEMP environment variable if this is a read-only disk.\n", r.stderr
    assert r.file("home/treedata.zux") == lines("@/old"), r.file("home/treedata.zux")
    no_work_files(r)


def check_leftover_removed(r):
    assert r.status == 0, r.status
    assert r.file("home/treedata.zu$") is None, r.file("home/treedata.zu$")
    assert r.file("home/treedata.zux") == lines("@/w"), r.file("home/treedata.zux")


STACK = b"1 1\n@/w/one\n@/w/two\n"


def check_chose_nothing(r):
    """A number past the long range at the prompt chooses nothing; it used
    to wrap round to 1 and change directory."""
    assert r.status == 0, r.status
    assert b"->" not in r.stdout, r.stdout
    assert r.file("home/stack.zux") == STACK, r.file("home/stack.zux")


def other_cases():
    return [
        Case("= with a number past the long range chooses nothing", ["-o", "="],
             files={"home/stack.zux": STACK}, dirs=["w/one", "w/two"],
             stdin=b"18446744073709551617\n", check=check_chose_nothing),
        Case("-r of a directory named with pattern characters cleans only its lines", ["-r", "[ab]"],
             files={"home/treedata.zux": lines("@/w", "@/w/a", "@/w/[ab]", "@/w/[ab]/in", "@/w/b",
                                               "@/w/b/x")},
             dirs=["w/a", "w/b/x", "w/[ab]"], check=check_remove_literal),
        Case("a failed change to a path from a -f file makes no tree data file",
             ["-f", "list.txt", "gone"], files={"w/list.txt": lines("@/gone")},
             check=check_no_tree_made),
        Case("-E falls back to TEMP's tree file by appending to it", ["-E", "@/w/sub"],
             files={"home/treedata.zux": lines("@/old")}, dirs=["w/sub", "home/extra.zux"],
             env={"TEMP": "@/home"}, check=check_fallback_appends),
        Case("-A with a read-only tree data file and TEMP its directory writes nothing",
             ["-A", "@/w/sub"], files={"home/treedata.zux": lines("@/old")}, dirs=["w/sub"],
             env={"TEMP": "@/home"}, readonly=["home/treedata.zux"], check=check_fallback_not_itself),
        Case("the clean-up removes a work file that an earlier run left", ["gone"],
             files={"home/treedata.zux": lines("@/gone", "@/w"), "home/treedata.zu$": b"@/cu"},
             check=check_leftover_removed),
    ]


SCAN_MSG = b"Zux: Please wait. (re)Scanning disk. Building treedata-file from %s\n"
PATH_MAX = 4095         # characters of a path buffer: Linux's PATH_MAX, its NUL left out


# Where the data files go when HOME holds none yet: the XDG data directory.
DATA = "home/.local/share/zux"


def tree_lines(r):
    return r.file(DATA + "/treedata.zux").decode().splitlines()


def assert_depth_first(lines, expected):
    """`lines` holds exactly `expected`, each directory before its
    subdirectories and every subtree together: the parent of each line is
    the line before it or one of that line's ancestors."""
    assert sorted(lines) == sorted(expected) and lines[0] == expected[0], \
        f"{len(lines)} lines, {len(expected)} directories; missing {sorted(set(expected) - set(lines))[:5]}"
    for before, line in zip(lines, lines[1:]):
        parent = line.rsplit("/", 1)[0]
        assert before == parent or before.startswith(parent + "/"), f"{line} after {before}"


def scanned(dirs):
    """The scan of w/T wrote every directory of `dirs` (below w/), and said nothing else."""
    def check(r):
        assert r.status == 0 and r.stderr == b"", (r.status, r.stderr[:300])
        assert r.stdout == SCAN_MSG % b"@/w/T", r.stdout[:300]
        assert_depth_first(tree_lines(r), ["@/" + d for d in dirs])
    return check


def big_tree(count=8000, top_level=1964):
    """`count` directories below w/T, `top_level` of them right in it, the
    others at most 5 levels deep; w/T first."""
    rng = random.Random(14)
    made = [(f"w/T/t{i:04d}", 1) for i in range(top_level)]
    for i in range(count - top_level):
        parent, depth = rng.choice([m for m in made[-300:] if m[1] < 5] or made[:1])
        made.append((f"{parent}/d{i:04d}", depth + 1))
    return ["w/T"] + [p for p, _ in made]


def chain(top):
    """Every directory of a chain below w/L: 15 names of 250 characters, then
    a name x at a time, to a path longer than a path buffer holds."""
    deepest = f"w/L{top}" + ("/" + "n" * 250) * 15 + "/x" * 260
    names = deepest.split("/")
    return ["/".join(names[:k]) for k in range(2, len(names) + 1)]


# Two chains whose lengths differ in parity, so that one of them has a
# directory whose path is exactly a path buffer's 4,095 characters.
CHAINS = [chain(top) for top in ("/x", "/yy")]
LINE_MAX = PATH_MAX - 1  # the longest line the line reader takes back


def check_too_long(r):
    """Every directory of the chains whose line reads back gets it; the first
    one of each chain that does not is named, and so is why: a path of 4,095
    characters is one the reader would call too long, a longer one cannot be
    read."""
    fits, named = set(), set()
    for chain in CHAINS:
        ok = [d for d in chain if len(r.root) + 1 + len(d) <= LINE_MAX]
        fits.update("@/" + d for d in ok)
        first_out = chain[len(ok)]
        why = ("Cannot store the path of" if len(r.root) + 1 + len(first_out) == PATH_MAX
               else "Cannot read the path of")
        named.add(f"Zux: {why} @/{first_out}: left out with its subdirectories.")
    assert sorted(tree_lines(r)) == sorted(fits), (len(tree_lines(r)), len(fits))
    assert set(r.stderr.decode().splitlines()) == named and r.stderr.count(b"\n") == 2, r.stderr
    assert any("Cannot store" in m for m in named), named


ODD = ["cr\rhere", "lf\nhere", "eof\x1ahere"]


def check_odd_names(r):
    """A name holding a byte that ends or cuts a line (CR, LF, Ctrl-Z, the
    end of a DOS text file) would read back as another line: it is named
    and left out with its subtree; the rest is scanned."""
    assert r.status == 0, r.status
    assert r.file(DATA + "/treedata.zux") == lines("@/w/N", "@/w/N/keep", "@/w/N/keep/inner"), \
        r.file(DATA + "/treedata.zux")
    named = [f"Zux: Cannot store the path of @/w/N/{n}: left out with its "
             f"subdirectories.\n".encode() for n in ODD]
    assert all(m in r.stderr for m in named) and len(r.stderr) == sum(map(len, named)), r.stderr


# Names holding a backslash, which every reader of a tree file takes for a
# separator (a\b would read back as the path a/b): each is named and left
# out with its subtree, one of them a backslash alone; the rest is scanned.
SLASHED = ["w/B/end\\/in", "w/B/a\\b/c", "w/B/\\/x", "w/B/plain/x"]


def check_slashed(r):
    assert r.status == 0, r.status
    assert sorted(tree_lines(r)) == ["@/w/B", "@/w/B/plain", "@/w/B/plain/x"], tree_lines(r)
    named = {f"Zux: Cannot store the path of @/w/B/{n}: left out with its subdirectories."
             for n in ("end\\", "a\\b", "\\")}
    assert set(r.stderr.decode().splitlines()) == named, r.stderr


# Longer than any path Linux reports.
DEEP = "w/" + "/".join(c * 250 for c in "DEFGHIJKLMNOPQRST")
NO_WAY_BACK = b"Zux: error: cannot come back to the current directory; nothing done.\n"


def refused(commands):
    """From DEEP, too long to report, make and remove refuse and touch
    nothing; they used to make a/b for -m a -m b and remove sub/sub for
    -r sub."""
    def check(r):
        assert r.status == 0, r.status
        assert r.stderr == NO_WAY_BACK * commands, r.stderr
        here = [n for n in r.names() if n.startswith(DEEP + "/")]
        assert here == [DEEP + "/sub", DEEP + "/sub/sub"], here
        assert r.file("home/treedata.zux") == lines("@/old")
    return check


def check_no_way_back(r):
    assert r.status == 0, r.status
    assert r.stderr == NO_WAY_BACK, r.stderr
    assert r.stdout == b"", r.stdout
    assert r.file("home/treedata.zux") == lines("@/old")


def many(i):
    return "@/many" + "/aaaaaaaaa" * 5 + f"/a{i:05d}"


def listed(count, pick):
    """Numbered in sorted order; the number typed picks one (a directory
    that does not exist: zux says so)."""
    def check(r):
        out = r.stdout.decode().split("\n")
        assert r.status == 0, r.stderr[:300]
        assert out[:count] == [f"{k + 1}  {many(k)}" for k in range(count)], out[:3]
        assert out[count:count + 2] == ["", f"Wild match for {count} directories."], out[count:count + 3]
        assert r.stderr.decode() == f"Zux: Cannot change to {many(pick - 1)}\n", r.stderr
    return check


LONG300 = [f"w/T/{'a' * 100}/{'b' * 100}/{'c' * 80}/deep{i}" for i in (1, 2, 3)]


def check_long300(r):
    """Paths of 300 characters and more: the scan lists them all, the search
    finds them, the list shows them whole and the pick goes there. The tree
    file used to lose every directory past 126 characters."""
    assert r.status == 0 and r.stderr == b"", (r.status, r.stderr[:300])
    made = ["w/T"] + sorted({"/".join(d.split("/")[:k]) for d in LONG300 for k in range(3, 7)})
    assert_depth_first(tree_lines(r), ["@/" + d for d in made])
    assert all(len(r.root) + 1 + len(d) >= 300 for d in LONG300)
    listed = "".join(f"{k}  @/{d}\n" for k, d in enumerate(LONG300, 1))
    out = r.stdout.decode()
    assert listed in out and out.endswith(f"-> @/{LONG300[1]}\n"), out[-400:]
    assert r.file("cd") == f"@/{LONG300[1]}".encode(), r.file("cd")


def scale_cases():
    wide = ["w/T"] + [f"w/T/sub{i:04d}" for i in range(2400)]
    tree = big_tree()
    return [
        Case("scan: a directory of 2,400 subdirectories, every directory in the tree file",
             ["-S", "@/w/T"], dirs=wide, check=scanned(wide)),
        Case("scan: a tree of 8,000 directories, every directory in the tree file", ["-S", "@/w/T"],
             dirs=tree, check=scanned(tree)),
        Case("scan: a path too long for a line or a path buffer is named and left out",
             ["-S", "@/w/L"], dirs=[c[-1] for c in CHAINS], check=check_too_long),
        Case("scan: a name holding CR, LF or Ctrl-Z is named and left out", ["-S", "@/w/N"],
             dirs=["w/N/keep/inner"] + [f"w/N/{n}/below" for n in ODD], check=check_odd_names),
        Case("scan: a name holding a backslash is named and left out", ["-S", "@/w/B"],
             dirs=SLASHED, check=check_slashed),
        Case("scan: refuses where it could not come back", ["-S", "@/w/S"],
             files={"home/treedata.zux": lines("@/old")}, dirs=[DEEP, "w/S/X"], cwd=DEEP,
             check=check_no_way_back),
        Case("-m a -m b from a start too long to report is refused", ["-m", "a", "-m", "b"],
             files={"home/treedata.zux": lines("@/old")}, dirs=[DEEP + "/sub/sub"], cwd=DEEP,
             check=refused(2)),
        Case("-r sub from a start too long to report is refused", ["-r", "sub"],
             files={"home/treedata.zux": lines("@/old")}, dirs=[DEEP + "/sub/sub"], cwd=DEEP,
             check=refused(1)),
        Case("-rmtree sub from a start too long to report is refused", ["-rmtree", "sub"],
             files={"home/treedata.zux": lines("@/old")}, dirs=[DEEP + "/sub/sub"], cwd=DEEP,
             stdin=b"y\n", check=refused(1)),
        Case("scan and search: paths of 300 characters", ["-S", "@/w/T", "-o", "deep"], dirs=LONG300,
             stdin=b"2\n", env={"ZUX_CDFILE": "@/cd"}, check=check_long300),
        Case("zux -o lists 5,000 matches", ["-o", "a"],
             files={"home/treedata.zux": lines(*[many(i) for i in range(5000)])}, stdin=b"4321\n",
             check=listed(5000, 4321)),
        # The 16-bit program's 16,383 is no limit here: memory is.
        Case("zux -o lists 40,000 matches, and the number typed may be beyond 32,767", ["-o", "a"],
             files={"home/treedata.zux": lines(*[many(i) for i in range(40000)])}, stdin=b"39000\n",
             check=listed(40000, 39000)),
    ]


# The scan that lists directories on several threads must write what the
# scan on one thread writes, byte for byte, and say the same: on a tree
# with a directory of many subdirectories, deep chains, directories that
# cannot be entered or listed, and names left out.
THREADED = ["2", "8"]


def parallel_tree(top):
    """The tree below `top`, and the modes to give some of its directories."""
    rng = random.Random(25)
    dirs = [f"{top}/wide/s{i:04d}/{c}" for i in range(2500) for c in ("a", "b")[: i % 3]]
    dirs += [f"{top}/wide/s{i:04d}" for i in range(2500)]
    dirs += [f"{top}/N/{n}/below" for n in ODD] + [f"{top}/B" + d[3:] for d in SLASHED]
    made = [f"{top}/r"]
    for i in range(3000):
        made.append(f"{rng.choice(made[-100:])}/d{i}")
    dirs += [f"{top}/chain" + "/c" * 200]
    dirs += made
    modes = {}
    for i, d in enumerate(made[5::97]):
        # No permission; listed but not entered; entered but not listed.
        modes[d] = (0o000, 0o644, 0o311)[i % 3]
    return dirs, modes


def run_parallel_case(zux, threads):
    root = tempfile.mkdtemp(prefix="zuxpar-")
    try:
        os.chmod(root, 0o755)
        dirs, modes = parallel_tree(os.path.join(root, "w", "P"))
        for d in dirs:
            os.makedirs(d, exist_ok=True)
        # Deepest first, so that every mode is set on a directory already made.
        for d, mode in sorted(modes.items(), key=lambda m: -len(m[0])):
            os.chmod(d, mode)
        home = os.path.join(root, "home")
        os.makedirs(home)
        # Root may enter and list anything: the scans run as nobody then.
        user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if os.geteuid() == 0 else []
        if user:
            os.chown(home, 65534, 65534)
        runs = {}
        for n in ["1"] + threads:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "ZUXHOME": home,
                   "ZUX_THREADS": n}
            proc = subprocess.run(user + [zux, "-S", os.path.join(root, "w", "P")], env=env,
                                  capture_output=True, timeout=120)
            with open(os.path.join(home, "treedata.zux"), "rb") as f:
                runs[n] = (proc.returncode, proc.stdout, proc.stderr, f.read())
        one = runs["1"]
        said = one[2].decode("latin-1")
        for why in ("Cannot enter", "Cannot list", "Cannot store the path of"):
            assert why in said, f"the tree shows no '{why}': {said[:300]}"
        assert one[3].count(b"\n") > 5000, one[3][:200]
        for n in threads:
            for what, a, b in zip(("status", "stdout", "stderr", "tree file"), one, runs[n]):
                assert a == b, f"ZUX_THREADS={n}: the {what} differs from one thread's: {a[:200]!r} {b[:200]!r}"
    finally:
        for dirpath, dirnames, _ in os.walk(root):
            for d in dirnames:
                os.chmod(os.path.join(dirpath, d), 0o755)
        shutil.rmtree(root, ignore_errors=True)


# ------------------------------------------------------------------ paths

ROOT_REFUSED = b"Zux: Cannot remove directory: /\n"


def root_refused(r):
    """Refused before any question: "n" would have been the answer."""
    assert r.status == 0, r.status
    assert r.stderr == ROOT_REFUSED, r.stderr
    assert b"Recursively" not in r.stdout, r.stdout
    assert r.file("w/keep/file") == b"k", r.names()


def mounted_left_alone(r):
    """The bound folder and the tmpfs keep all they hold; the walk goes
    round them, and the directories above them stay, listed."""
    assert r.status == 0, r.status
    said = set(r.stderr.decode().splitlines())
    assert said == {"Zux: keep is a mount point: left alone.", "Zux: tmp is a mount point: left alone.",
                    "Zux: Cannot remove directory: @/w/T"}, r.stderr
    assert r.file("outside/file") == b"o" and r.file("outside/sub/f") == b"f", r.names()
    assert r.file("w/T/tmp/made") == b"t", r.names()
    assert not os.path.exists(os.path.join(r.root, "w/T/gone")), r.names()
    assert r.file("home/treedata.zux") == lines("@/w", "@/w/T", "@/w/T/keep", "@/w/T/keep/sub"), \
        r.file("home/treedata.zux")


LOCKED_TREE = lines("@/w", "@/w/locked", "@/w/locked/in")


def change_refused(r):
    assert r.status == 0, r.status
    assert b"Zux: Cannot change to @/w/locked\n" in r.stderr, r.stderr
    assert r.file("home/treedata.zux") == LOCKED_TREE, r.file("home/treedata.zux")


def locked_kept(r):
    """The removal goes round what it cannot enter; the tree file keeps what
    is still there and forgets what went."""
    assert r.status == 0, r.status
    assert set(r.stderr.decode().splitlines()) == {"Zux: Cannot remove directory: locked",
                                                    "Zux: Cannot remove directory: @/w/R"}, r.stderr
    assert not os.path.exists(os.path.join(r.root, "w/R/gone")), r.names()
    assert r.file("home/treedata.zux") == lines("@/w", "@/w/R", "@/w/R/locked", "@/w/R/locked/in"), \
        r.file("home/treedata.zux")


def nothing_stored(r):
    """From a directory whose path holds a backslash nothing is stored:
    its path would read back as another one. (-c goes there and says
    nothing: it only has nothing to put on the stack.)"""
    assert r.status == 0, r.status
    assert r.stderr.startswith(b"Zux: ") or r.stdout == b"-> sub\n", (r.stdout, r.stderr)
    for f in ("treedata.zux", "extra.zux", "ban.zux", "alias.zux", "stack.zux"):
        assert r.file("home/" + f) is None, f"home/{f}: {r.file('home/' + f)!r}"


def stack_in(where):
    """The run's data files are in `where`: the change is on its stack."""
    def check(r):
        assert r.status == 0 and r.stderr == b"", (r.status, r.stderr)
        assert r.file(where + "/stack.zux") == b"0 0\n@/w/sub\n", r.names()
        assert [n for n in r.names() if n.endswith(".zux")] == [where + "/stack.zux"], r.names()
    return check


def home_refused(says):
    def check(r):
        assert r.status == 0, r.status
        assert r.stderr == says, r.stderr
        assert r.stdout == b"", r.stdout
        assert not [n for n in r.names() if n.endswith(".zux")], r.names()
    return check


LONG_ZUXHOME = "/" + "z" * (PATH_MAX - len("/treedata.zux"))
NO_HOME = b"Zux: no home directory: set HOME or ZUXHOME; nothing done.\n"
ROOT_ENTRY = "root:x:0:0:root:@/pw:/bin/sh\n"


def path_cases():
    keep = {"w/keep/file": b"k"}
    return [
        *[Case(f"-rmtree {arg!r} is refused before it asks", ["-rmtree", arg], files=keep, stdin=b"n\n",
               sandbox=True, check=root_refused) for arg in ["", "/", "//", "/.", "/..", "@/w/../../../.."]],
        Case("-r / is refused", ["-r", "/"], files=keep, sandbox=True, check=root_refused),
        Case("-rmtree stays on the file system of the directory named", ["-rmtree", "@/w/T"],
             files={"outside/file": b"o", "outside/sub/f": b"f", "w/T/gone/g": b"g",
                    "home/treedata.zux": lines("@/w", "@/w/T", "@/w/T/gone", "@/w/T/keep", "@/w/T/keep/sub")},
             dirs=["w/T/keep", "w/T/tmp"], mounts=[("w/T/keep", "outside"), ("w/T/tmp", None)],
             mounted_files={"w/T/tmp/made": b"t"},
             stdin=b"y\n", check=mounted_left_alone),
        Case("a change refused for want of permission forgets nothing", ["locked"],
             files={"home/treedata.zux": LOCKED_TREE}, dirs=["w/locked/in"], locked=["w/locked"],
             check=change_refused),
        Case("-rmtree forgets only what it removed", ["-rmtree", "@/w/R"],
             files={"home/treedata.zux": lines("@/w", "@/w/R", "@/w/R/gone", "@/w/R/locked", "@/w/R/locked/in")},
             dirs=["w/R/gone", "w/R/locked/in"], locked=["w/R/locked"], stdin=b"y\n", check=locked_kept),
        *[Case(f"zux {' '.join(a)} in a directory whose name holds a backslash stores nothing", a,
               dirs=["w/x\\y/sub"], cwd="w/x\\y", stdin=b"al\n", check=nothing_stored)
          for a in (["-a"], ["-ee"], ["-b"], ["-l"], ["-c", "sub"], ["-m", "new"])],
        Case("ZUXHOME empty is not set: HOME's", ["-c", "sub"], env={"ZUXHOME": ""}, dirs=["w/sub"],
             sandbox=True, check=stack_in(DATA)),
        Case("HOME empty is not set: the password database's", ["-c", "sub"], env={"HOME": ""},
             dirs=["w/sub", "pw"], passwd=ROOT_ENTRY, check=stack_in("pw/.local/share/zux")),
        Case("no HOME, no ZUXHOME, no entry in the password database: nothing done", ["-c", "sub"],
             env={"HOME": None}, dirs=["w/sub"], passwd="", check=home_refused(NO_HOME)),
        Case("a ZUXHOME too long: nothing done", ["-c", "sub"], env={"ZUXHOME": LONG_ZUXHOME}, dirs=["w/sub"],
             sandbox=True, check=home_refused(b"Zux: ZUXHOME is too long (at most %d characters); "
                                              b"nothing done.\n" % (PATH_MAX - len("/treedata.zux")))),
    ]


# ------------------------------------------------- rewrites in place

NOBODY = 65534   # another user's and group's number

def content_of(rel, check_content):
    """The rewrite of `rel` kept its place; its content passes `check_content`."""
    def check(r):
        assert r.status == 0 and r.stderr == b"", (r.status, r.stderr)
        check_content(r.file(rel))
    return check


def through_link(link, target, check_content):
    def check(r):
        assert r.status == 0 and r.stderr == b"", (r.status, r.stderr)
        path = os.path.join(r.root, link)
        assert os.path.islink(path), f"{link} is no longer a link"
        assert os.readlink(path).replace(r.root, "@") == target, os.readlink(path)
        check_content(r.file(link))
        no_work_files(r)
    return check


def with_status(rel, mode, owner, check_content):
    def check(r):
        assert r.status == 0 and r.stderr == b"", (r.status, r.stderr)
        st = os.lstat(os.path.join(r.root, rel))
        assert stat.S_IMODE(st.st_mode) == mode, oct(st.st_mode)
        assert (st.st_uid, st.st_gid) == owner, (st.st_uid, st.st_gid)
        check_content(r.file(rel))
        no_work_files(r)
    return check


def appended(old, line):
    def check(content):
        assert content == old + line, content
    return check


def rescanned(content):
    assert content == lines("@/home", "@/home/dotfiles"), content


OLD_ALIAS = lines("p @/p")
OLD_BAN = lines("@/banned")
OLD_STACK = b"0 0\n@/old\n"
# Each writer: its file, its old content, the command, its input, and what
# the file holds afterwards.
WRITERS = [
    ("alias.zux", OLD_ALIAS, ["-l"], b"wk\n", appended(OLD_ALIAS, lines("wk @/w"))),
    ("ban.zux", OLD_BAN, ["-b"], b"", appended(OLD_BAN, lines("@/w"))),
    ("treedata.zux", lines("@/old"), ["-s"], b"", rescanned),
    ("stack.zux", OLD_STACK, ["-c", "@/w"], b"", lambda c: appended(b"1 1\n@/old\n", lines("@/w"))(c)),
]


def make_link(link, target):
    def setup(root):
        os.symlink(target.replace("@", root), os.path.join(root, link))
    return setup


def set_status(rel, mode, owner):
    def setup(root):
        os.chown(os.path.join(root, rel), *owner)
        os.chmod(os.path.join(root, rel), mode)
    return setup


def in_place_cases():
    """A rewrite changes the content only: through a symbolic link the
    target is written (the work file beside it) and the link stays; mode,
    owner and group stay. They used to become a plain file, 644, root's."""
    out = []
    for name, old, args, stdin, want in WRITERS:
        out.append(Case(f"rewrite: {name} through a relative symbolic link writes its target", args,
                        files={f"home/dotfiles/{name}": old}, stdin=stdin, env={"ZUX_CDFILE": "@/cd"},
                        setup=make_link(f"home/{name}", f"dotfiles/{name}"),
                        check=through_link(f"home/{name}", f"dotfiles/{name}", want)))
        out.append(Case(f"rewrite: {name} of mode 600, another user's, keeps both", args,
                        files={f"home/{name}": old}, dirs=["home/dotfiles"], stdin=stdin,
                        env={"ZUX_CDFILE": "@/cd"}, setup=set_status(f"home/{name}", 0o600, (NOBODY, NOBODY)),
                        check=with_status(f"home/{name}", 0o600, (NOBODY, NOBODY), want)))
    out.append(Case("rewrite: alias.zux through an absolute link to another folder", ["-l"],
                    files={"elsewhere/alias.zux": OLD_ALIAS}, stdin=b"wk\n",
                    setup=make_link("home/alias.zux", "@/elsewhere/alias.zux"),
                    check=through_link("home/alias.zux", "@/elsewhere/alias.zux",
                                       appended(OLD_ALIAS, lines("wk @/w")))))
    return out


# ------------------------------------------------ a root not entered

def root_kept(rel, old):
    def check(r):
        assert r.status == 0, r.status
        assert r.file(rel) == old, r.file(rel)
        assert r.stderr == b"Zux: Cannot enter @/w/locked: left out with its subdirectories.\n" \
            b"Zux: error: cannot open directory @/w/locked\n", r.stderr
        no_work_files(r)
    return check


def root_cases():
    """w/locked can be listed but not entered: a scan from it fails and
    keeps the old file; -S used to write it empty."""
    return [Case(f"scan: {option} from a root that cannot be entered keeps the old file",
                 [option, "@/w/locked"], files={rel: lines("@/old"), "w/locked/in/f": b"x"},
                 unenterable=["w/locked"], check=root_kept(rel, lines("@/old")))
            for option, rel in (("-S", "home/treedata.zux"), ("-A", "home/treedata.zux"),
                                ("-E", "home/extra.zux"))]


# ------------------------------------------------ lines that read back

def long_cwd(root):
    """A directory whose path is 4,095 characters: one more than a line holds."""
    rel = spread("w/", PATH_MAX - len(root) - 1)
    make_dirs(root, rel)
    return rel


def long_parent(root):
    """A directory whose subdirectory x has a path of 4,095 characters."""
    rel = spread("w/", PATH_MAX - len(root) - 3)
    make_dirs(root, rel)
    return rel


def odd_cwd(root):
    os.makedirs(os.path.join(root, "w/cr\rhere"), exist_ok=True)
    return "w/cr\rhere"


def not_stored(rel, old, cdfile=None):
    """Nothing written to `rel` and a message; a later search reads no
    line too long."""
    def check(r):
        assert r.status == 0, r.status
        assert r.file(rel) == old, r.file(rel)
        assert r.stderr.startswith(b"Zux: cannot store ") and b"nothing written" in r.stderr, r.stderr
        assert b"line too long" not in r.stderr, r.stderr
        if cdfile:
            assert os.path.isdir(r.file(cdfile).decode().replace("@", r.root)), r.file(cdfile)
    return check


def lines_cases():
    """Every writer of a path refuses one its reader would not give back:
    one of 4,095 characters, or one holding a CR. They used to write it, and
    every later search said "line too long"."""
    old = lines("@/old")
    out = []
    for what, cwd in (("of 4,095 characters", long_cwd), ("holding a CR", odd_cwd)):
        for args, rel, stdin in ((["-b"], "home/ban.zux", b""), (["-a"], "home/treedata.zux", b""),
                                 (["-aa"], "home/treedata.zux", b""), (["-e"], "home/extra.zux", b""),
                                 (["-ee"], "home/extra.zux", b""), (["-l"], "home/alias.zux", b"wk\n")):
            out.append(Case(f"lines: {' '.join(args)} refuses a directory {what}", args,
                            files={rel: old}, stdin=stdin, cwd=cwd, check=not_stored(rel, old)))
        out.append(Case(f"lines: a change to a directory {what} goes there and leaves the stack",
                        ["-c", "."], files={"home/stack.zux": OLD_STACK}, cwd=cwd, env={"ZUX_CDFILE": "@/cd"},
                        check=not_stored("home/stack.zux", OLD_STACK, cdfile="cd")))

    def made_not_added(rel):
        def check(r):
            not_stored(rel, old)(r)
            assert os.path.isdir(os.path.join(r.root, long_parent(r.root), "x")), "the directory was not made"
        return check
    for option, rel in (("-m", "home/treedata.zux"), ("-M", "home/extra.zux")):
        out.append(Case(f"lines: {option} makes a directory of 4,095 characters and does not store it",
                        [option, "x"], files={rel: old}, cwd=long_parent, check=made_not_added(rel)))
    return out


# -------------------------------------- runs cut short, runs at once

def stopped_in_its_rewrite(case, zux, root, work):
    """Starts the case's run and stops it (SIGSTOP) while its work file is
    there: it is then writing it. The process."""
    cmd, env, cwd = command(case, zux, root)
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    path = os.path.join(root, work)
    while not os.path.exists(path):
        assert proc.poll() is None, f"the run ended before its work file was seen: {proc.communicate()}"
    proc.send_signal(signal.SIGSTOP)
    if not os.path.exists(path):
        proc.kill()
        proc.communicate()
        raise AssertionError("the run was past its work file when it stopped: make the tree larger")
    return proc


def scanned_whole(r, tree):
    got = r.file(DATA + "/treedata.zux")
    assert got is not None, r.names()[:20]
    assert_depth_first(got.decode().splitlines(), ["@/" + d for d in tree])
    no_work_files(r)


def killed_scan(zux):
    """A first scan killed (SIGKILL) while it writes leaves its work file; the
    next run removes it and scans anew. The next run used to take the cut
    file for the tree data file, and never scanned again."""
    tree = ["home"] + big_tree(count=20000, top_level=2000)
    tree = [d.replace("w/T", "home/T", 1) for d in tree]
    case = Case("", ["t0001"], dirs=tree[1:], env={"ZUX_CDFILE": "@/cd"})
    root = lay_out(case)
    try:
        proc = stopped_in_its_rewrite(case, zux, root, DATA + "/treedata.zu$")
        proc.kill()
        proc.communicate()
        assert not os.path.exists(os.path.join(root, DATA + "/treedata.zux"))
        r = run_in(case, zux, root)
        assert r.status == 0, (r.status, r.stderr[:300])
        assert r.stdout.endswith(b"-> @/home/T/t0001\n"), (r.stdout[-200:], r.stderr[:300])
        # The data directory is in the home directory, and so in its scan.
        scanned_whole(r, tree + ["home/.local", "home/.local/share", DATA])
    finally:
        remove(case, root)


BUSY = b"is being written by another run"


def second_runs(zux):
    """Runs started while a scan writes its first tree data file take none
    of its work file, remove nothing and say why they write nothing; the
    scan then puts its file in place. A second run used to take the half
    written file, and the scan then failed to replace it."""
    tree = ["w/T"] + big_tree(count=20000, top_level=2000)[1:]
    case = Case("", ["-S", "@/w/T"], dirs=tree)
    root = lay_out(case)
    try:
        proc = stopped_in_its_rewrite(case, zux, root, DATA + "/treedata.zu$")
        work = os.path.join(root, DATA + "/treedata.zu$")
        before = os.stat(work)
        for args in (["t0001"], ["-s"], ["-a"], ["-S", "@/w/T"]):
            r = run_in(Case("", args), zux, root)
            assert r.status == 0, (args, r.status)
            assert BUSY in r.stderr, (args, r.stderr)
            now = os.stat(work)
            assert (now.st_ino, now.st_size) == (before.st_ino, before.st_size), f"{args} touched the work file"
            assert not os.path.exists(os.path.join(root, DATA + "/treedata.zux")), f"{args} made the tree file"
        proc.send_signal(signal.SIGCONT)
        out, err = proc.communicate(timeout=60)
        assert proc.returncode == 0 and err == b"", (proc.returncode, err)
        r = run_in(Case("", ["-q", "t0001"]), zux, root)
        assert r.status == 0, r.status
        got = r.file(DATA + "/treedata.zux").decode().splitlines()
        assert_depth_first(got, ["@/" + d for d in tree])
        no_work_files(r)
    finally:
        remove(case, root)


def run_cases():
    return [("rewrite: a first scan killed in its rewrite, then the next run scans anew", killed_scan),
            ("rewrite: runs during a scan leave its work file alone, and the scan ends in place", second_runs),
            ("scan: on 2 and 8 threads the tree file and the messages are one thread's, byte for byte",
             lambda zux: run_parallel_case(zux, THREADED))]


# ------------------------------------------------------- the data directory

def data_in(where, old=()):
    """The change went onto the stack file in `where`; the files `old`,
    there before the run, are all the other data files there are; a data
    directory the run made has mode 0700."""
    def check(r):
        assert r.status == 0 and r.stderr == b"", (r.status, r.stderr)
        assert r.file(where + "/stack.zux") == b"0 0\n@/w/sub\n", r.names()
        zux = sorted(n for n in r.names() if n.endswith(".zux"))
        assert zux == sorted([where + "/stack.zux"] + list(old)), zux
        if where.endswith("/zux") and not old:
            mode = os.stat(os.path.join(r.root, where)).st_mode & 0o777
            assert mode == 0o700, oct(mode)
    return check


def nothing_made(r):
    assert r.status == 0, r.status
    assert not os.path.exists(os.path.join(r.root, "home/.local")), r.names()


def data_dir_cases():
    old = {"home/alias.zux": b"p @/p\n"}
    return [
        Case("data files: the XDG data directory, made when first written", ["-c", "sub"], dirs=["w/sub"],
             check=data_in(DATA)),
        Case("data files: XDG_DATA_HOME's zux", ["-c", "sub"], env={"XDG_DATA_HOME": "@/xdg"}, dirs=["w/sub"],
             check=data_in("xdg/zux")),
        Case("data files: a relative XDG_DATA_HOME is none", ["-c", "sub"], env={"XDG_DATA_HOME": "xdg"},
             dirs=["w/sub", "w/xdg"], check=data_in(DATA)),
        Case("data files: those an earlier run left in HOME stay in use there", ["-c", "sub"], files=old,
             dirs=["w/sub"], check=data_in("home", ["home/alias.zux"])),
        Case("data files: the data directory, once made, is used", ["-c", "sub"],
             files=dict(old, **{DATA + "/ban.zux": b""}), dirs=["w/sub"], check=data_in(DATA, [DATA + "/ban.zux", "home/alias.zux"])),
        Case("data files: ZUXHOME's directory itself", ["-c", "sub"], env={"ZUXHOME": "@/z"}, dirs=["w/sub", "z"],
             check=data_in("z")),
        Case("data files: a run that writes none makes no directory", ["-v"], check=nothing_made),
    ]


PSEUDO = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "mqueue", "debugfs", "tracefs",
          "securityfs", "pstore", "bpf", "configfs", "hugetlbfs"}


def pseudo_mount():
    """A mount point of a pseudo file system whose parent is not the root
    (/dev/pts on most machines), or None."""
    try:
        with open("/proc/self/mountinfo") as f:
            for line in f:
                fields, _, rest = line.partition(" - ")
                point, kind = fields.split()[4], rest.split()[0]
                if kind in PSEUDO and point.count("/") >= 2 and os.path.isdir(point):
                    return point
    except OSError:
        pass
    return None


def scan_passes_pseudo_file_systems(zux):
    """The scan of a directory that holds a pseudo file system's mount point
    lists the directory and its other subdirectories, and nothing of the
    pseudo file system (it used to walk /proc, /sys and /dev/pts)."""
    point = pseudo_mount()
    assert point, "no pseudo file system is mounted below a directory here"
    parent = os.path.dirname(point)
    home = tempfile.mkdtemp(prefix="zuxhost-")
    try:
        proc = subprocess.run([zux, "-S", parent], env={"PATH": "/usr/bin:/bin", "HOME": home},
                              capture_output=True, timeout=60)
        assert proc.returncode == 0, proc
        with open(os.path.join(home, ".local/share/zux/treedata.zux")) as f:
            got = f.read().splitlines()
        assert got[0] == parent, got[:3]
        assert not [g for g in got if g == point or g.startswith(point + "/")], f"{point} scanned: {got[:20]}"
    finally:
        shutil.rmtree(home, ignore_errors=True)


def wait_for_listing(pid, below):
    """Until process `pid` holds a directory below `below` open."""
    end = time.monotonic() + 30
    while time.monotonic() < end:
        try:
            fds = os.listdir(f"/proc/{pid}/fd")
        except OSError:
            return
        for fd in fds:
            try:
                if os.readlink(f"/proc/{pid}/fd/{fd}").startswith(below):
                    return
            except OSError:
                pass
    raise AssertionError("the walk did not begin")


def scan_shows_its_progress(zux):
    """A scan that takes more than a second (held stopped for one here) says
    on a terminal's standard error how many directories it has listed, and
    wipes that line at its end; with standard error a file it says nothing
    of it. The tree file is the same either way."""
    root = tempfile.mkdtemp(prefix="zuxhost-")
    try:
        for i in range(40):
            for j in range(250):
                os.makedirs(os.path.join(root, "T", f"d{i:02}", f"e{j:03}"))
        # On one thread: its listings are open in the process long enough to
        # be seen, where other threads would list the tree in a moment.
        env = {"PATH": "/usr/bin:/bin", "HOME": root, "ZUX_THREADS": "1"}
        trees = []
        for on_terminal in (True, False):
            master, slave = pty.openpty()
            err = slave if on_terminal else open(os.path.join(root, "err"), "wb")
            proc = subprocess.Popen([zux, "-S", os.path.join(root, "T")], env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=err)
            os.close(slave)
            if not on_terminal:
                err.close()
            assert proc.stdout.readline().startswith(b"Zux: Please wait."), "no word of the scan"
            # Stopped once the walk lists a subdirectory, so surely under way.
            wait_for_listing(proc.pid, os.path.join(root, "T") + "/")
            proc.send_signal(signal.SIGSTOP)
            time.sleep(1.2)
            proc.send_signal(signal.SIGCONT)
            proc.communicate(timeout=60)
            shown = b""
            while select.select([master], [], [], 0.2)[0]:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
            os.close(master)
            if on_terminal:
                assert re.search(rb"\rZux: \d+ directories so far", shown), shown[:200]
                assert shown.endswith(b"\r\033[K"), shown[-40:]
            else:
                with open(os.path.join(root, "err"), "rb") as f:
                    assert f.read() == b"", "progress in a file"
            with open(os.path.join(root, ".local/share/zux/treedata.zux"), "rb") as f:
                trees.append(f.read())
        assert trees[0] == trees[1] and trees[0].count(b"\n") == 1 + 40 + 40 * 250, len(trees[0])
    finally:
        shutil.rmtree(root, ignore_errors=True)


def no_terminal_chooser(zux):
    """With no terminal at all (a session of its own, as under cron) the
    chooser is the numbered list of -o: it reads the number from standard
    input, and nothing of a screen goes to standard output."""
    root = tempfile.mkdtemp(prefix="zuxhost-")
    try:
        for d in ("a/src", "b/src"):
            os.makedirs(os.path.join(root, d))
        with open(os.path.join(root, "tree.zux"), "w") as f:
            f.write(f"{root}/a/src\n{root}/b/src\n")
        proc = subprocess.run([zux, "-f", os.path.join(root, "tree.zux"), "src"], cwd=root, input=b"2\n",
                              env={"PATH": "/usr/bin:/bin", "HOME": root}, capture_output=True, timeout=60,
                              start_new_session=True)
        out = proc.stdout.replace(root.encode(), b"@")
        assert out == (b"1  @/a/src\n2  @/b/src\n\nPerfect match for 2 directories.\n"
                       b"Please choose one (<Enter> to abort): -> @/b/src\n"), out
        assert proc.stderr == b"", proc.stderr
    finally:
        shutil.rmtree(root, ignore_errors=True)


def program_cases():
    return [("chooser: without a terminal, the numbered list of standard output", no_terminal_chooser),
            ("scan: the kernel's pseudo file systems below the root are passed over",
             scan_passes_pseudo_file_systems),
            ("scan: a long scan shows its progress on a terminal's standard error", scan_shows_its_progress)]


def main():
    args = arguments()
    zux = os.path.abspath(os.path.join(args.build, "host", "zux"))
    cases = [c for c in full_disk_cases() + other_cases() + scale_cases() + path_cases() + in_place_cases()
             + root_cases() + lines_cases() + data_dir_cases() if args.k in c.name]
    runs = run_cases() + program_cases()
    return summary([verdict(c.name, lambda c=c: run_case(c, zux)) for c in cases]
                   + [verdict(name, lambda run=run: run(zux)) for name, run in runs if args.k in name])


if __name__ == "__main__":
    sys.exit(main())
