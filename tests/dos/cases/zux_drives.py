"""Drive-relative names through ZUX.EXE, as DOS itself reads them: "C:TMP" is
TMP in the current directory of drive C:, "D:NEW" NEW in that of drive D:,
wherever zux takes a directory (-m, -r, -rmtree, -S, +S, -A, -n, -c, and
the directory argument that is gone to as it stands); as the search argument,
"d:src" still searches drive D: for src. Each case starts in C:\\WORK, with
D:\\PROJ current on drive D:, and with a TMP and a SUB both in the root and
in the current directory of each drive, so that a name taken from the root
shows."""
from dosrun import Case

C_TREE = b"/\r\n/WORK\r\n/WORK/TMP\r\n/WORK/SUB\r\n/TMP\r\n/SUB\r\n"
D_TREE = b"/\r\n/X/SRC\r\n"
FILES = {"C:/TREEDATA.ZUX": C_TREE, "D:/TREEDATA.ZUX": D_TREE, "C:/EMPTY.TXT": b""}
DIRS = ["C:/WORK/TMP", "C:/WORK/SUB", "C:/TMP", "C:/SUB", "D:/PROJ/SUB", "D:/SUB", "D:/X/SRC"]
PROMPT = b"Zux: Recursively remove %s  Are you sure? y/n :"


def ok(r):
    assert r.error is None, r.error
    assert r.status == 0, r


def there(r, *dirs):
    missing = [d for d in dirs if d not in r.dirs]
    assert not missing, f"missing {missing}: {sorted(r.dirs)}"


def gone(r, *dirs):
    left = [d for d in dirs if d in r.dirs]
    assert not left, f"still there: {left}"


def check(want_cwd, stdout=None, made=(), removed=(), files=None):
    """Ends in `want_cwd`; `stdout` is what it wrote; the directories `made`
    are there and `removed` gone, every other one of DIRS still there; `files`
    are the data files afterwards (the others as they were)."""
    def fn(r):
        ok(r)
        assert r.cwd == want_cwd, f"cwd {r.cwd}, stderr {r.stderr!r}"
        if stdout is not None:
            assert r.stdout == stdout, r.stdout
        there(r, *made, *[d for d in DIRS if d not in removed])
        gone(r, *removed)
        for f, want in dict(FILES, **(files or {})).items():
            assert r.files.get(f) == want, f"{f}: {r.files.get(f)!r}"
    return fn


RELATIVE = {"D:/PROJ/SUB/RTDATA.ZUX": b"\r\nDEEP\r\n"}


def cases(build):
    def case(args, fn, stdin=b"", extra=None):
        return Case(f"drives: ZUX {args} in C:\\WORK, D:\\PROJ current on D:", "ZUX.EXE", args=args,
                    files=dict(FILES, **(extra or {})), dirs=DIRS + ["D:/PROJ/SUB/DEEP"], cwd="C:\\WORK",
                    dcwd="D:\\PROJ", stdin=stdin, check=fn)

    return [
        case("-r C:TMP", check("C:\\WORK", b"Zux: Removed directory: /WORK/TMP\r\n", removed=["C:/WORK/TMP"],
                               files={"C:/TREEDATA.ZUX": b"/\r\n/WORK\r\n/WORK/SUB\r\n/TMP\r\n/SUB\r\n"})),
        case("-rmtree C:TMP", check("C:\\WORK", PROMPT % b"/WORK/TMP"), stdin=b"n\r\n"),
        case("-m C:NEW", check("C:\\WORK", b"Zux: /WORK/NEW added to file /treedata.zux\r\n", made=["C:/WORK/NEW"],
                               files={"C:/TREEDATA.ZUX": C_TREE + b"/WORK/NEW\r\n"})),
        case("-m D:NEW", check("D:\\PROJ", b"Zux: /PROJ/NEW added to file /treedata.zux\r\n", made=["D:/PROJ/NEW"],
                               files={"D:/TREEDATA.ZUX": D_TREE + b"/PROJ/NEW\r\n"})),
        case("-m d:SUB\\NEW", check("D:\\PROJ", made=["D:/PROJ/SUB/NEW"],
                                    files={"D:/TREEDATA.ZUX": D_TREE + b"/PROJ/SUB/NEW\r\n"})),
        case("-S C:SUB", check("C:\\WORK", files={"C:/TREEDATA.ZUX": b"/WORK/SUB\r\n"})),
        case("-A D:SUB", check("D:\\PROJ", files={"D:/TREEDATA.ZUX": D_TREE + b"/PROJ/SUB\r\n/PROJ/SUB/DEEP\r\n"})),
        case("+S D:SUB", check("D:\\PROJ", files=RELATIVE)),
        case("-n D:SUB deep", check("D:\\PROJ\\SUB\\DEEP", files=RELATIVE), extra=RELATIVE),
        case("-c C:SUB", check("C:\\WORK\\SUB")),
        case("-c D:SUB", check("D:\\PROJ\\SUB")),
        case("-c D:", check("D:\\PROJ")),
        case("-f C:\\EMPTY.TXT C:SUB", check("C:\\WORK\\SUB")),
        case("-f C:\\EMPTY.TXT D:SUB", check("D:\\PROJ\\SUB")),
        case("d:src", check("D:\\X\\SRC", b"-> /X/SRC\r\n")),
    ]
