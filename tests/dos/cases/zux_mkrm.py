"""Making and removing directories on real DOS drives, through SCANPROG.EXE:
the messages, the tree file kept in step, the confirmation of a recursive
removal (answers, the end of the input), files that cannot be deleted
(drive D: a CD-ROM), a typed path in another case than the tree file's;
through ZUX.EXE, a root refused however it is named."""
import re

from dosrun import Case

PROG = "SCANPROG.EXE"
TREE_LINES = ["/", "/PROJ", "/PROJ/OLD", "/PROJ/OLD/A", "/PROJ/OLD/A/DEEP", "/PROJ/OLDER", "/UTIL",
              "/UTIL/BIN", "/UTIL/BIN/X"]
TREEDATA = "".join(l + "\r\n" for l in TREE_LINES).encode()
FILES = {"C:/TREEDATA.ZUX": TREEDATA, "C:/PROJ/README": b"x", "C:/PROJ/OLD/F1.TXT": b"1",
         "C:/PROJ/OLD/F2.TXT": b"2", "C:/PROJ/OLD/A/F3.TXT": b"3", "C:/PROJ/OLD/A/DEEP/F4.TXT": b"4",
         "C:/PROJ/OLDER/F5.TXT": b"5", "C:/UTIL/BIN/X/T.EXE": b"t",
         "C:/UTIL/U.TXT": b"u"}
DIRS = ["C:/PROJ/EMPTY"]
PROMPT = b"Zux: Recursively remove %s  Are you sure? y/n :"


def lines(*ls):
    return "".join(l + "\r\n" for l in ls).encode()


def without(prefix):
    return lines(*[l for l in TREE_LINES if l != prefix and not l.startswith(prefix + "/")])


def ok(r):
    assert r.error is None, r.error
    assert r.status == 0, r


def outside_untouched(r):
    for f in ("C:/PROJ/README", "C:/PROJ/OLDER/F5.TXT", "C:/UTIL/U.TXT"):
        assert f in r.files, f"{f} is gone: {sorted(r.files)}"


def make_cases():
    def existing(r):
        ok(r)
        assert r.stderr == b"Zux: Cannot create directory /PROJ/OLD\r\n", r.stderr
        assert r.files["C:/TREEDATA.ZUX"] == TREEDATA
        assert b"added" not in r.stdout, r.stdout

    def other_drive(line):
        def check(r):
            ok(r)
            assert "D:/NEW" in r.dirs, r.dirs
            assert r.files["C:/TREEDATA.ZUX"] == TREEDATA + lines(line), r.files["C:/TREEDATA.ZUX"]
            assert r.stdout.startswith(lines(f"Zux: {line} added to file c:/treedata.zux")), r.stdout
            assert (r.drive, r.cwd) == ("D", "D:\\"), r.cwd
            assert b"cwd C:\\PROJ\r\n" in r.stdout, r.stdout
        return check

    return [
        Case("mkrm: make an existing directory", PROG, args="m /PROJ/OLD c:/treedata.zux",
             files=FILES, check=existing),
        Case("mkrm: make d:/NEW from C:, HOME unset", PROG, args="m d:/NEW c:/treedata.zux",
             files=FILES, cwd="C:\\PROJ", check=other_drive("/NEW")),
        Case("mkrm: make d:/NEW from C:, HOME set", PROG, args="m d:/NEW c:/treedata.zux",
             env={"HOME": "C:\\"}, files=FILES, cwd="C:\\PROJ", check=other_drive("d:/NEW")),
    ]


def plain_cases():
    def empty(r):
        ok(r)
        assert r.stdout.startswith(b"Zux: Removed directory: /PROJ/OLD/A/DEEP\r\n"), r.stdout
        assert "C:/PROJ/OLD/A/DEEP" not in r.dirs
        assert r.files["C:/TREEDATA.ZUX"] == without("/PROJ/OLD/A/DEEP"), r.files["C:/TREEDATA.ZUX"]

    def full(r):
        ok(r)
        assert r.stderr == b"Zux: Cannot remove directory: /PROJ/OLD\r\n", r.stderr
        assert "C:/PROJ/OLD/F1.TXT" in r.files
        assert r.files["C:/TREEDATA.ZUX"] == TREEDATA

    def not_dir(r):
        ok(r)
        assert r.stderr == b"Zux: /proj/readme is not a directory.\r\n", r.stderr
        assert "C:/PROJ/README" in r.files and r.files["C:/TREEDATA.ZUX"] == TREEDATA

    files = {k: v for k, v in FILES.items() if k != "C:/PROJ/OLD/A/DEEP/F4.TXT"}
    return [
        Case("mkrm: plain removal of an empty directory named relatively", PROG, args="r deep c:/treedata.zux 0",
             files=files, dirs=["C:/PROJ/OLD/A/DEEP"], cwd="C:\\PROJ\\OLD\\A", check=empty),
        Case("mkrm: plain removal of a directory that is not empty", PROG, args="r old c:/treedata.zux 0",
             files=FILES, cwd="C:\\PROJ", check=full),
        Case("mkrm: a file instead of a directory", PROG, args="r /proj/readme c:/treedata.zux 1",
             files=FILES, stdin=b"y\r\n", check=not_dir),
    ]


