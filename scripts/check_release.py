#!/usr/bin/env python3
"""Packs the release twice from the same build and fails unless both give the same bytes,
SHA256SUMS names the zip with its right digest, and the zip holds exactly the program, the
user guide as README.txt and the license, each dated 1980-01-01 with no extra fields, the
texts with Windows line ends. README.txt must be the guide, docs/README.txt, and read as plain
text for users: no build instructions or developers' words, no Markdown, lines of at most 80
characters. Leaves the program and README.txt unpacked in DIR/unpacked for the tests of the
files as released.

    check_release.py --exe BUILT.exe --strip STRIP --source SOURCE_DIR --dir DIR
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import unicodedata
import zipfile

# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_release  # noqa: E402  (its list of texts and their Windows form)

ENTRIES = ["Pelkaron.exe", "README.txt", "LICENSE.txt"]
# The source of the guide that the zip holds as README.txt.
GUIDE_SOURCE = {target: source for source, target in make_release.TEXTS}["README.txt"]

GUIDE_WIDTH = 80
# What belongs to building and testing the program, not to using it: the tools, the commands,
# the folders of the source tree and the words of its tests. Matched without regard to case.
DEVELOPER_TEXT = [
    (r"\bcmake\b", "cmake"),
    (r"\bctest\b", "ctest"),
    (r"\bapt(-get)?\b", "apt-get"),
    (r"\bgit\b", "git"),
    (r"\bg(oogle)?test\b", "gtest"),
    (r"\bwine", "wine"),
    (r"\bmingw", "mingw"),
    (r"\bmsys", "msys"),
    (r"\bpacman\b", "pacman"),
    (r"\bclang", "clang"),
    (r"\bninja\b", "ninja"),
    (r"\bxvfb", "xvfb"),
    (r"\bpython", "python"),
    (r"\bbash\b", "bash"),
    (r"\bsudo\b", "sudo"),
    (r"--preset\b", "--preset"),
    (r"\b(scripts|build|src|tests|bench|dist|cmake)[/\\]", "a folder of the source tree"),
    (r"(?<![\w.])\.ci\b", ".ci"),
    (r"\.(cpp|cmake|sh|py)\b", "a source file"),
    (r"#include", "#include"),
    (r"\bREADME\.md\b", "README.md"),
    (r"\bseams?\b", "seam"),
    (r"\bfuzz", "fuzz"),
]
# Markdown that Notepad would show as it is.
MARKDOWN = [
    (r"^\s*#", "a Markdown heading"),
    (r"\|", "a '|' (a Markdown table)"),
    (r"`", "a backtick (Markdown code)"),
    (r"\*\*|__", "'**' or '__' (Markdown bold)"),
    (r"\[[^\]]*\]\([^)]*\)", "a Markdown link"),
]


def line_problems(line, above):
    """What is wrong with one line of the guide, `above` being the line before it."""
    if "\r" in line or "\n" in line:
        yield "a line end that is not CR LF"
    if len(line) > GUIDE_WIDTH:
        yield f"{len(line)} characters, more than {GUIDE_WIDTH}"
    if "\t" in line:
        yield "a tab, which Notepad widens"
    for character in sorted({c for c in line if ord(c) > 127}):
        # Letters that names need, accented ones included; no typographic quotes, dashes or spaces.
        if not unicodedata.category(character).startswith(("L", "M")):
            yield f"U+{ord(character):04X}, which is not a letter"
    for pattern, word in DEVELOPER_TEXT:
        if re.search(pattern, line, re.IGNORECASE):
            yield f"developers' text ({word})"
    for pattern, what in MARKDOWN:
        if re.search(pattern, line):
            yield what
    # A heading is underlined with "=" or "-" to its own length.
    if len(line) >= 3 and re.fullmatch(r"=+|-+", line) and (not above.strip() or len(above) != len(line)):
        yield f"an underline of {len(line)} under a line of {len(above)} characters"


def guide_problems(data):
    """What keeps README.txt, as packed, from being a plain-text guide for users."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        return [f"README.txt is not UTF-8: {error}"]
    lines = text.split("\r\n")
    return [f"README.txt line {number}: {what}: {line!r}"
            for number, line in enumerate(lines, 1)
            for what in line_problems(line, lines[number - 2] if number > 1 else "")]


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
        if "README.txt" in z.namelist():
            guide = z.read("README.txt")
            if guide != make_release.windows_text(os.path.join(args.source, GUIDE_SOURCE)):
                problems.append(f"README.txt is not {GUIDE_SOURCE} with Windows line ends")
            problems.extend(guide_problems(guide))
            z.extract("README.txt", unpacked)
        z.extract("Pelkaron.exe", unpacked)

    for problem in problems:
        print("check_release:", problem, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"{zip_name}: the same {len(first[zip_name])} bytes twice; {', '.join(ENTRIES)}")


if __name__ == "__main__":
    main()
