"""Runs DOS programs on a real DOS with its own shell, headless in qemu: the
FreeDOS kernels 2040, 2042 and 2043 with their FreeCOM shells, and MS-DOS
4.00 with its COMMAND.COM; one boot per machine; boots may run side by side.

    import fdrun
    m = fdrun.Machine(batch=["A:\\\\GORVEX.COM B: KERNEL.SYS > A:\\\\OUT.TXT",
                             *fdrun.exit_code_lines("A:\\\\RC.TXT")],
                      files={"GORVEX.COM": data},     # more files in the root of A:
                      b=image,                        # the image of the diskette in B:
                      b_readonly=True,                # its write-protect tab (qemu readonly=on)
                      c=disk,                         # the image of a whole hard disk C:
                      config=["VERSION=3.30"],        # more CONFIG.SYS lines
                      kernel="fd12")                  # a system of SYSTEMS
    r = fdrun.boot(m, tmp, build="build")   # r.a {"OUT.TXT": bytes}, r.b, r.c (bytes), r.error
    fdrun.exit_code(r.a["RC.TXT"])          # the exit code those lines wrote

    result = fdrun.run_case(case, tmp, build="build", kernel="fd11")   # a tests/dos case
    result = fdrun.run_case(case, tmp, b=b"", kernel="ms400")   # ... with no diskette in B:

A machine boots from A:, a 1.44 MB diskette with the system's files and
shell (tests/freedos/kit, tests/msdos/kit), CONFIG.SYS, AUTOEXEC.BAT, the
helpers POWEROFF.COM and MARK.COM, and A:\\TEST.BAT made of `batch`.
AUTOEXEC.BAT marks BOOTED, calls the batch, marks DONE and powers qemu off.
B: is a diskette only when `b` is given (b=b"" for an empty drive, no
diskette). With `case` (a dosrun.Case) its drives C: and D: are two IDE
hard disks with one FAT16 partition each, laid out from the case; `steps`
(bootrun's WaitScreen, Key and Shot) are carried out while the batch runs.
With `shell` ("A:\\PROG.COM TAIL") that program is the shell in place of the
system's own and the batch is not run; the boot ends when it returns and DOS
says so.

A boot's result has: a (every file of A: after the run, by its path on the
drive, "R/OUT.TXT"), b and c (B:'s and C:'s images after the run, or None),
root (the folder holding C/ and D/, a case's hard disks' files after the
run), attribs (the attributes of their entries, as dosrun gives them),
screens (the text screen at each WaitScreen), marks (the MARK lines) and
error (None, or why the batch did not run to its end, with the screen as it
was left).

`run_case` takes a case of tests/dos (dosrun.Case: one program, its
command tail, environment, standard input, drives C: and D: and the
directory to start in) and runs it in a boot of its own through LAUNCH.COM,
which catches standard error where neither shell can (they have no 2>). It
returns a dosrun result. Both drives are FAT file systems whatever the
case's `image` says, so attributes stay as set; drives as CD-ROMs are not
offered here, and a case asking for one gets an error.

The systems as seen through this runner: a current directory has at most
63 characters after "X:\\"; the program runs as A:\\NAME. FreeDOS refuses
INT 25h/26h on a drive that DOS has not used since boot, and reports the
driver's status word in AX (see kit/README.md); it enters a hidden system
directory but does not remove it. MS-DOS 4.00's shell knows no
%ERRORLEVEL% (exit_code_lines reads a code on every system) and cuts batch
lines at 127 characters (see ../msdos/kit/README.md).
"""
import os
import sys
import tempfile
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
KIT = os.path.join(HERE, "kit")
sys.path.insert(0, os.path.join(TOP, "tests", "boot"))
sys.path.insert(0, os.path.join(TOP, "tests", "dos"))
import bootrun as br  # noqa: E402
import dosrun  # noqa: E402


