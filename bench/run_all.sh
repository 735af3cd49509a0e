#!/usr/bin/env bash
# Times every tool against its peers at several file sizes in one run, checks that each of
# our results equals the peer's, and prints one table of best and median times and ratios.
#
#   bench/run_all.sh
#   BUILD=<dir> SIZES_MIB="64 1024 4096" ROUNDS=5 BENCH_TMPFS=/dev/shm bench/run_all.sh
#
# BUILD: the Win32 build tree (default build/win32 beside this script), configured and built
#   as needed.
# SIZES_MIB: the file sizes in MiB; ROUNDS: rounds per job and size (at least 5 are meant).
# JOBS: the jobs to run (default all four, below).
# BENCH_TMPFS: a tmpfs to hold the files; the run makes a folder of its own in it and
#   removes it at the end. It needs twice the largest size free, and room for the scratch
#   below (the largest size, at least 1 GiB) on top.
#
# Jobs, each at every size:
#   crc      File CRC32 against cksum and Python's zlib.crc32 (1 MiB reads)
#   compare  File Comparer on a file and an identical copy, against cmp
#   split    File Splitter into 100 MiB parts and their checksum file, against split -b 100M
#   join     File Joiner of 10 parts, against cat; then again with a checksum file beside the
#            parts (made by cksfv), which our join checks every part against (row join+sfv)
# Ours is timed inside the Win32 process, from pressing Ok until the window is idle again
# (the comparer: until its result box shows); Wine's start-up and exit around it are timed
# apart and printed after the table. Peers are timed around their process, except zlib,
# which is timed inside Python so that the interpreter's start-up is left out as Wine's is.
# Files live in memory (tmpfs), so every read comes from memory. The machines here hand
# free memory back to their host and whoever touches new pages first pays about twice, so
# before every timed writer (split, join and their peers) the run writes and deletes
# scratch of the output's size (at least 1 GiB) on the same tmpfs. Each round runs ours and
# the peers, in an order that turns from round to round. The run asserts no time; it exits
# nonzero when one of our results differs from the peer's or a peer fails.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$here/bench_lib.sh"
build=${BUILD:-$root/build/win32}
read_sizes "64 1024 4096"
rounds=${ROUNDS:-5}
check_number ROUNDS "$rounds"
read_jobs
tmpfs=${BENCH_TMPFS:-/dev/shm}
part_mib=100
join_parts=10

# Room for the largest job: the input and its copy, or the input and its parts.
check_tmpfs_room "$tmpfs" $((2 * largest + 256)) "$largest" BENCH_TMPFS

build_bench_targets "$build" tool_bench
build=$(cd "$build" && pwd)
exe="$build/bin/tool_bench.exe"

open_bench_work "$tmpfs" bench "$build"

# The table, one row per job, size and peer, and Wine's start-up per job and size. Each row
# starts with a key for print_rows, "JOB-INDEX SIZE |".
rows=()
starts=()
add_row() {  # JOB SIZE PEER PEER-TIMES-NAME OURS-TIMES-NAME PRIVATE-NAME ADDRESS-NAME
    # The names differ from the callers' arrays, which a name reference may not share.
    local -n row_peer=$4 row_ours=$5 row_private=$6 row_address=$7
    local peer_best peer_median our_best our_median
    read -r peer_best peer_median <<<"$(best_median "${row_peer[@]}")"
    read -r our_best our_median <<<"$(best_median "${row_ours[@]}")"
    rows+=("$(job_index "$1") $2 |$(printf '%-8s %6s MiB  %-18s %8.4f %8.4f   %8.4f %8.4f   %6s %6s   %7s %7s' "$1" "$2" "$3" \
        "$peer_best" "$peer_median" "$our_best" "$our_median" \
        "$(ratio "$our_best" "$peer_best")" "$(ratio "$our_median" "$peer_median")" \
        "$(largest_of "${row_private[@]}")" "$(largest_of "${row_address[@]}")")")
}
add_start() {  # JOB SIZE START-TIMES-NAME
    local -n start_row=$3
    local best median
    read -r best median <<<"$(best_median "${start_row[@]}")"
    starts+=("$(job_index "$1") $2 |$(printf '%-8s %6s MiB   %8.4f %8.4f' "$1" "$2" "$best" "$median")")
}

choose_cksum

