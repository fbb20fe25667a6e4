"""ZUX.EXE search-and-change runs on the real target: the change of drive
and directory outlives the program, a stale path is cleaned from the tree
file, direct CD mode, relative tree files, the data files in a home directory, the alias prompt."""
from dosrun import Case

START = "C:\\WORK"
BASE = {"C:/WORK/SRC/KEEP.TXT": b"x", "C:/WORK/SUB/KEEP.TXT": b"x"}


def ok(r):
    assert r.error is None, r.error
    assert r.status == 0, f"exit status {r.status}"


def ends_in(cwd, stdout=None, stderr_has=None, files=None):
    def check(r):
        ok(r)
        assert r.cwd == cwd, f"final directory {r.cwd}, stdout {r.stdout!r}, stderr {r.stderr!r}"
        if stdout is not None:
            assert r.stdout == stdout, f"stdout:\n{r.stdout!r}"
        if stderr_has is not None:
            assert stderr_has in r.stderr, f"stderr:\n{r.stderr!r}"
        for name, want in (files or {}).items():
            assert r.files.get(name) == want, f"{name}: {r.files.get(name)!r}"
    return check


def cases(build):
    def case(name, args, check, files=None, env=None, stdin=b"", dirs=()):
        return Case(f"zux flow: {name}", "ZUX.EXE", args=args, env=env or {},
                    files={**BASE, **(files or {})}, dirs=list(dirs), stdin=stdin, cwd=START,
                    check=check)
    tree = {"C:/TREEDATA.ZUX": b"/WORK/SRC\r\n/WORK/SUB\r\n"}
    proj = {"D:/PROJ/SRC/KEEP.TXT": b"x", "D:/PROJ/SRC/DEEP/K.TXT": b"x"}
    return [
        case("one perfect match", "src", ends_in("C:\\WORK\\SRC", b"-> /WORK/SRC\r\n"), tree),
        case("-Q writes no arrow line", "-Q src", ends_in("C:\\WORK\\SRC", b""), tree),
        case("direct CD mode", "-c sub", ends_in("C:\\WORK\\SUB", b"-> sub\r\n")),
        case("the drive of the argument stays current", "d:proj",
             ends_in("D:\\PROJ", b"-> /PROJ\r\n"),
             {"D:/TREEDATA.ZUX": b"/PROJ\r\n", "D:/PROJ/KEEP.TXT": b"x"}),
        case("a stale path is cleaned from the tree file", "gone",
             ends_in(START, b"-> /GONE\r\n", b"Zux: Cannot change to /GONE\r\n",
                     {"C:/TREEDATA.ZUX": b"/WORK/SRC\r\n"}),
             {"C:/TREEDATA.ZUX": b"/GONE\r\n/GONE/X\r\n/WORK/SRC\r\n"}),
        case("nothing found", "nothere",
             ends_in(START, None, b"Zux: No directory found matching nothere\r\n"
                     b"Zux: Perhaps you need to rescan the disk or path is banned.\r\n"), tree),
        case("-a with a home directory", "-a",
             ends_in(START, None, None, {"C:/HOME/TREEDATA.ZUX": b"/X\r\nc:/WORK\r\n"}),
             {"C:/HOME/TREEDATA.ZUX": b"/X\r\n"}, env={"HOME": "C:\\HOME\\"}),
        case("+S builds a relative tree file and finds in it", "+S d:/proj src",
             ends_in("D:\\PROJ\\SRC", None, None,
                     {"D:/PROJ/RTDATA.ZUX": b"\r\nSRC\r\nSRC/DEEP\r\n"}), proj),
        case("-n reads a relative tree file on its drive", "-n d:/proj src",
             ends_in("D:\\PROJ\\SRC", b"-> /proj/SRC\r\n"),
             {**proj, "D:/PROJ/RTDATA.ZUX": b"\r\nSRC\r\nSRC/DEEP\r\n"}),
        case("-l stores an alias", "-l src",
             ends_in(START, b"Zux: Enter alias for current directory: "
                     b"Zux: /WORK added to aliasfile /alias.zux\r\n", None,
                     {"C:/ALIAS.ZUX": b"wk /WORK\r\n"}), tree, stdin=b"wk\r\n"),
        case("-l with an empty answer", "-l",
             ends_in(START, b"Zux: Enter alias for current directory: ", None,
                     {"C:/ALIAS.ZUX": None}), tree, stdin=b"\r\n"),
        case("-l with the longest alias and CR LF", "-l",
             ends_in(START, None, None, {"C:/ALIAS.ZUX": b"a" * 254 + b" /WORK\r\n"}), tree,
             stdin=b"a" * 254 + b"\r\n"),
    ]
