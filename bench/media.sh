#!/usr/bin/env bash
# Times every tool against its peer on models of slow devices, a hard disk and a USB stick,
# checks that each of our results equals the peer's, prints one table of best and median
# times and ratios, and then how long each tool takes to stop after Cancel. Run as root.
#
#   DEVFS=<path to devfs.py> bench/media.sh
#   DEVFS=... BUILD=<dir> SIZES_MIB=256 ROUNDS=3 CANCEL_ROUNDS=3 CANCEL_MS=700 \
#       READ_AHEAD_KB=1024 BENCH_TMPFS=/dev/shm JOBS="split join" CANCELS=0 bench/media.sh
#
# DEVFS: the FUSE device model, a pass-through file system that serves a backing folder
#   through one slow device (one request at a time, a seek cost, a bandwidth); devfs.py on
#   PATH when unset.
# BUILD: the Win32 build tree (default build/win32 beside this script), configured and built
#   as needed. Our runs use a Wine prefix of their own there, bench-media-wineprefix.
# SIZES_MIB: the file sizes in MiB (256 or more are meant); ROUNDS: rounds per job, medium
#   and size (at least 3 are meant); CANCEL_ROUNDS (default ROUNDS) and CANCEL_MS: how often
#   and how long after Ok Cancel is pressed.
# READ_AHEAD_KB: the kernel's read-ahead in front of each device (see below).
# JOBS: the jobs to run (default all four, below), each with its Cancel timing unless
#   CANCELS=0.
# BENCH_TMPFS: a tmpfs for the work folder: the backing folders, the files, the devices'
#   logs. It needs six times the largest size free, and room for the scratch below (the
#   largest size, at least 1 GiB) on top. The folder is removed at the end.
#
# The media are the list `media` below: each is one devfs mount over a backing folder of its
# own on the tmpfs, made reachable in the prefix as a drive letter of its type (the letter's
# link in the prefix's dosdevices folder, its type in HKLM\Software\Wine\Drives in both
# registry views, the prefix's server restarted so that Wine's mount manager reads it), and
# checked with drive_type.exe to report that type. Every job runs on every medium. Wine
# answers no drive's seek-penalty query, as Windows 7 does not either; the medium "hard disk,
# seek penalty" is the same model with tool_bench's --seek-penalty, which makes our tools see
# the answer a spinning disk gives on Windows 8 and later (the peers are run as on the
# others).
#
# Jobs, each on every medium and at every size, the peer's files and ours on the medium:
#   crc      File CRC32 against cksum (ours checked against zlib's CRC of the same file)
#   compare  File Comparer on a file and an identical copy, against cmp
#   split    File Splitter into 100 MiB parts, against split -b 100M
#   join     File Joiner of 10 parts into one file, against cat
# Each round runs ours and the peer, in an order that turns from round to round. Ours is
# timed inside the Win32 process from pressing Ok until the window is idle again (the
# comparer: until its result box shows), the peer around its process.
#
# The page cache: the kernel's page cache and read-ahead sit in front of each device (devfs
# without --direct), as they sit in front of a real disk for every program on the system:
# ours reads through Wine's read calls, the peers through their own, and both get the same
# cache and read-ahead a real disk would give them. Without it (--direct) the device would
# see each program's own request sizes, cmp's 4 KiB reads turn about between two files, at
# a seek each, which no real system sends to a disk. So that every timed read still reaches
# the device, the cache of every file on the medium is dropped before each timed run
# (posix_fadvise DONTNEED on that file alone, nothing else on the machine), and the run
# checks from the device's log that the device read every byte the job reads and wrote
# every byte it writes (devfs writes through, so every write reaches it anyway).
# Read-ahead is 1 MiB: the largest request the mount takes, so a window is one request of
# the device. Below it (the kernel's default is 128 KiB) the requests are smaller, and
# readers that take turns on the device pay a seek for each; above it a window goes out as
# several requests at once that the device does not always get in order, so that even a
# single sequential reader such as cksum pays seeks it pays none of at 1 MiB.
#
# The machines here hand free memory back to their host and whoever touches new pages first
# pays about twice, so before every timed writer (split, join and their peers) the run
# writes and deletes scratch of the output's size (at least 1 GiB) on the tmpfs, where the
# backing folders are.
#
# Cancel: for each tool and medium, a job on the whole file (the join: of 100 MiB parts),
# Cancel pressed CANCEL_MS after Ok, timed from the press until the window is idle again
# (busy flag clear, idle title, Ok and Cancel usable). A job that is over before the press,
# shows a box or puts in a result is a failure, and so is a split or join that writes past
# the part its title showed at the press.
#
# The run asserts no time; it exits nonzero when one of our results differs from the peer's,
# a peer fails, or a timed run's bytes did not all go through the device.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$here/bench_lib.sh"
build=${BUILD:-$root/build/win32}
read_sizes 256
rounds=${ROUNDS:-3}
cancel_rounds=${CANCEL_ROUNDS:-$rounds}
cancel_ms=${CANCEL_MS:-700}
read_ahead_kb=${READ_AHEAD_KB:-1024}
check_number ROUNDS "$rounds"
check_number CANCEL_ROUNDS "$cancel_rounds"
check_number CANCEL_MS "$cancel_ms"
check_number READ_AHEAD_KB "$read_ahead_kb"
read_jobs
cancels=${CANCELS:-1}
tmpfs=${BENCH_TMPFS:-/dev/shm}
devfs=${DEVFS:-$(command -v devfs.py || true)}
part_mib=100
join_parts=10