crc_job() {
    local size=$1 input=$work/input.bin round side t0 t1 rc zlib_line zlib_value cksum_value first_cksum=""
    local cksum_times=() zlib_times=() our_times=() privates=() addresses=() start_times=()
    for round in $(seq "$rounds"); do
        local line="crc $size MiB round $round:"
        for side in $(round_order "$round" cksum zlib ours); do
            case $side in
            cksum)
                # Into a file, not through a command substitution, whose subshell would count.
                rc=0
                t0=$EPOCHREALTIME
                cksum "${cksum_args[@]}" "$input" >"$work/cksum.out" || rc=$?
                t1=$EPOCHREALTIME
                cksum_times+=("$(elapsed "$t0" "$t1")")
                [ "$rc" -eq 0 ] || mismatch "cksum exited with status $rc"
                read -r cksum_value _ <"$work/cksum.out" || [ "$rc" -ne 0 ] || mismatch "cksum printed no value"
                line+=" cksum ${cksum_times[-1]}"
                ;;
            zlib)
                # Timed inside Python, so the command substitution around it does not count.
                rc=0
                zlib_line=$(zlib_crc "$input") || rc=$?
                [ "$rc" -eq 0 ] || mismatch "zlib's crc32 exited with status $rc"
                read -r t0 zlib_value <<<"$zlib_line" || true
                zlib_times+=("$t0")
                line+=" zlib $t0"
                ;;
            ours)
                run_ours crc "$(winname "$input")"
                our_times+=("$ours_time") privates+=("$ours_private") addresses+=("$ours_address")
                start_times+=("$ours_start")
                line+=" ours $ours_time ($ours_result)"
                ;;
            esac
        done
        echo "$line"
        check_crc "$ours_result" "$zlib_value" "$cksum_value" first_cksum
    done
    add_row crc "$size" "$cksum_label" cksum_times our_times privates addresses
    add_row crc "$size" "zlib.crc32" zlib_times our_times privates addresses
    add_start crc "$size" start_times
}

compare_job() {
    local size=$1 input=$work/input.bin copy=$work/copy.bin round side t0 t1 rc
    local cmp_times=() our_times=() privates=() addresses=() start_times=()
    cp "$input" "$copy"
    for round in $(seq "$rounds"); do
        local line="compare $size MiB round $round:"
        for side in $(round_order "$round" cmp ours); do
            case $side in
            cmp)
                rc=0
                t0=$EPOCHREALTIME
                cmp "$input" "$copy" || rc=$?
                t1=$EPOCHREALTIME
                cmp_times+=("$(elapsed "$t0" "$t1")")
                line+=" cmp ${cmp_times[-1]}"
                [ "$rc" -eq 0 ] || mismatch "cmp exited with $rc on identical files"
                ;;
            ours)
                run_ours compare "$(winname "$input")" "$(winname "$copy")"
                our_times+=("$ours_time") privates+=("$ours_private") addresses+=("$ours_address")
                start_times+=("$ours_start")
                line+=" ours $ours_time"
                [ "$ours_result" = "Files are equal" ] || mismatch "our comparer said: $ours_result"
                ;;
            esac
        done
        echo "$line"
    done
    rm -f "$copy"
    add_row compare "$size" cmp cmp_times our_times privates addresses
    add_start compare "$size" start_times
}

split_job() {
    local size=$1 input=$work/input.bin peer=$work/split-peer ours=$work/split-ours round side t0 t1 rc
    local peer_list="" split_times=() our_times=() privates=() addresses=() start_times=() crc
    crc=$(rhash --printf '%C' "$input")
    for round in $(seq "$rounds"); do
        local line="split $size MiB round $round:"
        for side in $(round_order "$round" split ours); do
            case $side in
            split)
                mkdir "$peer"
                warm_pages "$size"
                rc=0
                t0=$EPOCHREALTIME
                split -b "${part_mib}M" -a 3 --numeric-suffixes=1 "$input" "$peer/part." || rc=$?
                t1=$EPOCHREALTIME
                split_times+=("$(elapsed "$t0" "$t1")")
                line+=" split ${split_times[-1]}"
                [ "$rc" -eq 0 ] || mismatch "split exited with status $rc"
                if [ -z "$peer_list" ]; then
                    peer_list=$(part_list "$peer")
                    cat "$peer"/part.* | cmp -s - "$input" || mismatch "split's parts do not make the input"
                fi
                rm -rf "$peer"
                ;;
            ours)
                mkdir "$ours"
                warm_pages "$size"
                run_ours split "$(winname "$input")" "$part_mib" "$(winname "$ours/part")"
                our_times+=("$ours_time") privates+=("$ours_private") addresses+=("$ours_address")
                start_times+=("$ours_start")
                line+=" ours $ours_time"
                # Our parts against split's (which went first in round 1): the same names and
                # sizes, and together the same bytes as the input that split's parts make up,
                # so each part holds what split's does; the checksum file beside them checked.
                check_our_checksum_file "$ours" part "$input" "$crc"
                [ "$(part_list "$ours")" = "$peer_list" ] || mismatch "our parts are named or sized otherwise than split's"
                cat "$ours"/part.* | cmp -s - "$input" || mismatch "our parts hold other bytes than split's"
                rm -rf "$ours"
                ;;
            esac
        done
        echo "$line"
    done
    add_row split "$size" "split -b ${part_mib}M" split_times our_times privates addresses
    add_start split "$size" start_times
}

