#!/usr/bin/env python3
"""Runs the DOS programs on FreeDOS 1.1, 1.2 and 1.3 and on MS-DOS 4.00 in
qemu (fdrun.py): on each system the DOS unit-test programs build/dos/T*.EXE,
the ZUX.EXE cases of tests/dos/cases, where a real kernel and file system
decide what DOSBox emulates, the real kernel's forms of the DOSBox cases
that show DOSBox itself, 127-character paths, the critical errors of a
drive without a diskette and of a write-protected one, ZUX.EXE's
full-screen chooser driven by real keys and read back from the screen, and
GORVEX.COM on a diskette in B: and on hard disks C:, whose installs then
boot in qemu; on MS-DOS also the install on a diskette of MS-DOS itself,
which then starts through the sector.

    python3 tests/freedos/run_tests.py --build build [-k TEXT]

A case's name begins with its system ("fd12: ", "ms400: "), so -k fd12:
runs one system's cases.

Every case is a boot of its own, and the boots run side by side. One line
per case, then "N passed, N failed"; the exit status is 1 when anything
failed. The chooser's screen is saved as BUILD/freedos/chooser-SYSTEM.png."""
import importlib.util
import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import traceback
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(TOP, "tests"))
sys.path.insert(0, os.path.join(TOP, "tests", "gorvex"))
import fdrun  # noqa: E402  (puts tests/boot and tests/dos on the path)
import bootrun as br  # noqa: E402
import dosrun  # noqa: E402
from dosrun import Case  # noqa: E402
from gorvexlib import WILDCARD, boot_ready, check_boots, host_install, kernel_files, output_of  # noqa: E402
from verdict import arguments, failure, summary, verdict  # noqa: E402

DOS_CASES = os.path.join(TOP, "tests", "dos", "cases")
# The modules of tests/dos/cases whose ZUX.EXE cases run here as they are
# (those with a CD-ROM drive are left out: the machines have none).
MODULES = ["zux_startup", "zux_driver_flow", "zux_driver_stack", "zux_stack", "zux_search",
           "zux_pager", "zux_chooser", "zux_memory", "zux_scan", "zux_mkrm", "zux_data", "zux_drives",
           "zux_rewrite"]
# Their cases that show DOSBox rather than DOS; kernel_cases has what a
# real kernel does there instead.
DOSBOX_ONLY = {
    "scan: a hidden system directory is listed (DOSBox) and scanned (DOSBox-X)",
    "mkrm: recursive removal around a subdirectory that cannot be entered",
    "mkrm: recursive removal of a chain of 36 directories",
    "scan: a directory that cannot be entered is named and left out with its subtree",
    "zux data: -S from a root that cannot be entered keeps the old file",
    "zux data: -A from a root that cannot be entered keeps the old file",
    "zux data: -E from a root that cannot be entered keeps the old file",
    # DOSBox leaves more conventional memory free than FreeDOS under qemu.
    "zux memory: 16,383 matches are listed",
}
# The scanner's cases of thousands of directories take a boot minutes under
# qemu's emulated CPU; the DOSBox suite runs them.
AT_SCALE = ("scan: a directory of 2,400 subdirectories", "scan: a tree of 8,000 directories",
            "scan: the tree of 8,000 scanned twice in one run")


def load(path, name):
    """The module in the Python file at PATH, which is not on the path."""
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def case_module(name):
    return load(os.path.join(DOS_CASES, name + ".py"), f"cases_{name}")


def dos_cases(build):
    return [c for name in MODULES for c in case_module(name).cases(build)
            if not c.cdrom and c.name not in DOSBOX_ONLY and not c.name.startswith(AT_SCALE)]


def unit_cases(build):
    return load(os.path.join(TOP, "tests", "dos", "run_tests.py"), "dos_run_tests").unit_cases(build)


# ------------------------------------------- what a real kernel does there

def ok(r):
    assert r.error is None, r.error
    assert r.status == 0, f"exit status {r.status}\nstdout {r.stdout!r}\nstderr {r.stderr!r}"


def lines(*ls):
    return "".join(l + "\r\n" for l in ls).encode("latin-1")


HIDDEN_TREE = {"D:/DATA/X/F": b"x", "D:/HID/IN/F": b"h", "D:/Z/F": b"z"}


