"""Build FAT disk images with the gorvex boot sector and boot them in qemu.

Used by the boot tests (run_tests.py) and by the installer's end-to-end test.
Python 3 standard library only; needs nasm, qemu-system-i386, mtools and
dosfstools (mkfs.fat).

Typical use:
    fx = build_fixtures("build")            # nasm: sector image and fixtures
    make_floppy(img, [("IO.SYS", fx["kernel"])])
    install_like_gorvex(img, fx["sector"])
    res = boot(img)                         # res.debugcon, res.screen
    kernel = parse_report(res.lines("KERNEL ")[0])   # {"AX": "0000", ...}
"""

import json
import re
import os
import socket
import struct
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass, field

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(REPO, "tests", "boot", "fixtures")
SECTOR_SOURCE = os.path.join(REPO, "gorvex", "boot", "sector.asm")
QEMU = "qemu-system-i386"


def _sector_layout():
    """The numbers gorvex/boot/sector.asm names (its "NAME equ number" lines),
    by name: the one statement of the sector's layout."""
    with open(SECTOR_SOURCE) as f:
        text = f.read()
    pattern = r"^(\w+)\s+equ\s+(0x[0-9A-Fa-f]+|\d+)\s*(?:;.*)?$"
    return {m[1]: int(m[2], 0) for m in re.finditer(pattern, text, re.M)}


LAYOUT = _sector_layout()
SECTOR_SIZE = LAYOUT["SECTOR_SIZE"]


class ToolError(Exception):
    """A host tool (nasm, mkfs.fat, mtools) failed."""


def run_tool(args, **kw):
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    try:
        r = subprocess.run(args, capture_output=True, text=True, env=env, **kw)
    except FileNotFoundError:
        raise ToolError("%s is not installed" % args[0]) from None
    if r.returncode != 0:
        raise ToolError("%s failed (%d): %s" % (" ".join(args), r.returncode,
                                                (r.stderr or r.stdout).strip()))
    return r.stdout


# ---------------------------------------------------------------- building

def build_fixtures(build_dir):
    """Assemble the sector image and every fixture into BUILD_DIR/boot/.

    Returns {name: bytes}, "sector" for the sector image and the file stem
    for each fixture (kernel, mzkernel, loader, loader_svc, mbr)."""
    out_dir = os.path.join(build_dir, "boot")
    os.makedirs(out_dir, exist_ok=True)
    jobs = {"sector": SECTOR_SOURCE}
    for f in sorted(os.listdir(FIXTURES)):
        if f.endswith(".asm"):
            jobs[f[:-4]] = os.path.join(FIXTURES, f)
    built = {}
    for name, src in jobs.items():
        out = os.path.join(out_dir, name + ".bin")
        run_tool(["nasm", "-f", "bin", "-I", os.path.dirname(src) + "/",
                  "-o", out, src])
        with open(out, "rb") as fh:
            built[name] = fh.read()
    if len(built["sector"]) != SECTOR_SIZE:
        raise ToolError("sector image is %d bytes, not 512" % len(built["sector"]))
    return built


def dos_name(name):
    """'IO.SYS' -> b'IO      SYS' (directory form)."""
    base, _, ext = name.upper().partition(".")
    return base.ljust(8).encode("ascii") + ext.ljust(3).encode("ascii")


def _mimg(path, offset_sectors):
    return "%s@@%d" % (path, offset_sectors * SECTOR_SIZE) if offset_sectors else path


def make_fat_image(path, size_kb, files, attrs=None, dirs=(), mkfs_args=(),
                   offset_sectors=0, total_bytes=None):
    """Create a FAT file system of SIZE_KB kilobytes with mkfs.fat.

    FILES: [(name, bytes)] copied in order, so their root entries follow that
    order; DIRS are made first. ATTRS: {name: "+h +s +r"} for mattrib.
    OFFSET_SECTORS places the file system inside a larger disk image of
    TOTAL_BYTES (a partition; hidden sectors are set to the offset)."""
    args = ["mkfs.fat", "-C"]
    if offset_sectors:
        args += ["--offset=%d" % offset_sectors, "-h", str(offset_sectors)]
    args += list(mkfs_args) + [path, str(size_kb)]
    run_tool(args)
    if total_bytes is not None:
        os.truncate(path, total_bytes)
    img = _mimg(path, offset_sectors)
    for d in dirs:
        run_tool(["mmd", "-i", img, "::" + d])
    with tempfile.TemporaryDirectory() as tmp:
        for name, data in files:
            src = os.path.join(tmp, name)
            with open(src, "wb") as fh:
                fh.write(data)
            run_tool(["mcopy", "-i", img, src, "::" + name])
    for name, flags in (attrs or {}).items():
        run_tool(["mattrib", "-i", img] + flags.split() + ["::" + name])