# The media, one a line: the name the tables show, the drive letter, the drive's type in
# Wine ("hd" fixed, "floppy" removable, "cdrom", "network" remote), devfs's options for the
# device model, and tool_bench's options for our runs on it. Every job runs on each, in this
# order. The models serve one request at a time in the order they come (devfs without
# --elevator); a line with --elevator would model a device that sorts its queue.
media=(
    "hard disk, no answer|h|hd|--read-mbs 160 --write-mbs 160 --seek-ms 8|"
    "hard disk, seek penalty|g|hd|--read-mbs 160 --write-mbs 160 --seek-ms 8|--seek-penalty"
    "USB stick|u|floppy|--read-mbs 40 --write-mbs 20 --seek-ms 1|"
)

[ "$(id -u)" -eq 0 ] || fail "devfs mounts need root"
[ -c /dev/fuse ] || fail "no /dev/fuse"
[ -f "$devfs" ] || fail "no device model: set DEVFS to devfs.py"
# The input, and on one medium at a time its copy, its parts twice and an output.
check_tmpfs_room "$tmpfs" $((6 * largest + 256)) "$largest" BENCH_TMPFS

build_bench_targets "$build" tool_bench drive_type
build=$(cd "$build" && pwd)
exe="$build/bin/tool_bench.exe"
drive_type_exe="$build/bin/drive_type.exe"

# Everything the run sets up is undone on every way out: the drive letters' links, the
# mounts (each devfs ends with its mount; one that does not is stopped), this prefix's
# server, the work folder. The letters' types stay in the prefix's registry, where without
# their links they name no drive; the next run sets them again.
mounts=()
devfs_pids=()
links=()
prefix=""
work=$(mktemp -d "$tmpfs/pelkaron-media.XXXXXX")
clean_up() {
    local mnt pid link
    set +e
    for link in "${links[@]}"; do
        rm -f "$link"
    done
    # First, so that no program of ours still holds a file on a mount.
    [ -n "$prefix" ] && stop_bench_prefix
    for mnt in "${mounts[@]}"; do
        if mountpoint -q "$mnt"; then
            umount "$mnt" 2>/dev/null || umount -l "$mnt"
        fi
    done
    for pid in "${devfs_pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    # Not into a mount that is somehow still there.
    rm -rf --one-file-system "$work"
}
trap clean_up EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

