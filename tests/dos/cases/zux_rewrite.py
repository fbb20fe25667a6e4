"""ZUX.EXE's rewrites of its data files cut short, and the runs after them.
A rewrite of NAME.ZUX writes NAME.ZU$, renames it NAME.ZU! once it is whole
and closed, deletes NAME.ZUX and renames NAME.ZU! into its place. DOS ends
ZUX.EXE in the middle of a first scan and of a stack rewrite, at each of
those steps (the launcher's cut, as a Ctrl-Break or a reset would); and the
files that a cut leaves are planted for every data file, each read and
written by the next run. The next runs must lose nothing and leave nothing:
a work file is a leftover, a complete file the newest whole one."""
from dosrun import Case

WORK_DIRS = ["C:/WORK/SRC", "C:/WORK/SUB", "C:/WORK/NEW"]


def ok(r):
    assert r.error is None, r.error
    assert r.status == 0, f"exit status {r.status}\nstdout {r.stdout!r}\nstderr {r.stderr!r}"


def leftovers(r):
    return sorted(n for n in r.files if n.endswith((".ZU$", ".ZU!")))


def nothing_left(r):
    assert not leftovers(r), f"left: {leftovers(r)}"


def lines(*ls):
    return "".join(l + "\r\n" for l in ls).encode("latin-1")


# ------------------------------------------- what a cut leaves, planted