def recursive_cases():
    def removed(prompts, gone, typed):
        def check(r):
            ok(r)
            assert r.stderr == b"", r.stderr
            assert r.stdout.startswith((PROMPT % typed) * prompts + b"stack "), r.stdout
            left = [d for d in r.dirs if d == "C:" + gone or d.startswith("C:" + gone + "/")]
            assert not left, left
            assert r.files["C:/TREEDATA.ZUX"] == without(gone), r.files["C:/TREEDATA.ZUX"]
            outside_untouched(r)
        return check

    def kept(prompts):
        def check(r):
            ok(r)
            assert r.stderr == b"", r.stderr
            assert r.stdout.startswith((PROMPT % b"/PROJ/OLD") * prompts + b"stack "), r.stdout
            assert r.files == FILES, sorted(set(FILES) ^ set(r.files))
        return check

    return [
        Case("mkrm: recursive removal answered empty, maybe, yes", PROG, args="r old c:/treedata.zux 1",
             files=FILES, dirs=DIRS, stdin=b"\r\nmaybe\r\nyes\r\n", cwd="C:\\PROJ",
             check=removed(3, "/PROJ/OLD", b"/PROJ/OLD")),
        Case("mkrm: recursive removal of /util/bin typed for /UTIL/BIN", PROG, args="r /util/bin c:/treedata.zux 1",
             files=FILES, stdin=b"Y\r\n", check=removed(1, "/UTIL/BIN", b"/UTIL/BIN")),
        Case("mkrm: recursive removal answered No", PROG, args="r old c:/treedata.zux 1",
             files=FILES, stdin=b"No\r\n", cwd="C:\\PROJ", check=kept(1)),
        Case("mkrm: recursive removal with the input at its end", PROG, args="r old c:/treedata.zux 1",
             files=FILES, stdin=b"", cwd="C:\\PROJ", check=kept(1)),
        Case("mkrm: recursive removal with an unfinished answer line", PROG, args="r old c:/treedata.zux 1",
             files=FILES, stdin=b"\r\ny", cwd="C:\\PROJ", check=kept(2)),
    ]


# Nothing on a CD-ROM can be deleted: every file and directory is reported,
# the walk goes on, and the tree file on C: keeps every directory that is
# still there.
def read_only_case():
    def check(r):
        ok(r)
        assert r.stderr == (b"Zux: Cannot remove file: F.TXT\r\n"
                            b"Zux: Cannot remove directory: SUB\r\n"
                            b"Zux: Cannot remove directory: /RO\r\n"), r.stderr
        assert r.files["C:/TREEDATA.ZUX"] == lines("/", "/RO", "/RO/SUB", "/KEEP"), r.files["C:/TREEDATA.ZUX"]
        assert "D:/RO/SUB/F.TXT" in r.files
    return Case("mkrm: recursive removal of a subtree whose file cannot be deleted", PROG,
                args="r d:/RO c:/treedata.zux 1", cdrom="D", stdin=b"y\r\n",
                files={"D:/RO/SUB/F.TXT": b"f", "C:/TREEDATA.ZUX": lines("/", "/RO", "/RO/SUB", "/KEEP")},
                check=check)


# DOSBox cannot change into a hidden directory of a FAT image: the walk
# leaves it with all it holds, and removes nothing outside the directory;
# the tree file forgets only the subdirectory that went.
def unenterable_case():
    def check(r):
        ok(r)
        assert r.stderr == (b"Zux: Cannot remove directory: HID\r\n"
                            b"Zux: Cannot remove directory: /OLD\r\n"), r.stderr
        assert set(r.files) == {"D:/OLD/HID/IN.TXT", "D:/KEEP.TXT", "D:/OTHER/F.TXT", "C:/TREEDATA.ZUX"}, r.files
        assert r.files["C:/TREEDATA.ZUX"] == lines("/", "/OLD", "/OTHER"), r.files["C:/TREEDATA.ZUX"]
    return Case("mkrm: recursive removal around a subdirectory that cannot be entered", PROG,
                args="r d:/OLD c:/treedata.zux 1", image="D", hidden=["D:/OLD/HID"], stdin=b"y\r\n",
                files={"D:/OLD/HID/IN.TXT": b"h", "D:/OLD/F1.TXT": b"1", "D:/OLD/SUB/F2.TXT": b"2",
                       "D:/KEEP.TXT": b"k", "D:/OTHER/F.TXT": b"o",
                       "C:/TREEDATA.ZUX": lines("/", "/OLD", "/OLD/SUB", "/OTHER")},
                check=check)