@dataclass(frozen=True)
class System:
    """A DOS to boot: the files that go first on A:, in this order (so that
    they are the first root entries and lie in contiguous clusters), with
    the last one the shell; the boot code put over A:'s sector 0; the
    patches {file: {offset: byte}} made in the copies on A:."""
    kit: str
    files: tuple
    boot_code: str
    patches: dict
    hidden: tuple = ()              # made read-only, hidden and system, as SYS leaves them
    label: tuple = ("-n", "FDTEST")   # mkfs.fat's volume label for A:
    ver: tuple = ("VER /R", "DOS version 7.10")   # a command, and what it shows of the DOS
    version_line: bool = True       # CONFIG.SYS takes VERSION=


# A FreeDOS kernel's CONFIG block (bytes 2 to 7 read "CONFIG") holds at 0x0C
# how many seconds it waits for F5/F8 before CONFIG.SYS, and at 0x0D the
# ForceLBA switch; SYS CONFIG sets the same bytes.
CONFIG_MAGIC = slice(2, 8)
NO_WAIT = {"KERNEL.SYS": {0x0C: 0}}
FREEDOS_BOOT = os.path.join(KIT, "boot", "fd11-fat12.bin")
FREEDOS_FILES = ("KERNEL.SYS", "COMMAND.COM")
MSDOS_KIT = os.path.join(TOP, "tests", "msdos", "kit")

SYSTEMS = {
    # FreeDOS 1.1: kernel 2040, FreeCOM 0.82 pl 3.
    "fd11": System(os.path.join(KIT, "fd11"), FREEDOS_FILES, FREEDOS_BOOT, NO_WAIT),
    # FreeDOS 1.2: kernel 2042, FreeCOM 0.84-pre2.
    "fd12": System(os.path.join(KIT, "fd12"), FREEDOS_FILES, FREEDOS_BOOT, NO_WAIT),
    # FreeDOS 1.3: kernel 2043, FreeCOM 0.85a; ForceLBA back to 0, as
    # FreeDOS ships it (kit/README.md).
    "fd13": System(os.path.join(KIT, "fd13"), FREEDOS_FILES, FREEDOS_BOOT, {"KERNEL.SYS": {0x0C: 0, 0x0D: 0}}),
    # MS-DOS 4.00 and its COMMAND.COM. Its boot code wants IO.SYS and
    # MSDOS.SYS as root entries 0 and 1: no volume label.
    "ms400": System(MSDOS_KIT, ("IO.SYS", "MSDOS.SYS", "COMMAND.COM"), os.path.join(MSDOS_KIT, "MSBOOT.BIN"),
                    {}, hidden=("IO.SYS", "MSDOS.SYS"), label=(), ver=("VER", "MS-DOS Version 4.00"),
                    version_line=False),
}
HELPERS = ("POWEROFF.COM", "MARK.COM")
BOOT_SECONDS = 60        # from qemu's start to the end of the batch
# What the kernel says when its shell has returned.
SHELL_RETURNED = "Bad or missing Command Interpreter"
SERIAL = "20261222"      # volume serial of A:, so that runs repeat exactly

# Hard disks C: and D:: 32 cylinders of 16 heads and 63 sectors, one FAT16
# partition from sector 63, with clusters of one sector as on the DOSBox
# runner's floppies, so that a case's room on a drive means the same.
HD_CYLINDERS, HD_HEADS, HD_SPT, HD_START = 32, 16, 63, 63
BLANK_MBR = bytes(510) + b"\x55\xaa"
BLANK_DISK_CYLINDERS = 4
# MS-DOS 4.00 believes a partition's parameter block only under the OEM name
# of a DOS FORMAT, and then takes it to have one reserved sector; other
# disks it lays out by a rule of its own (../msdos/kit/README.md). The
# partitions here are made as FORMAT makes them, for every system.
HD_OEM = b"MSDOS4.0"
HD_MKFS = ("-F", "16", "-s", "1", "-a", "-R", "1")


@dataclass
class Machine:
    batch: list
    files: dict = field(default_factory=dict)
    kernel: str = "fd12"
    config: list = field(default_factory=list)
    b: bytes = None
    b_readonly: bool = False
    c: bytes = None
    case: object = None
    steps: tuple = ()
    shell: str = None