def make_floppy(path, files, attrs=None, boot_sector_bytes=None, size_kb=1440,
                mkfs_args=(), dirs=()):
    """A floppy image from mkfs.fat -C PATH SIZE_KB with FILES in its root.
    With BOOT_SECTOR_BYTES the sector image is installed as gorvex would,
    for the default kernel name."""
    make_fat_image(path, size_kb, files, attrs, dirs, mkfs_args)
    if boot_sector_bytes is not None:
        install_like_gorvex(path, boot_sector_bytes)


def read_sector(path, lba):
    with open(path, "rb") as fh:
        fh.seek(lba * SECTOR_SIZE)
        return fh.read(SECTOR_SIZE)


def write_sector(path, lba, data):
    assert len(data) == SECTOR_SIZE
    with open(path, "r+b") as fh:
        fh.seek(lba * SECTOR_SIZE)
        fh.write(data)


def installed_sector(template, drive_sector, kernel_name):
    """The sector gorvex writes over DRIVE_SECTOR: TEMPLATE with the drive's
    OEM name and parameter block (with the extended fields when the drive
    has the extended signature) and KERNEL_NAME (directory form) in name
    slot 2."""
    L = LAYOUT
    assert len(kernel_name) == L["DIR_NAME_LEN"]
    image = bytearray(template)
    extended = drive_sector[L["AT_EXT_SIG"]] == L["EXT_SIG_MARK"]
    end = L["AT_PROGRAM"] if extended else L["AT_PARAMS_SHORT"]
    image[L["AT_OEM"]:end] = drive_sector[L["AT_OEM"]:end]
    image[L["AT_SLOT_KERNEL"]:L["AT_SLOT_KERNEL"] + len(kernel_name)] = kernel_name
    return bytes(image)


def install_like_gorvex(img, sector_bin, kernel_name=b"IO      SYS",
                        offset_sectors=0):
    """Put the sector image on IMG the way gorvex does (installed_sector)."""
    if isinstance(kernel_name, str):
        kernel_name = dos_name(kernel_name)
    present = read_sector(img, offset_sectors)
    write_sector(img, offset_sectors, installed_sector(sector_bin, present, kernel_name))


def patch_sector(img, lba, changes):
    """CHANGES: {offset: bytes} written into sector LBA of IMG."""
    data = bytearray(read_sector(img, lba))
    for off, value in changes.items():
        data[off:off + len(value)] = value
    write_sector(img, lba, bytes(data))


def chs_of(lba, spt, heads):
    """(cylinder, head, sector) of a logical sector."""
    track, sec = divmod(lba, spt)
    cyl, head = divmod(track, heads)
    return cyl, head, sec + 1


def bios_cx(cyl, sector):
    return ((cyl & 0xFF) << 8) | ((cyl >> 8) << 6) | sector


def write_mbr(img, mbr_bin, part_start, part_sectors, heads, spt, part_type=0x06):
    """Write MBR_BIN to sector 0 of IMG with one active partition."""
    def chs_bytes(lba):
        c, h, s = chs_of(lba, spt, heads)
        c = min(c, 1023)
        return bytes([h, s | ((c >> 8) << 6), c & 0xFF])
    entry = (b"\x80" + chs_bytes(part_start) + bytes([part_type]) +
             chs_bytes(part_start + part_sectors - 1) +
             struct.pack("<II", part_start, part_sectors))
    mbr = bytearray(mbr_bin)
    mbr[0x1BE:0x1CE] = entry
    write_sector(img, 0, bytes(mbr))


def make_hard_disk(path, cylinders, heads, spt, files, mbr_bin, attrs=None,
                   mkfs_args=("-F", "16"), part_start=None):
    """A hard-disk image of CYLINDERS x HEADS x SPT sectors: MBR_BIN with one
    FAT partition from the second cylinder (hidden sectors = its start,
    drive number 0x80 in its parameter block) holding FILES."""
    part_start = heads * spt if part_start is None else part_start
    total = cylinders * heads * spt
    part_sectors = total - part_start
    make_fat_image(path, part_sectors * SECTOR_SIZE // 1024, files, attrs,
                   mkfs_args=list(mkfs_args) + ["-g", "%d/%d" % (heads, spt),
                                                "-D", "0x80"],
                   offset_sectors=part_start, total_bytes=total * SECTOR_SIZE)
    write_mbr(path, mbr_bin, part_start, part_sectors, heads, spt)
    return part_start


# ------------------------------------------------------ reading an image

