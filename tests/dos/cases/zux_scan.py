"""The disk scanner on real DOS drives, through SCANPROG.EXE: whole-drive,
other-drive, relative and append scans; the fallback tree file when the
target cannot be written (drive D: a CD-ROM) and the messages when none
works; trees 30 levels deep and deeper than DOS can enter. At the scale of
a real disk, through ZUX.EXE: a directory of 2,400 subdirectories, a tree
of 8,000 directories, and that tree scanned twice in one run. Siblings come
in the enumeration's order, so the checks take any depth-first order of the
expected directories."""
import os
import random
import shutil
import subprocess
import sys
import tempfile

from dosrun import Case

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "dosx"))
import dosx  # noqa: E402

PROG = "SCANPROG.EXE"
SCAN_MSG = "Zux: Please wait. (re)Scanning disk. Building treedata-file from %s"
NO_FILE = (b"Zux: error opening treefile for write.\r\n"
           b"Zux: Set TEMP environment variable if this is a read-only disk.\r\n")
TREE = {"C:/UTIL/BIN/ZUX.EXE": b"x", "C:/PROJ/SRC/LIB/A.C": b"x", "C:/PROJ/README": b"x",
        "C:/WORK/NOTE.TXT": b"x"}
TREE_DIRS = ["C:/PROJ/DOC"]
ALL_C = ["/", "/UTIL", "/UTIL/BIN", "/PROJ", "/PROJ/SRC", "/PROJ/SRC/LIB", "/PROJ/DOC", "/WORK"]
D_TREE = {"D:/DATA/X/F": b"x", "D:/DATA/Y/F": b"y", "D:/HID/IN/F": b"h", "D:/Z/F": b"z"}


def out_lines(r):
    return r.stdout.decode("latin-1").split("\r\n")


def file_lines(r, name):
    data = r.files.get(name)
    assert data is not None, f"{name} missing; files {sorted(r.files)}"
    assert data.endswith(b"\r\n"), data
    return data[:-2].decode("latin-1").split("\r\n")


def assert_depth_first(lines, expected, cut=""):
    """`lines` holds exactly `expected`, the root first, each directory before
    its subdirectories and every subtree together."""
    assert sorted(lines) == sorted(expected) and lines[0] == expected[0], f"{lines} vs {expected}"
    full = [cut + l if cut and l else (cut.rstrip("/") or "/") if cut else l for l in lines]
    stack = [full[0]]
    for p in full[1:]:
        parent = p.rsplit("/", 1)[0]
        if parent in ("", "c:"):
            parent += "/"
        while stack and stack[-1] != parent:
            stack.pop()
        assert stack, f"{p} is not inside the subtree before it: {lines}"
        stack.append(p)


def ok(r):
    assert r.error is None, r.error
    assert r.status == 0, r


def case_whole_drive(home):
    prefix = "c:" if home else ""
    def check(r):
        ok(r)
        assert r.stderr == b"", r.stderr
        assert out_lines(r)[:2] == [SCAN_MSG % "c:/", "treefile: c:/treedata.zux"], r.stdout
        assert_depth_first(file_lines(r, "C:/TREEDATA.ZUX"), [prefix + p for p in ALL_C])
        assert (r.drive, r.cwd) == ("C", "C:\\WORK"), r.cwd
    return Case(f"scan: whole C: from C:\\WORK, HOME {'set' if home else 'unset'}", PROG,
                args="s c:\\ c:\\treedata.zux 0 0", env={"HOME": "C:\\"} if home else {},
                files=TREE, dirs=TREE_DIRS, cwd="C:\\WORK", check=check)


def case_other_drive():
    def check(r):
        ok(r)
        assert_depth_first(file_lines(r, "D:/TREEDATA.ZUX"),
                           ["/", "/DATA", "/DATA/X", "/DATA/Y", "/HID", "/HID/IN", "/Z"])
        assert (r.drive, r.cwd) == ("D", "D:\\"), r.cwd
        assert "cwd C:\\WORK" in out_lines(r), r.stdout
        assert "C:/TREEDATA.ZUX" not in r.files
    return Case("scan: D: from C: leaves D: current", PROG, args="s d:/ d:/treedata.zux 0 0",
                files=dict(TREE, **D_TREE), cwd="C:\\WORK", check=check)