@dataclass
class Boot:
    a: dict = field(default_factory=dict)
    b: bytes = None
    c: bytes = None
    root: str = ""
    attribs: dict = field(default_factory=dict)
    screens: list = field(default_factory=list)
    marks: list = field(default_factory=list)
    error: str = None


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("latin-1")


def exit_code_lines(path, top=7):
    """Batch lines that write the exit code (0 to TOP) of the program run
    just before them to the file PATH, with IF ERRORLEVEL, which every shell
    here understands."""
    return dosrun.errorlevel_lines("RC", top, f" >{path}")


def exit_code(text):
    """The exit code in a file that exit_code_lines wrote."""
    return int(text.split()[-1])


def kit_files(kernel):
    """The system's files from its kit, by name, in their order, patched as
    they go on a disk."""
    system = SYSTEMS[kernel]
    return {name: _kit_file(system, name) for name in system.files}


def _kit_file(system, name):
    with open(os.path.join(system.kit, name), "rb") as f:
        data = bytearray(f.read())
    patches = system.patches.get(name, {})
    if patches and data[CONFIG_MAGIC] != b"CONFIG":
        raise br.ToolError(f"{system.kit}/{name} has no CONFIG block")
    for at, value in patches.items():
        data[at] = value
    return bytes(data)


def _system_files(m, build):
    """The files of A: that every machine has, by name, the system's first."""
    # Twenty buffers leave the unit-test programs as much memory as DOSBox
    # does; with forty their far-memory test runs out.
    config = ["FILES=30", "BUFFERS=20"] + m.config + [
        "SHELL=" + (m.shell or "A:\\COMMAND.COM A:\\ /E:2048 /P")]
    auto = ["@ECHO OFF", "A:\\MARK.COM BOOTED", "CALL A:\\TEST.BAT", "A:\\MARK.COM DONE",
            "A:\\POWEROFF.COM"]
    files = kit_files(m.kernel)
    files.update({"CONFIG.SYS": crlf("\n".join(config) + "\n"),
                  "AUTOEXEC.BAT": crlf("\n".join(auto) + "\n"),
                  "TEST.BAT": crlf("\n".join(["@ECHO OFF"] + m.batch) + "\n")})
    files.update({name: helper(build, name) for name in HELPERS})
    return files


def system_diskette(path, kernel, files, tmp, boot_code=True):
    """A 1.44 MB diskette of the system, made as its SYS leaves one: FILES
    (by name, the system's files first) in their order, on a disk formatted
    with a fixed serial number and, with BOOT_CODE, the system's boot code
    over its sector 0 (the parameter block stays mkfs.fat's)."""
    system = SYSTEMS[kernel]
    br.run_tool(["mkfs.fat", "-C", "-F", "12", *system.label, "-i", SERIAL, path, "1440"])
    if boot_code:
        with open(system.boot_code, "rb") as f:
            code = bytearray(f.read())
        sector = br.read_sector(path, 0)
        params = slice(br.LAYOUT["AT_PARAMS"], br.LAYOUT["AT_PROGRAM"])
        code[params] = sector[params]
        br.write_sector(path, 0, bytes(code))
    folder = tempfile.mkdtemp(dir=tmp)
    names = []
    for name, data in files.items():
        if "/" not in name:
            names.append(os.path.join(folder, name))
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    br.run_tool(["mcopy", "-i", path] + names + ["::/"])
    # Files in folders ("T0/CASE.TXT") go there with their folders.
    subdirs = sorted({name.split("/")[0] for name in files if "/" in name})
    if subdirs:
        br.run_tool(["mcopy", "-s", "-i", path] + [os.path.join(folder, d) for d in subdirs] + ["::/"])
    if system.hidden:
        br.run_tool(["mattrib", "-i", path, "+r", "+h", "+s"] + ["::/" + n for n in system.hidden])


def helper(build, name):
    """A helper program of build/dos (POWEROFF.COM, MARK.COM), as bytes."""
    path = os.path.join(build, "dos", name)
    if not os.path.isfile(path):
        raise FileNotFoundError(f"{path} is missing: run make dos first")
    with open(path, "rb") as f:
        return f.read()


