"""Runs DOS programs in headless DOSBox: many cases in one DOSBox start, several
starts in parallel.

    from dosrun import Case, run

    case = Case("name", "PROOF.EXE",        # a program of build/dos, a host path, or a
                                            # DOS path run where it is ("Z:\\COMMAND.COM")
                args="one two",             # the command tail (at most 126 characters)
                env={"HOME": "C:\\HOME"},   # the program's whole environment
                files={"C:/DATA/IN.TXT": b"x\\r\\n"},   # drives C: and D:, upper-case 8.3 names
                dirs=["D:/EMPTY"],          # directories to create besides those of `files`
                mtimes={"C:/DATA/IN.TXT": 981173106},   # modification times (seconds since 1970)
                cdrom="D",                  # drives mounted as CD-ROM: DOS cannot write them
                image="D",                  # drives that are FAT floppy images (1.44 MB)
                                            # instead of host folders: they keep attributes
                room={"D": 1024},           # an image drive left with only this many bytes
                                            # free (whole clusters of 512) by D:/FILLER.BIN
                readonly=["D:/RO.TXT"],     # read-only entries, on an image drive only
                hidden=["D:/HID"],          # hidden and system entries, on an image drive only
                                            # (DOSBox shows the attribute, does not enforce it)
                stdin=b"",                  # standard input, and so the keys of getch()
                cwd="C:\\",                 # current drive and directory at the start
                dcwd="D:\\PROJ",            # the other drive's current directory (else its root)
                cut="56 $ 1",               # the program ended right after the first of its
                                            # INT 21h calls 56h on a name ending in "$"
                                            # returns (tests/dos/launcher/launch.asm)
                then=[Case(...), ...],      # further runs, each on the drives the one
                                            # before left, in its own cwd (their files,
                                            # dirs and drive kinds are the first case's)
                check=fn)                   # fn(result) raises AssertionError when wrong
    results = run([case, ...], build="build")   # the results, in the order of the cases

A result has: stdout, stderr (bytes as written, CR LF included); status (exit
code) and kind (termination type of INT 21h 4Dh); drive ("C") and cwd
("C:\\SUB"), current when the program ended; steps, the results of the runs of
`then` (with these fields only); files ({"C:/DATA/IN.TXT": bytes})
and dirs ({"D:/EMPTY"}), what the drives hold afterwards; attribs, the
attributes of every entry of an image drive ({"D:/BAN.ZUX": "AHS"}: the letters
of archive, hidden, system and read-only as set); error (None, or why the case
could not be run).

A session runs commands one after another, each starting on the drives, in
the files and in the current directory that the one before left (the other
drive at its root):

    for r in run_session([("ZUX.EXE", "-s", b"", {}), ("ZUX.EXE", "src", b"", {})],
                         files=..., dirs=..., cwd="C:\\", build="build"):
        ...                         # the result of each step, as soon as it ran

A case module tests/dos/cases/NAME.py defines cases(build) returning a list of
cases with their checks; tests/dos/run_tests.py runs them all (-k TEXT: only
the cases whose name holds TEXT). See tests/dos/cases/proof.py.

DOSBox 0.74, as seen through this runner: the program is E:\\NAME (so argv[0]);
folder drives show "." and ".." even in their root, report no read-only
attribute and let DOS write anything; its FAT image driver keeps attributes but
does not enforce read-only, and a directory made after a delete may hold stale
entries; AX at program entry is always 0 (no drive-validity flags); the default
FCBs are filled from the command tail by the launcher (INT 21h 29h).
"""
import concurrent.futures
import os
import shutil
import subprocess
import tempfile
import time

CONFIG = """[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=auto
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[midi]
mpu401=none
[autoexec]
"""

CASES_PER_START = 25
START_SECONDS = 10      # how long DOSBox may take to start
CASE_SECONDS = 30       # how long one case may run