def scan_hidden(r):
    ok(r)
    assert r.files["C:/TREEDATA.ZUX"] == lines("/", "/DATA", "/DATA/X", "/HID", "/HID/IN", "/Z"), \
        r.files["C:/TREEDATA.ZUX"]


# FreeDOS enters the hidden system directory and deletes what it holds, but
# does not remove the directory itself: that is reported, and so is its
# parent, which the tree file keeps. MS-DOS removes it with the rest.
def remove_hidden(kernel):
    def check(r):
        ok(r)
        if freedos(kernel):
            assert r.stderr == (b"Zux: Cannot remove directory: HID\r\n"
                                b"Zux: Cannot remove directory: /OLD\r\n"), r.stderr
            assert r.dirs == {"D:/OLD", "D:/OLD/HID"}, sorted(r.dirs)
            tree = lines("/", "/OLD")
        else:
            assert r.stderr == b"", r.stderr
            assert not r.dirs, sorted(r.dirs)
            tree = lines("/")
        assert set(r.files) == {"D:/KEEP.TXT", "C:/TREEDATA.ZUX"}, sorted(r.files)
        assert r.files["C:/TREEDATA.ZUX"] == tree, r.files["C:/TREEDATA.ZUX"]
    return check


# A path of 127 characters, the longest that zux keeps: more than DOS lets a
# current directory be (63 characters after "C:\").
LONG_PATH = ("/PROJECTS/CLIENTS/ACMECORP/ARCHIVE/Y2001/QUARTER3/REPORTS/DRAFTS/FINAL/APPENDIX/TABLES/"
             "FIGURES/SCANS/PAGE12AB/LASTONE")[:127]
LONG_HOME = "C:\\" + "H" * 111    # with "/treedata.zux", data-file names of 127 characters


def long_path_refused(r):
    ok(r)
    assert r.cwd == "C:\\KEEP", r.cwd
    assert f"Zux: Cannot change to {LONG_PATH}\r\n".encode() in r.stderr, r.stderr
    assert r.files["C:/TREEDATA.ZUX"] == b"/KEEP\r\n", r.files["C:/TREEDATA.ZUX"]


def long_home(r):
    ok(r)
    assert r.cwd == "C:\\KEEP", r.cwd
    assert r.stdout == b"-> keep\r\n", r.stdout
    assert [f for f in r.files] == ["C:/KEEP/K.TXT"], sorted(r.files)


# A directory that DOS lists but cannot make current: its path is longer
# than a current directory may be.
DEEP_ROOT = "C:/" + "/".join(["DIRECTRY"] * 8)
OLD_TREE = lines("/OLD", "/OLD/ONE")


def root_refused(name, old):
    def check(r):
        ok(r)
        assert r.files.get(name) == old, r.files.get(name)
        root = DEEP_ROOT[2:].lower()
        assert r.stderr == (f"Zux: Cannot enter {root}: left out with its subdirectories.\r\n"
                            f"Zux: error: cannot open directory {root}\r\n").encode(), r.stderr
    return check


def deep_root_cases():
    return [Case(f"zux: {option} from a root DOS cannot enter keeps the old file", "ZUX.EXE",
                 args=f"{option} {DEEP_ROOT.lower()}",
                 files={"C:/TREEDATA.ZUX": OLD_TREE, name: OLD_TREE, DEEP_ROOT + "/IN/F": b"x"},
                 check=root_refused(name, OLD_TREE))
            for option, name in (("-S", "C:/TREEDATA.ZUX"), ("-A", "C:/TREEDATA.ZUX"), ("-E", "C:/EXTRA.ZUX"))]


def freedos(kernel):
    return kernel.startswith("fd")