medium_field() {  # INDEX FIELD-NUMBER (1 name, 2 letter, 3 Wine type, 4 devfs options, 5 ours)
    cut -d '|' -f "$2" <<<"${media[$1]}"
}
backing_of() { echo "$work/backing-$1"; }
mount_of() { echo "$work/medium-$1"; }
log_of() { echo "$work/device-$1.log"; }
# The Windows name of a file on medium INDEX, from its name relative to the medium's root.
winpath() {  # INDEX RELATIVE-NAME
    local letter
    letter=$(medium_field "$1" 2)
    printf '%s:\\%s' "${letter^^}" "${2//\//\\}"
}

# GetDriveType's answer, as drive_type.exe names it, for a letter of Wine's type.
drive_type_of() {
    case $1 in
    hd) echo fixed ;;
    floppy) echo removable ;;
    cdrom) echo cdrom ;;
    network) echo remote ;;
    *) fail "unknown Wine drive type '$1'" ;;
    esac
}

mount_medium() {  # INDEX
    local i=$1 options back mnt bdi
    read -r -a options <<<"$(medium_field "$i" 4)"
    back=$(backing_of "$i")
    mnt=$(mount_of "$i")
    mkdir "$back" "$mnt"
    python3 "$devfs" "$back" "$mnt" "$(log_of "$i")" "${options[@]}" >"$work/devfs-$i.out" 2>&1 &
    devfs_pids+=($!)
    mounts+=("$mnt")
    for _ in $(seq 100); do
        grep -q '^mounted' "$work/devfs-$i.out" && mountpoint -q "$mnt" && break
        kill -0 "${devfs_pids[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    mountpoint -q "$mnt" || { cat "$work/devfs-$i.out" >&2; fail "devfs did not mount $(medium_field "$i" 1)"; }
    bdi=$(mountpoint -d "$mnt")
    echo "$read_ahead_kb" >"/sys/class/bdi/$bdi/read_ahead_kb"
    [ "$(cat "/sys/class/bdi/$bdi/read_ahead_kb")" = "$read_ahead_kb" ] ||
        fail "read-ahead of $(medium_field "$i" 1) is $(cat "/sys/class/bdi/$bdi/read_ahead_kb") KiB, not $read_ahead_kb"
}

# Each medium behind its drive letter, of its type, and checked through GetDriveType.
map_drives() {
    local i letter type view roots=() expected="" answer
    for i in "${!media[@]}"; do
        letter=$(medium_field "$i" 2)
        type=$(medium_field "$i" 3)
        links+=("$prefix/dosdevices/$letter:")
        ln -sfn "$(mount_of "$i")" "$prefix/dosdevices/$letter:"
        # A 32-bit reg writes the 32-bit view, which the mount manager of a 64-bit prefix
        # never reads; both views get the type.
        for view in /reg:32 /reg:64; do
            run reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /d "$type" /f "$view" >/dev/null
        done
        roots+=("${letter^^}:\\")
        expected+="${letter^^}:\\ $(drive_type_of "$type")"$'\n'
    done
    # The mount manager reads the drives when the prefix's server starts.
    stop_bench_prefix
    start_bench_prefix "$prefix"
    answer=$(run "$drive_type_exe" "${roots[@]}")
    echo "drive types as the program sees them: ${answer//$'\n'/, }"
    [ "$answer"$'\n' = "$expected" ] || fail "the drives report other types than meant: $answer"
}

# Drops the page cache of every file on the medium, so that the next run reads from the
# device.
drop_cache() {  # INDEX
    find "$(mount_of "$1")" -type f -print0 | xargs -0 -r python3 -c '
import os, sys
for name in sys.argv[1:]:
    fd = os.open(name, os.O_RDONLY)
    os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    os.close(fd)
'
}

