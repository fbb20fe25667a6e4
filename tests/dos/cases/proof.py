"""The DOS runtime on the real target: PROOF.EXE run in DOSBox, every result
it reports read back and checked, with the files and the final directory."""
import calendar
import time

from dosrun import Case

STAMP = 981173106          # 2001-02-03 04:05:06 UTC, an even second
HOME = "C:\\" + "H" * 297  # longer than a shell's SET could give

DRIVES = {"D:/STAMP.TXT": b"stamp", "D:/GONE.TXT": b"", "D:/SUB/A.TXT": b"abc"}


def lines(r):
    return r.stdout.decode("latin-1").split("\r\n")


def expect(r, want):
    got = lines(r)
    missing = [w for w in want if w not in got]
    assert not missing, f"missing lines {missing}\nstdout:\n{r.stdout.decode('latin-1')}"


def common(r, argv, home, keys, cwd):
    assert r.error is None, r.error
    assert r.status == 3, f"exit status {r.status}"
    assert (r.drive, r.cwd) == ("D", "D:\\SUB"), f"final directory {r.cwd}"
    assert r.stderr == b"malloc: Not enough memory\r\nopen: No such file or directory\r\nto stderr\r\n", r.stderr
    assert r.files.get("C:/PROOF.TXT") == b"line 1\r\nline two\r\nappended\r\n", r.files.get("C:/PROOF.TXT")
    assert "D:/GONE.TXT" not in r.files and "D:/EMPTY" not in r.dirs and "C:/PROOFDIR" in r.dirs
    local = time.localtime(STAMP)   # DOSBox stamps the DOS entry in local time
    expect(r, [
        "constructor: 1234",
        f"argc: {len(argv)}",
        *[f"argv[{i}]: {a}" for i, a in enumerate(argv)],
        f"HOME: {len(home)} {home}" if home else "HOME: -1 (null)",
        "UNSET: null",
        "realloc-in-place: ok", "realloc-copy: ok", "malloc-huge: null", "realloc-huge: null, kept",
        "exhausted: null after many blocks", "merged-after-free: ok",
        "read:line 1<CR><LF>", "read:line two<CR><LF>", "read:appended<CR><LF>", "lines: 3 eof: 1",
        "open-missing: null",
        f"cwd: {cwd}", "getcwd-small: 0", "mkdir: 0", "mkdir-again: -1",
        "stat C:\\: 0 mode 41c0 diropens 1",
        "stat C:\\PROOFDIR: 0 mode 41c0 diropens 1",
        "stat .: 0 mode 41c0 diropens 1",
        "stat ..: 0 mode 41c0 diropens 1",
        "stat C:\\PROOF.TXT: 0 mode 81c0 diropens 0",
        "stat D:\\: 0 mode 41c0 diropens 1",
        "stat C:\\NOTHERE: -1 mode 0000 diropens 0",
        "stat Q:\\: -1 mode 0000 diropens 0",
        "size: 28",
        f"mtime: {calendar.timegm(local) // 2 * 2}",
        "find: STAMP.TXT 20 5", "find: GONE.TXT 20 0", "find: SUB 10 0", "find: EMPTY 10 0",
        "find-end: 18", "unlink: 0 -1", "rmdir: 0 -1",
        "keys:" + "".join(f" {k}" for k in keys),
        "disk: 3",
    ])


def cases(build):
    full = Case("proof: args, long HOME, keys", "PROOF.EXE", args='one "two three"  four',
                env={"HOME": HOME, "PATH": "E:\\"}, files=DRIVES, dirs=["D:/EMPTY"],
                mtimes={"D:/STAMP.TXT": STAMP}, stdin=b"ab\x00\x48\x03",
                check=lambda r: common(r, ["E:\\PROOF.EXE", "one", "two three", "four"], HOME,
                                       [97, 98, 0, 72, 3], "C:\\"))
    bare = Case("proof: no args, no environment, no keys, deep start", "PROOF.EXE",
                files=DRIVES, dirs=["D:/EMPTY", "C:/WORK/DEEP"], mtimes={"D:/STAMP.TXT": STAMP},
                cwd="C:\\WORK\\DEEP",
                check=lambda r: common(r, ["E:\\PROOF.EXE"], None, [], "C:\\WORK\\DEEP"))
    return [full, bare]
