#!/usr/bin/env python3
"""Boot tests of the gorvex boot sector in qemu.

    python3 tests/boot/run_tests.py --build build [-k SUBSTRING] [-v]

Builds the sector image and the fixtures (nasm) into BUILD/boot/, builds a
disk image per case in a temporary folder, boots it and checks what the
fixtures report over debugcon and what the text screen shows."""

import argparse
import os
import re
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bootrun as br  # noqa: E402

FAILED = "Boot Failed"
HANDOVER_SP = 0x7BF4


def fillers(n, start=0):
    return [("F%03d.TXT" % i, b"filler %d\r\n" % i) for i in range(start, start + n)]


def patched(fixture, offset, data):
    return fixture[:offset] + data + fixture[offset + len(data):]


def loader_sig(sig):
    """The loader fixture with bytes 2 and 3 (its signature) replaced."""
    return ("loader", 2, sig)


def kernel_tag(tag):
    """The kernel fixture with another tag (byte 3), to tell it apart."""
    return ("kernel", 3, tag)


def hx(v):
    return "%04X" % v


@dataclass
class Case:
    name: str
    files: list                       # [(name, fixture key or (key, offset, bytes))]
    expect: str                       # kernel, xb, mz, services, fail, fail_reboot
    disk: tuple = ("floppy", 1440)    # ("floppy", kb, mkfs args...) or ("hd", c, h, s)
    attrs: dict = field(default_factory=dict)
    dirs: tuple = ()
    mkfs_args: tuple = ()
    kernel: str = "IO.SYS"
    renames: tuple = ()               # (old, new) root-entry names, after copying
    cleared: tuple = ()               # root-entry indexes zeroed
    patch: dict = field(default_factory=dict)    # boot-sector bytes after install
    trace: bool = False               # hard disk: check the INT 13h calls
    setup_check: object = None        # (layout, entries) -> problem text or None