# The device's log from here on: log_mark before a timed run, device_traffic after it sets
# traffic_read, traffic_written and traffic_seeks for the requests in between.
log_mark() { stat -c %s "$(log_of "$1")"; }
device_traffic() {  # INDEX MARK
    read -r traffic_read traffic_written traffic_seeks < <(tail -c +$(($2 + 1)) "$(log_of "$1")" |
        awk '{ if ($3 == "R") r += $6; else w += $6; s += $7 } END { printf "%d %d %d\n", r, w, s }')
}
traffic_faults=0
# Checks that every byte the job reads and writes went through the device, and sets
# side_seeks to the seeks per GiB it moved.
check_traffic() {  # WHO READ-BYTES WRITTEN-BYTES
    if [ "$traffic_read" -lt "$2" ] || [ "$traffic_written" -lt "$3" ]; then
        echo "  NOT ALL THROUGH THE DEVICE: $1 read $traffic_read and wrote $traffic_written bytes, not $2 and $3"
        traffic_faults=$((traffic_faults + 1))
    fi
    side_seeks=$(awk -v s="$traffic_seeks" -v b="$((traffic_read + traffic_written))" \
        'BEGIN { if (b > 0) printf "%.0f", s * 1073741824 / b; else print 0 }')
}

# One round's side, timed on medium INDEX with its cache dropped first; sets side_time (the
# seconds) and side_seeks (seeks per GiB moved) and checks the device's traffic.
#   timed_side INDEX WHO READ-BYTES WRITTEN-BYTES peer|ours COMMAND...
# A peer's command is timed around its process, with its output into $work/peer.out and its
# exit status into peer_rc, which the caller counts as a mismatch when it is not 0; ours is
# tool_bench's arguments, through run_ours.
timed_side() {
    local i=$1 who=$2 reads=$3 writes=$4 kind=$5 mark t0 t1
    shift 5
    drop_cache "$i"
    mark=$(log_mark "$i")
    if [ "$kind" = peer ]; then
        peer_rc=0
        t0=$EPOCHREALTIME
        "$@" >"$work/peer.out" || peer_rc=$?
        t1=$EPOCHREALTIME
        side_time=$(elapsed "$t0" "$t1")
    else
        run_ours "$@"
        side_time=$ours_time
    fi
    device_traffic "$i" "$mark"
    check_traffic "$who" "$reads" "$writes"
}