class Case:
    def __init__(self, name, program, args="", env=None, files=None, dirs=(), mtimes=None,
                 cdrom="", image="", room=None, readonly=(), hidden=(), stdin=b"", cwd="C:\\",
                 dcwd=None, cut="", then=(), check=None):
        if len(args) > 126:
            raise ValueError(f"{name}: a command tail has at most 126 characters")
        for k, v in (env or {}).items():
            if "\n" in k + v or "\r" in k + v or "=" in k:
                raise ValueError(f"{name}: environment entry {k!r} cannot be passed")
        self.name = name
        self.program = program
        self.args = args
        self.env = dict(env or {})
        self.files = dict(files or {})
        self.dirs = list(dirs)
        self.mtimes = dict(mtimes or {})
        self.cdrom = cdrom.upper()
        self.image = image.upper()
        self.room = dict(room or {})
        self.readonly = list(readonly)
        self.hidden = list(hidden)
        if set(self.cdrom) & set(self.image) or not set(self.cdrom + self.image) <= set("CD"):
            raise ValueError(f"{name}: a drive is a folder, a CD-ROM or an image, C: or D:")
        if "C" in self.cdrom:
            raise ValueError(f"{name}: only D: can be a CD-ROM")
        if not set(self.room) <= set(self.image):
            raise ValueError(f"{name}: only an image drive can be filled")
        for path in self.readonly + self.hidden:
            if _split(path)[0] not in self.image:
                raise ValueError(f"{name}: {path}: read-only and hidden entries need an image drive")
        self.stdin = stdin
        self.cwd = cwd
        self.dcwd = dcwd
        if dcwd and _split(dcwd)[0] == _split(cwd)[0]:
            raise ValueError(f"{name}: dcwd must name the other drive's directory")
        self.cut = cut
        self.then = list(then)
        self.check = check


class Result:
    def __init__(self, case):
        self.case = case
        self.stdout = b""
        self.stderr = b""
        self.status = None
        self.kind = None
        self.drive = None
        self.cwd = None
        self.files = {}
        self.dirs = set()
        self.attribs = {}
        self.steps = []
        self.error = None

    def __repr__(self):
        return (f"Result({self.case.name}: status={self.status} cwd={self.cwd} error={self.error}\n"
                f"  stdout={self.stdout!r}\n  stderr={self.stderr!r})")


def _split(path):
    """'C:/A/B.TXT' or 'C:\\A\\B.TXT' -> ('C', ['A', 'B.TXT'])."""
    path = path.replace("\\", "/")
    if len(path) < 2 or path[1] != ":" or path[0].upper() not in "CD":
        raise ValueError(f"{path}: paths name drive C: or D:")
    return path[0].upper(), [p for p in path[2:].split("/") if p]


def _host(root, path):
    drive, parts = _split(path)
    return os.path.join(root, drive, *parts)


def _on_dos(program):
    """A program named by its DOS path, such as DOSBox's own shell."""
    return len(program) > 2 and program[1] == ":" and program[2] == "\\"


def program_path(program, build):
    if _on_dos(program) or os.path.sep in program or "/" in program:
        return program
    return os.path.join(build, "dos", program)


MTOOLS = dict(os.environ, MTOOLS_SKIP_CHECK="1", MTOOLS_NO_VFAT="1")