def kernel_cases(build, kernel):
    mkrm = case_module("zux_mkrm")
    return [
        Case("scan: a hidden system directory is entered and scanned", "SCANPROG.EXE",
             args="s d:/ c:/treedata.zux 0 0", files=HIDDEN_TREE, image="D", hidden=["D:/HID"],
             check=scan_hidden),
        Case("mkrm: recursive removal of a hidden system subdirectory (FreeDOS empties it, keeps it)",
             "SCANPROG.EXE",
             args="r d:/OLD c:/treedata.zux 1", image="D", hidden=["D:/OLD/HID"], stdin=b"y\r\n",
             files={"D:/OLD/HID/IN.TXT": b"h", "D:/OLD/F1.TXT": b"1", "D:/OLD/SUB/F2.TXT": b"2",
                    "D:/KEEP.TXT": b"k", "C:/TREEDATA.ZUX": lines("/", "/OLD", "/OLD/SUB")},
             check=remove_hidden(kernel)),
        # 32 one-letter levels are as deep as DOS goes.
        mkrm.deep_case(32),
        Case("zux: a 127-character path that DOS cannot enter is reported and cleaned out", "ZUX.EXE",
             args=LONG_PATH.rsplit("/", 1)[1], cwd="C:\\KEEP",
             files={"C:/TREEDATA.ZUX": lines(LONG_PATH, "/KEEP"), "C:/KEEP/K.TXT": b"k"},
             check=long_path_refused),
        Case("zux: data files of 127 characters that DOS cannot open", "ZUX.EXE", args="keep",
             env={"HOME": LONG_HOME}, files={"C:/KEEP/K.TXT": b"k"}, cwd="C:\\", check=long_home),
    ] + deep_root_cases()


# ------------------------------------------------------- critical errors

# A drive without a diskette and a write-protected diskette make DOS call the
# critical-error handler: the command ends with its message and the run goes
# on, where the shell's handler would ask "Abort, Retry, Fail?" and wait
# (a wait is a boot that times out). DOSBox never makes a critical error.
SCANNING_B = b"Zux: Please wait. (re)Scanning disk. Building treedata-file from b:/\r\n"
CRITICAL = [
    # the diskette, the command, what standard output and error begin with
    ("no diskette", "-a", b"", b"Zux: error opening file b:/treedata.zux for write.\r\n"),
    ("no diskette", "-s", b"", b"Zux: error: cannot open directory b:/\r\n"),
    ("a write-protected diskette", "-a", SCANNING_B, b"Zux: error opening file b:/treedata.zux for write.\r\n"),
    ("a write-protected diskette", "-s", SCANNING_B, b"Zux: error opening treefile for write.\r\n"),
]


def said(stdout, stderr):
    def check(r):
        ok(r)
        assert r.stdout.startswith(stdout), f"stdout {r.stdout!r}"
        assert r.stderr.startswith(stderr), f"stderr {r.stderr!r}"
    return check


# A change that fails for want of a diskette forgets nothing: the directory
# is there again when the diskette is.
NOT_READY_TREE = lines("b:/X", "c:/KEEP")


def not_ready_kept(r):
    ok(r)
    assert b"Zux: Cannot change to b:/X\r\n" in r.stderr, r.stderr
    assert r.files["C:/TREEDATA.ZUX"] == NOT_READY_TREE, r.files["C:/TREEDATA.ZUX"]


def critical_cases(blank):
    """(case, its diskette in B:, write-protected) with ZUXHOME on B:, and
    a change to B: with none in it."""
    return [(Case(f"zux: ZUXHOME=B:\\, {disk} in B:, zux {args} ends with its message", "ZUX.EXE", args=args,
                  env={"ZUXHOME": "B:\\"}, check=said(stdout, stderr)),
             blank if disk != "no diskette" else b"", disk != "no diskette")
            for disk, args, stdout, stderr in CRITICAL] + [
        (Case("zux: no diskette in B:, the failed change to b:/X leaves it listed", "ZUX.EXE", args="x",
              env={"ZUXHOME": "C:\\"}, files={"C:/TREEDATA.ZUX": NOT_READY_TREE}, check=not_ready_kept), b"", False)]


# ------------------------------------------------- the chooser on the screen

PROJECTS = ["APPS/CALC", "APPS/EDITOR", "APPS/MAILER", "APPS/PAINT", "APPS/TERMINAL", "GAMES/CHESS",
            "GAMES/MINES", "GAMES/TETRIS", "LIBS/CURSES", "LIBS/JPEG", "LIBS/PNG", "LIBS/ZLIB",
            "OLD/ZUX200", "OLD/ZUX301", "TOOLS/ASM", "TOOLS/DEBUG", "TOOLS/LINKER", "TOOLS/MAKE",
            "WORK/GORVEX", "WORK/GORVEX/BOOT", "WORK/ZUX", "WORK/ZUX/DRIVER", "WORK/ZUX/DISPLAY",
            "WORK/ZUX/MATCH", "WORK/WEB", "WORK/WEB/CGI"]