@dataclass
class Layout:
    """Where things lie, computed from a FAT boot sector."""
    bps: int
    spc: int
    reserved: int
    nfats: int
    root_entries: int
    media: int
    spf: int
    spt: int
    heads: int
    hidden: int
    drive: int

    @classmethod
    def of(cls, sector):
        f = struct.unpack_from("<HBHBHHBHHHI", sector, 0x0B)
        bps, spc, reserved, nfats, root, _total, media, spf, spt, heads, hidden = f
        return cls(bps, spc, reserved, nfats, root, media, spf, spt, heads,
                   hidden, sector[0x24])

    @property
    def root_start(self):
        """Root-directory start as the boot program counts it (with hidden)."""
        return self.hidden + self.reserved + self.nfats * self.spf

    @property
    def root_sectors(self):
        return self.root_entries // (self.bps // 32)

    @property
    def data_start(self):
        return self.root_start + self.root_sectors

    def cluster_lba(self, cluster):
        return self.data_start + (cluster - 2) * self.spc


@dataclass
class RootEntry:
    index: int
    name: bytes
    attr: int
    cluster: int

    def buffer_address(self, entries_per_sector=16):
        """Its address in the boot program's directory buffer at 0x0500."""
        return 0x0500 + (self.index % entries_per_sector) * 32


def root_entries(img, offset_sectors=0):
    """Every 32-byte entry of the root directory, in order."""
    lay = Layout.of(read_sector(img, offset_sectors))
    first = offset_sectors + lay.reserved + lay.nfats * lay.spf
    out = []
    with open(img, "rb") as fh:
        fh.seek(first * SECTOR_SIZE)
        data = fh.read(lay.root_entries * 32)
    for i in range(lay.root_entries):
        e = data[i * 32:(i + 1) * 32]
        out.append(RootEntry(i, e[:11], e[11], struct.unpack_from("<H", e, 26)[0]))
    return out


def find_entry_in(entries, name, attr_mask=0x18):
    """The first entry named NAME that is neither label nor directory."""
    want = dos_name(name) if isinstance(name, str) else name
    for e in entries:
        if e.name == want and not e.attr & attr_mask:
            return e
    return None


def find_entry(img, name, offset_sectors=0):
    return find_entry_in(root_entries(img, offset_sectors), name)


def rename_entry(img, old, new, offset_sectors=0):
    """Give the first root entry named OLD the name NEW (directory form);
    makes look-alikes that mtools would refuse to create."""
    old = dos_name(old) if isinstance(old, str) else old
    new = dos_name(new) if isinstance(new, str) else new
    lay = Layout.of(read_sector(img, offset_sectors))
    first = offset_sectors + lay.reserved + lay.nfats * lay.spf
    for e in root_entries(img, offset_sectors):
        if e.name == old:
            with open(img, "r+b") as fh:
                fh.seek(first * SECTOR_SIZE + e.index * 32)
                fh.write(new)
            return e
    raise KeyError(old)


def clear_entry(img, index, offset_sectors=0):
    """Zero root entry INDEX entirely (it then reads as the end marker)."""
    lay = Layout.of(read_sector(img, offset_sectors))
    first = offset_sectors + lay.reserved + lay.nfats * lay.spf
    with open(img, "r+b") as fh:
        fh.seek(first * SECTOR_SIZE + index * 32)
        fh.write(bytes(32))


# ------------------------------------------------------------- booting

@dataclass
class WaitScreen:
    """Boot step: wait until TEXT is on the text screen COUNT times."""
    text: str
    count: int = 1


@dataclass
class Key:
    """Boot step: press a key (qemu key code, e.g. "ret"), or keys together
    ("ctrl-c")."""
    qcode: str


@dataclass
class Shot:
    """Boot step: save the screen as it is shown, as a PNG file at PATH."""
    path: str


@dataclass
class HardDisk:
    """Boot from the image as the first IDE disk with this BIOS geometry."""
    cylinders: int
    heads: int
    spt: int


@dataclass
class BootResult:
    debugcon: str = ""
    screen: str = ""                 # the text screen at the end
    screens: list = field(default_factory=list)   # at each WaitScreen
    exit_code: int = None            # qemu's status; 1 after a fixture's exit
    error: str = ""                  # timeout or qemu failure, else ""

    def lines(self, prefix):
        return [l for l in self.debugcon.splitlines() if l.startswith(prefix)]


def parse_report(line):
    """A fixture's report line as a dict:
    'KERNEL TAG=K AX=0000 KN=IO      SYS' -> {'TAG': 'K', 'AX': '0000', ...}"""
    return {m.group(1): m.group(2)
            for m in re.finditer(r"(\w+)=(.*?)(?= \w+=|$)", line)}


