"""ZUX.EXE and its data files on real DOS drives: a full floppy (drive D:, a
FAT image left with no room or a little) under every kind of data file, which
must keep its old bytes; appends to files that end in Ctrl-Z or lack their
last line end; no tree file made by a failed change; the fallback tree file
of -E; a scan whose root cannot be entered, in every mode, which keeps the
old file; the attributes of a rewritten file; an alias that would not read
back."""
from dosrun import Case

HOME = {"ZUXHOME": "D:\\"}
WORK = {"C:/WORK/SRC/KEEP.TXT": b"x", "C:/WORK/SUB/KEEP.TXT": b"x"}
# 60 directories of 25-byte lines: a scan of C:\WORK writes about 1.5 KB.
BIG = [f"C:/WORK/BIG/DIRECT.{n:03d}" for n in range(60)]
OLD_TREE = b"c:/OLD\r\nc:/OLD/ONE\r\n"
# More than a cluster of lines that a clean-up keeps.
KEPT = b"".join(b"c:/WORK/KEPT/DIRECTORY.%03d\r\n" % n for n in range(30))
# A stack of 15 entries; one more is written with -z 20.
STACK = b"14 14\r\n" + b"".join(b"c:/" + b"S" * 50 + b"/%03d\r\n" % n for n in range(15))


def cluster_full(first):
    """A data file of exactly one cluster (512 bytes), `first` its first line:
    on a full disk not even a line can be appended in place."""
    data = first + b"\r\n"
    n = 0
    while len(data) + 14 <= 512:
        data += b"c:/OLD/L%05d\r\n" % n
        n += 1
    return data + b"c:/" + b"P" * (512 - len(data) - 5) + b"\r\n"


def ok(r):
    assert r.error is None, r.error
    assert r.status == 0, f"exit status {r.status}"


def no_work_files(r):
    left = [n for n in r.files if n.endswith(".ZU$")]
    assert not left, f"work files left: {left}"


def kept(name, old, says):
    def check(r):
        ok(r)
        assert r.files.get(name) == old, f"{name}: {r.files.get(name, b'')[:200]!r}"
        assert r.stderr.startswith(b"Zux: ") and says in r.stderr, r.stderr
        no_work_files(r)
    return check


# DOSBox's FAT images report a write that needs a file's first cluster as
# done when there is none, and store nothing: the disk is left one cluster,
# and every new file is longer, so that the short count comes with the
# second cluster, as DOS gives it.
def full(name, args, files, room=512, dirs=(), stdin=b"", cwd="C:\\WORK"):
    target, old = next((k, v) for k, v in files.items() if k.endswith(".ZUX"))
    return Case(f"zux data: full disk, {name}", "ZUX.EXE", args=args, env=HOME,
                files={**WORK, **files}, dirs=list(dirs), image="D", room={"D": room},
                stdin=stdin, cwd=cwd,
                check=kept(target, old, target[3:].lower().encode()))


def full_disk_cases():
    return [
        full("-S keeps the old tree data file", "-S c:\\work",
             {"D:/TREEDATA.ZUX": OLD_TREE}, room=1024, dirs=BIG),
        full("-E keeps the old extra tree file", "-E c:\\work",
             {"D:/EXTRA.ZUX": b"c:/X\r\n"}, room=1024, dirs=BIG),
        full("+S keeps the old relative tree file", "+S d:\\proj",
             {"D:/PROJ/RTDATA.ZUX": b"\r\nGONE\r\n"},
             dirs=[f"D:/PROJ/DIRECT.{n:03d}" for n in range(60)]),
        full("a change keeps the old stack file", "-z 20 -c sub", {"D:/STACK.ZUX": STACK}),
        full("-l keeps the old alias file", "-l", {"D:/ALIAS.ZUX": cluster_full(b"p c:/P")},
             stdin=b"wk\r\n"),
        full("-b keeps the old ban file", "-b", {"D:/BAN.ZUX": cluster_full(b"c:/BANNED")}),
        full("-a keeps the old tree data file", "-a", {"D:/TREEDATA.ZUX": cluster_full(b"c:/OLD")}),
        full("a failed change keeps the old tree data file", "gone",
             {"D:/TREEDATA.ZUX": b"c:/GONE\r\n" + KEPT}),
    ]


def appended(name, want, stdout_has=None):
    def check(r):
        ok(r)
        assert r.files.get(name) == want, f"{name}: {r.files.get(name)!r}"
        if stdout_has is not None:
            assert stdout_has in r.stdout, r.stdout
        no_work_files(r)
    return check


def append_cases():
    def case(name, args, files, check, stdin=b""):
        return Case(f"zux data: {name}", "ZUX.EXE", args=args, files={**WORK, **files},
                    stdin=stdin, cwd="C:\\WORK\\SRC", check=check)
    return [
        # The search of the same run reads the line that -a appended.
        case("-a after a Ctrl-Z, and the search finds the line", "-a src",
             {"C:/TREEDATA.ZUX": b"/A\r\n\x1a"},
             appended("C:/TREEDATA.ZUX", b"/A\r\n/WORK/SRC\r\n", b"-> /WORK/SRC\r\n")),
        case("-b after Ctrl-Z padding", "-b", {"C:/BAN.ZUX": b"/OTHER\r\n\x1a\x1a\x1a\x1a"},
             appended("C:/BAN.ZUX", b"/OTHER\r\n/WORK/SRC\r\n")),
        case("-a to a file without its last line end", "-a", {"C:/TREEDATA.ZUX": b"/P/SRC"},
             appended("C:/TREEDATA.ZUX", b"/P/SRC\r\n/WORK/SRC\r\n")),
        case("-l after a Ctrl-Z and a missing line end", "-l", {"C:/ALIAS.ZUX": b"p /P\x1a"},
             appended("C:/ALIAS.ZUX", b"p /P\r\nwk /WORK/SRC\r\n"), stdin=b"wk\r\n"),
    ]


