"""ZUX.EXE stack commands on the real target: a change records the new
directory in the stack file, "-" and "+" move along it and win over a
directory argument, -d moves the stack file to another drive, an abandoned
"=" changes nothing (also when the number typed is too large for a long),
and counts too large for 16 bits are refused."""
from dosrun import Case

START = "C:\\WORK"
BASE = {"C:/WORK/SRC/KEEP.TXT": b"x", "C:/WORK/SUB/KEEP.TXT": b"x", "D:/PROJ/KEEP.TXT": b"x"}
TREE = {"C:/TREEDATA.ZUX": b"/WORK/SRC\r\n/WORK/SUB\r\n"}
TWO = b"1 1\r\nc:/WORK/SRC\r\nc:/WORK/SUB\r\n"   # newest and current: slot 1


def check(cwd, stdout_has=None, stderr_has=None, files=None):
    def run(r):
        assert r.error is None, r.error
        assert r.status == 0, f"exit status {r.status}"
        assert r.cwd == cwd, f"final directory {r.cwd}, stdout {r.stdout!r}, stderr {r.stderr!r}"
        if stdout_has is not None:
            assert stdout_has in r.stdout, f"stdout:\n{r.stdout!r}"
        if stderr_has is not None:
            assert stderr_has in r.stderr, f"stderr:\n{r.stderr!r}"
        for name, want in (files or {}).items():
            assert r.files.get(name) == want, f"{name}: {r.files.get(name)!r}"
    return run


def cases(build):
    def case(name, args, chk, files=None, stdin=b""):
        return Case(f"zux stack: {name}", "ZUX.EXE", args=args, files={**BASE, **(files or {})},
                    stdin=stdin, cwd=START, check=chk)
    return [
        case("a change is recorded", "src",
             check("C:\\WORK\\SRC", files={"C:/STACK.ZUX": b"0 0\r\nc:/WORK/SRC\r\n"}), TREE),
        case("- goes to the older entry and wins over the argument", "- sub",
             check("C:\\WORK\\SRC", b"-> c:/WORK/SRC\r\n"), {**TREE, "C:/STACK.ZUX": TWO}),
        case("+ from the newest wraps to the oldest", "+",
             check("C:\\WORK\\SRC", b"-> c:/WORK/SRC\r\n"), {"C:/STACK.ZUX": TWO}),
        case("- with no stack file goes to the root", "-", check("C:\\", b"-> /\r\n")),
        case("-d moves the stack file", "-d d -",
             check("D:\\PROJ", b"-> d:/PROJ\r\n", files={"C:/STACK.ZUX": None}),
             {"D:/STACK.ZUX": b"1 1\r\nd:/PROJ\r\nc:/WORK/SUB\r\n"}),
        case("an abandoned = changes nothing", "-o = src",
             check(START, files={"C:/STACK.ZUX": TWO}), {**TREE, "C:/STACK.ZUX": TWO}, b"\r\n"),
        case("a number past the long range picks nothing in =", "-o = src",
             check(START, files={"C:/STACK.ZUX": TWO}), {**TREE, "C:/STACK.ZUX": TWO},
             b"4294967297\r\n"),
        case("an entry picked in = wins over the argument", "-o = sub",
             check("C:\\WORK\\SRC", b"-> c:/WORK/SRC\r\n",
                   files={"C:/STACK.ZUX": b"1 0\r\nc:/WORK/SRC\r\nc:/WORK/SUB\r\n"}),
             {**TREE, "C:/STACK.ZUX": TWO}, b"1\r\n"),
        case("a count beyond 16 bits is refused", "-99999 src",
             check("C:\\WORK\\SRC", None, b"Zux: stack count -99999 too large (at most 32767); "
                   b"ignored.\r\n"), TREE),
    ]