# The table, one row per job, medium and size. Each row starts with a key for print_rows,
# "JOB-INDEX MEDIUM SIZE |", so that the table lists the media and sizes of each job in turn.
rows=()
medium_width=6
for i in "${!media[@]}"; do
    name=$(medium_field "$i" 1)
    [ "${#name}" -gt "$medium_width" ] && medium_width=${#name}
done
add_row() {  # JOB INDEX SIZE PEER PEER-TIMES-NAME OURS-TIMES-NAME PEER-SEEKS-NAME OURS-SEEKS-NAME
    local -n row_peer=$5 row_ours=$6 row_peer_seeks=$7 row_our_seeks=$8
    local peer_best peer_median our_best our_median
    read -r peer_best peer_median <<<"$(best_median "${row_peer[@]}")"
    read -r our_best our_median <<<"$(best_median "${row_ours[@]}")"
    rows+=("$(job_index "$1") $2 $3 |$(printf "%-8s %-${medium_width}s %6s MiB  %-18s %8.4f %8.4f   %8.4f %8.4f   %6s %6s   %6.0f %6.0f" \
        "$1" "$(medium_field "$2" 1)" "$3" "$4" "$peer_best" "$peer_median" "$our_best" "$our_median" \
        "$(ratio "$our_best" "$peer_best")" "$(ratio "$our_median" "$peer_median")" \
        "$(best_median "${row_peer_seeks[@]}" | cut -d ' ' -f 2)" \
        "$(best_median "${row_our_seeks[@]}" | cut -d ' ' -f 2)")")
}

crc_job() {  # INDEX SIZE ZLIB-CRC
    local i=$1 size=$2 zlib_value=$3 mnt bytes round side cksum_value first_cksum=""
    local cksum_times=() our_times=() cksum_seeks=() our_seeks=()
    mnt=$(mount_of "$i")
    bytes=$((size * 1048576))
    for round in $(seq "$rounds"); do
        local line="crc $(medium_field "$i" 1) $size MiB round $round:"
        for side in $(round_order "$round" cksum ours); do
            case $side in
            cksum)
                timed_side "$i" cksum "$bytes" 0 peer cksum "${cksum_args[@]}" "$mnt/input.bin"
                cksum_times+=("$side_time") cksum_seeks+=("$side_seeks")
                line+=" cksum $side_time ($side_seeks seeks/GiB)"
                [ "$peer_rc" -eq 0 ] || mismatch "cksum exited with status $peer_rc"
                read -r cksum_value _ <"$work/peer.out" || [ "$peer_rc" -ne 0 ] || mismatch "cksum printed no value"
                ;;
            ours)
                timed_side "$i" ours "$bytes" 0 ours crc "$(winpath "$i" input.bin)"
                our_times+=("$side_time") our_seeks+=("$side_seeks")
                line+=" ours $side_time ($side_seeks seeks/GiB, $ours_result)"
                ;;
            esac
        done
        echo "$line"
        check_crc "$ours_result" "$zlib_value" "$cksum_value" first_cksum
    done
    add_row crc "$i" "$size" "$cksum_label" cksum_times our_times cksum_seeks our_seeks
}

compare_job() {  # INDEX SIZE
    local i=$1 size=$2 mnt bytes round side
    local cmp_times=() our_times=() cmp_seeks=() our_seeks=()
    mnt=$(mount_of "$i")
    bytes=$((2 * size * 1048576))
    for round in $(seq "$rounds"); do
        local line="compare $(medium_field "$i" 1) $size MiB round $round:"
        for side in $(round_order "$round" cmp ours); do
            case $side in
            cmp)
                timed_side "$i" cmp "$bytes" 0 peer cmp "$mnt/input.bin" "$mnt/copy.bin"
                cmp_times+=("$side_time") cmp_seeks+=("$side_seeks")
                line+=" cmp $side_time ($side_seeks seeks/GiB)"
                [ "$peer_rc" -eq 0 ] || mismatch "cmp exited with $peer_rc on identical files"
                ;;
            ours)
                timed_side "$i" ours "$bytes" 0 ours compare "$(winpath "$i" input.bin)" "$(winpath "$i" copy.bin)"
                our_times+=("$side_time") our_seeks+=("$side_seeks")
                line+=" ours $side_time ($side_seeks seeks/GiB)"
                [ "$ours_result" = "Files are equal" ] || mismatch "our comparer said: $ours_result"
                ;;
            esac
        done
        echo "$line"
    done
    add_row compare "$i" "$size" cmp cmp_times our_times cmp_seeks our_seeks
}

