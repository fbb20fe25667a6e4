#!/usr/bin/env python3
"""gorvex tests: the host program on disk images made by mkfs.fat, the
installed images booted in qemu, GORVEX.COM's messages in DOSBox and its
installs in DOSBox-X (compared byte for byte with the host program's).

    python3 tests/gorvex/run_tests.py --build build [-k SUBSTRING]

Needs BUILD/host/gorvex, BUILD/dos/GORVEX.COM and BUILD/dos/LAUNCH.COM, nasm,
mtools, dosfstools, qemu, dosbox and node with tests/dosx/node_modules.
One line per case, then "N passed, N failed"."""

import os
import resource
import shutil
import signal
import sys
import tempfile
import traceback
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(TOP, "tests", "boot"))
sys.path.insert(0, os.path.join(TOP, "tests", "dos"))
sys.path.insert(0, os.path.join(TOP, "tests", "dosx"))
import bootrun as br  # noqa: E402
import dosrun  # noqa: E402
import dosx  # noqa: E402
sys.path.insert(0, os.path.join(TOP, "tests"))
from verdict import arguments, failure, summary, verdict  # noqa: E402
from gorvexlib import WILDCARD, boot_ready, check_boots, host_install, output_of, run_host  # noqa: E402


# The offsets the cases patch, from the sector's own source.
BPS, TOTAL16, TOTAL32 = (br.LAYOUT[n] for n in ("BPS", "AT_TOTAL16", "AT_TOTAL32"))
SPC, RESERVED, NFATS, ROOT_ENTRIES, MEDIA, SPF = (
    br.LAYOUT[n] for n in ("SPC", "RESERVED", "NFATS", "ROOT_ENTRIES", "MEDIA", "SPF"))
# The sectors before the data area of the 1.44 MB floppy: the boot sector,
# two FATs of 9 sectors, 14 of root directory.
FLOPPY_SYSTEM = 1 + 2 * 9 + 14


def le16(v):
    return v.to_bytes(2, "little")


def le32(v):
    return v.to_bytes(4, "little")


def expected_sector(template, drive_sector, kernel, fat16=False):
    """The sector gorvex writes (br.installed_sector), with "FAT16" for a
    large drive without the extended signature."""
    out = bytearray(br.installed_sector(template, drive_sector, kernel))
    if fat16:
        out[br.LAYOUT["AT_FS_DIGIT"]] = ord("6")
    return bytes(out)


# ---------------------------------------------------------------- images

def make_images(tmp):
    """Disk images by kind, as bytes: a FAT12 floppy with the extended
    signature; the same without it (bytes 0x24-0x3D scrambled); a 40 MB FAT16
    disk without it (its size only in the 32-bit total); a 34 MB FAT32 disk."""
    images = {}
    path = os.path.join(tmp, "ext.img")
    br.run_tool(["mkfs.fat", "-C", "-i", "1234ABCD", "-n", "GORVEXTEST", path, "1440"])
    with open(path, "rb") as f:
        images["ext"] = f.read()
    images["plain"] = without_signature(images["ext"])
    path = os.path.join(tmp, "fat16.img")
    br.run_tool(["mkfs.fat", "-C", "-F", "16", path, "40000"])
    with open(path, "rb") as f:
        images["fat16"] = without_signature(f.read())
    assert images["fat16"][TOTAL16:TOTAL16 + 2] == b"\0\0"
    images["fat32"] = fat32_partition(tmp)
    return images


# A 34 MB hard disk of 16 heads and 63 sectors a track, whose one partition
# starts on the second track: the fewest sectors FAT32 takes, with 512-byte
# clusters.
HD_HEADS, HD_SECTORS, HD_CYLINDERS = 16, 63, 68
HD_SIZE = f"512,{HD_SECTORS},{HD_HEADS},{HD_CYLINDERS}"


