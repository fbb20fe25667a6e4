"""ZUX.EXE when its memory runs out on the real target: a search whose wild
matches cannot all be held, even in the conventional memory beyond the data
segment (5,000 matches of 120 characters are more than the 640 KB of DOS),
ends the program through the one memory-failure report (a BEL, the failing
operation, "Insufficient memory") with exit status 1, and changes
nothing."""
from dosrun import Case

LINES = 5000
START = "C:\\WORK"


def check(r):
    assert r.error is None, r.error
    assert r.status == 1, f"exit status {r.status}, stderr {r.stderr[:200]!r}"
    err = r.stderr
    assert err.startswith(b"\x07Zux: error in '"), err[:80]
    first, rest = err[1:].split(b"\r\n", 1)
    assert first in (b"Zux: error in 'setSizeOfNamesetArray(n, size)', no space left for allocation",
                     b"Zux: error in 'textNewSize(size)', no space left for allocation"), first
    assert rest == b"Zux: Insufficient memory\r\n", rest
    assert r.cwd == START, r.cwd
    assert r.files["C:/TREEDATA.ZUX"] == TREE, "the tree file was changed"


TREE = b"".join(b"/MANY/%s%04d\r\n" % (b"A" * 110, i) for i in range(LINES))


def cases(build):
    return [Case("zux memory: too many matches end the run with the report and status 1", "ZUX.EXE",
                 args="aaa", files={"C:/TREEDATA.ZUX": TREE, "C:/WORK/KEEP.TXT": b"x"},
                 cwd=START, check=check)]