split_job() {  # INDEX SIZE
    local i=$1 size=$2 mnt back bytes round side peer_list=""
    local split_times=() our_times=() split_seeks=() our_seeks=()
    mnt=$(mount_of "$i")
    back=$(backing_of "$i")
    bytes=$((size * 1048576))
    for round in $(seq "$rounds"); do
        local line="split $(medium_field "$i" 1) $size MiB round $round:"
        for side in $(round_order "$round" split ours); do
            case $side in
            split)
                mkdir "$mnt/split-peer"
                warm_pages "$size"
                timed_side "$i" split "$bytes" "$bytes" peer \
                    split -b "${part_mib}M" -a 3 --numeric-suffixes=1 "$mnt/input.bin" "$mnt/split-peer/part."
                split_times+=("$side_time") split_seeks+=("$side_seeks")
                line+=" split $side_time ($side_seeks seeks/GiB)"
                [ "$peer_rc" -eq 0 ] || mismatch "split exited with status $peer_rc"
                # Checked in the backing folder, which holds what reached the device.
                if [ -z "$peer_list" ]; then
                    peer_list=$(part_list "$back/split-peer")
                    cat "$back/split-peer"/part.* | cmp -s - "$back/input.bin" || mismatch "split's parts do not make the input"
                fi
                rm -rf "$mnt/split-peer"
                ;;
            ours)
                mkdir "$mnt/split-ours"
                warm_pages "$size"
                timed_side "$i" ours "$bytes" "$bytes" ours \
                    split "$(winpath "$i" input.bin)" "$part_mib" "$(winpath "$i" split-ours/part)"
                our_times+=("$side_time") our_seeks+=("$side_seeks")
                line+=" ours $side_time ($side_seeks seeks/GiB)"
                # The same names and sizes as split's parts (split went first in round 1), and
                # together the same bytes as the input, so each part holds what split's does;
                # the checksum file beside them checked.
                check_our_checksum_file "$back/split-ours" part "$back/input.bin"
                [ "$(part_list "$back/split-ours")" = "$peer_list" ] || mismatch "our parts are named or sized otherwise than split's"
                cat "$back/split-ours"/part.* | cmp -s - "$back/input.bin" || mismatch "our parts hold other bytes than split's"
                rm -rf "$mnt/split-ours"
                ;;
            esac
        done
        echo "$line"
    done
    add_row split "$i" "$size" "split -b ${part_mib}M" split_times our_times split_seeks our_seeks
}

join_job() {  # INDEX SIZE
    local i=$1 size=$2 mnt back bytes round side names=()
    local cat_times=() our_times=() cat_seeks=() our_seeks=()
    mnt=$(mount_of "$i")
    back=$(backing_of "$i")
    bytes=$((size * 1048576))
    # Made in the backing folder, so that making them costs the device nothing.
    mkdir "$back/join-parts"
    split -n "$join_parts" -a 3 --numeric-suffixes=1 "$back/input.bin" "$back/join-parts/part."
    names=("$mnt"/join-parts/part.*)
    for round in $(seq "$rounds"); do
        local line="join $(medium_field "$i" 1) $size MiB round $round:"
        for side in $(round_order "$round" cat ours); do
            case $side in
            cat)
                warm_pages "$size"
                timed_side "$i" cat "$bytes" "$bytes" peer sh -c 'out=$1; shift; cat "$@" >"$out"' sh \
                    "$mnt/joined.bin" "${names[@]}"
                cat_times+=("$side_time") cat_seeks+=("$side_seeks")
                line+=" cat $side_time ($side_seeks seeks/GiB)"
                [ "$peer_rc" -eq 0 ] || mismatch "cat exited with status $peer_rc"
                cmp -s "$back/joined.bin" "$back/input.bin" || mismatch "cat's output is not the input"
                rm -f "$mnt/joined.bin"
                ;;
            ours)
                warm_pages "$size"
                timed_side "$i" ours "$bytes" "$bytes" ours \
                    join "$(winpath "$i" join-parts/part.001)" "$(winpath "$i" joined.bin)"
                our_times+=("$side_time") our_seeks+=("$side_seeks")
                line+=" ours $side_time ($side_seeks seeks/GiB)"
                # cat's output is the input, checked above, so this compares with it.
                cmp -s "$back/joined.bin" "$back/input.bin" || mismatch "our joined file differs from cat's"
                rm -f "$mnt/joined.bin"
                ;;
            esac
        done
        echo "$line"
    done
    rm -rf "$mnt/join-parts"
    add_row join "$i" "$size" cat cat_times our_times cat_seeks our_seeks
}