class _Qmp:
    def __init__(self, path, deadline, ended):
        # The socket file appears when qemu binds it, a moment before it
        # listens, and goes when qemu ends (ended() is then true).
        while True:
            self.sock = socket.socket(socket.AF_UNIX)
            self.sock.settimeout(max(0.1, deadline - time.monotonic()))
            try:
                self.sock.connect(path)
                break
            except (FileNotFoundError, ConnectionRefusedError):
                self.sock.close()
                if ended():
                    raise ConnectionError("qemu ended before its qmp socket opened") from None
                if time.monotonic() > deadline:
                    raise TimeoutError("qmp socket did not open") from None
                time.sleep(0.005)
        self.f = self.sock.makefile("rwb")
        self._reply()
        self.cmd("qmp_capabilities")

    def _reply(self):
        while True:
            line = self.f.readline()
            if not line:
                raise ConnectionError("qmp closed")
            msg = json.loads(line)
            if "event" not in msg:
                return msg

    def cmd(self, name, **args):
        self.f.write(json.dumps({"execute": name, "arguments": args}).encode() + b"\n")
        self.f.flush()
        msg = self._reply()
        if "error" in msg:
            raise RuntimeError("qmp %s: %s" % (name, msg["error"]))
        return msg.get("return")

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


def screen_text(raw):
    """80x25 text from a dump of video memory at 0xB8000."""
    chars = raw[0::2].decode("cp437", "replace")
    rows = [chars[i:i + 80].rstrip() for i in range(0, 2000, 80)]
    return "\n".join(rows).rstrip()


def qemu_args(img, hd=None):
    args = [QEMU, "-display", "none", "-net", "none", "-no-reboot",
            "-debugcon", "stdio",
            "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04"]
    if hd is None:
        args += ["-drive", "file=%s,format=raw,if=floppy,index=0" % img, "-boot", "a"]
    else:
        args += ["-drive", "file=%s,format=raw,if=none,id=hd0" % img,
                 "-device", "ide-hd,drive=hd0,cyls=%d,heads=%d,secs=%d,"
                 "bios-chs-trans=none" % (hd.cylinders, hd.heads, hd.spt),
                 "-boot", "c"]
    return args


def boot(img, hd=None, steps=(), timeout=15.0, poll=0.03, extra_args=(), stop=True):
    """Boot IMG in qemu, with EXTRA_ARGS (more drives, say) on its command line.

    Without STEPS the run lasts until a fixture ends it through port 0xF4
    (or TIMEOUT). With STEPS (WaitScreen, Key, Shot) they are carried out in
    order, then qemu is stopped, or with STOP false the run goes on until it
    ends through port 0xF4. The text screen is read through QMP pmemsave."""
    res = BootResult()
    deadline = time.monotonic() + timeout
    with tempfile.TemporaryDirectory() as tmp:
        qmp_path = os.path.join(tmp, "qmp.sock")
        dump = os.path.join(tmp, "screen.bin")
        proc = subprocess.Popen(qemu_args(img, hd) + list(extra_args) +
                                ["-qmp", "unix:%s,server=on,wait=off" % qmp_path],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        out = bytearray()
        reader = threading.Thread(target=lambda: out.extend(proc.stdout.read()),
                                  daemon=True)
        reader.start()
        qmp = None

        def screen():
            qmp.cmd("pmemsave", val=0xB8000, size=4000, filename=dump)
            with open(dump, "rb") as fh:
                return screen_text(fh.read())

        try:
            try:
                qmp = _Qmp(qmp_path, deadline, lambda: proc.poll() is not None)
            except (ConnectionError, OSError):
                # A run without steps needs no monitor but to read the screen
                # after a failure, and may end before the monitor answers.
                if steps:
                    raise
            for step in steps:
                if isinstance(step, Key):
                    qmp.cmd("send-key", keys=[{"type": "qcode", "data": k} for k in step.qcode.split("-")])
                    continue
                if isinstance(step, Shot):
                    qmp.cmd("screendump", filename=step.path, format="png")
                    continue
                while True:
                    text = screen()
                    if text.count(step.text) >= step.count:
                        res.screens.append(text)
                        break
                    if proc.poll() is not None or time.monotonic() > deadline:
                        res.screen = text
                        raise TimeoutError("%r not seen %d time(s) on the screen"
                                           % (step.text, step.count))
                    time.sleep(poll)
            if steps and stop:
                res.screen = screen()
                qmp.cmd("quit")
            proc.wait(timeout=max(0.1, deadline - time.monotonic()))
        except (TimeoutError, subprocess.TimeoutExpired, ConnectionError,
                RuntimeError, OSError) as exc:
            if proc.poll() is None and qmp is not None and not res.screen:
                try:
                    res.screen = screen()
                except Exception:
                    pass
            res.error = str(exc) or type(exc).__name__
        finally:
            if proc.poll() is None:
                proc.kill()
            proc.wait()
            reader.join(timeout=2)
            if qmp is not None:
                qmp.close()
        res.exit_code = proc.returncode
        res.debugcon = out.decode("latin1")
        if proc.returncode not in (0, 1) and not (steps and stop) and not res.error:
            res.error = "qemu: %s" % proc.stderr.read().decode(errors="replace").strip()
    return res
