#!/usr/bin/env python3
"""Packs a built Pelkaron.exe for download: OUT/Pelkaron-<version>-win32.zip holding the
stripped program, the user guide (docs/README.txt) as README.txt and the license as
LICENSE.txt, both as Windows text files, and OUT/SHA256SUMS beside the zip.

    make_release.py --exe BUILT.exe --strip STRIP --source SOURCE_DIR --out OUT_DIR
                    [--work WORK_DIR] [--version VERSION]

The same program and texts always give the same bytes: the zip holds no time (every entry
is dated 1980-01-01, the earliest a zip can say), no owner, no permissions of this machine
and no extra fields, its entries always in the same order and compressed the same way.
The program's header holds no time either: the link leaves it out, and strip is given time 0.
"""
import argparse
import hashlib
import os
import re
import subprocess
import sys
import zipfile

ZIP_TIME = (1980, 1, 1, 0, 0, 0)
# Texts that Notepad of Windows 7 shows line by line: the guide for users, which README.md
# (for developers) points to, and the license.
TEXTS = (("docs/README.txt", "README.txt"), ("LICENSE", "LICENSE.txt"))


def version_of(source):
    """The version text of the program's version block."""
    with open(os.path.join(source, "src", "resources", "version.h"), encoding="ascii") as f:
        match = re.search(r'#define PELKARON_VERSION_TEXT "([^"]+)"', f.read())
    if not match:
        sys.exit("make_release: no PELKARON_VERSION_TEXT in version.h")
    return match.group(1)


def windows_text(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def entry(name):
    info = zipfile.ZipInfo(name, date_time=ZIP_TIME)
    info.compress_type = zipfile.ZIP_DEFLATED
    # Made on MS-DOS, no attributes: the same on every machine that packs it.
    info.create_system = 0
    info.external_attr = 0
    return info


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--strip", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--work")
    parser.add_argument("--version")
    args = parser.parse_args()

    version = version_of(args.source)
    if args.version and args.version != version:
        sys.exit(f"make_release: the build says version {args.version}, version.h says {version}")
    work = args.work or args.out
    os.makedirs(work, exist_ok=True)
    os.makedirs(args.out, exist_ok=True)

    stripped = os.path.join(work, "Pelkaron.exe")
    # strip writes the time of its run into the PE header unless told a time of its own.
    env = dict(os.environ, SOURCE_DATE_EPOCH="0")
    subprocess.run([args.strip, "--strip-all", "-o", stripped, args.exe], check=True, env=env)
    with open(stripped, "rb") as f:
        program = f.read()

    name = f"Pelkaron-{version}-win32.zip"
    archive = os.path.join(args.out, name)
    with zipfile.ZipFile(archive, "w") as z:
        z.writestr(entry("Pelkaron.exe"), program, compresslevel=9)
        for source, target in TEXTS:
            z.writestr(entry(target), windows_text(os.path.join(args.source, source)), compresslevel=9)

    with open(archive, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    # The layout sha256sum -c reads.
    with open(os.path.join(args.out, "SHA256SUMS"), "w", encoding="ascii", newline="\n") as f:
        f.write(f"{digest}  {name}\n")
    print(f"{archive}: {os.path.getsize(archive)} bytes; Pelkaron.exe {len(program)} bytes stripped, "
          f"{os.path.getsize(args.exe)} as built")


if __name__ == "__main__":
    main()
