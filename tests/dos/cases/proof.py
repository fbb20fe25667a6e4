"""The DOS runtime on the real target: PROOF.EXE run in DOSBox, every result
it reports read back and checked, with the files and the final directory.
The variants change the start (arguments, environment, keys, directory) and
what drive D: is: a host folder, a FAT image with a read-only file, a CD-ROM."""
import calendar
import time

from dosrun import Case

STAMP = 981173106          # 2001-02-03 04:05:06 UTC, an even second
HOME = "C:\\" + "H" * 297  # longer than a shell's SET could give
DRIVES = {"D:/STAMP.TXT": b"stamp", "D:/GONE.TXT": b"", "D:/SUB/A.TXT": b"abc"}

# name, arguments, argv after argv[0], environment, keys, start directory, D: as
VARIANTS = [
    ("args, long HOME, keys", 'one "two three"  four', ["one", "two three", "four"],
     {"HOME": HOME, "PATH": "E:\\"}, b"ab\x00\x48\x03", "C:\\", "folder"),
    ("nothing given, deep start", "", [], {}, b"", "C:\\WORK\\DEEP", "folder"),
    ("D: an image with a read-only file", "x", ["x"], {"HOME": "C:\\"}, b"\r", "C:\\", "image"),
    ("D: a CD-ROM", "", [], {}, b"", "C:\\", "cdrom"),
]


def expect(r, want):
    got = r.stdout.decode("latin-1").split("\r\n")
    missing = [w for w in want if w not in got]
    assert not missing, f"missing lines {missing}\nstdout:\n{r.stdout.decode('latin-1')}"


def check(r, argv, env, keys, cwd, d_kind):
    assert r.error is None, r.error
    assert (r.status, r.kind) == (3, 0), f"exit status {r.status}, termination type {r.kind}"
    assert (r.drive, r.cwd) == ("D", "D:\\SUB"), f"final directory {r.cwd}"
    assert r.stderr == b"malloc: Not enough memory\r\nopen: No such file or directory\r\nto stderr\r\n", r.stderr
    assert r.files.get("C:/PROOF.TXT") == b"line 1\r\nline two\r\nappended\r\n", r.files.get("C:/PROOF.TXT")
    assert "C:/PROOFDIR" in r.dirs
    writable = d_kind != "cdrom"
    assert ("D:/GONE.TXT" in r.files, "D:/EMPTY" in r.dirs) == (not writable, not writable), (r.files, r.dirs)
    readonly = d_kind == "image"
    home = env.get("HOME")
    local = time.localtime(STAMP)   # DOSBox stamps the DOS entry in local time
    expect(r, [
        "constructor: 1234",
        f"argc: {len(argv) + 1}",
        "argv[0]: E:\\PROOF.EXE",
        *[f"argv[{i}]: {a}" for i, a in enumerate(argv, 1)],
        f"HOME: {len(home)} {home}" if home else "HOME: -1 (null)",
        "UNSET: null",
        "realloc-in-place: ok", "realloc-copy: ok", "malloc-huge: null", "realloc-huge: null, kept",
        "exhausted: null after many blocks", "merged-after-free: ok", "heap-stress: ok",
        "read:line 1<CR><LF>", "read:line two<CR><LF>", "read:appended<CR><LF>", "lines: 3 eof: 1",
        "open-missing: null",
        f"cwd: {cwd}", "getcwd-small: 0", "mkdir: 0", "mkdir-again: -1",
        "stat C:\\: 0 mode 41c0 diropens 1",
        "stat C:\\PROOFDIR: 0 mode 41c0 diropens 1",
        "stat .: 0 mode 41c0 diropens 1",
        "stat ..: 0 mode 41c0 diropens 1",
        "stat C:\\PROOF.TXT: 0 mode 81c0 diropens 0",
        "stat D:\\: 0 mode 41c0 diropens 1",
        f"stat D:\\STAMP.TXT: 0 mode {'8140' if readonly else '81c0'} diropens 0",
        "stat C:\\NOTHERE: -1 mode 0000 diropens 0",
        "stat Q:\\: -1 mode 0000 diropens 0",
        "stat c:/proofdir: 0 mode 41c0 diropens 1",
        "stat c:/: 0 mode 41c0 diropens 1",
        f"stat d:stamp.txt: 0 mode {'8140' if readonly else '81c0'} diropens 0",
        "size: 28",
        f"mtime: {calendar.timegm(local) // 2 * 2}",
        f"find: STAMP.TXT {'21' if readonly else '20'} 5", "find: GONE.TXT 20 0", "find: SUB 10 0",
        "find: EMPTY 10 0", "find-end: 18",
        "unlink: 0 -1" if writable else "unlink: -1 -1",
        "rmdir: 0 -1" if writable else "rmdir: -1 -1",
        "keys:" + "".join(f" {k}" for k in keys),
        "disk: 3",
    ])


def cases(build):
    made = []
    for name, args, argv, env, keys, cwd, d_kind in VARIANTS:
        made.append(Case(
            f"proof: {name}", "PROOF.EXE", args=args, env=env, files=DRIVES,
            dirs=["D:/EMPTY", "C:/WORK/DEEP"], mtimes={"D:/STAMP.TXT": STAMP}, stdin=keys, cwd=cwd,
            image="D" if d_kind == "image" else "", cdrom="D" if d_kind == "cdrom" else "",
            readonly=["D:/STAMP.TXT"] if d_kind == "image" else [],
            check=lambda r, a=argv, e=env, k=keys, c=cwd, d=d_kind: check(r, a, e, list(k), c, d)))
    return made