# How a rewrite of a data file holding OLD into one holding NEW can have been
# cut: the files it leaves, and which content is the file's after that.
STATES = [
    ("cut while writing its work file", lambda name, old, new: {name: old, work(name): new[:len(new) // 2 + 1]},
     "old"),
    ("cut after the work file became complete", lambda name, old, new: {name: old, complete(name): new}, "new"),
    ("cut after the old file was deleted", lambda name, old, new: {complete(name): new}, "new"),
]


def work(name):
    return name[:-1] + "$"


def complete(name):
    return name[:-1] + "!"


class DataFile:
    """A data file, its OLD and NEW content, a run that reads it (args, stdin,
    cwd, and what its standard output holds after reading a content) and one
    that writes it (args, stdin, cwd, and the content after writing over a
    content)."""

    def __init__(self, what, name, old, new, read, write, files=None, env=None):
        self.what, self.name, self.old, self.new = what, name, old, new
        self.read, self.write = read, write
        self.files = dict(files or {})
        self.env = dict(env or {})


TREE_ONLY_ROOT = {"C:/TREEDATA.ZUX": lines("/")}
SRC_FOUND = b"-> /WORK/SRC\r\n"

DATA_FILES = [
    DataFile("the tree data file", "C:/TREEDATA.ZUX", lines("/", "/WORK", "/WORK/SUB"),
             lines("/", "/WORK", "/WORK/SRC"),
             read=("src", b"", "C:\\", lambda c: SRC_FOUND if b"SRC" in c else b"No directory"),
             write=("-a", b"", "C:\\WORK\\NEW", lambda c: c + lines("/WORK/NEW"))),
    DataFile("the extra tree file", "C:/EXTRA.ZUX", lines("/WORK/SUB"), lines("/WORK/SRC"),
             read=("src", b"", "C:\\", lambda c: SRC_FOUND if b"SRC" in c else b"No directory"),
             write=("-e", b"", "C:\\WORK\\NEW", lambda c: c + lines("/WORK/NEW")), files=TREE_ONLY_ROOT),
    DataFile("the ban file", "C:/BAN.ZUX", lines("/OTHER"), lines("/WORK/SRC"),
             read=("src", b"", "C:\\", lambda c: b"No directory" if b"SRC" in c else SRC_FOUND),
             write=("-b", b"", "C:\\WORK\\NEW", lambda c: c + lines("/WORK/NEW")),
             files={"C:/TREEDATA.ZUX": lines("/", "/WORK", "/WORK/SRC")}),
    DataFile("the alias file", "C:/ALIAS.ZUX", lines("ob /WORK/SUB"), lines("nb /WORK/SRC"),
             read=("nb", b"", "C:\\", lambda c: SRC_FOUND if b"nb" in c else b"No directory"),
             write=("-l", b"wk\r\n", "C:\\WORK\\NEW", lambda c: c + lines("wk /WORK/NEW")), files=TREE_ONLY_ROOT),
    # "=" lists the stack and, with nothing picked, writes nothing; "+" moves
    # to the next entry and writes the stack.
    DataFile("the stack file", "C:/STACK.ZUX", lines("1 1", "/WORK", "/WORK/SUB"), lines("1 1", "/WORK", "/WORK/SRC"),
             read=("-o =", b"", "C:\\", lambda c: b" 2 " + c.split(b"\r\n")[-2] + b" *"),
             write=("+", b"", "C:\\", lambda c: b"1 0" + c[3:]), files=TREE_ONLY_ROOT),
    DataFile("the relative tree file", "C:/WORK/RTDATA.ZUX", lines("", "SUB"), lines("", "SRC"),
             read=("-n \\work src", b"", "C:\\", lambda c: b"-> /work/SRC" if b"SRC" in c else b"No directory"),
             write=("+S \\work", b"", "C:\\", None), files=TREE_ONLY_ROOT),
]


def planted_case(df, state, run):
    what, plant, kind = state
    args, stdin, cwd, expect = df.read if run == "read" else df.write
    base = df.new if kind == "new" else df.old

    def check(r):
        ok(r)
        nothing_left(r)
        got = r.files.get(df.name)
        if run == "read":
            assert expect(base) in r.stdout + r.stderr, f"stdout {r.stdout!r}\nstderr {r.stderr!r}"
            assert got == base, f"{df.name}: {got!r}, wanted {base!r}"
        elif expect is None:
            assert got is not None and sorted(got.split(b"\r\n")) == sorted(lines("", "NEW", "SRC", "SUB").split(b"\r\n")), got
        else:
            assert got == expect(base), f"{df.name}: {got!r}, wanted {expect(base)!r}"
    return Case(f"rewrite: {df.what} {what}, then a run that {run}s it", "ZUX.EXE", args=args,
                files={**df.files, **plant(df.name, df.old, df.new)}, dirs=WORK_DIRS, env=df.env,
                stdin=stdin, cwd=cwd, check=check)


def fallback_case(state):
    """The tree file cannot be written (a directory of its name): the scan
    writes TEMP's, where a cut left its files."""
    what, plant, _ = state
    name = "C:/TMP/TREEDATA.ZUX"

    def check(r):
        ok(r)
        nothing_left(r)
        got = r.files.get(name, b"").split(b"\r\n")
        assert sorted(got) == sorted(lines("/", "/TMP", "/TREEDATA.ZUX", "/WORK", "/WORK/NEW", "/WORK/SRC",
                                           "/WORK/SUB").split(b"\r\n")), got
    return Case(f"rewrite: TEMP's tree file {what}, then a scan that falls back to it", "ZUX.EXE", args="-s",
                files=plant(name, lines("/OLD"), lines("/NEW")), dirs=WORK_DIRS + ["C:/TREEDATA.ZUX"],
                env={"TEMP": "C:\\TMP"}, check=check)


def planted_cases():
    return ([planted_case(df, state, run) for df in DATA_FILES for state in STATES for run in ("read", "write")]
            + [fallback_case(state) for state in STATES])


# ------------------------------------------------------------ real cuts

# A first scan writes more than its 16 KB buffer: DOS ends it right after the
# first write, in the middle of a line. SRC is scanned last.
LONG = "AAAAAAAA.AAA/BBBBBBBB.BBB/CCCCCCCC.CCC"
BIG = [f"C:/BIG/{LONG}/D{n:04d}" for n in range(400)] + ["C:/ZZ/SRC"]
BIG_LINES = ["/", "/BIG", "/BIG/AAAAAAAA.AAA", "/BIG/AAAAAAAA.AAA/BBBBBBBB.BBB", f"/BIG/{LONG}"] + \
    [p[2:] for p in BIG[:-1]] + ["/ZZ", "/ZZ/SRC"]


def step(args, cwd="C:\\", stdin=b""):
    return Case("a next run", "ZUX.EXE", args=args, cwd=cwd, stdin=stdin)


def cut_scan_case():
    def check(r):
        assert r.error is None, r.error
        assert r.status == 255, f"the scan was not cut: exit status {r.status}"
        cut = r.steps[0]
        ok(cut)
        assert cut.stdout.endswith(b"-> /ZZ/SRC\r\n"), f"stdout {cut.stdout[-300:]!r}\nstderr {cut.stderr!r}"
        nothing_left(r)
        got = r.files.get("C:/TREEDATA.ZUX", b"").decode().split("\r\n")[:-1]
        assert sorted(got) == sorted(BIG_LINES), f"{len(got)} lines of {len(BIG_LINES)}: {got[-3:]}"
    return Case("rewrite: a first scan cut in the middle of its work file, then a search scans anew",
                "ZUX.EXE", args="src", dirs=BIG, image="C", cut="40 * 1", then=[step("src")], check=check)


def cut_scan_state_case():
    """What the cut leaves: a work file ending in the middle of a line."""
    def check(r):
        assert r.error is None and r.status == 255, (r.error, r.status)
        w = r.files.get("C:/TREEDATA.ZU$")
        assert w is not None and 16384 <= len(w) < len(lines(*BIG_LINES)), sorted(r.files)
        assert not w.endswith(b"\r\n") and "C:/TREEDATA.ZUX" not in r.files, w[-40:]
    return Case("rewrite: a first scan cut in the middle of its work file leaves only the work file, cut",
                "ZUX.EXE", args="src", dirs=BIG, image="C", cut="40 * 1", check=check)


# Twenty entries of 60 characters and more: the stack file's buffer of 1 KB
# takes two writes.
STACK_ENTRIES = [f"/WORK/{'S' * 50}/{n:03d}" for n in range(19)]
STACK = lines("18 18", *STACK_ENTRIES)


def cut_stack_case(cut, what, taken):
    """A change of directory in C:\\WORK\\SUB rewrites the stack, with its
    twentieth entry, and DOS ends the run at `cut`; "zux -" then moves back
    along the stack the cut run left: the one with /WORK/SUB when `taken`."""
    def check(r):
        assert r.error is None, r.error
        assert r.status == 255, f"the rewrite was not cut: exit status {r.status}"
        push = r.steps[0]
        ok(push)
        nothing_left(r)
        before = STACK_ENTRIES[-1] if taken else STACK_ENTRIES[-2]
        assert push.stdout == f"-> {before}\r\n".encode(), f"stdout {push.stdout!r}\nstderr {push.stderr!r}"
        got = r.files.get("C:/STACK.ZUX", b"").split(b"\r\n")
        assert got[1:-1] == [e.encode() for e in STACK_ENTRIES + (["c:/WORK/SUB"] if taken else [])], got
    return Case(f"rewrite: a stack rewrite cut {what}, then zux - moves along the stack", "ZUX.EXE",
                args="-z 20 -c sub", files={"C:/STACK.ZUX": STACK, **TREE_ONLY_ROOT}, dirs=WORK_DIRS,
                cwd="C:\\WORK", cut=cut, then=[step("-z 20 -")], check=check)


def cut_cases():
    return [
        cut_scan_state_case(),
        cut_scan_case(),
        cut_stack_case("40 * 1", "while writing its work file", False),
        cut_stack_case("56 $ 1", "after the work file became complete", True),
        cut_stack_case("41 X 1", "after the old file was deleted", True),
    ]


def piled_up_case():
    """Eleven work files of earlier runs, under every name zux ever used:
    a rewrite still works, and the one name that is zux's own goes."""
    old = [f"C:/TREEDATA.ZU{c}" for c in "0123456789"]

    def check(r):
        ok(r)
        assert r.files.get("C:/TREEDATA.ZUX") == lines("/", "/WORK/NEW"), r.files.get("C:/TREEDATA.ZUX")
        assert "C:/TREEDATA.ZU$" not in r.files and all(r.files.get(n) == b"x" for n in old), sorted(r.files)
    return Case("rewrite: eleven leftovers of cut rewrites do not stop the next", "ZUX.EXE", args="-a",
                files={"C:/TREEDATA.ZUX": lines("/"), "C:/TREEDATA.ZU$": b"/CU", **{n: b"x" for n in old}},
                dirs=WORK_DIRS, cwd="C:\\WORK\\NEW", check=check)


def cases(build):
    return planted_cases() + cut_cases() + [piled_up_case()]
