#!/usr/bin/env bash
# N tool windows busy at once against the same N runs one after another: File CRC32 and File
# Comparer on page-cached files (a tmpfs), N = 1, 10, 50 and 100. Prints one table of the
# seconds both ways and their ratio, at once / one after another; all N runs happen in one
# process, which opens the N windows first.
#
#   bench/many_windows.sh
#   BUILD=<dir> SIZE_MIB=64 WINDOWS="1 10 50 100" BENCH_TMPFS=/dev/shm bench/many_windows.sh
#
# Every CRC must equal zlib's and every comparison say "Files are equal"; the run exits
# nonzero when one does not, and never fails on a time.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$here/bench_lib.sh"
build=${BUILD:-$root/build/win32}
size=${SIZE_MIB:-64}
check_number SIZE_MIB "$size"
windows=${WINDOWS:-1 10 50 100}
tmpfs=${BENCH_TMPFS:-/dev/shm}
check_tmpfs_room "$tmpfs" $((2 * size + 64)) 0 BENCH_TMPFS

build_bench_targets "$build" tool_bench
build=$(cd "$build" && pwd)
exe="$build/bin/tool_bench.exe"

open_bench_work "$tmpfs" many "$build"

head -c $((size * 1048576)) /dev/urandom >"$work/one.bin"
cp "$work/one.bin" "$work/two.bin"
read -r _ zlib_value <<<"$(zlib_crc "$work/one.bin")"
zlib_value=${zlib_value^^}

failed=0
rows=()
for job in crc compare; do
    for n in $windows; do
        check_number WINDOWS "$n"
        if [ "$job" = crc ]; then
            args=(crc "$(winname "$work/one.bin")")
        else
            args=(compare "$(winname "$work/one.bin")" "$(winname "$work/two.bin")")
        fi
        line=$(run "$exe" many "$n" "${args[@]}" | tr -d '\r') || { echo "$job x$n: tool_bench failed" >&2; failed=1; continue; }
        read -r count one_after_another at_once result <<<"$line"
        case $job in
        crc) [ "${result^^}" = "$zlib_value" ] || { echo "crc x$n: $result, zlib $zlib_value" >&2; failed=1; } ;;
        compare) [ "$result" = "Files are equal" ] || { echo "compare x$n: $result" >&2; failed=1; } ;;
        esac
        echo "$job x$count: one after another $one_after_another s, at once $at_once s"
        rows+=("$(printf '%-8s %4s   %10.3f %10.3f   %6s' "$job" "$count" "$one_after_another" "$at_once" \
            "$(ratio "$at_once" "$one_after_another")")")
    done
done
echo
echo "$size MiB files on a tmpfs, $(nproc) processors"
printf '%-8s %4s   %10s %10s   %6s\n' job N "one by one" "at once" ratio
printf '%s\n' "${rows[@]}"
exit "$failed"