def stack_used(r):
    return int(re.search(rb"stack (\d+)\r\n", r.stdout).group(1))


# The removal's levels share their buffers: the stack that a chain as deep as
# DOSBox goes takes, scaled to the 62 levels that a 128-byte path allows, with
# what ZUX.EXE holds on the stack above the removal (2 KB at most), must fit
# its 12 KB stack.
def deep_case(levels):
    chain = ["C:/" + "/".join(["A"] * i) for i in range(1, levels + 1)]
    def check(r):
        ok(r)
        assert r.stderr == b"", r.stderr[:300]
        assert not [f for f in r.files if f.startswith("C:/A/")] and not r.dirs & set(chain), sorted(r.files)
        assert "C:/KEEP.TXT" in r.files and r.files["C:/TREEDATA.ZUX"] == lines("/", "/KEEP"), r.files
        used = stack_used(r)
        assert used * 62 // levels + 2048 < 12 * 1024, f"{used} bytes of stack for {levels} levels"
    return Case(f"mkrm: recursive removal of a chain of {levels} directories", PROG, args="r /A c:/treedata.zux 1",
                files=dict({d + "/F.TXT": b"x" for d in chain}, **{"C:/KEEP.TXT": b"k",
                           "C:/TREEDATA.ZUX": lines("/", *[d[2:] for d in chain], "/KEEP")}),
                stdin=b"y\r\n", check=check)


def zux_cases():
    def rmtree(r):
        ok(r)
        assert r.stdout.endswith(PROMPT % b"/PROJ/OLD"), r.stdout
        assert not [d for d in r.dirs if d == "C:/PROJ/OLD" or d.startswith("C:/PROJ/OLD/")], r.dirs
        assert r.files["C:/TREEDATA.ZUX"] == without("/PROJ/OLD"), r.files["C:/TREEDATA.ZUX"]
        outside_untouched(r)

    def make(r):
        ok(r)
        assert r.stdout == b"Zux: /NEW added to file /treedata.zux\r\n", r.stdout
        assert r.files["D:/TREEDATA.ZUX"] == b"/NEW\r\n" and "D:/NEW" in r.dirs, r.files
        assert r.files["C:/TREEDATA.ZUX"] == TREEDATA

    return [
        Case("mkrm: ZUX -rmtree /proj/old", "ZUX.EXE", args="-rmtree /proj/old", files=FILES, stdin=b"y\r\n",
             cwd="C:\\UTIL", check=rmtree),
        Case("mkrm: ZUX -m d:/NEW", "ZUX.EXE", args="-m d:/NEW", files=FILES, cwd="C:\\UTIL", check=make),
    ]


# However a root is named, a removal refuses it before it asks anything:
# "C:" and "C:.." are read in the current directory of drive C:, as DOS reads
# them. The answer "y" is there for a removal that would ask. (A run that
# made another drive current, or has a home directory, scans it afterwards
# for want of a tree file there.)
ROOTS = [
    ("\\", "C:\\PROJ", None), ("/", "C:\\PROJ", None), ("//", "C:\\PROJ", None), ("/.", "C:\\PROJ", None),
    ('""', "C:\\PROJ", None), ("C:", "C:\\", None), ("C:\\", "C:\\PROJ", None), ("C:..", "C:\\PROJ", None),
    ("..", "C:\\PROJ", None), ("d:", "C:\\PROJ", None), ("D:\\.", "C:\\PROJ", None),
    ("c:\\", "C:\\PROJ", {"HOME": "C:\\PROJ"}),
]


def root_cases():
    def refused(shown):
        def check(r):
            ok(r)
            assert r.stderr == b"Zux: Cannot remove directory: %s\r\n" % shown, r.stderr
            assert b"Recursively" not in r.stdout, r.stdout
            kept = {f: r.files.get(f) for f in FILES}
            assert kept == FILES and set(DIRS) <= r.dirs, sorted(f for f in FILES if kept[f] != FILES[f])
        return check

    def asks_for_proj(r):
        ok(r)
        assert r.stdout == PROMPT % b"/PROJ", r.stdout
        assert r.files == FILES, sorted(set(FILES) ^ set(r.files))

    return [Case(f"mkrm: ZUX {word} {root} in {cwd} is refused", "ZUX.EXE", args=f"{word} {root}", files=FILES,
                 dirs=DIRS, env=env, stdin=b"y\r\n", cwd=cwd, check=refused(b"c:/" if env else b"/"))
            for root, cwd, env in ROOTS for word in ("-rmtree", "-r")] + [
        Case("mkrm: ZUX -rmtree C: in C:\\PROJ offers C:\\PROJ", "ZUX.EXE", args="-rmtree C:", files=FILES,
             stdin=b"n\r\n", cwd="C:\\PROJ", check=asks_for_proj),
    ]


def cases(build):
    return (make_cases() + plain_cases() + recursive_cases() + [read_only_case(), unenterable_case(), deep_case(36)] +
            zux_cases() + root_cases())