def hard_disk(path, cylinders, files=(), mkfs_args=HD_MKFS, mbr=BLANK_MBR):
    """A hard disk of CYLINDERS x 16 heads x 63 sectors, MBR its sector 0,
    with one FAT16 partition from sector 63 holding FILES [(name, bytes)],
    formatted as DOS formats one: its file system fills the partition to the
    last sector (mkfs.fat counts in kilobytes; MS-DOS 4.00 takes the
    partition's size from the partition table). Returns the partition's
    offset in sectors."""
    br.make_hard_disk(path, cylinders, HD_HEADS, HD_SPT, files, mbr, mkfs_args=mkfs_args,
                      part_start=HD_START)
    size = cylinders * HD_HEADS * HD_SPT - HD_START
    lay = br.Layout.of(br.read_sector(path, HD_START))
    clusters = (size - lay.data_start + lay.hidden) // lay.spc
    if (clusters + 2) * 2 > lay.spf * lay.bps:
        raise br.ToolError(f"{path}: the FAT has no room for the partition's last cluster")
    small = size if size < 0x10000 else 0
    L = br.LAYOUT
    br.patch_sector(path, HD_START, {L["AT_OEM"]: HD_OEM, L["AT_TOTAL16"]: small.to_bytes(2, "little"),
                                     L["AT_TOTAL32"]: (size - small).to_bytes(4, "little")})
    return HD_START


def _case_disk(path, case, root, drive):
    hard_disk(path, HD_CYLINDERS)
    dosrun.fill_image(case, os.path.join(root, drive), br._mimg(path, HD_START), drive)


def _read_tree(top):
    files = {}
    for dirpath, _, filenames in os.walk(top):
        for n in filenames:
            rel = os.path.relpath(os.path.join(dirpath, n), top).replace(os.sep, "/")
            with open(os.path.join(dirpath, n), "rb") as f:
                files[rel.upper()] = f.read()
    return files


def boot(m, tmp, build="build"):
    """Boots the machine once, with its images and files in a new folder
    inside `tmp`; see the module's description."""
    if m.kernel not in SYSTEMS:
        raise ValueError(f"no system {m.kernel!r}: {', '.join(SYSTEMS)}")
    if m.case is not None and m.case.cdrom:
        raise ValueError(f"{m.case.name}: the machines have no CD-ROM drive")
    if m.case is not None and m.c is not None:
        raise ValueError(f"{m.case.name}: C: is the case's or the machine's, not both")
    build = os.path.abspath(build)
    work = tempfile.mkdtemp(prefix="boot-", dir=tmp)
    result = Boot(root=os.path.join(work, "drives"))
    a_img = os.path.join(work, "a.img")
    system_diskette(a_img, m.kernel, {**_system_files(m, build), **m.files}, work)
    extra = []
    if m.b is not None:
        b_img = os.path.join(work, "b.img")
        with open(b_img, "wb") as f:
            f.write(m.b)
        media = f"file={b_img},format=raw," if m.b else ""
        extra += ["-drive", f"{media}if=floppy,index=1" + (",readonly=on" if m.b_readonly else "")]
    disks = []
    c_img = os.path.join(work, "C.img")
    if m.c is not None:
        with open(c_img, "wb") as f:
            f.write(m.c)
        extra += ["-drive", f"file={c_img},format=raw,if=ide,index=0"]
        # A lone IDE disk: FreeDOS's disk start-up now and then waits out
        # a time-out of some 30 s on it, never beside a second one.
        blank = os.path.join(work, "blank.img")
        with open(blank, "wb") as f:
            f.truncate(BLANK_DISK_CYLINDERS * HD_HEADS * HD_SPT * br.SECTOR_SIZE)
        extra += ["-drive", f"file={blank},format=raw,if=ide,index=1"]
    if m.case is not None:
        dosrun.lay_out(m.case, result.root)
        for index, drive in enumerate("CD"):
            img = os.path.join(work, f"{drive}.img")
            _case_disk(img, m.case, result.root, drive)
            disks.append((drive, img))
            extra += ["-drive", f"file={img},format=raw,if=ide,index={index}"]
    if m.shell:
        res = br.boot(a_img, steps=m.steps + (br.WaitScreen(SHELL_RETURNED),), timeout=BOOT_SECONDS,
                      extra_args=extra)
    else:
        res = br.boot(a_img, steps=m.steps, timeout=BOOT_SECONDS, extra_args=extra, stop=False)
    result.screens = res.screens
    result.marks = [line.rstrip("\r") for line in res.debugcon.split("\n") if line.strip()]
    if res.error or not (m.shell or "DONE" in result.marks):
        why = res.error or f"qemu ended with status {res.exit_code} before the batch ended"
        result.error = f"{why}; marks {result.marks}; screen:\n{res.screen}"
    dosrun.unpack(a_img, os.path.join(work, "A.OUT"))
    result.a = _read_tree(os.path.join(work, "A.OUT"))
    if m.b:
        with open(b_img, "rb") as f:
            result.b = f.read()
    if m.c is not None:
        with open(c_img, "rb") as f:
            result.c = f.read()
    for drive, img in disks:
        result.attribs.update(dosrun.attributes(br._mimg(img, HD_START), drive))
        dosrun.unpack(br._mimg(img, HD_START), os.path.join(result.root, drive))
    return result


