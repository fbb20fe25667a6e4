"""What the gorvex tests expect, shared by the suites that run it (tests/gorvex
on the host, DOSBox and DOSBox-X; tests/freedos on FreeDOS): its output for
each exit code, the host program's install of an image to compare with, and
the boot of an installed diskette in qemu."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "boot"))
import bootrun as br  # noqa: E402

BANNER = b"GORVEX 1.10 :  "
USAGE = b"\n Usage:  gorvex  <drive>: <default.kernel>\r\n"
MESSAGES = {
    1: b"Invalid Parameters\r\n",
    2: b"Invalid Drive\r\n",
    3: b"Illegal Kernel Name\r\n",
    4: b"Can't read boot sector\r\n",
    5: b"Can't write boot sector\r\n",
    6: b"Attempting write to write-protected disk\r\n",
    7: b"Not a FAT12 or FAT16 drive\r\n",
}


WILDCARD = b"Wildcards not allowed in kernel name\r\n"


def output_of(code, message=None):
    """What gorvex prints before ending with CODE (nothing for 0): MESSAGE in
    place of the code's usual one, if given."""
    if code == 0:
        return b""
    return BANNER + (message or MESSAGES[code]) + (USAGE if code in (1, 2) else b"")


def run_host(gorvex, args, drives, preexec=None):
    """Runs the host gorvex with GORVEX_<letter>=path for each of DRIVES."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("GORVEX_")}
    env.update({"GORVEX_" + letter: path for letter, path in drives.items()})
    return subprocess.run([gorvex] + args, env=env, capture_output=True, timeout=30,
                          preexec_fn=preexec)


def host_install(gorvex, image, args, tmp, name="disk.img"):
    """The image as the host gorvex leaves it, with its exit code."""
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(image)
    r = run_host(gorvex, args, {"A": path})
    with open(path, "rb") as f:
        return r.returncode, f.read()


def check_boots(img_path, hd=None):
    """IMG_PATH (a kernel installed as KERNEL.SYS) boots to that kernel; HD
    (bootrun.HardDisk) boots it as the first hard disk."""
    res = br.boot(img_path, hd=hd)
    assert not res.error, res.error
    lines = res.lines("KERNEL ")
    assert lines, f"no kernel report; screen:\n{res.screen}\ndebugcon: {res.debugcon!r}"
    rep = br.parse_report(lines[0])
    assert rep.get("TAG") == "K", f"started the kernel tagged {rep.get('TAG')}, not KERNEL.SYS"
    assert (rep.get("S2"), rep.get("S3")) == ("324B", "334B"), f"not all three sectors: {lines[0]}"


def kernel_files(fixtures):
    """KERNEL.SYS, the kernel fixture, and a decoy IO.SYS, the default name,
    that reports another tag: [(name, bytes)]."""
    decoy = fixtures["kernel"][:3] + b"D" + fixtures["kernel"][4:]
    return [("IO.SYS", decoy), ("KERNEL.SYS", fixtures["kernel"])]


def boot_ready(image, fixtures, tmp, name):
    """IMAGE with the kernel_files."""
    path = os.path.join(tmp, name)
    with open(path, "wb") as f:
        f.write(image)
    with tempfile.TemporaryDirectory() as files:
        for fname, data in kernel_files(fixtures):
            src = os.path.join(files, fname)
            with open(src, "wb") as f:
                f.write(data)
            br.run_tool(["mcopy", "-i", path, src, "::" + fname])
    return path