def fat32_partition(tmp):
    path = os.path.join(tmp, "fat32.img")
    sectors = HD_HEADS * HD_SECTORS * HD_CYLINDERS - HD_SECTORS
    br.run_tool(["mkfs.fat", "-C", "-F", "32", "-h", str(HD_SECTORS), path, str(sectors // 2)])
    with open(path, "rb") as f:
        return f.read()


def hard_disk(partition, kind):
    """The whole disk around PARTITION: a master boot record whose one entry
    (of partition type KIND) starts at the second track."""
    def chs(lba):
        c, rest = divmod(lba, HD_HEADS * HD_SECTORS)
        h, s = divmod(rest, HD_SECTORS)
        return bytes([h, (s + 1) | (c >> 2 & 0xC0), c & 0xFF])
    start, count = HD_SECTORS, len(partition) // 512
    mbr = bytearray(512)
    mbr[446:462] = (b"\x80" + chs(start) + bytes([kind]) + chs(start + count - 1)
                    + le32(start) + le32(count))
    mbr[510:512] = b"\x55\xAA"
    disk = bytes(mbr) + bytes(512 * (start - 1)) + partition
    return disk + bytes(HD_HEADS * HD_SECTORS * HD_CYLINDERS * 512 - len(disk))


def without_signature(img):
    data = bytearray(img)
    start, end = br.LAYOUT["DRIVE"], br.LAYOUT["AT_PROGRAM"]
    data[start:end] = bytes((0xA0 + i) & 0xFF for i in range(end - start))
    assert data[br.LAYOUT["AT_EXT_SIG"]] != br.LAYOUT["EXT_SIG_MARK"]
    return bytes(data)


def patched(img, changes):
    data = bytearray(img)
    for off, value in changes.items():
        data[off:off + len(value)] = value
    return bytes(data)


# ------------------------------------------------------------ host cases

@dataclass
class HostCase:
    name: str
    args: list
    code: int                          # exit code, output follows from it
    kernel: bytes = b""                # slot 2 written, for code 0
    image: object = "ext"              # kind, or (kind, {offset: bytes}), or bytes
    drive: str = "A"                   # the letter the image is mapped to
    fat16: bool = False                # "FAT16" expected in the written sector
    readonly: bool = False             # the image file without write permission
    no_file_writes: bool = False       # RLIMIT_FSIZE 0: every file write fails
    missing: bool = False              # the mapping names a file that is not there
    message: bytes = None              # in place of the code's usual message


KERNEL = b"KERNEL  SYS"

HOST_CASES = [
    HostCase("no arguments", [], 2),
    HostCase("a file name alone", ["KERNEL.SYS"], 2),
    HostCase("a drive alone", ["A:"], 1),
    HostCase("a drive that does not exist", ["Q:", "KERNEL.SYS"], 2),
    HostCase("xboot.sys is the loader's name", ["A:", "xboot.sys"], 3),
    HostCase("a:XBOOT.SYS in one argument", ["a:XBOOT.SYS"], 3),
    HostCase("a wildcard kernel name", ["A:", "*.*"], 1, message=WILDCARD),
    HostCase("a ? in the kernel name", ["A:", "KERN?L.SYS"], 1, message=WILDCARD),
    HostCase("a * in the extension of one argument", ["A:KERNEL.S*"], 1, message=WILDCARD),
    HostCase("no image behind the drive", ["A:", "KERNEL.SYS"], 4, missing=True),
    HostCase("an image shorter than a sector", ["A:", "KERNEL.SYS"], 4, image=b"\xEB\x3C" * 50),
    HostCase("a FAT32 disk is refused", ["A:", "KERNEL.SYS"], 7, image="fat32"),
    HostCase("a sector of zeros is refused", ["A:", "KERNEL.SYS"], 7, image=bytes(512)),
    HostCase("65,525 clusters are FAT32's, refused", ["A:", "K"], 7,
             image=("ext", {TOTAL16: le16(0), TOTAL32: le32(FLOPPY_SYSTEM + 65525)})),
    HostCase("65,524 clusters are FAT16's", ["A:", "K"], 0, b"K          ",
             image=("ext", {TOTAL16: le16(0), TOTAL32: le32(FLOPPY_SYSTEM + 65524)})),
    HostCase("no data area is refused", ["A:", "K"], 7,
             image=("ext", {TOTAL16: le16(FLOPPY_SYSTEM)})),
] + [
    HostCase(f"{what} is refused", ["A:", "KERNEL.SYS"], 7, image=("ext", {off: value}))
    for what, off, value in (
        ("1024-byte sectors", BPS, le16(1024)),
        ("3 sectors a cluster", SPC, b"\3"),
        ("0 sectors a cluster", SPC, b"\0"),
        ("no reserved sector", RESERVED, le16(0)),
        ("no FAT", NFATS, b"\0"),
        ("no root directory", ROOT_ENTRIES, le16(0)),
        ("no 16-bit FAT size", SPF, le16(0)),
        ("media byte 0x00", MEDIA, b"\0"),
        ("no sector count", TOTAL16, le16(0)),
    )
] + [
    HostCase("read-only image is write-protected", ["A:", "KERNEL.SYS"], 6, readonly=True),
    HostCase("a failing write", ["A:", "KERNEL.SYS"], 5, no_file_writes=True),
    HostCase("install, extended signature", ["A:", "KERNEL.SYS"], 0, KERNEL),
    HostCase("install, drive and name in one argument", ["A:KERNEL.SYS"], 0, KERNEL),
    HostCase("install, lower case", ["a:", "kernel.sys"], 0, KERNEL),
    HostCase("install, XBOOT without extension", ["A:", "XBOOT"], 0, b"XBOOT      "),
    HostCase("install, argument 1's name wins", ["A:IO.SYS", "B:KERNEL.SYS"], 0, b"IO      SYS"),
    HostCase("install, long name cut to 8.3", ["A:", "longername.system"], 0, b"LONGERNASYS"),
    HostCase("install on C:", ["C:", "KERNEL.SYS"], 0, KERNEL, drive="C"),
    HostCase("install, no extended signature", ["A:", "KERNEL.SYS"], 0, KERNEL, image="plain"),
    HostCase("install, no signature, 40 MB FAT16", ["A:", "KERNEL.SYS"], 0, KERNEL,
             image="fat16", fat16=True),
    HostCase("no signature, 40869 sectors stays FAT12", ["A:", "K"], 0, b"K          ",
             image=("plain", {TOTAL16: le16(40869)})),
    HostCase("no signature, 40870 sectors is FAT16", ["A:", "K"], 0, b"K          ",
             image=("plain", {TOTAL16: le16(40870)}), fat16=True),
    HostCase("no signature, 32-bit total 40870 is FAT16", ["A:", "K"], 0, b"K          ",
             image=("plain", {TOTAL16: le16(0), TOTAL32: le32(40870)}), fat16=True),
    HostCase("no signature, 32-bit total 40869 stays FAT12", ["A:", "K"], 0, b"K          ",
             image=("plain", {TOTAL16: le16(0), TOTAL32: le32(40869)})),
    HostCase("with the signature the size is not looked at", ["A:", "K"], 0, b"K          ",
             image=("ext", {TOTAL16: le16(0), TOTAL32: le32(60000)})),
]


def image_bytes(spec, images):
    if isinstance(spec, bytes):
        return spec
    if isinstance(spec, tuple):
        return patched(images[spec[0]], spec[1])
    return images[spec]


def no_file_writes():
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0))


def check_host_case(case, gorvex, template, images, tmp):
    before = image_bytes(case.image, images)
    path = os.path.join(tmp, "disk.img")
    if not case.missing:
        with open(path, "wb") as f:
            f.write(before)
        if case.readonly:
            os.chmod(path, 0o444)
    r = run_host(gorvex, case.args, {case.drive: path},
                 no_file_writes if case.no_file_writes else None)
    want = output_of(case.code, case.message)
    assert r.returncode == case.code, f"exit {r.returncode}, expected {case.code}\n{r.stdout!r}"
    assert r.stdout == want, f"stdout {r.stdout!r}\nexpected {want!r}"
    assert r.stderr == b"", f"stderr {r.stderr!r}"
    if case.missing:
        assert not os.path.exists(path), "gorvex created the missing image"
        return
    with open(path, "rb") as f:
        after = f.read()
    if case.code != 0:
        assert after == before, "the image changed"
        return
    assert len(after) == len(before) and after[512:] == before[512:], "bytes past sector 0 changed"
    want = expected_sector(template, before, case.kernel, case.fat16)
    diff = [i for i in range(512) if after[i] != want[i]]
    assert not diff, "sector 0 differs at " + ", ".join(
        f"0x{i:03X}: {after[i]:02X} not {want[i]:02X}" for i in diff[:8])


# ---------------------------------------------------------------- qemu

def check_host_end_to_end(kind, gorvex, fixtures, tmp):
    fresh = os.path.join(tmp, "fresh.img")
    br.run_tool(["mkfs.fat", "-C", fresh, "1440"])
    with open(fresh, "rb") as f:
        image = f.read()
    if kind == "plain":
        image = without_signature(image)
    code, installed = host_install(gorvex, image, ["A:", "KERNEL.SYS"], tmp)
    assert code == 0, f"gorvex exit {code}"
    check_boots(boot_ready(installed, fixtures, tmp, "boot.img"))


# -------------------------------------------------------- DOSBox 0.74

DOSBOX_CASES = [
    ("no arguments", "", 2),
    ("a file name alone", "KERNEL.SYS", 2),
    ("a drive alone", "C:", 1),
    ("a drive that does not exist", "Q: KERNEL.SYS", 2),
    ("xboot.sys is the loader's name", "C: xboot.sys", 3),
    ("a wildcard kernel name", "C: *.*", 1, WILDCARD),
    ("a ? in the kernel name", "C: KERN?L.SYS", 1, WILDCARD),
    # INT 25h here reports success and transfers nothing: no FAT sector
    ("a read that transfers nothing is no FAT drive", "C: KERNEL.SYS", 7),
]


def dosbox_cases(build, selected):
    """(name, check) for each selected case; they run together in one DOSBox start."""
    chosen = [c for c in DOSBOX_CASES if selected(f"DOSBox: {c[0]}")]
    cases = [dosrun.Case(f"DOSBox: {c[0]}", "GORVEX.COM", args=c[1]) for c in chosen]
    results = dosrun.run(cases, build=build) if cases else []
    out = []
    for (name, args, code, *message), r in zip(chosen, results):
        def check(r=r, code=code, want=output_of(code, *message)):
            assert r.error is None, r.error
            assert r.status == code, f"exit {r.status}, expected {code}\n{r.stdout!r}"
            assert r.stdout == want, f"stdout {r.stdout!r}\nexpected {want!r}"
        out.append((r.case.name, check))
    return out


# ------------------------------------------------------------- DOSBox-X

@dataclass
class DosxRun:
    """One DOSBox-X start: each (drive, file, image bytes, mount options) is
    imgmounted, each (tag, command) is run and its output and exit code kept."""
    version: str
    mounts: list
    commands: list
    stdout: str = ""
    files: dict = field(default_factory=dict)
    outputs: dict = field(default_factory=dict)     # tag -> (exit code, bytes)


def run_dosx(run, build, tmp, attempts=3):
    gorvex_com = os.path.join(build, "dos", "GORVEX.COM")
    work = tempfile.mkdtemp(dir=tmp, prefix="dosx-")
    files = {"GORVEX.COM": gorvex_com}
    batch = ["@echo off", "ver"]
    for drive, fname, data, opts in run.mounts:
        host = os.path.join(work, fname)
        with open(host, "wb") as f:
            f.write(data)
        files[fname] = host
        batch.append(f"imgmount {drive} c:\\{fname} {opts}")
    for tag, command in run.commands:
        batch += [f"echo @@BEGIN {tag}", command] + dosrun.errorlevel_lines(tag)
    batch += [f"imgmount -u {drive}" for drive, *_ in run.mounts] + ["echo @@END"]
    major, minor = run.version.split(".")
    job = {"files": files, "batch": "\r\n".join(batch) + "\r\n",
           "dosbox": f"[dos]\nver={run.version}\n", "end": "@@END",
           "readback": [m[1] for m in run.mounts], "timeout_ms": 60000}
    out = dosx.run_job(job, work, attempts)
    with open(os.path.join(out, "stdout.txt"), "rb") as f:
        run.stdout = f.read().decode("latin-1")
    want = f"Reported DOS version {major}.{minor.ljust(2, '0')}."
    assert want in run.stdout, f"DOS version not {run.version}: {run.stdout[-400:]!r}"
    for m in run.mounts:
        with open(os.path.join(out, m[1]), "rb") as f:
            run.files[m[1]] = f.read()
    for tag, _ in run.commands:
        begin = run.stdout.index(f"@@BEGIN {tag}\r\n") + len(f"@@BEGIN {tag}\r\n")
        rc = run.stdout.index(f"@@RC {tag} ", begin)
        code = int(run.stdout[rc + len(f"@@RC {tag} "):].split("\r", 1)[0])
        run.outputs[tag] = (code, run.stdout[begin:rc].encode("latin-1"))
    return run


def dosx_cases(build, gorvex, images, fixtures, tmp, selected):
    """GORVEX.COM installs at DOS 3.30 (old form) and 5.0 (packet form) on a
    floppy with and one without the extended signature; a read-only image is
    refused and stays as it was, and so is a writable one named with a
    wildcard kernel name, and a FAT32 disk; a missing drive, a drive alone and
    the loader's name are refused."""
    floppy = "-t floppy"
    runs = [DosxRun(v, [("a", "EXT.IMG", images["ext"], floppy),
                        ("b", "PLAIN.IMG", images["plain"], floppy),
                        ("d", "RO.IMG", images["ext"], floppy + " -ro"),
                        ("e", "WILD.IMG", images["ext"], floppy)],
                    [("A", "GORVEX.COM A: KERNEL.SYS"), ("B", "GORVEX.COM B:KERNEL.SYS"),
                     ("D", "GORVEX.COM D: KERNEL.SYS"), ("Q", "GORVEX.COM Q: KERNEL.SYS"),
                     ("N", "GORVEX.COM A:"), ("X", "GORVEX.COM A: xboot.sys"),
                     ("W", "GORVEX.COM E: *.*")])
            for v in ("3.30", "5.0")]
    # DOSBox-X mounts a FAT32 disk only for DOS 7.10 or later.
    fat32_disk = hard_disk(images["fat32"], 0x0C)
    fat32_run = DosxRun("7.10", [("f", "FAT32.IMG", fat32_disk, f"-t hdd -size {HD_SIZE}")],
                        [("F", "GORVEX.COM F: KERNEL.SYS")])
    if not selected("DOSBox-X"):
        return []
    with ThreadPoolExecutor(max_workers=len(runs) + 1) as pool:
        futures = [pool.submit(run_dosx, r, build, tmp) for r in runs + [fat32_run]]
    fat32_future = futures.pop()
    out = []

    def fat32():
        fat32_future.result()
        code, text = fat32_run.outputs["F"]
        assert (code, text) == (7, output_of(7)), f"exit {code}, output {text!r}"
        assert fat32_run.files["FAT32.IMG"] == fat32_disk, "the FAT32 disk changed"
    out.append(("DOSBox-X 7.10: a FAT32 hard disk is refused and unchanged", fat32))
    for run, fut in zip(runs, futures):
        for tag, fname, kind in (("A", "EXT.IMG", "ext"), ("B", "PLAIN.IMG", "plain")):
            def install(run=run, fut=fut, tag=tag, fname=fname, kind=kind):
                fut.result()
                code, text = run.outputs[tag]
                assert (code, text) == (0, b""), f"exit {code}, output {text!r}"
                work = tempfile.mkdtemp(dir=tmp)
                hcode, host = host_install(gorvex, images[kind], ["A:", "KERNEL.SYS"], work)
                assert hcode == 0, f"host gorvex exit {hcode}"
                got = run.files[fname]
                diff = [i for i in range(len(host)) if got[i] != host[i]]
                assert not diff and len(got) == len(host), \
                    f"differs from the host install at {[hex(i) for i in diff[:8]]}"
                check_boots(boot_ready(got, fixtures, work, "boot.img"))
            out.append((f"DOSBox-X {run.version}: installs on the {kind} floppy like the host "
                        f"and it boots", install))

        def readonly(run=run, fut=fut):
            fut.result()
            code, text = run.outputs["D"]
            assert (code, text) == (5, output_of(5)), f"exit {code}, output {text!r}"
            assert run.files["RO.IMG"] == images["ext"], "the read-only image changed"
        out.append((f"DOSBox-X {run.version}: a read-only image is refused and unchanged", readonly))

        def wildcard(run=run, fut=fut):
            fut.result()
            code, text = run.outputs["W"]
            assert (code, text) == (1, output_of(1, WILDCARD)), f"exit {code}, output {text!r}"
            assert run.files["WILD.IMG"] == images["ext"], "the image named with *.* changed"
        out.append((f"DOSBox-X {run.version}: a wildcard kernel name is refused, the image unchanged",
                    wildcard))

        # DOSBox 0.74 leaves no drive in the FCB for a missing letter; DOSBox-X
        # keeps it, so only the indicator in AL stops the read here.
        for tag, what, code in (("Q", "a drive that does not exist", 2), ("N", "A: alone", 1),
                                ("X", "A: xboot.sys", 3)):
            def refused(run=run, fut=fut, tag=tag, code=code):
                fut.result()
                got = run.outputs[tag]
                assert got == (code, output_of(code)), f"exit {got[0]}, output {got[1]!r}"
            out.append((f"DOSBox-X {run.version}: {what}", refused))
    return out


# ----------------------------------------------------------------- main

def main():
    args = arguments()
    build = args.build
    gorvex = os.path.join(build, "host", "gorvex")
    verdicts = []

    def selected(name):
        return args.k in name or name in args.k

    def report(name, check):
        if selected(name):
            verdicts.append(verdict(name, check))

    tmp = tempfile.mkdtemp(prefix="gorvex-tests-")
    try:
        fixtures = br.build_fixtures(tmp)
        images = make_images(tmp)
        template = fixtures["sector"]

        for case in HOST_CASES:
            def host_check(case=case):
                work = tempfile.mkdtemp(dir=tmp)
                check_host_case(case, gorvex, template, images, work)
            report(f"host: {case.name}", host_check)

        for kind in ("ext", "plain"):
            def e2e(kind=kind):
                check_host_end_to_end(kind, gorvex, fixtures, tempfile.mkdtemp(dir=tmp))
            report(f"host: fresh {kind} floppy boots in qemu to the named kernel", e2e)

        groups = (("DOSBox", lambda: dosbox_cases(build, selected)),
                  ("DOSBox-X", lambda: dosx_cases(build, gorvex, images, fixtures, tmp, selected)))
        for group, cases in groups:
            try:
                found = cases()
            except Exception:
                verdicts.append(failure(group, f"cannot run\n{traceback.format_exc()}"))
                continue
            for name, check in found:
                report(name, check)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    return summary(verdicts)


if __name__ == "__main__":
    sys.exit(main())
