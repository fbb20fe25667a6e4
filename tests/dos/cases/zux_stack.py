"""The directory stack through ZUX.EXE on the real target: the stack file
that DOS reads is written back with CR LF line ends, the same paths in the
same slots, and the moves go to the right directories."""
from dosrun import Case

HOME = "C:\\HOME"
STACK = "C:/HOME/STACK.ZUX"
DIRS = ["C:/A", "C:/B", "C:/C"]
RING = b"0 0\r\nc:/A\r\nc:/B\r\nc:/C\r\n"


def changed_to(cwd, stack):
    def check(r):
        assert r.error is None, r.error
        assert r.status == 0, f"exit status {r.status}\n{r.stderr!r}"
        assert r.cwd == cwd, f"final directory {r.cwd}\nstdout {r.stdout!r}\nstderr {r.stderr!r}"
        assert r.files.get(STACK) == stack, f"stack file {r.files.get(STACK)!r}"
    return check


def cases(build):
    common = dict(env={"HOME": HOME}, dirs=DIRS + ["C:/HOME"], cwd="C:\\")
    return [
        # A push of 0 stays: the file comes back byte for byte.
        Case("stack push 0 rewrites the same file", "ZUX.EXE", args="-0",
             files={STACK: RING}, check=changed_to("C:\\A", RING), **common),
        # From the oldest entry a push wraps to the newest.
        Case("stack push 1 wraps to the newest", "ZUX.EXE", args="-",
             files={STACK: RING}, check=changed_to("C:\\C", b"0 2\r\nc:/A\r\nc:/B\r\nc:/C\r\n"),
             **common),
        Case("stack pop 2 from the newest", "ZUX.EXE", args="+2",
             files={STACK: b"2 2\nc:/A\nc:/B\nc:/C\n"},
             check=changed_to("C:\\B", b"2 1\r\nc:/A\r\nc:/B\r\nc:/C\r\n"), **common),
        # A directory changed to by a search becomes the newest entry.
        Case("stack gets the directory a search changed to", "ZUX.EXE", args="b",
             files={STACK: b"2 0\r\nc:/A\r\nc:/B\r\nc:/C\r\n",
                    "C:/HOME/TREEDATA.ZUX": b"c:/\r\nc:/B\r\n"},
             check=changed_to("C:\\B", b"3 3\r\nc:/A\r\nc:/B\r\nc:/C\r\nc:/B\r\n"), **common),
    ]