# DOSBox lists a hidden or system directory of a FAT image but cannot change
# into it, so there the scanner cannot write its line. DOSBox-X can: the same
# image is scanned there, hidden directory included.
def scan_in_dosbox_x(build):
    work = tempfile.mkdtemp(prefix="zuxscan-")
    try:
        img = os.path.join(work, "D.IMG")
        subprocess.run(["mkfs.fat", "-C", img, "1440"], check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
        for tool in (["mmd", "-i", img, "::/DATA", "::/HID", "::/HID/IN", "::/Z"],
                     ["mattrib", "-i", img, "+h", "+s", "::/HID"]):
            subprocess.run(tool, check=True, env=env, stdout=subprocess.DEVNULL)
        job = {"files": {"D.IMG": img, "SCANPROG.EXE": os.path.join(build, "dos", "SCANPROG.EXE")},
               "batch": "@echo off\r\nimgmount d D.IMG -t floppy\r\nSCANPROG s d:/ c:/TD.ZUX 0 0\r\n"
                        "echo @@END\r\n",
               "readback": ["TD.ZUX"], "timeout_ms": 90000}
        out = dosx.run_job(job, work, timeout=180)
        with open(os.path.join(out, "TD.ZUX"), "rb") as f:
            return f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def case_hidden(build):
    def check(r):
        ok(r)
        entries = {l.split()[1]: int(l.split()[2], 16) for l in out_lines(r) if l.startswith("entry ")}
        assert list(entries) == ["DATA", "HID", "Z"], entries
        assert entries["HID"] & 0x4010 and entries["HID"] & 0x06 == 0x06, entries
        scanned = scan_in_dosbox_x(build)
        assert scanned == b"/\r\n/DATA\r\n/HID\r\n/HID/IN\r\n/Z\r\n", scanned
    return Case("scan: a hidden system directory is listed (DOSBox) and scanned (DOSBox-X)", PROG, args="l",
                files={"D:/DATA/F": b"x", "D:/HID/IN/F": b"h", "D:/Z/F": b"z"}, image="D", hidden=["D:/HID"],
                cwd="D:\\", check=check)


def case_unenterable():
    def check(r):
        ok(r)
        assert r.stderr == b"Zux: Cannot enter /HID: left out with its subdirectories.\r\n", r.stderr
        assert_depth_first(file_lines(r, "C:/TREEDATA.ZUX"), ["/", "/DATA", "/DATA/X", "/DATA/Y", "/Z"])
    return Case("scan: a directory that cannot be entered is named and left out with its subtree", PROG,
                args="s d:/ c:/treedata.zux 0 0", files=D_TREE, image="D", hidden=["D:/HID"], check=check)


def case_relative(root, file, cut):
    def check(r):
        ok(r)
        lines = file_lines(r, file)
        assert lines[0] == "", lines
        want = [p[len(cut):] if p != cut.rstrip("/") else "" for p in ALL_C if p.startswith(cut) or p == cut.rstrip("/")]
        assert_depth_first(lines, want, cut)
        assert (r.drive, r.cwd) == ("C", "C:\\WORK"), r.cwd
    return Case(f"scan: relative mode from {root}", PROG, args=f"s {root} {root}/rtdata.zux 1 0",
                files=TREE, dirs=TREE_DIRS, cwd="C:\\WORK", check=check)


def case_append():
    def check(r):
        ok(r)
        assert file_lines(r, "C:/TREEDATA.ZUX") == ["/OLD", "/OLD/ONE", "/UTIL", "/UTIL/BIN"], r.files
    return Case("scan: append mode keeps the old lines", PROG, args="s /UTIL c:/treedata.zux 0 1",
                files=dict(TREE, **{"C:/TREEDATA.ZUX": b"/OLD\r\n/OLD/ONE\r\n"}), check=check)


def case_fallback(env, written, append):
    def check(r):
        ok(r)
        assert r.stderr == b"", r.stderr
        assert f"treefile: {written}" in out_lines(r), r.stdout
        host = written[:2] + "/" + written[3:].replace("\\", "/").replace("/treedata.zux", "/TREEDATA.ZUX")
        # An append adds to what the fallback file holds; a rescan replaces it.
        kept = ["/STALE"] if append and host.startswith("C:/TMP/") else []
        assert file_lines(r, host.replace("//", "/")) == kept + ["/", "/DATA", "/DATA/X", "/DATA/Y"], r.files
        assert (r.drive, r.cwd) == ("D", "D:\\"), r.cwd
    return Case(f"scan: fallback tree file {written} ({'append' if append else 'overwrite'})", PROG,
                args=f"s d:/ d:/extra.zux 0 {append}", env=env, cdrom="D",
                files={"D:/DATA/X/F": b"x", "D:/DATA/Y/F": b"y", "C:/TMP/TREEDATA.ZUX": b"/STALE\r\n"},
                dirs=["C:/TEMP2"], check=check)


def case_no_fallback(env):
    def check(r):
        ok(r)
        assert r.stderr == NO_FILE, r.stderr
        assert "treefile: d:/treedata.zux" in out_lines(r), r.stdout
        assert not [f for f in r.files if f.endswith("TREEDATA.ZUX")], r.files
    return Case(f"scan: no fallback works, environment {env}", PROG, args="s d:/ d:/treedata.zux 0 0",
                env=env, cdrom="D", files={"D:/DATA/X/F": b"x"}, check=check)


def case_depth(levels, name):
    chain = "/".join([name] * levels)
    def check(r):
        ok(r)
        assert "treefile: c:/treedata.zux" in out_lines(r), r.stdout
        lines = file_lines(r, "C:/TREEDATA.ZUX")
        want = ["/"] + ["/" + "/".join([name] * i) for i in range(1, levels + 1)]
        # As deep as DOS can go (63 characters at least), and every line a
        # whole path of the chain; where the chain breaks off, the first
        # directory that DOS cannot enter, or the last one whose listing it
        # refuses, is named.
        n = len(lines)
        assert n > min(levels, 63 // (len(name) + 1)) and lines == want[:n], lines
        said = {b""} if n == len(want) else {
            b"Zux: Cannot enter %s: left out with its subdirectories.\r\n" % want[n].encode(),
            b"Zux: Cannot list %s to the end: subdirectories may be left out.\r\n" % want[n - 1].encode()}
        assert r.stderr in said, r.stderr
    return Case(f"scan: a chain of {levels} directories {name}", PROG, args="s c:/ c:/treedata.zux 0 0",
                files={f"C:/{chain}/LEAF.TXT": b"x"}, check=check)


def case_zux_option():
    def check(r):
        ok(r)
        assert r.stdout == (SCAN_MSG % "/PROJ").encode() + b"\r\n", r.stdout
        assert_depth_first(file_lines(r, "C:/TREEDATA.ZUX"), ["/PROJ", "/PROJ/SRC", "/PROJ/SRC/LIB", "/PROJ/DOC"])
        assert (r.drive, r.cwd) == ("C", "C:\\WORK"), r.cwd
    return Case("scan: ZUX -S /PROJ", "ZUX.EXE", args="-S /PROJ", files=TREE, dirs=TREE_DIRS, cwd="C:\\WORK",
                check=check)


def big_tree(count, top_level, seed=14):
    """`count` directories below /BIG, `top_level` of them right in it, the
    others at most 5 levels deep; 8.3 names. The paths, /BIG first."""
    rng = random.Random(seed)
    made = [(f"/BIG/T{i:04d}", 1) for i in range(top_level)]
    for i in range(count - top_level):
        parent, depth = rng.choice([m for m in made[-300:] if m[1] < 5] or made[:1])
        made.append((f"{parent}/D{i:04d}", depth + 1))
    return ["/BIG"] + [p for p, _ in made]


def case_scale(name, dirs, args, scans=1):
    def check(r):
        ok(r)
        assert r.stderr == b"", r.stderr[:400]
        said = [l for l in out_lines(r) if l.startswith("Zux: ")]
        assert said == [SCAN_MSG % dirs[0]] * scans, said
        assert_depth_first(file_lines(r, "C:/TREEDATA.ZUX"), dirs)
    return Case(f"scan: {name}, every directory in the tree file", "ZUX.EXE", args=args,
                dirs=["C:" + d for d in dirs], cwd="C:\\", check=check)


def cases(build):
    wide = ["/WIDE"] + [f"/WIDE/D{i:04d}" for i in range(2400)]
    tree = big_tree(8000, 1964)
    return [
        case_scale("a directory of 2,400 subdirectories", wide, "-S /WIDE"),
        case_scale("a tree of 8,000 directories", tree, "-S /BIG"),
        case_scale("the tree of 8,000 scanned twice in one run", tree, "-S /BIG -S /BIG", scans=2),
        case_zux_option(),
        case_whole_drive(False),
        case_whole_drive(True),
        case_other_drive(),
        case_hidden(build),
        case_unenterable(),
        case_relative("/PROJ", "C:/PROJ/RTDATA.ZUX", "/PROJ/"),
        case_relative("c:/", "C:/RTDATA.ZUX", "/"),
        case_append(),
        case_fallback({"TMP": "C:\\TMP"}, "C:\\TMP/treedata.zux", 0),
        case_fallback({"TMP": "C:\\TMP"}, "C:\\TMP/treedata.zux", 1),
        case_fallback({"TEMP": "D:\\", "TMPDIR": "C:\\TEMP2"}, "C:\\TEMP2/treedata.zux", 0),
        case_no_fallback({}),
        case_no_fallback({"TEMP": "D:\\", "TMP": "C:\\NONE"}),
        case_depth(30, "A"),
        case_depth(40, "DIR"),
        case_depth(20, "LONGNAME"),
    ]