CHOOSER_TREE = {f"C:/{p}/SRC/MAIN.C": b"x" for p in PROJECTS}
CHOOSER_DIRS = ["C:/APPS/CALC/DOCS", "C:/GAMES/BIN", "C:/WORK/ZUX/DOCS", "C:/TEMP"]
MATCHES = sorted(f"/{p}/SRC" for p in PROJECTS)
PAGE = 22
BEFORE = "Written before the chooser."
# Waited for whole: a screen read while DOS writes the line may hold its
# start alone.
PAUSE = "Press any key to continue . . ."


def picture_path(build, kernel):
    return os.path.join(build, "freedos", f"chooser-{kernel}.png")


def chooser_machine(build, kernel, steps):
    """zux -s, then zux -o src answering 2; then, from a cleared screen with
    one line on it, zux src with the keys of STEPS from the keyboard, and
    PAUSE, which waits below that line when the chooser has put the screen
    back."""
    with open(os.path.join(build, "dos", "ZUX.EXE"), "rb") as f:
        zux = f.read()
    return fdrun.Machine(batch=["C:", "CD \\", "A:\\ZUX.EXE -s > NUL",
                                "A:\\ZUX.EXE -o src < A:\\TWO.TXT > A:\\LIST.TXT", "CD > A:\\CWD1.TXT",
                                "CD \\", "CLS", f"ECHO {BEFORE}", "A:\\ZUX.EXE src > A:\\OUT.TXT",
                                "CD > A:\\CWD2.TXT", "PAUSE"],
                         files={"ZUX.EXE": zux, "TWO.TXT": b"2\r\n"}, kernel=kernel,
                         case=Case("chooser tree", "ZUX.EXE", files=CHOOSER_TREE, dirs=CHOOSER_DIRS),
                         steps=steps)


def picked_machine(build, kernel):
    """The chooser read at its first page (and saved as a picture), after
    Page Up, and after c picks the third entry."""
    return chooser_machine(build, kernel, (
        br.WaitScreen("Please choose one"), br.Shot(picture_path(build, kernel)), br.Key("pgup"),
        br.WaitScreen("Page 1/2"), br.Key("c"), br.WaitScreen(PAUSE), br.Key("ret")))


def given_up_machine(build, kernel):
    """Ctrl-C from the keyboard at the chooser's first page."""
    return chooser_machine(build, kernel, (
        br.WaitScreen("Please choose one"), br.Key("ctrl-c"), br.WaitScreen(PAUSE), br.Key("ret")))


def page_rows(first, last, page, pages):
    """The rows of a page of the chooser: entries first to last (1-based)
    ending on row 22, the header, the status and the prompt."""
    rows = [""] * 25
    for k, e in enumerate(range(first, last + 1)):
        rows[PAGE - (last - first) + k - 1] = f"{chr(ord('a') + k)}  {MATCHES[e - 1]}"
    rows[23] = f"Perfect match for {len(MATCHES)} directories.".ljust(45) + f"w=up x=down  Page {page}/{pages}"
    rows[24] = "Please choose one (<Enter> to abort): "
    return rows


def same_rows(what, screen, want):
    got = (screen.split("\n") + [""] * 25)[:25]
    bad = [f"row {y + 1}: {g!r}, wanted {w!r}" for y, (g, w) in enumerate(zip(got, want)) if g != w.rstrip()]
    assert not bad, f"{what}:\n" + "\n".join(bad) + "\nscreen:\n" + screen


def screen_put_back(screen):
    same_rows("after the chooser", screen, [BEFORE, PAUSE] + [""] * 23)


