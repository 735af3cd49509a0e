#!/usr/bin/env bash
# Joins ten 100 MiB parts of random bytes into one file, with cat and with the File Joiner
# under Wine, a few rounds each from a warm page cache, and prints both times and their
# ratio. It measures and prints; it asserts nothing.
#   bench/join_bench.sh            build tree build/win32 (configured and built if needed)
#   BUILD=<dir> ROUNDS=<n> bench/join_bench.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${BUILD:-$root/build/win32}
rounds=${ROUNDS:-3}
parts=10
part_mb=100

. "$here/build_targets.sh"
build_bench_targets "$build" join_bench
bench_exe=$build/bin/join_bench.exe

# On the build tree's disk, not in a memory-backed /tmp.
work=$(mktemp -d "$build/join-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
part_names=()
for number in $(seq 1 "$parts"); do
    name=$(printf '%s/film.bin.%03d' "$work" "$number")
    head -c "$((part_mb * 1024 * 1024))" /dev/urandom >"$name"
    part_names+=("$name")
done
cat "${part_names[@]}" >/dev/null  # the page cache holds them from here on

# Wine sees the whole Unix tree as drive Z:.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

now() {
    date +%s.%N
}

expected=$((parts * part_mb * 1024 * 1024))
cat_times=()
our_times=()
for round in $(seq 1 "$rounds"); do
    start=$(now)
    cat "${part_names[@]}" >"$work/by-cat.bin"
    end=$(now)
    cat_times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')")
    rm -f "$work/by-cat.bin"
    sync

    ours=$("$build/wine-run.sh" "$bench_exe" "$(windows_path "${part_names[0]}")" \
        "$(windows_path "$work/by-joiner.bin")")
    our_times+=("$ours")
    size=$(stat -c %s "$work/by-joiner.bin")
    if [ "$size" -ne "$expected" ]; then
        echo "round $round: expected $expected bytes, the joiner wrote $size" >&2
    fi
    rm -f "$work/by-joiner.bin"
    sync
    printf 'round %d: cat %.3f s, ours %.3f s\n' "$round" "${cat_times[-1]}" "$ours"
done

best() {
    printf '%s\n' "$@" | sort -g | head -n 1
}
mean() {
    printf '%s\n' "$@" | awk '{ s += $1 } END { printf "%.3f", s / NR }'
}
cat_best=$(best "${cat_times[@]}")
our_best=$(best "${our_times[@]}")
printf '%d parts of %d MiB into one file, %d rounds, warm page cache\n' "$parts" "$part_mb" "$rounds"
printf 'cat:         best %.3f s, mean %s s\n' "$cat_best" "$(mean "${cat_times[@]}")"
printf 'File Joiner: best %.3f s, mean %s s\n' "$our_best" "$(mean "${our_times[@]}")"
printf 'ratio ours/cat: best %s, mean %s\n' \
    "$(awk -v a="$our_best" -v b="$cat_best" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$(mean "${our_times[@]}")" -v b="$(mean "${cat_times[@]}")" 'BEGIN { printf "%.2f", a / b }')"
