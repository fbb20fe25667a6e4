"""ZUX.EXE when its memory runs out on the real target: a search whose wild
matches cannot all be held, even in the conventional memory beyond the data
segment (5,000 matches of 120 characters are more than the 640 KB of DOS),
ends the program through the one memory-failure report (a BEL, the failing
operation, "Insufficient memory") with exit status 1, and changes
nothing. So does the 16,384th match of a list, whose slots the 16-bit
program counts in 16 bits, with memory to spare; 16,383 of them are
listed."""
from dosrun import Case

LINES = 5000
START = "C:\\WORK"


def check(r, names=(b"setSizeOfNamesetArray(n, size)", b"textNewSize(size)"), tree=None):
    assert r.error is None, r.error
    assert r.status == 1, f"exit status {r.status}, stderr {r.stderr[:200]!r}"
    err = r.stderr
    assert err.startswith(b"\x07Zux: error in '"), err[:80]
    first, rest = err[1:].split(b"\r\n", 1)
    assert first in [b"Zux: error in '" + n + b"', no space left for allocation" for n in names], first
    assert rest == b"Zux: Insufficient memory\r\n", rest
    assert r.cwd == START, r.cwd
    assert r.files["C:/TREEDATA.ZUX"] == (tree or TREE), "the tree file was changed"


TREE = b"".join(b"/MANY/%s%04d\r\n" % (b"A" * 110, i) for i in range(LINES))
SLOTS = 16384


def short(count):
    return b"".join(b"/A%05d\r\n" % i for i in range(count))


def check_listed(r):
    assert r.error is None and r.status == 0, (r.error, r.status, r.stderr[:200])
    out = r.stdout.split(b"\r\n")
    assert out[0] == b"1  /A00000" and out[SLOTS - 2] == b"16383  /A16382", out[SLOTS - 3:SLOTS]
    assert b"Wild match for 16383 directories." in r.stdout


def cases(build):
    return [Case("zux memory: too many matches end the run with the report and status 1", "ZUX.EXE",
                 args="aaa", files={"C:/TREEDATA.ZUX": TREE, "C:/WORK/KEEP.TXT": b"x"},
                 cwd=START, check=check),
            Case("zux memory: the 16,384th match ends the run with the report and status 1", "ZUX.EXE",
                 args="a", files={"C:/TREEDATA.ZUX": short(SLOTS), "C:/WORK/KEEP.TXT": b"x"}, cwd=START,
                 check=lambda r: check(r, (b"setSizeOfNamesetArray(n, size)",), short(SLOTS))),
            Case("zux memory: 16,383 matches are listed", "ZUX.EXE", args="-o a", stdin=b"\r\n",
                 files={"C:/TREEDATA.ZUX": short(SLOTS - 1)}, cwd=START, check=check_listed)]