def _mtools(*cmd):
    subprocess.run(cmd, env=MTOOLS, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def fill_image(case, top, img, drive):
    """Copies the folder `top` of `drive` into the FAT file system `img` (an
    mtools image name), with the case's attributes for that drive."""
    for dirpath, dirnames, filenames in os.walk(top):
        rel = os.path.relpath(dirpath, top)
        at = "::" if rel == "." else "::/" + rel.replace(os.sep, "/")
        # One call a folder, each making its entries in name order.
        if dirnames:
            _mtools("mmd", "-i", img, *[f"{at}/{n}" for n in sorted(dirnames)])
        if filenames:
            _mtools("mcopy", "-m", "-i", img, *[os.path.join(dirpath, n) for n in sorted(filenames)], f"{at}/")
    for path in case.readonly:
        if _split(path)[0] == drive:
            _mtools("mattrib", "-i", img, "+r", "::/" + "/".join(_split(path)[1]))
    for path in case.hidden:
        if _split(path)[0] == drive:
            _mtools("mattrib", "-i", img, "+h", "+s", "::/" + "/".join(_split(path)[1]))
    if drive in case.room:
        _fill(img, case.room[drive], os.path.dirname(top))


def _image(case, root, drive):
    """Turns the folder of `drive` into a FAT image beside it."""
    top = os.path.join(root, drive)
    img = top + ".IMG"
    subprocess.run(["mkfs.fat", "-C", img, "1440"], check=True, stdout=subprocess.DEVNULL)
    fill_image(case, top, img, drive)
    return img


def _cluster_size(img):
    info = subprocess.run(["minfo", "-i", img], env=MTOOLS, capture_output=True, text=True,
                          check=True).stdout
    field = {k.strip(): v.split()[0] for k, _, v in (l.partition(":") for l in info.splitlines()) if v.strip()}
    return int(field["sector size"]) * int(field["cluster size"])


def _fill(img, room, work):
    """Leaves `room` bytes (rounded up to whole clusters) free on the image."""
    listing = subprocess.run(["mdir", "-i", img, "::"], env=MTOOLS, capture_output=True, text=True,
                             check=True).stdout
    free = int(listing.strip().splitlines()[-1].split("bytes")[0].replace(" ", ""))
    cluster = _cluster_size(img)
    size = free - -(-room // cluster) * cluster
    filler = os.path.join(work, "FILLER.BIN")
    with open(filler, "wb") as f:
        f.write(b"\0" * size)
    _mtools("mcopy", "-i", img, filler, "::/FILLER.BIN")
    os.remove(filler)


def attributes(img, drive):
    """The attributes of every entry of the FAT file system `img` (an mtools
    image name), by its path on `drive`."""
    listing = subprocess.run(["mattrib", "-i", img, "-/", "::/"], env=MTOOLS, capture_output=True,
                             text=True).stdout
    found = {}
    for line in listing.splitlines():
        flags, _, path = line.partition("::/")
        if path:
            found[f"{drive}:/{path.upper()}"] = "".join(sorted(flags.replace(" ", "")))
    return found


def unpack(img, top):
    """Replaces the folder `top` with the files and directories of the FAT
    file system `img` (an mtools image name)."""
    shutil.rmtree(top, ignore_errors=True)
    os.makedirs(top)
    # mdir fails on an empty file system; -a: hidden entries count
    listing = subprocess.run(["mdir", "-i", img, "-a", "-b", "-/", "::"], env=MTOOLS, capture_output=True,
                             text=True).stdout
    if listing.strip():
        _mtools("mcopy", "-s", "-n", "-m", "-i", img, "::/*", top)


def lay_out(case, root):
    """Lays out the case's drives C: and D: as the folders root/C and root/D."""
    for d in "CD":
        os.makedirs(os.path.join(root, d), exist_ok=True)
    for d in case.dirs:
        os.makedirs(_host(root, d), exist_ok=True)
    for path, data in case.files.items():
        host = _host(root, path)
        os.makedirs(os.path.dirname(host), exist_ok=True)
        with open(host, "wb") as f:
            f.write(data)
    for path, t in case.mtimes.items():
        os.utime(_host(root, path), (t, t))


def _prepare(case, root):
    """Lays out the drives; returns the mount command of each."""
    lay_out(case, root)
    mounts = {}
    for d in "CD":
        if d in case.image:
            mounts[d] = f"imgmount {d.lower()} {_image(case, root, d)} -t floppy"
        else:
            mounts[d] = f"mount {d.lower()} {os.path.join(root, d)}" + (" -t cdrom" if d in case.cdrom else "")
    return mounts


def collect(result, root):
    """Fills the result's files and dirs from the folders root/C and root/D."""
    for d in "CD":
        top = os.path.join(root, d)
        for dirpath, dirnames, filenames in os.walk(top):
            rel = os.path.relpath(dirpath, top)
            prefix = d + ":" + ("" if rel == "." else "/" + rel.replace(os.sep, "/").upper())
            for n in dirnames:
                result.dirs.add(prefix + "/" + n.upper())
            for n in filenames:
                with open(os.path.join(dirpath, n), "rb") as f:
                    result.files[prefix + "/" + n.upper()] = f.read()


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def case_file(case, program, folder):
    """The launcher's case file for `case`: `program` is its DOS path, and
    its standard streams and result go to files in the DOS folder `folder`."""
    lines = [program, case.args, f"{folder}\\IN.TXT", f"{folder}\\OUT.TXT", f"{folder}\\ERR.TXT",
             f"{folder}\\RES.TXT", case.cut] + [f"{k}={v}" for k, v in case.env.items()]
    return ("\r\n".join(lines) + "\r\n").encode("latin-1")


def parse_result(result, text):
    """Fills the result from the launcher's result file."""
    for line in text.decode("latin-1").splitlines():
        key, _, value = line.partition(" ")
        if key == "exit":
            result.status = int(value)
        elif key == "type":
            result.kind = int(value)
        elif key == "drive":
            result.drive = value
        elif key == "cwd":
            result.cwd = (result.drive or "?") + ":" + value
        elif key == "error":
            result.error = "launcher: " + value


def _steps(case, key):
    """(run, its folder on E:) for the case itself and each run of its `then`."""
    yield case, key
    for j, step in enumerate(case.then):
        yield step, f"{key}\\T{j}"


def _step_result(case, folder):
    """The result of a run from the files that the launcher wrote in
    `folder`, or None when it wrote none."""
    res = _read(os.path.join(folder, "RES.TXT"))
    if res is None:
        return None
    r = Result(case)
    parse_result(r, res)
    r.stdout = _read(os.path.join(folder, "OUT.TXT")) or b""
    r.stderr = _read(os.path.join(folder, "ERR.TXT")) or b""
    return r


def _start(cases, work, build, programs, results):
    """One DOSBox start for `cases` (a list of (index, case)); fills the results
    of the cases that ran and returns the indexes of those that did not, and
    whether DOSBox had to be stopped."""
    harness = os.path.join(work, "E")
    os.makedirs(harness)
    shutil.copy(os.path.join(build, "dos", "LAUNCH.COM"), os.path.join(harness, "LAUNCH.COM"))
    names = {}
    for prog in programs:
        name = os.path.basename(prog).upper()
        names[prog] = name
        shutil.copy(prog, os.path.join(harness, name))
    bat = ["@echo off"]
    for n, (index, case) in enumerate(cases):
        key = f"K{n:03d}"
        root = os.path.join(work, key)
        mounts = _prepare(case, root)
        bat += ["e:", "mount -u c", mounts["C"], "mount -u d", mounts["D"]]
        if case.dcwd:
            other, other_parts = _split(case.dcwd)
            bat.append(f"cd {other}:\\" + "\\".join(other_parts))
        for step, folder in _steps(case, key):
            kdir = os.path.join(harness, *folder.split("\\"))
            os.makedirs(kdir)
            with open(os.path.join(kdir, "IN.TXT"), "wb") as f:
                f.write(step.stdin)
            path = program_path(step.program, build)
            program = path if _on_dos(path) else f"E:\\{names[path]}"
            with open(os.path.join(kdir, "CASE.TXT"), "wb") as f:
                f.write(case_file(step, program, f"E:\\{folder}"))
        for step, folder in _steps(case, key):
            cwd_drive, cwd_parts = _split(step.cwd)
            bat += [f"{cwd_drive}:", "cd \\" + "\\".join(cwd_parts), f"E:\\LAUNCH.COM E:\\{folder}\\CASE.TXT"]
    bat += ["e:", "exit"]
    with open(os.path.join(harness, "RUN.BAT"), "wb") as f:
        f.write(("\r\n".join(bat) + "\r\n").encode("latin-1"))
    conf = os.path.join(work, "dosbox.conf")
    with open(conf, "w") as f:
        f.write(CONFIG)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    cmd = ["dosbox", "-conf", conf, "-noconsole", "-c", f"mount e {harness}", "-c", "e:", "-c", "RUN.BAT"]
    # DOSBox is stopped when no case has finished for CASE_SECONDS.
    # A case has run when the last of its runs has.
    res_files = [os.path.join(harness, *list(_steps(case, f"K{n:03d}"))[-1][1].split("\\"), "RES.TXT")
                 for n, (_, case) in enumerate(cases)]
    proc = subprocess.Popen(cmd, env=env, cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    done, deadline, timed_out = 0, time.monotonic() + START_SECONDS + CASE_SECONDS, False
    while proc.poll() is None:
        now_done = sum(os.path.exists(p) for p in res_files[done:]) + done
        if now_done > done:
            done, deadline = now_done, time.monotonic() + CASE_SECONDS
        if time.monotonic() > deadline:
            proc.kill()
            proc.wait()
            timed_out = True
            break
        time.sleep(0.1)
    not_run = []
    for n, (index, case) in enumerate(cases):
        key = f"K{n:03d}"
        ran = [_step_result(step, os.path.join(harness, *folder.split("\\")))
               for step, folder in _steps(case, key)]
        if any(step is None for step in ran):
            not_run.append(index)
            continue
        r = ran[0]
        r.steps = ran[1:]
        root = os.path.join(work, f"K{n:03d}")
        for d in case.image:
            r.attribs.update(attributes(os.path.join(root, d) + ".IMG", d))
            unpack(os.path.join(root, d) + ".IMG", os.path.join(root, d))
        collect(r, root)
        results[index] = r
    return not_run, timed_out


def _run_chunk(chunk, tmp, build, programs, tag, results):
    """Runs a chunk; when DOSBox hangs, the first case without a result is the
    one that hung: it fails, and the cases after it get a new start."""
    pending = list(chunk)
    attempt = 0
    while pending:
        work = os.path.join(tmp, f"{tag}-{attempt}")
        attempt += 1
        not_run, timed_out = _start(pending, work, build, programs, results)
        if not not_run:
            return
        first = not_run[0]
        case = dict(pending)[first]
        r = Result(case)
        r.error = "timed out" if timed_out else "DOSBox ended before the case finished"
        results[first] = r
        pending = [(i, c) for i, c in pending if i in not_run and i != first]


def run(cases, build="build", jobs=None, keep=False):
    """Runs the cases and returns their results in the same order."""
    build = os.path.abspath(build)
    launcher = os.path.join(build, "dos", "LAUNCH.COM")
    if not os.path.isfile(launcher):
        raise FileNotFoundError(f"{launcher} is missing: run make dos first")
    results = {}
    for i, c in enumerate(cases):
        if not _on_dos(c.program) and not os.path.isfile(program_path(c.program, build)):
            results[i] = Result(c)
            results[i].error = f"{program_path(c.program, build)} is missing: run make dos first"
    indexed = [(i, c) for i, c in enumerate(cases) if i not in results]
    programs = sorted({program_path(s.program, build) for _, c in indexed for s in [c] + c.then
                       if not _on_dos(s.program)})
    jobs = jobs or os.cpu_count() or 2
    per_start = max(1, min(CASES_PER_START, -(-len(indexed) // jobs)))
    chunks = [indexed[i:i + per_start] for i in range(0, len(indexed), per_start)]
    tmp = tempfile.mkdtemp(prefix="dosrun-")
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            futures = [pool.submit(_run_chunk, chunk, tmp, build, programs, f"S{n:02d}", results)
                       for n, chunk in enumerate(chunks)]
            for f in futures:
                f.result()
        return [results[i] for i in range(len(cases))]
    finally:
        if keep:
            print(f"dosrun: work folder kept: {tmp}")
        else:
            shutil.rmtree(tmp, ignore_errors=True)


def errorlevel_lines(tag, top=7, into=""):
    """Batch lines that echo "@@RC TAG N" for the exit code N (0 to TOP) of
    the program run just before them, followed by INTO (" >FILE", say)."""
    lines = [f"if errorlevel {n} goto {tag}{n}" for n in range(top, 0, -1)]
    lines += [f"echo @@RC {tag} 0{into}", f"goto {tag}e"]
    for n in range(top, 0, -1):
        lines += [f":{tag}{n}", f"echo @@RC {tag} {n}{into}", f"goto {tag}e"]
    return lines + [f":{tag}e"]


def run_session(steps, files=None, dirs=(), cwd="C:\\", build="build"):
    """Runs the steps, (program, args, stdin, env) each, one after another and
    yields their results; it stops after a step that could not be run."""
    files, dirs = dict(files or {}), list(dirs)
    for program, args, stdin, env in steps:
        r, = run([Case("session", program, args=args, env=env, files=files, dirs=dirs,
                       stdin=stdin, cwd=cwd)], build=build)
        yield r
        if r.error:
            return
        files, dirs, cwd = r.files, sorted(r.dirs), r.cwd
