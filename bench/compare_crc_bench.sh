#!/usr/bin/env bash
# Times the File Comparer against cmp and the File CRC32 window against zlib's crc32 (and
# against rhash and 7-Zip when they are installed) on a random file and an identical copy,
# both read once beforehand so that every run reads them from the page cache.
#
#   bench/compare_crc_bench.sh [BUILD-DIR]
#
# BUILD-DIR (or BUILD=<dir>) defaults to build/win32 beside this script; it is configured and built as needed.
# ROUNDS (default 3) and SIZE_MIB (default 1024) change the rounds and the file size.
# "ours" is timed inside the program, from Ok to the result; "wall" includes starting it
# under Wine. Each line gives one round; the summary takes the best round of each.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${1:-${BUILD:-$root/build/win32}}
rounds=${ROUNDS:-3}
size_mib=${SIZE_MIB:-1024}

. "$here/build_targets.sh"
build_bench_targets "$build" compare_bench crc_bench
build=$(cd "$build" && pwd)
run="$build/wine-run.sh"

# On the disk of the build tree, not in a memory file system.
work=$(mktemp -d "$build/compare-crc-bench.XXXXXX")
# Wine's server stays up between the runs, so that each start costs what a warm start costs;
# it is stopped again at the end.
prefix="$build/wineprefix"
"$root/scripts/wine-prefix.sh" "$prefix" setup
trap 'rm -rf "$work"; "$root/scripts/wine-prefix.sh" "$prefix" stop' EXIT
one=$work/one.bin
two=$work/two.bin
echo "making $size_mib MiB of random bytes and a copy in $work"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$one"
cp "$one" "$two"
cat "$one" "$two" >/dev/null

# The Wine name of a file: drive Z: is the root of the file system.
winname() { printf 'Z:%s' "${1//\//\\}"; }

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
best() { printf '%s\n' "$@" | sort -g | head -n 1; }

# zlib's crc32 in 1 MiB pieces; prints its own seconds and the CRC.
zlib_crc() {
    python3 -c '
import sys, time, zlib
start = time.perf_counter()
crc = 0
with open(sys.argv[1], "rb") as f:
    while True:
        piece = f.read(1 << 20)
        if not piece:
            break
        crc = zlib.crc32(piece, crc)
print("%.3f %08x" % (time.perf_counter() - start, crc))
' "$1"
}

# One start beforehand, so that the first round does not pay for loading Wine itself.
"$run" "$build/bin/crc_bench.exe" "$(winname "$one")" >/dev/null 2>&1 || true

echo
echo "== compare: File Comparer vs cmp, two identical files of $size_mib MiB"
cmp_times=() ours_times=() ours_walls=()
for round in $(seq "$rounds"); do
    t0=$(now)
    cmp "$one" "$two"
    t1=$(now)
    cmp_time=$(elapsed "$t0" "$t1")
    t0=$(now)
    read -r ours text < <("$run" "$build/bin/compare_bench.exe" "$(winname "$one")" "$(winname "$two")")
    t1=$(now)
    wall=$(elapsed "$t0" "$t1")
    echo "round $round: cmp $cmp_time s, ours $ours s (wall $wall s), said: $text"
    cmp_times+=("$cmp_time") ours_times+=("$ours") ours_walls+=("$wall")
done
cmp_best=$(best "${cmp_times[@]}")
ours_best=$(best "${ours_times[@]}")
wall_best=$(best "${ours_walls[@]}")
echo "best: cmp $cmp_best s, ours $ours_best s (wall $wall_best s)"
echo "ratio ours/cmp: $(ratio "$ours_best" "$cmp_best") (wall: $(ratio "$wall_best" "$cmp_best")); goal at most 0.5"

echo
echo "== crc: File CRC32 vs zlib's crc32, one file of $size_mib MiB"
zlib_times=() zlib_walls=() ours_times=() ours_walls=() rhash_times=() sevenz_times=()
for round in $(seq "$rounds"); do
    t0=$(now)
    read -r zlib zlib_crc_text < <(zlib_crc "$one")
    t1=$(now)
    zlib_wall=$(elapsed "$t0" "$t1")
    t0=$(now)
    read -r ours crc < <("$run" "$build/bin/crc_bench.exe" "$(winname "$one")")
    t1=$(now)
    wall=$(elapsed "$t0" "$t1")
    line="round $round: zlib $zlib s (wall $zlib_wall s), ours $ours s (wall $wall s)"
    [ "$crc" = "$zlib_crc_text" ] || line="$line, CRC DIFFERS: ours $crc, zlib $zlib_crc_text"
    if command -v rhash >/dev/null; then
        t0=$(now)
        rhash --crc32 "$one" >/dev/null
        t1=$(now)
        rhash_times+=("$(elapsed "$t0" "$t1")")
        line="$line, rhash ${rhash_times[-1]} s"
    fi
    if command -v 7zz >/dev/null; then
        t0=$(now)
        7zz h -scrcCRC32 "$one" >/dev/null
        t1=$(now)
        sevenz_times+=("$(elapsed "$t0" "$t1")")
        line="$line, 7zz ${sevenz_times[-1]} s"
    fi
    echo "$line"
    zlib_times+=("$zlib") zlib_walls+=("$zlib_wall") ours_times+=("$ours") ours_walls+=("$wall")
done
zlib_best=$(best "${zlib_times[@]}")
zlib_wall_best=$(best "${zlib_walls[@]}")
ours_best=$(best "${ours_times[@]}")
wall_best=$(best "${ours_walls[@]}")
echo "best: zlib $zlib_best s (wall $zlib_wall_best s), ours $ours_best s (wall $wall_best s)"
echo "ratio ours/zlib: $(ratio "$ours_best" "$zlib_best") (wall: $(ratio "$wall_best" "$zlib_wall_best")); goal at most 0.4"
if [ ${#rhash_times[@]} -gt 0 ]; then
    echo "ratio ours/rhash (wall): $(ratio "$wall_best" "$(best "${rhash_times[@]}")")"
else
    echo "rhash: not installed"
fi
if [ ${#sevenz_times[@]} -gt 0 ]; then
    echo "ratio ours/7zz (wall): $(ratio "$wall_best" "$(best "${sevenz_times[@]}")")"
else
    echo "7zz: not installed"
fi
