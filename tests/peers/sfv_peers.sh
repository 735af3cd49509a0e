#!/usr/bin/env bash
# The checksum files of the split and the join against independent SFV checkers (cksfv and
# rhash, Debian packages): the checksum file the split writes in each part style must pass both
# checkers, and checksum files the checkers write (comments, LF or CRLF, upper- or lower-case
# digits) must be used by the join, which names the part that a damage made after them hit.
#   sfv_peers.sh TEMPLATE PREFIX JOINER-TESTS-EXE
set -euo pipefail

template=$1
prefix=$2
exe=$3
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
for checker in cksfv rhash; do
    command -v "$checker" >/dev/null || { echo "$checker is not installed (scripts/bootstrap.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The folder as the Windows programs name it, through the drive that stands for the root.
windows_name() { printf 'Z:%s' "${1//\//\\}"; }
run() {
    PELKARON_PEER_DIR=$(windows_name "$1") "$scripts/wine-test-run.sh" --copy-of "$template" "$prefix" "$exe" \
        --gtest_also_run_disabled_tests --gtest_filter="$2"
}
fail() { echo "FAIL: $*" >&2; exit 1; }

# 1. The split's checksum files pass both checkers, and both fail them once a part is damaged.
mkdir "$work/split"
run "$work/split" 'PeerFiles.DISABLED_SplitInEachStyle'
for style in 001 0001 numbered; do
    folder=$work/split/$style
    [ -f "$folder/film.avi.sfv" ] || fail "$style: no film.avi.sfv"
    (cd "$folder" && cksfv -q -f film.avi.sfv) || fail "$style: cksfv rejects film.avi.sfv"
    (cd "$folder" && rhash --check film.avi.sfv >/dev/null) || fail "$style: rhash rejects film.avi.sfv"
    lines=$(grep -vc '^;' "$folder/film.avi.sfv")
    [ "$lines" -eq 5 ] || fail "$style: $lines lines of checksums, not four parts and the whole file"
    first=$(ls "$folder" | grep -E '^film\.avi\.0*1$')
    printf 'X' | dd of="$folder/$first" bs=1 seek=1000 conv=notrunc status=none
    if (cd "$folder" && cksfv -q -f film.avi.sfv >/dev/null 2>&1); then fail "$style: cksfv passes a damaged part"; fi
    if (cd "$folder" && rhash --check film.avi.sfv >/dev/null 2>&1); then fail "$style: rhash passes a damaged part"; fi
done
echo "the split's checksum files pass cksfv and rhash"

# 2. Folders of three parts with a checksum file each checker wrote, then damaged.
make_parts() {
    mkdir -p "$1"
    python3 - "$1" "$2" <<'PY'
import os, random, sys
folder, seed = sys.argv[1], int(sys.argv[2])
rng = random.Random(seed)
for number, size in ((1, 1048576 + 17), (2, 300000), (3, 4321)):
    with open(os.path.join(folder, "film.avi.%03d" % number), "wb") as part:
        part.write(rng.randbytes(size))
PY
    cat "$1"/film.avi.00[123] >"$1/film.avi"
}
with_cksfv() { (cd "$1" && cksfv -b film.avi.001 film.avi.002 film.avi.003 film.avi >film.avi.sfv && rm film.avi); }
# rhash's lines with lower-case digits and CRLF line ends, under its own comment.
with_rhash() {
    (cd "$1" && { printf '; written by rhash\r\n'; rhash --printf '%p %{crc32}\r\n' film.avi.001 film.avi.002 \
        film.avi.003 film.avi; } >film.avi.sfv && rm film.avi)
}
joins=$work/join
for folder in comments-lf-upper flipped cut-short replaced missing whole-line-damaged; do
    make_parts "$joins/$folder" 1
    with_cksfv "$joins/$folder"
done
make_parts "$joins/comments-crlf-lower" 1
with_rhash "$joins/comments-crlf-lower"
grep -q $'\r$' "$joins/comments-crlf-lower/film.avi.sfv" || fail "rhash's file has no CRLF"
grep -qE ' [0-9a-f]{8}'$'\r$' "$joins/comments-crlf-lower/film.avi.sfv" || fail "rhash's file has no lower-case digits"
grep -q '^;' "$joins/comments-lf-upper/film.avi.sfv" || fail "cksfv's file has no comments"

printf '\x5a' | dd of="$joins/flipped/film.avi.002" bs=1 seek=150000 conv=notrunc status=none
truncate -s -1 "$joins/cut-short/film.avi.003"
make_parts "$work/other-series" 2
cp "$work/other-series/film.avi.002" "$joins/replaced/film.avi.002"
rm "$joins/missing/film.avi.003"
# The last digit of the whole file's line changed.
python3 - "$joins/whole-line-damaged/film.avi.sfv" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, newline="").read()
def other(m):
    return m.group(1) + ("1" if m.group(2) == "0" else "0")
changed = re.sub(r"^(film\.avi [0-9A-Fa-f]{7})([0-9A-Fa-f])", other, text, flags=re.M)
assert changed != text
open(path, "w", newline="").write(changed)
PY
for folder in flipped cut-short replaced; do
    if (cd "$joins/$folder" && cksfv -q -f film.avi.sfv >/dev/null 2>&1); then fail "$folder: not damaged"; fi
done

run "$joins" 'PeerFiles.DISABLED_JoinFoldersTheCheckersMade'
# The files the join rebuilt are the ones the checkers listed.
make_parts "$work/reference" 1
cmp -s "$work/reference/film.avi" "$joins/comments-lf-upper/film.avi" || fail "comments-lf-upper: wrong output"
cmp -s "$work/reference/film.avi" "$joins/comments-crlf-lower/film.avi" || fail "comments-crlf-lower: wrong output"
echo "the checkers' checksum files are used by the join"