join_job() {
    local size=$1 parts=$work/join-parts crc names
    mkdir "$parts"
    split -n "$join_parts" -a 3 --numeric-suffixes=1 "$work/input.bin" "$parts/part."
    crc=$(rhash --printf '%C' "$work/input.bin")
    rm -f "$work/input.bin"  # the parts alone make the input from here on
    names=("$parts"/part.*)
    join_rounds join "$size" "${names[@]}"
    # The same parts with a checksum file beside them, a line for each part and one for the
    # whole file under the base name, as the join would call its output.
    (cd "$parts" && cksfv -b part.* >"$work/part.sfv" && mv "$work/part.sfv" part.sfv && printf 'part %s\n' "$crc" >>part.sfv)
    join_rounds join+sfv "$size" "${names[@]}"
    [ -f "$parts/part.sfv" ] || mismatch "our join took the checksum file away"
    rm -rf "$parts"
}

join_rounds() {  # ROW SIZE PART...
    local row=$1 size=$2 output=$work/joined.bin round side t0 t1 rc
    local cat_times=() our_times=() privates=() addresses=() start_times=() names
    shift 2
    names=("$@")
    for round in $(seq "$rounds"); do
        local line="$row $size MiB round $round:"
        for side in $(round_order "$round" cat ours); do
            case $side in
            cat)
                warm_pages "$size"
                rc=0
                t0=$EPOCHREALTIME
                cat "${names[@]}" >"$output" || rc=$?
                t1=$EPOCHREALTIME
                cat_times+=("$(elapsed "$t0" "$t1")")
                line+=" cat ${cat_times[-1]}"
                [ "$rc" -eq 0 ] || mismatch "cat exited with status $rc"
                rm -f "$output"
                ;;
            ours)
                warm_pages "$size"
                run_ours join "$(winname "${names[0]}")" "$(winname "$output")"
                our_times+=("$ours_time") privates+=("$ours_private") addresses+=("$ours_address")
                start_times+=("$ours_start")
                line+=" ours $ours_time"
                # cat's output is the parts one after the other, so this compares with it.
                cat "${names[@]}" | cmp -s - "$output" || mismatch "our joined file differs from cat's"
                rm -f "$output"
                ;;
            esac
        done
        echo "$line"
    done
    add_row "$row" "$size" cat cat_times our_times privates addresses
    add_start "$row" "$size" start_times
}

print_source_line
print_machine_line
echo "sizes ${sizes[*]} MiB, $rounds rounds each, files on tmpfs $tmpfs"
print_cksum_note

# One start beforehand, so that no round pays for loading Wine itself.
run "$exe" >/dev/null 2>&1 || true

for size in "${sizes[@]}"; do
    echo
    echo "== $size MiB: making a file of random bytes"
    head -c "$((size * 1048576))" /dev/urandom >"$work/input.bin"
    for job in "${jobs[@]}"; do
        "${job}_job" "$size"
    done
    rm -rf "${work:?}"/*
done

echo
echo "Times in seconds, best and median of $rounds rounds; ratio = ours / peer (below 1: ours is faster)."
echo "Peak MiB: the most our process grew during the job, in committed private memory and in address"
echo "space in use (views and thread stacks included), over all rounds."
printf '%-8s %10s  %-18s %-17s   %-17s   %-13s   %s\n' job size peer "peer seconds" "our seconds" \
    "ours / peer" "our peak MiB"
printf '%-8s %10s  %-18s %8s %8s   %8s %8s   %6s %6s   %7s %7s\n' "" "" "" best median best median best \
    median private address
print_rows "${rows[@]}"
echo
echo "Wine start-up and exit around each of our runs (not in the times above), seconds:"
printf '%-8s %10s   %8s %8s\n' job size best median
print_rows "${starts[@]}"
report_mismatches || exit 1
