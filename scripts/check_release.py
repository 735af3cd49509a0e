#!/usr/bin/env python3
"""Packs the release twice from the same build and fails unless both give the same bytes,
SHA256SUMS names the zip with its right digest, and the zip holds exactly the program, the
README and the license, each dated 1980-01-01 with no extra fields, the texts with Windows
line ends. Leaves the program unpacked in DIR/unpacked for the tests of the program file.

    check_release.py --exe BUILT.exe --strip STRIP --source SOURCE_DIR --dir DIR
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import zipfile

ENTRIES = ["Pelkaron.exe", "README.txt", "LICENSE.txt"]


def pack(args, out):
    shutil.rmtree(out, ignore_errors=True)
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make_release.py")
    subprocess.run([sys.executable, script, "--exe", args.exe, "--strip", args.strip, "--source", args.source,
                    "--out", out, "--work", os.path.join(out, "work")], check=True, stdout=subprocess.DEVNULL)
    return {name: open(os.path.join(out, name), "rb").read() for name in os.listdir(out) if name != "work"}


def main():
    parser = argparse.ArgumentParser()
    for option in ("--exe", "--strip", "--source", "--dir"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    problems = []

    first = pack(args, os.path.join(args.dir, "first"))
    second = pack(args, os.path.join(args.dir, "second"))
    if sorted(first) != sorted(second):
        problems.append(f"the two runs wrote different files: {sorted(first)} and {sorted(second)}")
    for name in first:
        if first[name] != second.get(name):
            problems.append(f"{name} differs between two runs")

    zips = [name for name in first if name.endswith(".zip")]
    if len(zips) != 1 or "SHA256SUMS" not in first:
        sys.exit(f"check_release: expected one zip and SHA256SUMS, got {sorted(first)}")
    zip_name = zips[0]
    expected_sums = f"{hashlib.sha256(first[zip_name]).hexdigest()}  {zip_name}\n".encode()
    if first["SHA256SUMS"] != expected_sums:
        problems.append(f"SHA256SUMS reads {first['SHA256SUMS']!r}, not {expected_sums!r}")

    unpacked = os.path.join(args.dir, "unpacked")
    shutil.rmtree(unpacked, ignore_errors=True)
    with zipfile.ZipFile(os.path.join(args.dir, "first", zip_name)) as z:
        infos = z.infolist()
        if [info.filename for info in infos] != ENTRIES:
            problems.append(f"the zip holds {[info.filename for info in infos]}, not {ENTRIES}")
        for info in infos:
            if info.date_time != (1980, 1, 1, 0, 0, 0) or info.extra:
                problems.append(f"{info.filename}: dated {info.date_time}, extra field {info.extra!r}")
            data = z.read(info)
            if info.filename.endswith(".txt") and data.count(b"\n") != data.count(b"\r\n"):
                problems.append(f"{info.filename}: a line does not end in CR LF")
        z.extract("Pelkaron.exe", unpacked)

    for problem in problems:
        print("check_release:", problem, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"{zip_name}: the same {len(first[zip_name])} bytes twice; {', '.join(ENTRIES)}")


if __name__ == "__main__":
    main()
