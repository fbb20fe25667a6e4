"""What the benchmark modules share: the best time of several runs, the
verdict against a target ratio, and the time of a DOS program in DOSBox."""
import contextlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dos"))
import dosrun  # noqa: E402


def best_of(runs, fn):
    """The fastest of `runs` calls of fn(), in milliseconds, and what that call returned."""
    best = None
    for _ in range(runs):
        t0 = time.perf_counter()
        got = fn()
        ms = (time.perf_counter() - t0) * 1000
        if best is None or ms < best[0]:
            best = (ms, got)
    return best


def verdict(ratio, target):
    """The text that follows a ratio, and whether it met its target (None: no target)."""
    if target is None:
        return "", True
    met = ratio <= target
    return f" (target <= {target}) {'ok' if met else 'OVER TARGET'}", met


def report(name, ms, floor_ms, target, lines, floor_lines):
    """Prints one figure against its floor, with the output lines of both
    (hits or directories), which must be the same; whether they were and
    the ratio met its target."""
    ratio = ms / floor_ms
    said, met = verdict(ratio, target)
    same = lines == floor_lines and len(lines) > 0
    differs = "" if same else f"; OUTPUT DIFFERS: {len(lines)} lines, the floor's {len(floor_lines)}"
    print(f"{name}: {ms:.1f} ms, floor {floor_ms:.1f} ms, ratio {ratio:.2f}{said}; "
          f"{len(lines)} lines{differs}")
    return met and same


def lines_of(path):
    """The lines of a text file, without their line ends."""
    with open(path, "rb") as f:
        return f.read().decode("latin-1").splitlines()


def make_tree(top, count, seed=1, levels=6):
    """`count` directories below `top`, upper-case 8.3 names (as DOS and a
    DOSBox mount want them), at most `levels` deep (6 levels keep every full
    path within the scanner's 127 characters); a file in every fifth one."""
    rng = random.Random(seed)
    made = [top]
    depth = {top: 0}
    for i in range(count):
        parent = rng.choice(made[-200:] if rng.random() < 0.7 else made)
        if depth[parent] >= levels:
            parent = top
        d = os.path.join(parent, f"D{i:07d}.{rng.randint(0, 999):03d}")
        os.mkdir(d)
        made.append(d)
        depth[d] = depth[parent] + 1
        if rng.random() < 0.2:
            open(os.path.join(d, "FILE.TXT"), "w").close()


# DOSBox as the DOS tests run it, but at a fixed pace (a slow 386), well
# within what the host keeps up with, so that emulated instructions and not
# the host set the time.
CYCLES = 6000
DOSBOX_STARTS = 3     # DOSBox starts per figure; the fastest counts
DOSBOX_CONFIG = dosrun.CONFIG.replace("core=auto\ncycles=max",
                                      f"core=normal\ncputype=386\ncycles=fixed {CYCLES}")
assert f"fixed {CYCLES}" in DOSBOX_CONFIG


@contextlib.contextmanager
def dos_drives(build, programs, what, letters="C"):
    """Folders for the DOSBox drives `letters` in a new work folder, with
    the `programs` of build/dos copied to C:; yields (work, {letter:
    folder}), or None, after saying that `what` is not run, when dosbox or
    a program is missing."""
    progs = [os.path.join(build, "dos", p) for p in programs]
    if not all(os.path.exists(p) for p in progs) or not shutil.which("dosbox"):
        print(f"{what}: needs dosbox and make dos; not run")
        yield None
        return
    work = tempfile.mkdtemp(prefix="zbd", dir="/tmp")
    try:
        mounts = {letter: os.path.join(work, letter) for letter in letters}
        for folder in mounts.values():
            os.makedirs(folder)
        for p in progs:
            shutil.copy(p, mounts["C"])
        yield work, mounts
    finally:
        shutil.rmtree(work, ignore_errors=True)


def dosbox_ms(work, mounts, lines):
    """Wall time of one DOSBox start that mounts {letter: host folder} and
    runs the batch `lines` from C:\\RUN.BAT."""
    with open(os.path.join(mounts["C"], "RUN.BAT"), "w", newline="\r\n") as f:
        f.write("\n".join(["@echo off"] + lines + ["exit"]) + "\n")
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(DOSBOX_CONFIG)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    cmd = ["dosbox", "-conf", conf, "-noconsole"]
    for letter, folder in sorted(mounts.items()):
        cmd += ["-c", f"mount {letter.lower()} {folder}"]
    cmd += ["-c", "c:", "-c", "C:\\RUN.BAT"]
    t0 = time.perf_counter()
    subprocess.run(cmd, env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=900, check=True)
    return (time.perf_counter() - t0) * 1000


def dos_run_ms(work, mounts, full, empty, repeat, starts=DOSBOX_STARTS):
    """Milliseconds of one run of a DOS program in DOSBox. `full` and
    `empty` are each (setup, command): batch lines, and the command that
    runs the program with its work or without it (an empty start). The
    fastest of `starts` starts that run `setup` and then `command` `repeat`
    times, less the same of `empty`, over the repeat count."""
    def start(setup, command):
        return min(dosbox_ms(work, mounts, setup + [command] * repeat) for _ in range(starts))
    empty_ms = start(*empty)
    return (start(*full) - empty_ms) / repeat


def host_run_ms(full, empty, runs, env=None):
    """Milliseconds of one run of a host program: the fastest of `runs` runs
    of the command line `full` less the fastest of `empty` (the same program
    without the work), and the standard output of the full run."""
    def timed(argv):
        return best_of(runs, lambda: subprocess.run(argv, env=env, stdout=subprocess.PIPE,
                                                     stderr=subprocess.DEVNULL, check=True).stdout)
    empty_ms, _ = timed(empty)
    ms, out = timed(full)
    return ms - empty_ms, out.decode("latin-1").splitlines()
