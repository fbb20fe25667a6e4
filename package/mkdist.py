#!/usr/bin/env python3
"""Builds the FreeDOS-style package BUILD/dist/ZUX.ZIP:

    APPINFO/ZUX.LSM          the package description
    BIN/ZUX.EXE              the programs, from BUILD/dos
    BIN/GORVEX.COM
    DOC/ZUX/ZUX.TXT          the manuals and the licence, from docs/
    DOC/ZUX/GORVEX.TXT
    DOC/ZUX/LICENSE.TXT
    SOURCE/ZUX/SOURCES.ZIP   the sources that build the programs, as the work
                             tree has them (the tests, their DOS kits and
                             the CI files stay in the repository)

    python3 package/mkdist.py --build build [--site URL] [--maintainer WHO]

The version is what BUILD/host/zux -v prints, the entry date the day of the
last commit. --site names where the package is published (the LSM's
Primary-site, where updates come from) and --maintainer the maintainer's
name and address; whoever publishes the package gives them (make dist SITE=
MAINTAINER=), and without them the LSM says that there are none yet. Every file of the package carries the time of the last commit
and the zip lists them in a fixed order, so one tree always gives the same
package."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Every field of a FreeDOS package's LSM, in their order.
LSM = """Begin3
Title:          zux
Version:        {version}
Entered-date:   {date}
Description:    Changes directory by part of its name; boot sector installer
Summary:        zux changes to the directory whose name you type in part, from its list of the disk's directories; gorvex installs a boot sector on a FAT12 or FAT16 drive
Keywords:       cd, chdir, directory changer, boot sector, boot loader
Author:         the zux project team
Maintained-by:  {maintainer}
Primary-site:   {site}
Alternate-site: none
Original-site:  {site}
Platforms:      DOS, FreeDOS (386 or later)
Copying-policy: MIT
Wiki-site:      none
End
"""
NO_SITE = "none yet: the package itself is the only distribution"
NO_MAINTAINER = "the zux project team (no address yet)"

# What builds the programs: their sources, the build files, the manuals and
# the shell functions of the host program.
SOURCES = ("CMakeLists.txt", "Makefile", "README.md", "docs", "gorvex", "platform", "shell", "zux")

FILES = {
    "BIN/ZUX.EXE": "{build}/dos/ZUX.EXE",
    "BIN/GORVEX.COM": "{build}/dos/GORVEX.COM",
    "DOC/ZUX/ZUX.TXT": "docs/ZUX.TXT",
    "DOC/ZUX/GORVEX.TXT": "docs/GORVEX.TXT",
    "DOC/ZUX/LICENSE.TXT": "docs/LICENSE.TXT",
}


def git(*args):
    return subprocess.run(["git", "-C", TOP, *args], capture_output=True, text=True,
                          check=True).stdout.strip()


def version(build):
    out = subprocess.run([os.path.join(build, "host", "zux"), "-v"], capture_output=True,
                         text=True, check=True).stdout
    m = re.match(r"zux  (\S+)  \(", out)
    if not m:
        sys.exit(f"mkdist: no version in the output of zux -v:\n{out}")
    return m.group(1)


def sources(path):
    """The tracked files of SOURCES as the work tree has them, changes not yet
    committed included."""
    tree = git("stash", "create") or "HEAD"
    git("archive", "--format=zip", "-o", path, tree, "--", *SOURCES)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--site", default="")
    ap.add_argument("--maintainer", default="")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    dist = os.path.join(build, "dist")
    stage = os.path.join(dist, "stage")
    package = os.path.join(dist, "ZUX.ZIP")
    shutil.rmtree(stage, ignore_errors=True)
    if os.path.exists(package):
        os.remove(package)

    try:
        stamp = int(git("log", "-1", "--format=%ct"))
    except (OSError, subprocess.CalledProcessError):
        sys.exit("mkdist: the sources come from git: run it in a git work tree")
    lsm = LSM.format(version=version(build), date=time.strftime("%Y-%m-%d", time.gmtime(stamp)),
                     site=args.site or NO_SITE, maintainer=args.maintainer or NO_MAINTAINER)
    os.makedirs(os.path.join(stage, "APPINFO"))
    with open(os.path.join(stage, "APPINFO", "ZUX.LSM"), "wb") as f:
        f.write(lsm.replace("\n", "\r\n").encode("ascii"))
    for name, source in FILES.items():
        os.makedirs(os.path.dirname(os.path.join(stage, name)), exist_ok=True)
        shutil.copyfile(os.path.join(TOP, source.format(build=build)), os.path.join(stage, name))
    os.makedirs(os.path.join(stage, "SOURCE", "ZUX"))
    sources(os.path.join(stage, "SOURCE", "ZUX", "SOURCES.ZIP"))

    entries = []
    for dirpath, dirnames, filenames in os.walk(stage):
        rel = os.path.relpath(dirpath, stage)
        for n in dirnames + filenames:
            os.utime(os.path.join(dirpath, n), (stamp, stamp))
            name = os.path.normpath(os.path.join(rel, n))
            entries.append(name + "/" if n in dirnames else name)
    entries.sort()
    subprocess.run(["zip", "-X", "-q", "-@", package], cwd=stage, check=True,
                   input="\n".join(entries) + "\n", text=True, env=dict(os.environ, TZ="UTC"))
    shutil.rmtree(stage)
    print(f"{os.path.relpath(package)}: {os.path.getsize(package)} bytes, {len(entries)} entries")


if __name__ == "__main__":
    main()
