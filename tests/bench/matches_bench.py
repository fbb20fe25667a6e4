"""Many matches on the DOS build in DOSBox at a fixed `cycles` setting: a
tree data file whose every line, 60 characters long, is a wild match of
the argument. SRCHBNCH.EXE collects the matches as zux does (the tree-file
search into zux's match lists); ZUX.EXE -o collects, sorts and lists them
on standard output and is given Enter. Each figure is a whole DOSBox start
running the program several times, less a start that runs it as often on
the same file with an argument that matches nothing. Target: 560 matches
collected in under a second. The time per match at the larger count
against that at 560 tells whether the cost grows with the count (1: it
does not)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchlib import CYCLES, dos_drives, dos_run_ms, verdict  # noqa: E402

COUNTS = (560, 5000)
TARGET_MS = 1000.0
REPEAT = 2        # program runs in one DOSBox start
STARTS = 2        # DOSBox starts per figure; the fastest counts
MATCH = "aaa"
NOTHING = "zzz"


def tree(count):
    """`count` distinct lines of 60 characters, all beginning /MANY/AAA."""
    return b"".join(b"/MANY/%s%04d\r\n" % (b"A" * 50, i) for i in range(count))


def net_ms(work, mounts, command, arg):
    """What `command arg` takes beyond `command NOTHING`, a run, and its output."""
    ms = dos_run_ms(work, mounts, ([], f"{command} {arg} > C:\\OUT.TXT"),
                    ([], f"{command} {NOTHING} > NUL"), REPEAT, STARTS)
    with open(os.path.join(mounts["C"], "OUT.TXT"), "rb") as f:
        return ms, f.read().decode("latin-1")


def run(build):
    with dos_drives(build, ("SRCHBNCH.EXE", "ZUX.EXE"), "DOSBox matches benchmark") as drives:
        if not drives:
            return False
        work, mounts = drives
        c = mounts["C"]
        with open(os.path.join(c, "ENTER.TXT"), "wb") as f:
            f.write(b"\r\n")
        ok = True
        per_match = {}
        for count in COUNTS:
            with open(os.path.join(c, "TREEDATA.ZUX"), "wb") as f:
                f.write(tree(count))
            collect, hits = net_ms(work, mounts, "SRCHBNCH C:\\TREEDATA.ZUX", MATCH)
            listed, out = net_ms(work, mounts, "ZUX -o < C:\\ENTER.TXT", MATCH)
            got = hits.split()
            shown = f"Wild match for {count} directories." in out
            ok = ok and got == ["0", str(count)] and shown
            per_match[count] = collect / count
            said, met = verdict(collect / TARGET_MS, 1.0 if count == COUNTS[0] else None)
            ok = ok and met
            print(f"DOSBox, cycles fixed {CYCLES}, {count} matches: collected in {collect:.0f} ms "
                  f"(hits {hits.strip()}), ZUX -o lists them in {listed:.0f} ms"
                  f"{'' if shown else ' (LIST MISSING)'}; collection against {TARGET_MS:.0f} ms: "
                  f"{collect / TARGET_MS:.2f}{said}")
        growth = per_match[COUNTS[-1]] / per_match[COUNTS[0]]
        print(f"DOSBox matches: time per match at {COUNTS[-1]} against {COUNTS[0]}: {growth:.2f}")
        return ok
