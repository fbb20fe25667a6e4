"""Many matches on the DOS build in DOSBox at a fixed `cycles` setting: a
tree data file whose every line, 60 characters long, is a wild match of
the argument. Two figures for each count are the whole run that a user
waits for: `ZUX -o` collecting, sorting and listing the matches on
standard output (given Enter), and `ZUX` collecting and sorting them and
showing the chooser's first page (given Esc). Each is a DOSBox start that
runs it several times, less a start that runs nothing in its place, over
the number of runs. SRCHBNCH.EXE, which collects the matches as zux does
and prints their count, shows what collecting alone takes (against a run
with an argument that matches nothing). Targets: 400 ms for 560 matches,
1,500 ms for 5,000, for the list and for the chooser alike."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from benchlib import CYCLES, dos_drives, dos_run_ms, verdict  # noqa: E402

TARGETS_MS = {560: 400.0, 5000: 1500.0}
REPEAT = 2        # program runs in one DOSBox start
STARTS = 2        # DOSBox starts per figure; the fastest counts
MATCH = "aaa"
NOTHING = "zzz"
NO_RUN = "rem"    # the line of an empty start


def tree(count):
    """`count` distinct lines of 60 characters, all beginning /MANY/AAA."""
    return b"".join(b"/MANY/%s%04d\r\n" % (b"A" * 50, i) for i in range(count))


def net_ms(work, mounts, command, empty):
    """What `command` takes beyond `empty`, a run, and its standard output."""
    ms = dos_run_ms(work, mounts, ([], f"{command} > C:\\OUT.TXT"), ([], empty), REPEAT, STARTS)
    with open(os.path.join(mounts["C"], "OUT.TXT"), "rb") as f:
        return ms, f.read().decode("latin-1")


def run(build):
    with dos_drives(build, ("SRCHBNCH.EXE", "ZUX.EXE"), "DOSBox matches benchmark") as drives:
        if not drives:
            return False
        work, mounts = drives
        c = mounts["C"]
        for name, key in (("ENTER.TXT", b"\r\n"), ("ESC.TXT", b"\x1b")):
            with open(os.path.join(c, name), "wb") as f:
                f.write(key)
        ok = True
        for count, target in TARGETS_MS.items():
            with open(os.path.join(c, "TREEDATA.ZUX"), "wb") as f:
                f.write(tree(count))
            collect, hits = net_ms(work, mounts, f"SRCHBNCH C:\\TREEDATA.ZUX {MATCH}",
                                   f"SRCHBNCH C:\\TREEDATA.ZUX {NOTHING} > NUL")
            listed, out = net_ms(work, mounts, f"ZUX -o {MATCH} < C:\\ENTER.TXT", NO_RUN)
            lines = out.splitlines()
            # The list in order, then its header.
            want = [f"{k + 1}  /MANY/{'A' * 50}{k:04d}" for k in range(count)]
            shown = lines[:count] == want and f"Wild match for {count} directories." in out
            paged, screen_out = net_ms(work, mounts, f"ZUX {MATCH} < C:\\ESC.TXT", NO_RUN)
            # The page goes to the screen; standard output gets the line end
            # after the prompt alone.
            quiet = screen_out.strip() == ""
            ok = ok and hits.split() == ["0", str(count)] and shown and quiet
            for what, ms in (("ZUX -o lists them", listed), ("the chooser shows its first page", paged)):
                said, met = verdict(ms / target, 1.0)
                ok = ok and met
                print(f"DOSBox, cycles fixed {CYCLES}, {count} matches: {what} in {ms:.0f} ms "
                      f"(target {target:.0f} ms): {ms / target:.2f}{said}")
            wrong = "" if shown else "; THE LIST IS WRONG"
            if not quiet:
                wrong += f"; THE CHOOSER WROTE {screen_out[:80]!r}"
            print(f"DOSBox, cycles fixed {CYCLES}, {count} matches: collecting alone takes {collect:.0f} ms "
                  f"(hits {hits.strip()}){wrong}")
        return ok
