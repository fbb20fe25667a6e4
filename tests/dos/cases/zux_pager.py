"""ZUX.EXE's main job on the real target, through the full-screen chooser:
two perfect matches of "src" are shown and one is picked with a key (a
letter, a number with -N), or the choice is given up (Esc, Enter alone, the
key input ending); a pick changes the directory and writes the stack file,
giving up changes nothing."""
from dosrun import Case

START = "C:\\WORK"
TREE = b"/WORK/SRC\r\n/SRC\r\n/WORK/DOCS\r\n"
FILES = {"C:/TREEDATA.ZUX": TREE, "C:/SRC/A.TXT": b"x", "C:/WORK/SRC/A.TXT": b"x",
         "C:/WORK/DOCS/A.TXT": b"x"}
PROMPT = b"\r\nPerfect match for 2 directories.\r\nPlease choose one (<Enter> to abort): \r\n"


def went(cwd, arrow, echo=b""):
    def check(r):
        assert r.error is None and r.status == 0, (r.error, r.status, r.stderr)
        assert r.cwd == cwd, f"final directory {r.cwd}"
        assert r.stdout == PROMPT[:-2] + echo + PROMPT[-2:] + arrow, r.stdout
        assert r.files.get("C:/STACK.ZUX") == b"0 0\r\nc:" + arrow[3:].replace(b"\\", b"/"), \
            r.files.get("C:/STACK.ZUX")
    return check


def stayed(r):
    assert r.error is None and r.status == 0, (r.error, r.status, r.stderr)
    assert r.cwd == START, f"final directory {r.cwd}"
    assert r.stdout == PROMPT, r.stdout
    assert "C:/STACK.ZUX" not in r.files, "the stack file was written"


def cases(build):
    def case(name, args, keys, check):
        return Case(f"zux pager: {name}", "ZUX.EXE", args=args, files=FILES, stdin=keys,
                    cwd=START, check=check)
    return [
        case("b picks the second of the sorted list", "src", b"b", went("C:\\WORK\\SRC", b"-> /WORK/SRC\r\n")),
        case("a picks the first", "src", b"a", went("C:\\SRC", b"-> /SRC\r\n")),
        case("with -N the number 2, echoed, picks the second", "-N src", b"2", went("C:\\WORK\\SRC", b"-> /WORK/SRC\r\n", b"2")),
        case("Esc gives up", "src", b"\x1b", stayed),
        case("Enter alone gives up", "src", b"\r", stayed),
        case("the key input ending gives up", "src", b"", stayed),
    ]