# "BEST MEDIAN WORST" of the numbers given.
best_median_worst() { printf '%s %s' "$(best_median "$@")" "$(largest_of "$@")"; }

# The cancel table, one row per tool, medium and size, keyed as the table above.
cancel_rows=()
cancel_faults=0
# One job stopped by Cancel; sets cancel_latency, cancel_pressed (seconds after Ok) and
# cancel_title (the window's title at the press).
run_cancel() {  # JOB-AND-ARGUMENTS...
    local line rc=0 err="$work/ours.err"
    line=$(run "$exe" "${our_options[@]}" cancel "$@" "$cancel_ms" 2>"$err") || rc=$?
    if ! read -r cancel_latency cancel_pressed cancel_title <<<"$line" ||
        ! [[ $cancel_latency =~ ^[0-9.]+$ ]]; then
        cat "$err" >&2
        fail "our $1 stopped by Cancel gave no result (exit status $rc)"
    fi
    [ "$rc" -eq 0 ] || echo "  (our $1 printed its result, then exited with status $rc)"
}

cancel_job() {  # INDEX SIZE
    local i=$1 size=$2 mnt back tool round written="" part latencies pressed titles best median worst
    mnt=$(mount_of "$i")
    back=$(backing_of "$i")
    mkdir "$back/cancel-parts"
    split -b "${part_mib}M" -a 3 --numeric-suffixes=1 "$back/input.bin" "$back/cancel-parts/part."
    for tool in "${jobs[@]}"; do
        latencies=() pressed=() titles=()
        for round in $(seq "$cancel_rounds"); do
            case $tool in
            crc | compare)
                drop_cache "$i"
                if [ "$tool" = crc ]; then
                    run_cancel crc "$(winpath "$i" input.bin)"
                else
                    run_cancel compare "$(winpath "$i" input.bin)" "$(winpath "$i" copy.bin)"
                fi
                ;;
            split)
                mkdir "$mnt/cancel-split"
                warm_pages "$size"
                drop_cache "$i"
                run_cancel split "$(winpath "$i" input.bin)" "$part_mib" "$(winpath "$i" cancel-split/part)"
                # The bytes of the parts it made, none at all when it made none.
                written=$(find "$back/cancel-split" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
                rm -rf "$mnt/cancel-split"
                ;;
            join)
                warm_pages "$size"
                drop_cache "$i"
                run_cancel join "$(winpath "$i" cancel-parts/part.001)" "$(winpath "$i" cancel-joined.bin)"
                written=$(stat -c %s "$back/cancel-joined.bin" 2>/dev/null || echo 0)
                rm -f "$mnt/cancel-joined.bin"
                ;;
            esac
            echo "cancel $tool $(medium_field "$i" 1) $size MiB round $round: pressed at $cancel_pressed s" \
                "($cancel_title), idle $cancel_latency s later${written:+, $written bytes written}"
            # A split or join may finish the part it is in at the press, never go on past it.
            if [ -n "$written" ]; then
                part=1
                [[ $cancel_title =~ Part\ ([0-9]+) ]] && part=${BASH_REMATCH[1]}
                if [ "$written" -gt $((part * part_mib * 1048576)) ]; then
                    echo "  WENT ON AFTER CANCEL: our $tool wrote $written bytes, past part $part where Cancel came"
                    cancel_faults=$((cancel_faults + 1))
                fi
            fi
            written=""
            latencies+=("$cancel_latency") pressed+=("$cancel_pressed")
            grep -qxF "$cancel_title" <<<"$(printf '%s\n' "${titles[@]}")" || titles+=("$cancel_title")
        done
        read -r best median worst <<<"$(best_median_worst "${latencies[@]}")"
        cancel_rows+=("$(job_index "$tool") $i $size |$(printf "%-8s %-${medium_width}s %6s MiB   %6.3f   %8.4f %8.4f %8.4f   %s" \
            "$tool" "$(medium_field "$i" 1)" "$size" "$(best_median "${pressed[@]}" | cut -d ' ' -f 2)" \
            "$best" "$median" "$worst" "$(IFS=';' && echo "${titles[*]}")")")
    done
    rm -rf "$mnt/cancel-parts"
}

