#!/usr/bin/env bash
# Splits a 1 GiB file of random bytes into 100 MiB parts, with coreutils split and with the
# File Splitter under Wine, a few rounds each from a warm page cache, and prints both times
# and their ratio. It measures and prints; it asserts nothing.
#   bench/split_bench.sh            build tree build/win32 (configured and built if needed)
#   BUILD=<dir> ROUNDS=<n> bench/split_bench.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${BUILD:-$root/build/win32}
rounds=${ROUNDS:-3}
size=$((1024 * 1024 * 1024))
split_mb=100

. "$here/build_targets.sh"
build_bench_targets "$build" split_bench
bench_exe=$build/bin/split_bench.exe

# On the build tree's disk, as a real split writes to a disk, not to memory.
work=$(mktemp -d "$build/split-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
input=$work/input.bin
head -c "$size" /dev/urandom >"$input"
cat "$input" >/dev/null  # the page cache holds it from here on

# Wine sees the whole Unix tree as drive Z:.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

now() {
    date +%s.%N
}

split_times=()
our_times=()
for round in $(seq 1 "$rounds"); do
    mkdir "$work/split"
    start=$(now)
    (cd "$work/split" && split -b "${split_mb}M" "$input" part.)
    end=$(now)
    split_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
    rm -rf "$work/split"
    sync

    mkdir "$work/ours"
    ours=$("$build/wine-run.sh" "$bench_exe" "$(windows_path "$input")" "$split_mb" \
        "$(windows_path "$work/ours/part")")
    our_times+=("$ours")
    parts=$(find "$work/ours" -type f | wc -l)
    if [ "$parts" -ne 11 ]; then
        echo "round $round: expected 11 parts, found $parts" >&2
    fi
    rm -rf "$work/ours"
    sync
    printf 'round %d: split %.3f s, ours %.3f s\n' "$round" "${split_times[-1]}" "$ours"
done

best() {
    printf '%s\n' "$@" | sort -g | head -n 1
}
mean() {
    printf '%s\n' "$@" | awk '{ s += $1 } END { printf "%.3f", s / NR }'
}
split_best=$(best "${split_times[@]}")
our_best=$(best "${our_times[@]}")
printf '1 GiB into %d MiB parts, %d rounds, warm page cache\n' "$split_mb" "$rounds"
printf 'coreutils split: best %.3f s, mean %s s\n' "$split_best" "$(mean "${split_times[@]}")"
printf 'File Splitter:   best %.3f s, mean %s s\n' "$our_best" "$(mean "${our_times[@]}")"
printf 'ratio ours/split (best): %s\n' "$(awk -v a="$our_best" -v b="$split_best" 'BEGIN { printf "%.2f", a / b }')"