def check_chooser(b, build, kernel):
    assert b.error is None, b.error
    n = len(MATCHES)
    listing = "".join(f"{i}  {m}\r\n" for i, m in enumerate(MATCHES, 1))
    assert b.a["LIST.TXT"] == (listing + f"\r\nPerfect match for {n} directories.\r\n"
                               "Please choose one (<Enter> to abort): "
                               f"-> {MATCHES[1]}\r\n").encode(), b.a["LIST.TXT"]
    assert b.a["CWD1.TXT"] == f"C:{MATCHES[1]}\r\n".replace("/", "\\").encode(), b.a["CWD1.TXT"]
    first, after_up, after = b.screens
    same_rows("the first page", first, page_rows(n - PAGE + 1, n, 2, 2))
    same_rows("after Page Up", after_up, page_rows(1, n - PAGE, 1, 2))
    screen_put_back(after)
    assert b.a["CWD2.TXT"] == f"C:{MATCHES[2]}\r\n".replace("/", "\\").encode(), b.a["CWD2.TXT"]
    assert b.a["OUT.TXT"] == f"\r\n-> {MATCHES[2]}\r\n".encode(), b.a["OUT.TXT"]
    with open(picture_path(build, kernel), "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n", "the screen shot is no PNG file"


# Ctrl-C reaches the chooser as a key (code 3) and gives up: DOS does not end
# zux, and the shell goes on in the directory it was in.
def check_given_up(b):
    assert b.error is None, b.error
    screen_put_back(b.screens[1])
    assert b.a["CWD2.TXT"] == b"C:\\\r\n", b.a["CWD2.TXT"]
    assert b.a["OUT.TXT"] == b"\r\n", b.a["OUT.TXT"]


# ------------------------------------------------ Ctrl-Break in a scan

# The tree of the DOSBox suite's cut scan with a directory below each of
# its 400, SRC scanned last: long enough for a key to arrive while the first
# scan writes, on the fastest system and a busy host alike.
REWRITE = case_module("zux_rewrite")
BREAK_TREE = [f"{d}/E" for d in REWRITE.BIG[:-1]] + REWRITE.BIG[-1:]
BREAK_LINES = len(REWRITE.BIG_LINES) + len(REWRITE.BIG) - 1


def broken_scan_machine(build, kernel):
    """zux src on a disk without a tree data file, which scans it first, and
    Ctrl-Break from the keyboard as soon as the scan has begun; the batch goes
    on: the drive's files listed, then zux src again."""
    with open(os.path.join(build, "dos", "ZUX.EXE"), "rb") as f:
        zux = f.read()
    return fdrun.Machine(batch=["BREAK ON", "C:", "CD \\", "A:\\ZUX.EXE src", "DIR C:\\ > A:\\LEFT.TXT",
                                "ECHO The next run.", "A:\\ZUX.EXE src > A:\\OUT.TXT", "CD > A:\\CWD.TXT"],
                         files={"ZUX.EXE": zux}, kernel=kernel, case=Case("tree", "ZUX.EXE", dirs=BREAK_TREE),
                         steps=(br.WaitScreen("Please wait"), br.Key("ctrl-pause"),
                                br.WaitScreen("Terminate batch"), br.Key("n"), br.WaitScreen("The next run.")))


def check_broken_scan(b):
    """The break left the scan's work file and no tree data file; the next
    search removed the work file, scanned anew and found SRC, where it used
    to take the cut work file for the tree data file."""
    assert b.error is None, b.error
    left = b.a["LEFT.TXT"].decode("latin-1")
    assert "TREEDATA ZU$" in left and "TREEDATA ZUX" not in left, f"the scan was not broken:\n{left}"
    assert b.a["OUT.TXT"].endswith(b"-> /ZZ/SRC\r\n"), b.a["OUT.TXT"]
    assert b.a["CWD.TXT"] == b"C:\\ZZ\\SRC\r\n", b.a["CWD.TXT"]
    with open(os.path.join(b.root, "C", "TREEDATA.ZUX"), "rb") as f:
        assert f.read().count(b"\r\n") == BREAK_LINES, "the tree data file is not whole"
    assert not os.path.exists(os.path.join(b.root, "C", "TREEDATA.ZU$")), "the work file is left"


# ----------------------------------------------------------- gorvex on B:

def gorvex_machine(build, kernel, b, args="B: KERNEL.SYS", first=(), **kw):
    """GORVEX.COM run from the shell with ARGS, after the batch lines FIRST."""
    with open(os.path.join(build, "dos", "GORVEX.COM"), "rb") as f:
        gorvex = f.read()
    return fdrun.Machine(batch=[f"{fdrun.SYSTEMS[kernel].ver[0]} > A:\\VER.TXT", *first,
                                f"A:\\GORVEX.COM {args} > A:\\OUT.TXT", *fdrun.exit_code_lines("A:\\RC.TXT")],
                         files={"GORVEX.COM": gorvex}, kernel=kernel, b=b, **kw)


def gorvex_ended(b, code, message=None):
    assert b.error is None, b.error
    got = (fdrun.exit_code(b.a["RC.TXT"]), b.a["OUT.TXT"])
    assert got == (code, output_of(code, message)), f"exit {got[0]}, output {got[1]!r}"


def check_installed(b, image, build, tmp, version):
    """gorvex ended with 0 on the DOS that VERSION names and wrote what the
    host program writes on the same image, and the diskette boots the kernel
    it names."""
    assert version.encode() in b.a["VER.TXT"], b.a["VER.TXT"]
    gorvex_ended(b, 0)
    code, want = host_install(os.path.join(build, "host", "gorvex"), image, ["A:", "KERNEL.SYS"], tmp)
    assert code == 0, f"host gorvex exit {code}"
    diff = [hex(i) for i in range(len(want)) if b.b[i] != want[i]]
    assert not diff and len(b.b) == len(want), f"differs from the host install at {diff[:8]}"
    path = os.path.join(tmp, "written.img")
    with open(path, "wb") as f:
        f.write(b.b)
    check_boots(path)


def check_untouched(b, image, code, message=None):
    gorvex_ended(b, code, message)
    assert b.b == image, "the diskette changed"


def check_partition_installed(b, disk, build, tmp):
    """gorvex ended with 0 and wrote over the partition's boot sector what
    the host program writes there, and nothing else; the disk boots through
    that sector to KERNEL.SYS."""
    gorvex_ended(b, 0)
    start, end = fdrun.HD_START * br.SECTOR_SIZE, (fdrun.HD_START + 1) * br.SECTOR_SIZE
    code, want = host_install(os.path.join(build, "host", "gorvex"), disk[start:], ["A:", "KERNEL.SYS"], tmp)
    assert code == 0, f"host gorvex exit {code}"
    assert b.c[:start] == disk[:start] and b.c[end:] == disk[end:], "more than the boot sector changed"
    diff = [hex(i) for i in range(br.SECTOR_SIZE) if b.c[start + i] != want[i]]
    assert not diff, f"differs from the host install at {diff[:8]}"
    path = os.path.join(tmp, "written.img")
    with open(path, "wb") as f:
        f.write(b.c)
    check_boots(path, br.HardDisk(BIG_CYLINDERS, fdrun.HD_HEADS, fdrun.HD_SPT))


KEEP = b"Written before gorvex.\r\n"


def hard_disk_used_after(build, kernel, disk):
    """The check of gorvex on the hard disk DISK: exit 0, and after a new
    boot with the disk it left, DOS reads what C: held and writes a new file
    where the disk's own layout puts it."""
    def check(b, tmp):
        gorvex_ended(b, 0)
        again = fdrun.boot(fdrun.Machine(batch=["TYPE C:\\KEEP.TXT > A:\\KEEP.TXT", "ECHO new> C:\\NEW.TXT"],
                                         kernel=kernel, c=b.c), tmp, build)
        assert again.error is None, again.error
        assert again.a.get("KEEP.TXT") == KEEP, f"C:\\KEEP.TXT read as {again.a.get('KEEP.TXT')!r}"
        part = os.path.join(tmp, "part.img")
        with open(part, "wb") as f:
            f.write(again.c[fdrun.HD_START * br.SECTOR_SIZE:])
        fsck = subprocess.run(["fsck.fat", "-n", part], capture_output=True, text=True)
        assert fsck.returncode == 0, f"the file system of C: is damaged:\n{fsck.stdout}"
        files = os.path.join(tmp, "C")
        dosrun.unpack(part, files)
        for name, want in (("KEEP.TXT", KEEP), ("NEW.TXT", b"new\r\n")):
            with open(os.path.join(files, name), "rb") as f:
                assert f.read() == want, f"C:\\{name} is not as DOS wrote it"
    return check


BOOTED = "BOOTED THROUGH GORVEX"


def msdos_diskette(build, tmp):
    """A diskette made as MS-DOS's SYS leaves one, whose AUTOEXEC.BAT marks
    BOOTED and powers qemu off, as bytes."""
    path = os.path.join(tempfile.mkdtemp(dir=tmp), "dos.img")
    auto = fdrun.crlf(f"@ECHO OFF\nA:\\MARK.COM {BOOTED}\nA:\\POWEROFF.COM\n")
    files = {**fdrun.kit_files("ms400"), "AUTOEXEC.BAT": auto,
             **{name: fdrun.helper(build, name) for name in fdrun.HELPERS}}
    fdrun.system_diskette(path, "ms400", files, tmp, boot_code=False)
    with open(path, "rb") as f:
        return f.read()


def check_dos_boots(b, image, build, tmp):
    """gorvex ended with 0 and wrote what the host program writes, and the
    diskette starts MS-DOS through that sector: its AUTOEXEC.BAT runs."""
    gorvex_ended(b, 0)
    code, want = host_install(os.path.join(build, "host", "gorvex"), image, ["A:", "IO.SYS"], tmp)
    assert code == 0, f"host gorvex exit {code}"
    assert b.b == want, "the diskette is not as the host program leaves it"
    path = os.path.join(tmp, "written.img")
    with open(path, "wb") as f:
        f.write(b.b)
    res = br.boot(path)
    assert not res.error and BOOTED in res.debugcon, \
        f"{res.error or 'no mark'}; debugcon {res.debugcon!r}; screen:\n{res.screen}"


def gorvex_tests(build, kernel, image, disk, dos):
    """(name, machine, check(boot, tmp)) of the gorvex cases: B: holds a fresh
    diskette with KERNEL.SYS that DOS has not used since it booted; DISK is
    a hard disk with a partition of more than 32 MB holding KERNEL.SYS; DOS
    a diskette of MS-DOS, or None."""
    used_disk = case_disk({"KEEP.TXT": KEEP})
    # MS-DOS's IO.SYS loads the rest of itself, as the sector's hand-over
    # wants; FreeDOS's KERNEL.SYS needs a secondary loader.
    msdos = [] if dos is None else [
        ("gorvex: B: IO.SYS on a diskette of MS-DOS, which then starts through the sector",
         gorvex_machine(build, kernel, dos, args="B: IO.SYS"),
         lambda b, tmp: check_dos_boots(b, dos, build, tmp))]
    system = fdrun.SYSTEMS[kernel]
    old_form = [
        ("gorvex: the old call form (VERSION=3.30) installs, and the diskette boots",
         gorvex_machine(build, kernel, image, config=["VERSION=3.30"]),
         lambda b, tmp: check_installed(b, image, build, tmp, "DOS version 3.30")),
    ] if system.version_line else []
    return [
        ("gorvex: B: KERNEL.SYS installs on a diskette DOS has not used yet, and it boots",
         gorvex_machine(build, kernel, image),
         lambda b, tmp: check_installed(b, image, build, tmp, system.ver[1])),
        *old_form,
        ("gorvex: a write-protected diskette is refused as such and unchanged",
         gorvex_machine(build, kernel, image, b_readonly=True),
         lambda b, tmp: check_untouched(b, image, 6)),
        ("gorvex: a write-protected diskette that DOS has read is refused as such",
         gorvex_machine(build, kernel, image, first=["DIR B: > NUL"], b_readonly=True),
         lambda b, tmp: check_untouched(b, image, 6)),
        ("gorvex: no diskette in B: is a failed read, without a question",
         gorvex_machine(build, kernel, b""),
         lambda b, tmp: gorvex_ended(b, 4)),
        ("gorvex: a drive that does not exist",
         gorvex_machine(build, kernel, image, args="Q: KERNEL.SYS"),
         lambda b, tmp: check_untouched(b, image, 2)),
        ("gorvex: a wildcard kernel name is refused and the diskette unchanged",
         gorvex_machine(build, kernel, image, args="B: *.*"),
         lambda b, tmp: check_untouched(b, image, 1, WILDCARD)),
        ("gorvex: C: KERNEL.SYS installs on a partition of more than 32 MB, and the disk boots",
         gorvex_machine(build, kernel, None, args="C: KERNEL.SYS", c=disk),
         lambda b, tmp: check_partition_installed(b, disk, build, tmp)),
        ("gorvex: after an install on C:, DOS started anew reads and writes C: as before",
         gorvex_machine(build, kernel, None, args="C: KERNEL.SYS", c=used_disk),
         hard_disk_used_after(build, kernel, used_disk)),
        *msdos,
    ]


def blank_diskette(tmp):
    """A freshly formatted 1.44 MB diskette, as bytes."""
    path = os.path.join(tempfile.mkdtemp(dir=tmp), "blank.img")
    br.run_tool(["mkfs.fat", "-C", "-i", "1234ABCD", path, "1440"])
    with open(path, "rb") as f:
        return f.read()


def gorvex_diskette(tmp, fixtures):
    """A fresh diskette with KERNEL.SYS, the kernel fixture, and a decoy IO.SYS."""
    tmp = tempfile.mkdtemp(dir=tmp)
    with open(boot_ready(blank_diskette(tmp), fixtures, tmp, "b.img"), "rb") as f:
        return f.read()


# A partition of 80,577 sectors: its size is in the 32-bit field, and from
# DOS 4 on only the packet form of the absolute disk services reaches it.
BIG_CYLINDERS = 80
BIG_MKFS = ("-F", "16", "-a", "-R", "1")


def case_disk(files):
    """A hard disk as the cases' C: is, holding FILES {name: bytes}, as bytes."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "c.img")
        fdrun.hard_disk(path, fdrun.HD_CYLINDERS, list(files.items()))
        with open(path, "rb") as f:
            return f.read()


def big_partition_disk(tmp, fixtures):
    """A hard disk with the test MBR and one FAT16 partition of more than
    32 MB holding the kernel files, as bytes."""
    path = os.path.join(tempfile.mkdtemp(dir=tmp), "c.img")
    fdrun.hard_disk(path, BIG_CYLINDERS, kernel_files(fixtures), BIG_MKFS, fixtures["mbr"])
    with open(path, "rb") as f:
        return f.read()


# ------------------------------------------------------------------- main

def tests(build, kernel, tmp):
    """(name, run) for every case on KERNEL, the slowest first: run(tmp)
    raises AssertionError when the case fails."""
    out = []
    # An empty drive costs DOS and the BIOS seconds of retries at every call.
    for case, diskette, protected in critical_cases(blank_diskette(tmp)):
        out.append((case.name, lambda t, c=case, d=diskette, p=protected:
                    c.check(fdrun.run_case(c, t, build, kernel, b=d, b_readonly=p))))
    # The unit-test programs get the memory that DOSBox gives them: the far
    # memory tests need more than is left beside the shell, which with no
    # memory manager stays whole in conventional memory.
    for case in unit_cases(build):
        out.append((case.name, lambda t, c=case: c.check(fdrun.run_case(c, t, build, kernel, as_shell=True))))
    out.append(("zux: the full-screen chooser on the real screen, with real keys",
                lambda t: check_chooser(fdrun.boot(picked_machine(build, kernel), t, build), build, kernel)))
    out.append(("zux: Ctrl-C from the keyboard gives up the full-screen chooser",
                lambda t: check_given_up(fdrun.boot(given_up_machine(build, kernel), t, build))))
    out.append(("zux: Ctrl-Break in a first scan, then a search scans anew",
                lambda t: check_broken_scan(fdrun.boot(broken_scan_machine(build, kernel), t, build))))
    fixtures = br.build_fixtures(tempfile.mkdtemp(dir=tmp))
    image, disk = gorvex_diskette(tmp, fixtures), big_partition_disk(tmp, fixtures)
    dos = None if freedos(kernel) else msdos_diskette(build, tmp)
    for name, machine, check in gorvex_tests(build, kernel, image, disk, dos):
        out.append((name, lambda t, m=machine, c=check: c(fdrun.boot(m, t, build), t)))
    for case in dos_cases(build) + kernel_cases(build, kernel):
        out.append((case.name, lambda t, c=case: c.check(fdrun.run_case(c, t, build, kernel))))
    return [(f"{kernel}: {name}", run) for name, run in out]


def main():
    args = arguments()
    build = args.build
    os.makedirs(os.path.join(build, "freedos"), exist_ok=True)
    verdicts = []
    tmp = tempfile.mkdtemp(prefix="freedos-tests-")
    try:
        systems = []
        for kernel in fdrun.SYSTEMS:
            try:
                systems.append([t for t in tests(build, kernel, tmp) if args.k in t[0]])
            except Exception:
                verdicts.append(failure(f"{kernel}: its cases", f"cannot make them\n{traceback.format_exc()}"))
        # The systems' cases are started side by side, each system's slowest
        # first, so that no slow case is left running alone at the end; the
        # verdicts come system by system.
        started = [t for row in itertools.zip_longest(*systems) for t in row if t]
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            # Each case in a folder of its own.
            futures = {name: pool.submit(run, tempfile.mkdtemp(dir=tmp)) for name, run in started}
            verdicts += [verdict(name, futures[name].result) for cases in systems for name, _ in cases]
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return summary(verdicts)


if __name__ == "__main__":
    sys.exit(main())