choose_cksum
print_source_line
print_machine_line
echo "sizes ${sizes[*]} MiB, $rounds rounds each, Cancel $cancel_rounds times ${cancel_ms} ms after Ok;" \
    "page cache in front of each device with ${read_ahead_kb} KiB read-ahead, dropped before each timed run"
for i in "${!media[@]}"; do
    options=$(medium_field "$i" 5)
    echo "medium $(medium_field "$i" 1): drive $(medium_field "$i" 2 | tr a-z A-Z): of Wine type $(medium_field "$i" 3)," \
        "devfs $(medium_field "$i" 4)${options:+, ours with $options}"
done
print_cksum_note

start_bench_prefix "$build/bench-media-wineprefix"
for i in "${!media[@]}"; do
    mount_medium "$i"
done
map_drives
# One start beforehand, so that no round pays for loading Wine itself.
run "$exe" >/dev/null 2>&1 || true

for size in "${sizes[@]}"; do
    echo
    echo "== $size MiB: making a file of random bytes"
    head -c "$((size * 1048576))" /dev/urandom >"$work/input.bin"
    read -r _ zlib_value < <(zlib_crc "$work/input.bin")
    for i in "${!media[@]}"; do
        back=$(backing_of "$i")
        echo "-- on the $(medium_field "$i" 1)"
        read -r -a our_options <<<"$(medium_field "$i" 5)"
        # Put straight into the backing folder: the device model charges nothing for it.
        cp "$work/input.bin" "$back/input.bin"
        cp "$work/input.bin" "$back/copy.bin"
        for job in "${jobs[@]}"; do
            case $job in
            crc) crc_job "$i" "$size" "$zlib_value" ;;
            *) "${job}_job" "$i" "$size" ;;
            esac
        done
        [ "$cancels" = 1 ] && cancel_job "$i" "$size"
        # Through the mount, so that the device model forgets the names too.
        rm -rf "${mounts[i]:?}"/*
    done
    rm -f "$work/input.bin"
done

echo
echo "Times in seconds, best and median of $rounds rounds, every byte from and to the device model;"
echo "ratio = ours / peer (below 1: ours is faster). Seeks: the device's seeks per GiB it moved"
echo "(read and written), median of the rounds."
printf "%-8s %-${medium_width}s %10s  %-18s %-17s   %-17s   %-13s   %s\n" job medium size peer "peer seconds" \
    "our seconds" "ours / peer" "seeks per GiB"
printf "%-8s %-${medium_width}s %10s  %-18s %8s %8s   %8s %8s   %6s %6s   %6s %6s\n" "" "" "" "" best median \
    best median best median peer ours
print_rows "${rows[@]}"
if [ "$cancels" = 1 ]; then
    echo
    echo "Cancel: pressed ${cancel_ms} ms after Ok (\"pressed\": when it was, median seconds after Ok), timed until"
    echo "the window is idle again; seconds over $cancel_rounds runs. The join's parts are ${part_mib} MiB each."
    printf "%-8s %-${medium_width}s %10s   %6s   %8s %8s %8s   %s\n" tool medium size pressed best median worst \
        "title at the press"
    print_rows "${cancel_rows[@]}"
fi

status=0
report_mismatches || status=1
if [ "$traffic_faults" -ne 0 ]; then
    echo
    echo "$traffic_faults timed runs did not read or write all their bytes through the device; see above."
    status=1
fi
if [ "$cancel_faults" -ne 0 ]; then
    echo
    echo "$cancel_faults runs went on past the part Cancel came in; see WENT ON AFTER CANCEL above."
    status=1
fi
exit "$status"