def other_cases():
    def case(name, args, files, check, env=None, dirs=()):
        return Case(f"zux data: {name}", "ZUX.EXE", args=args, env=env or {},
                    files={**WORK, **files}, dirs=list(dirs), cwd="C:\\WORK", check=check)

    def no_tree_made(r):
        ok(r)
        assert b"Zux: Cannot change to /GONE\r\n" in r.stderr, r.stderr
        assert "C:/TREEDATA.ZUX" not in r.files, r.files.get("C:/TREEDATA.ZUX")

    def fallback_appends(r):
        ok(r)
        assert r.files.get("C:/HOME/TREEDATA.ZUX") == b"c:/OLD\r\nc:/WORK/SUB\r\n", \
            r.files.get("C:/HOME/TREEDATA.ZUX")
        no_work_files(r)

    return [
        case("a failed change to a path from a -f file makes no tree data file",
             "-f list.txt gone", {"C:/WORK/LIST.TXT": b"/GONE\r\n"}, no_tree_made),
        # EXTRA.ZUX is a directory: no file of that name can be written.
        case("-E falls back to TEMP's tree file by appending to it", "-E c:\\work\\sub",
             {"C:/HOME/TREEDATA.ZUX": b"c:/OLD\r\n"}, fallback_appends,
             env={"HOME": "C:\\HOME", "TEMP": "C:\\HOME"}, dirs=["C:/HOME/EXTRA.ZUX"]),
    ]


# D:\HID, hidden and system on a DOSBox disk image, can be listed but not
# entered: a scan from it writes not even its root's line. (Nor can a file
# be made in it, so that neither +S nor a first search's scan with the home
# directory there get as far as scanning.)
ROOT_REFUSED = (b"Zux: Cannot enter d:/hid: left out with its subdirectories.\r\n"
                b"Zux: error: cannot open directory d:/hid\r\n")
HID_HOME = {"ZUXHOME": "C:\\HOME"}


def unenterable_root_cases():
    def case(what, args, files):
        def check(r):
            ok(r)
            assert all(r.files.get(n) == v for n, v in files.items()), {n: r.files.get(n) for n in files}
            assert r.stderr == ROOT_REFUSED, r.stderr
            made = [n for n in r.files if n.endswith(".ZUX") and n not in files]
            assert not made, f"made {made}"
            no_work_files(r)
        return Case(f"zux data: {what} from a root that cannot be entered keeps the old file", "ZUX.EXE",
                    args=args, env=HID_HOME, files={**files, "D:/HID/IN/F": b"h"}, image="D", hidden=["D:/HID"],
                    check=check)
    tree = {"C:/HOME/TREEDATA.ZUX": OLD_TREE}
    return [
        case("-S", "-S d:\\hid", tree),
        case("-A", "-A d:\\hid", tree),
        case("-E", "-E d:\\hid", {"C:/HOME/EXTRA.ZUX": b"c:/X\r\n", **tree}),
    ]


def attribute_cases():
    """A rewrite keeps the hidden and system attributes of the file it
    replaces."""
    def case(what, args, name, old, want):
        def check(r):
            ok(r)
            assert r.files.get(name) == want, r.files.get(name)
            assert "H" in r.attribs.get(name, "") and "S" in r.attribs.get(name, ""), r.attribs
            no_work_files(r)
        return Case(f"zux data: {what} keeps the hidden and system attributes of {name[3:]}", "ZUX.EXE",
                    args=args, env={"ZUXHOME": "D:\\"}, files={**WORK, name: old}, image="D", hidden=[name],
                    cwd="C:\\WORK", check=check)
    return [
        case("-b", "-b", "D:/BAN.ZUX", b"c:/X\r\n", b"c:/X\r\nc:/WORK\r\n"),
        case("-S", "-S c:\\work\\src", "D:/TREEDATA.ZUX", OLD_TREE, b"c:/WORK/SRC\r\n"),
        case("a change", "-c sub", "D:/STACK.ZUX", b"0 0\r\nc:/WORK\r\n", b"1 1\r\nc:/WORK\r\nc:/WORK/SUB\r\n"),
    ]


def alias_word_cases():
    """An alias is read back as the first word of its line: one that holds
    a blank or a tab is refused. (DOS ends the input at a Ctrl-Z.)"""
    def case(what, typed):
        def check(r):
            ok(r)
            assert "C:/ALIAS.ZUX" not in r.files, r.files.get("C:/ALIAS.ZUX")
            assert r.stderr.startswith(b"Zux: ") and b"nothing stored" in r.stderr, r.stderr
        return Case(f"zux data: -l refuses an alias {what}", "ZUX.EXE", args="-l", files=WORK, stdin=typed,
                    cwd="C:\\WORK", check=check)
    return [case("of two words", b"my proj\r\n"), case("with a tab", b"w\tk\r\n")]


def cases(build):
    return (full_disk_cases() + append_cases() + other_cases() + unenterable_root_cases() + attribute_cases()
            + alias_word_cases())