def _steps(case):
    """(run, the folder on A: of its files) for the case and each of its `then`."""
    return [(case, "")] + [(step, f"T{j}/") for j, step in enumerate(case.then)]


def _case_machine(case, kernel, build, b, b_readonly, as_shell):
    if as_shell and case.then:
        raise ValueError(f"{case.name}: the launcher as the shell runs one program")
    with open(os.path.join(build, "dos", "LAUNCH.COM"), "rb") as f:
        files = {"LAUNCH.COM": f.read()}
    batch = [f"CD {case.dcwd}"] if case.dcwd else []
    for step, folder in _steps(case):
        program = dosrun.program_path(step.program, build)
        name = os.path.basename(program).upper()
        with open(program, "rb") as f:
            files[name] = f.read()
        dos_folder = "A:" + ("\\" + folder.rstrip("/") if folder else "")
        files[folder + "CASE.TXT"] = dosrun.case_file(step, f"A:\\{name}", dos_folder)
        files[folder + "IN.TXT"] = step.stdin
        drive, _, path = step.cwd.partition(":")
        batch += [f"{drive}:", f"CD {path}", f"A:\\LAUNCH.COM {dos_folder}\\CASE.TXT"]
    return Machine(batch=batch, files=files, kernel=kernel, case=case,
                   b=b, b_readonly=b_readonly, shell=batch[-1] if as_shell else None)


def _step_result(case, a, folder):
    """The result of a run from what the launcher wrote in `folder` of A:,
    or None when it wrote nothing."""
    if folder + "RES.TXT" not in a:
        return None
    r = dosrun.Result(case)
    dosrun.parse_result(r, a[folder + "RES.TXT"])
    r.stdout = a.get(folder + "OUT.TXT", b"")
    r.stderr = a.get(folder + "ERR.TXT", b"")
    return r


def run_case(case, tmp, build="build", kernel="fd12", b=None, b_readonly=False, as_shell=False):
    """Runs one tests/dos case in its own boot, with a diskette B as for a
    Machine; returns its dosrun result. With `as_shell` the launcher itself is
    the shell, so that the system's shell takes none of DOS's memory, as no
    shell does in DOSBox; the case then starts in A:\\ whatever its `cwd` says."""
    r = dosrun.Result(case)
    try:
        machine = _case_machine(case, kernel, os.path.abspath(build), b, b_readonly, as_shell)
        booted = boot(machine, tmp, build)
    except Exception as exc:
        r.error = f"{type(exc).__name__}: {exc}"
        return r
    ran = [_step_result(step, booted.a, folder) for step, folder in _steps(case)]
    if any(step is None for step in ran):
        r.error = booted.error or "the launcher wrote no result"
        return r
    r, r.steps = ran[0], ran[1:]
    dosrun.collect(r, booted.root)
    r.attribs = booted.attribs
    if booted.error and r.error is None:
        r.error = booted.error
    return r

