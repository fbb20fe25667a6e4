"""ZUX.EXE with 5,000 matches of 60 characters, more than its data segment
could hold: the numbered list on standard output (-o) numbers them all in
sorted order and takes a typed number, the full-screen pager pages through
all 228 pages; the pick changes the directory and goes on the stack."""
from dosrun import Case

COUNT = 5000
START = "C:\\WORK"
PAGE_UP = b"\x00\x49"


def path(i):
    return "/MANYDIRS" + "/AAAAAAAA" * 5 + f"/A{i:04d}"


TREE = "".join(path(i) + "\r\n" for i in range(COUNT)).encode()
assert all(len(path(i)) == 60 for i in (0, COUNT - 1))


def went_to(i, listed=False):
    def check(r):
        assert r.error is None and r.status == 0, (r.error, r.status, r.stderr[:200])
        assert r.stderr == b"", r.stderr[:200]
        out = r.stdout.decode("latin-1").split("\r\n")
        if listed:
            assert out[:COUNT] == [f"{k + 1}  {path(k)}" for k in range(COUNT)], out[:3] + out[COUNT - 3:COUNT]
            assert out[COUNT:COUNT + 2] == ["", f"Wild match for {COUNT} directories."], out[COUNT:]
        assert out[-2].endswith(f"-> {path(i)}"), out[-3:]
        want = "C:" + path(i).replace("/", "\\")
        assert r.cwd == want, r.cwd
        assert r.files.get("C:/STACK.ZUX") == b"0 0\r\nc:" + path(i).encode() + b"\r\n", r.files.get("C:/STACK.ZUX")
    return check


def case(name, args, keys, chosen, listed=False):
    return Case(f"zux many: {name}", "ZUX.EXE", args=args, stdin=keys, cwd=START,
                files={"C:/TREEDATA.ZUX": TREE, "C:" + path(chosen) + "/X.TXT": b"x"}, dirs=["C:/WORK"],
                check=went_to(chosen, listed))


def cases(build):
    return [
        case("-o lists 5,000 matches, numbered, and 4321 picks the 4321st", "-o a", b"4321\r\n", 4320, True),
        # The pager opens on page 228 (entries 4979 to 5000); three pages up
        # the first entry is 4913, so b is 4914.
        case("the pager, three pages up, b", "a", PAGE_UP * 3 + b"b", 4913),
        case("the pager, 227 pages up to page 1, a", "a", PAGE_UP * 227 + b"a", 0),
    ]
