"""The tree-file search through ZUX.EXE on the real target, with data files
in CR LF text: a ban that leaves only a wild match, a wild match dropped
after a perfect one, a pattern ending in star and dot, duplicates that
differ in case, and aliases matched with their exact case. Each case leaves
one candidate, so zux goes there at once."""
from dosrun import Case

START = "C:\\WORK"
DIRS = ["C:/WORK/SRC", "C:/WORK/SUB", "C:/LIB/SRCX", "C:/LIB/SRCY", "C:/LIB/SRC.X", "C:/A.B/SRC"]


def lines(*ls):
    return "".join(l + "\r\n" for l in ls).encode("latin-1")


def ends_in(cwd):
    def check(r):
        assert r.error is None, r.error
        assert r.status == 0, f"exit status {r.status}"
        assert r.cwd == cwd, f"final directory {r.cwd}\nstdout {r.stdout!r}\nstderr {r.stderr!r}"
    return check


def cases(build):
    def case(name, args, cwd, **files):
        data = {"C:/" + k.upper() + ".ZUX": v for k, v in files.items()}
        return Case("search: " + name, "ZUX.EXE", args=args, files=data, dirs=DIRS, cwd=START,
                    check=ends_in(cwd))
    return [
        case("a banned perfect match leaves the wild one", "src", "C:\\LIB\\SRCX",
             treedata=lines("/WORK/SRC", "/LIB/SRCX"), ban=lines("/work/src")),
        case("a wild match after a perfect one is dropped", "src", "C:\\WORK\\SRC",
             treedata=lines("/WORK/SRC", "/LIB/SRCX")),
        case("star and dot reject every dotted path", "srcy*.", "C:\\LIB\\SRCY",
             treedata=lines("/A.B/SRCY", "/LIB/SRC.X", "/LIB/SRCY")),
        case("duplicates differing in case are one match", "src", "C:\\WORK\\SRC",
             treedata=lines("/WORK/SRC", "/work/src", "/Work/Src/")),
        case("an alias in its exact case", "w", "C:\\WORK\\SUB",
             treedata=lines("/LIB"), alias=lines("w /WORK/SUB")),
        case("an alias in another case is no match", "W", START,
             treedata=lines("/LIB"), alias=lines("w /WORK/SUB")),
    ] + clean_cases(build)


def big_tree():
    """A tree file far larger than the program's data segment, with a stale
    directory in it, and what cleaning that directory out must leave."""
    kept = [f"/PROJECTS/GROUP{g:02d}/MODULE{m:03d}/SOURCE" for g in range(30) for m in range(100)]
    before, after = [], []
    for i, l in enumerate(kept):
        before.append(l)
        after.append(l)
        if i == 1000:
            before += ["/GONE", "", "/gone/x/", "/GONEX", "C:\\UTIL\\", "/" + "y" * 199]
            after += ["/GONEX", "c:/UTIL", "/" + "y" * 126, "y" * 73]
    before += ["/GONE/Y"]
    return lines(*before), lines(*after)


def clean_check(after):
    def check(r):
        ends_in(START)(r)
        assert b"Zux: Cannot change to /GONE\r\n" in r.stderr, r.stderr
        assert b"memory" not in r.stderr, r.stderr
        got = r.files.get("C:/TREEDATA.ZUX")
        assert got == after, f"tree file of {len(got or b'')} bytes, want {len(after)}"
    return check


def clean_cases(build):
    before, after = big_tree()
    return [Case("search: a stale path is cleaned from a tree file of 100 KB and more", "ZUX.EXE",
                 args="gone", files={"C:/TREEDATA.ZUX": before}, dirs=DIRS, cwd=START,
                 check=clean_check(after))]