def kernel_late_and_far(lay, entries):
    k = br.find_entry_in(entries, "IO.SYS")
    if k.index < 2 * (lay.bps // 32) or lay.cluster_lba(k.cluster) < 2 * lay.spt:
        return "kernel entry %d / sector %d not late and far enough" % (
            k.index, lay.cluster_lba(k.cluster))
    return None


def kernel_past_cylinder_255(lay, entries):
    k = br.find_entry_in(entries, "IO.SYS")
    cyl = br.chs_of(lay.cluster_lba(k.cluster), lay.spt, lay.heads)[0]
    return None if 256 <= cyl <= 1023 else "kernel on cylinder %d" % cyl


def loader_after_kernel(lay, entries):
    k = br.find_entry_in(entries, "IO.SYS")
    x = br.find_entry_in(entries, "XBOOT.SYS")
    per = lay.bps // 32
    return None if x.index // per > k.index // per else "loader not in a later sector"


HD = ("hd", 1024, 2, 16)
PAD = ("PAD.BIN", b"\xF6" * (5 << 20))         # pushes later files past cylinder 255

CASES = [
    Case("kernel entry in a later root sector, cluster past the first track and head",
         fillers(50) + [("IO.SYS", "kernel")], "kernel",
         cleared=(20,), setup_check=kernel_late_and_far),
    Case("hidden, system, read-only kernel accepted",
         fillers(3) + [("IO.SYS", "kernel")], "kernel",
         attrs={"IO.SYS": "+h +s +r"}),
    Case("label and directory named like the kernel skipped, first file taken",
         fillers(2) + [("KERNEL.BIN", "kernel"), ("LATER.BIN", kernel_tag(b"L"))],
         "kernel", dirs=("DECOY",), mkfs_args=("-n", "DUMMYLABEL"),
         kernel="KERNEL.BIN",
         renames=((b"DUMMYLABEL ", "KERNEL.BIN"), ("DECOY", "KERNEL.BIN"),
                  ("LATER.BIN", "KERNEL.BIN"))),
    Case("XB loader gets control although the kernel exists, entry 2 starts it",
         fillers(20) + [("IO.SYS", "kernel")] + fillers(15, 20) +
         [("XBOOT.SYS", "loader")], "xb", setup_check=loader_after_kernel),
    Case("loader without XB: plain kernel started directly",
         [("XBOOT.SYS", loader_sig(b"XN")), ("IO.SYS", "kernel")], "kernel"),
    Case("MZ kernel with a loaded loader goes to 0x7E06",
         [("XBOOT.SYS", loader_sig(b"XN")), ("IO.SYS", "mzkernel")], "mz"),
    Case("MZ kernel, loader whose byte 2 is 0: Boot Failed",
         [("XBOOT.SYS", loader_sig(b"\0B")), ("IO.SYS", "mzkernel")], "fail"),
    Case("MZ kernel without a loader: Boot Failed",
         [("IO.SYS", "mzkernel")], "fail"),
    Case("no kernel: Boot Failed, a key boots again",
         fillers(5), "fail_reboot"),
    Case("two sectors per cluster",
         fillers(30) + [("IO.SYS", "kernel")], "kernel", mkfs_args=("-s", "2")),
    Case("720 KB diskette (9 sectors per track)",
         fillers(20) + [("IO.SYS", "kernel")], "kernel", disk=("floppy", 720)),
    Case("services 1, 3, 5, 6, 4, 7 and 2 on a 2.88 MB diskette",
         fillers(10) + [("XBOOT.SYS", "loader_svc"), ("IO.SYS", "kernel")],
         "services", disk=("floppy", 2880)),
    Case("FAT16 hard-disk partition, kernel past cylinder 255",
         [PAD] + fillers(20) + [("IO.SYS", "kernel")], "kernel", disk=HD,
         trace=True, setup_check=kernel_past_cylinder_255),
    Case("services on the hard disk (drive 0x80)",
         [("XBOOT.SYS", "loader_svc"), ("IO.SYS", "kernel")], "services", disk=HD),
    Case("hard disk: read past the end fails three times, Boot Failed",
         [("IO.SYS", "kernel")], "fail", disk=("hd", 512, 2, 16), trace=True,
         mkfs_args=("-s", "2"),
         patch={0x1C: (20000).to_bytes(4, "little")}),
    Case("diskette: parameter block past the end, Boot Failed",
         [("IO.SYS", "kernel")], "fail",
         patch={0x1C: (3600).to_bytes(4, "little")}),
]


class Checker:
    def __init__(self):
        self.problems = []

    def eq(self, what, got, want):
        if got != want:
            self.problems.append("%s: got %r, want %r" % (what, got, want))

    def true(self, what, cond):
        if not cond:
            self.problems.append(what)


def check_kernel(ck, res, lay, kernel):
    lines = res.lines("KERNEL ")
    if len(lines) != 1:
        ck.problems.append("kernel report lines: %d" % len(lines))
        return
    r = br.parse_report(lines[0])
    data = lay.data_start
    want = {"TAG": "K", "AX": hx(data >> 16), "BX": hx(data & 0xFFFF),
            "DI": hx(kernel.cluster), "BP": "7C00", "SP": hx(HANDOVER_SP),
            "DS": "0000", "ES": "0000", "SS": "0000", "CS": "0070",
            "W0": "0078", "W1": "0000", "W2": r.get("V0"), "W3": r.get("V1"),
            "S2": "324B", "S3": "334B"}
    for k, v in want.items():
        ck.eq("kernel " + k, r.get(k), v)
    ck.eq("kernel CH (media)", r.get("CX", "")[:2], "%02X" % lay.media)
    ck.eq("kernel DL (drive)", r.get("DX", "")[2:], "%02X" % lay.drive)


def check_trace(ck, res, lay, kernel):
    """The INT 13h calls of the boot program, seen by the MBR fixture."""
    calls = [br.parse_report(l) for l in res.lines("I13 ")][2:]   # after the MBR's
    drive = "%02X" % lay.drive

    def read(lba, count, buf):
        c, h, s = br.chs_of(lba, lay.spt, lay.heads)
        return ("02%02X" % count, hx(br.bios_cx(c, s)), "%02X%s" % (h, drive), hx(buf))

    got = [(c["AX"], c["CX"], c["DX"], c["BX"]) for c in calls]
    ck.true("first call is not a reset of drive %s: %r" % (drive, got[:1]),
            got and got[0][0][:2] == "00" and got[0][2][2:] == drive)
    if kernel is None:                  # the read fails: three tries, no reset
        first = read(lay.root_start, 1, 0x0500)
        ck.eq("calls after the reset", got[1:], [first] * 3)
        ck.eq("carry of the three reads", [c["CF"] for c in calls[1:]], ["1"] * 3)
        return
    per = lay.bps // 32
    want = [read(lay.root_start + i, 1, 0x0500 if i <= kernel.index // per else 0x0700)
            for i in range(lay.root_sectors)]
    want.append(read(lay.cluster_lba(kernel.cluster), 3, 0x0700))
    ck.eq("root and kernel reads", got[1:], want)


def check_services(ck, res, lay, loader):
    lines = {l.split()[0]: br.parse_report(l) for l in res.debugcon.splitlines()
             if l.startswith("SVC")}
    ck.eq("entry 1 back at 0x7E04 with BP", lines.get("SVC1", {}).get("BP"), "7C00")
    ck.eq("entry 3 text on the screen", lines.get("SVC3", {}).get("SCREEN"),
          "svc3 says hi")

    def chs(lba):
        c, h, s = br.chs_of(lba, lay.spt, lay.heads)
        return c, hx(br.bios_cx(c, s)), hx(h << 8 | lay.drive)

    svc5 = re.findall(r"(\d+) CX=(\w+) DX=(\w+)", res.lines("SVC5")[0]) \
        if res.lines("SVC5") else []
    ck.eq("entry 5 reports", len(svc5), 2)
    for lba, cx, dx in svc5:
        cyl, wcx, wdx = chs(int(lba))
        if cyl <= 1023:
            ck.eq("entry 5 of %s" % lba, (cx, dx), (wcx, wdx))
    _, wcx, wdx = chs(lay.cluster_lba(loader.cluster))
    s6 = lines.get("SVC6", {})
    ck.eq("entry 6 of the loader's cluster", (s6.get("CX"), s6.get("DX")), (wcx, wdx))
    ck.eq("entry 4 read", lines.get("SVC4", {}).get("SAME"), "1")
    s7 = lines.get("SVC7", {})
    ck.eq("entry 7 read", (s7.get("SAME"), s7.get("NEXT"), s7.get("BP")),
          ("1", "L2", "7C00"))


def check_screen_failed(ck, res, count=1):
    ck.true("no %r on the screen:\n%s" % (FAILED, res.screen), res.screen.count(FAILED) >= count)
    ck.true("a fixture ran: %r" % res.debugcon.strip()[-200:],
            not any(l.startswith(("KERNEL", "LOADER")) for l in res.debugcon.splitlines()))


L = br.LAYOUT

# The sector image as the installer receives it, field by field.
SECTOR_LAYOUT = [
    (0x000, b"\xEB\x3C\x90"), (0x003, b"VERNOLAX"),
    (L["AT_PARAMS"], bytes.fromhex("0002 01 0100 02 e000 400b f0 0900 1200 0200 00000000 00000000")),
    (0x024, b"\x00\x00\x29\x00\x00\x00\x00"), (0x02B, b"Tarkosin   "),
    (0x036, b"FAT12   "), (L["AT_MESSAGE"], b"Boot Failed\r\n\x00"),
    (L["AT_SLOT_LOADER"], b"XBOOT   SYS"), (L["AT_SLOT_KERNEL"], b"IO      SYS"),
    (L["AT_SIGNATURE"], b"\x55\xAA"),
]


def check_layout(sector):
    ck = Checker()
    ck.eq("size", len(sector), 512)
    for off, want in SECTOR_LAYOUT:
        ck.eq("bytes at 0x%03X" % off, sector[off:off + len(want)], want)
    for i in range(7):
        at = L["AT_SERVICES"] + 2 * i
        addr = int.from_bytes(sector[at:at + 2], "little")
        ck.true("service entry %d at %04X, outside the boot program" % (i + 1, addr),
                L["SECTOR"] + L["AT_PROGRAM"] <= addr < L["SECTOR"] + L["AT_MESSAGE"])
    return not ck.problems, ck.problems


IMAGE_HEADER = os.path.join(br.REPO, "gorvex", "image.h")


def check_image_header():
    """Every offset of gorvex/image.h names, first in its comment, the equ of
    sector.asm it copies, and has its value."""
    ck = Checker()
    with open(IMAGE_HEADER) as f:
        text = f.read()
    constants = re.findall(r"^constexpr \w+ (\w+) = (0x[0-9A-Fa-f]+|\d+);\s*(?://\s*(\w+))?", text, re.M)
    ck.true("no constants found in image.h", constants)
    for name, value, equ in constants:
        if equ not in L:
            ck.problems.append("%s names no equ of sector.asm (%r)" % (name, equ))
        else:
            ck.eq("%s (%s)" % (name, equ), int(value, 0), L[equ])
    return not ck.problems, ck.problems


def run_case(case, fixtures):
    ck = Checker()
    with tempfile.TemporaryDirectory() as tmp:
        img = os.path.join(tmp, "disk.img")
        files = []
        for name, src in case.files:
            if isinstance(src, tuple):
                src = patched(fixtures[src[0]], src[1], src[2])
            elif isinstance(src, str):
                src = fixtures[src]
            files.append((name, src))
        hd, offset = None, 0
        if case.disk[0] == "floppy":
            br.make_floppy(img, files, case.attrs, size_kb=case.disk[1],
                           mkfs_args=case.mkfs_args, dirs=case.dirs)
        else:
            _, cyls, heads, spt = case.disk
            hd = br.HardDisk(cyls, heads, spt)
            offset = br.make_hard_disk(img, cyls, heads, spt, files, fixtures["mbr"],
                                       case.attrs, ("-F", "16") + case.mkfs_args)
        for old, new in case.renames:
            br.rename_entry(img, old, new, offset)
        for index in case.cleared:
            br.clear_entry(img, index, offset)
        br.install_like_gorvex(img, fixtures["sector"], case.kernel, offset)
        if case.patch:
            br.patch_sector(img, offset, case.patch)
        lay = br.Layout.of(br.read_sector(img, offset))
        entries = br.root_entries(img, offset)
        kernel = br.find_entry_in(entries, case.kernel)
        loader = br.find_entry_in(entries, "XBOOT.SYS")
        if case.setup_check:
            problem = case.setup_check(lay, entries)
            if problem:
                return False, ["test setup: " + problem]

        steps = ()
        if case.expect == "fail":
            steps = (br.WaitScreen(FAILED),)
        elif case.expect == "fail_reboot":
            steps = (br.WaitScreen(FAILED), br.Key("ret"), br.WaitScreen(FAILED, 2))
        res = br.boot(img, hd=hd, steps=steps)
        if res.error:
            ck.problems.append("boot: " + res.error)

        if case.expect in ("kernel", "xb", "services"):
            check_kernel(ck, res, lay, kernel)
        if case.expect == "xb":
            r = br.parse_report((res.lines("LOADER XB") or [""])[0])
            ck.eq("loader at 0x7E04", (r.get("DI"), r.get("BP"), r.get("SP"),
                                       r.get("KE"), r.get("KN")),
                  (hx(loader.cluster), "7C00", hx(HANDOVER_SP),
                   hx(kernel.buffer_address()), kernel.name.decode()))
        if case.expect == "mz":
            r = br.parse_report((res.lines("LOADER MZ") or [""])[0])
            ck.eq("loader at 0x7E06", (r.get("DI"), r.get("BP"), r.get("DN"), r.get("K0")),
                  (hx(kernel.buffer_address()), "7C00", kernel.name.decode(), "MZ"))
        if case.expect == "services":
            check_services(ck, res, lay, loader)
        if case.expect == "fail":
            check_screen_failed(ck, res)
        if case.expect == "fail_reboot":
            check_screen_failed(ck, res, 2)
            rows = res.screen.split("\n")
            ck.true("message not alone on its row, then a new boot announced:\n"
                    + res.screen,
                    FAILED in rows and rows.index(FAILED) + 1 < len(rows) and
                    rows[rows.index(FAILED) + 1].startswith("Booting from"))
        if case.trace:
            check_trace(ck, res, lay, kernel if case.expect == "kernel" else None)
        if ck.problems and res.debugcon:
            ck.problems.append("debugcon:\n" + res.debugcon.rstrip())
    return not ck.problems, ck.problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build", help="build folder")
    ap.add_argument("-k", default="", help="run only cases whose name contains this")
    ap.add_argument("-j", type=int, default=min(8, os.cpu_count() or 1))
    args = ap.parse_args()

    try:
        fixtures = br.build_fixtures(args.build)
    except br.ToolError as exc:
        print("FAIL building: %s" % exc)
        print("0 passed, 1 failed")
        return 1
    cases = [c for c in CASES if args.k in c.name]

    def one(case):
        try:
            return run_case(case, fixtures)
        except Exception as exc:          # a broken case is reported, not fatal
            return False, ["%s: %s" % (type(exc).__name__, exc)]

    with ThreadPoolExecutor(max_workers=args.j) as pool:
        own = [("sector image layout", lambda: check_layout(fixtures["sector"])),
               ("gorvex/image.h has the sector's offsets", check_image_header)]
        results = [(name, check()) for name, check in own if args.k in name]
        results += [(c.name, r) for c, r in zip(cases, pool.map(one, cases))]
    passed = failed = 0
    for name, (ok, problems) in results:
        if ok:
            passed += 1
            print("PASS %s" % name)
        else:
            failed += 1
            print("FAIL %s" % name)
            for p in problems:
                print("    " + p.replace("\n", "\n    "))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
