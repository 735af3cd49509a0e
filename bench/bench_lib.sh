# shellcheck shell=bash
# Sourced by the benchmark scripts (bench/run_all.sh, bench/media.sh): what they share in
# building, running ours under Wine, timing, summing up and checking results. The caller
# sets `root` (the source tree), `work` (its folder of files, on a tmpfs) and `exe`
# (tool_bench.exe) before it uses the functions that need them.

fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

# Configures the win32 build tree when it has none yet and builds the named benchmark
# programs in it.
build_bench_targets() {  # BUILD-DIR TARGET...
    local build=$1
    shift
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
            -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
}

# The jobs that JOBS names (all four when it is unset), into `jobs`.
read_jobs() {
    local job
    read -r -a jobs <<<"${JOBS:-crc compare split join}"
    [ "${#jobs[@]}" -gt 0 ] || fail "JOBS names no job; the jobs are crc, compare, split and join"
    for job in "${jobs[@]}"; do
        case $job in
        crc | compare | split | join) ;;
        *) fail "JOBS names \"$job\"; the jobs are crc, compare, split and join" ;;
        esac
    done
}

# The sizes that SIZES_MIB names (DEFAULT when it is unset), into `sizes`, and the largest
# of them into `largest`.
read_sizes() {  # DEFAULT
    local size
    read -r -a sizes <<<"${SIZES_MIB:-$1}"
    [ "${#sizes[@]}" -gt 0 ] || fail "SIZES_MIB names no size"
    largest=0
    for size in "${sizes[@]}"; do
        [[ $size =~ ^[1-9][0-9]*$ ]] || fail "SIZES_MIB holds '$size', not a number of MiB"
        if [ "$size" -gt "$largest" ]; then
            largest=$size
        fi
    done
}

# Fails unless VALUE is a whole number above 0; NAME is the variable that gave it.
check_number() {  # NAME VALUE
    [[ $2 =~ ^[1-9][0-9]*$ ]] || fail "$1 holds '$2', not a number"
}

# The MiB of scratch that warm_pages writes before a writer of SIZE MiB.
scratch_mib() { echo $(($1 > 1024 ? $1 : 1024)); }

# Checks that DIR is a tmpfs with room for the run's files, FILES MiB at the most, and
# beside them for the scratch of warm_pages before a writer of the largest size; and that
# the machine has as much memory available.
check_tmpfs_room() {  # DIR FILES-MiB LARGEST-SIZE-MiB VARIABLE-THAT-NAMES-DIR
    local dir=$1 needed_mib free_mib available_mib
    needed_mib=$(($2 + $(scratch_mib "$3")))
    [ "$(stat -f -c %T "$dir" 2>/dev/null)" = tmpfs ] || fail "$dir is not a tmpfs (set $4)"
    free_mib=$(($(stat -f -c '%a * %S' "$dir") / 1048576))
    [ "$free_mib" -ge "$needed_mib" ] || fail "$dir has $free_mib MiB free, the run needs $needed_mib MiB"
    available_mib=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
    [ "$available_mib" -ge "$needed_mib" ] ||
        fail "$available_mib MiB of memory available, the run needs $needed_mib MiB"
}

# A Wine prefix of the benchmark's own, so that its server serves no test run meanwhile and
# stopping it at the end stops nobody else's. The server stays up between the runs, so that
# each start costs what a warm start costs. Sets `prefix`.
start_bench_prefix() {  # PREFIX
    prefix=$1
    "$root/scripts/wine-prefix.sh" "$prefix" setup
}
stop_bench_prefix() { "$root/scripts/wine-prefix.sh" "$prefix" stop; }

# A work folder of the run's own on the tmpfs and the benchmark's prefix, both let go of on
# every way out, whatever fails on it: this prefix's server first, so that no program of ours
# still holds a file in the work folder, then the folder. Sets `work` and `prefix`.
open_bench_work() {  # TMPFS NAME BUILD-DIR
    prefix=""
    work=$(mktemp -d "$1/pelkaron-$2.XXXXXX")
    trap close_bench_work EXIT
    start_bench_prefix "$3/bench-wineprefix"
}
close_bench_work() {
    set +e
    [ -n "$prefix" ] && stop_bench_prefix
    rm -rf "$work"
}

# The Wine name of a file: drive Z: is the root of the file system.
winname() { printf 'Z:%s' "${1//\//\\}"; }
# A Windows program in the benchmark's prefix.
run() { "$root/scripts/wine-test-run.sh" "$prefix" "$@"; }

# Seconds between two $EPOCHREALTIME readings.
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", b - a }'; }

# "BEST MEDIAN" of the numbers given.
best_median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f %.4f", v[1], m }'
}
largest_of() { printf '%s\n' "$@" | sort -g | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# Fresh pages for the next writer: scratch of the given MiB (at least 1 GiB) written and
# freed on the tmpfs of the work folder.
warm_pages() {
    dd if=/dev/zero of="$work/scratch" bs=1M count="$(scratch_mib "$1")" status=none
    rm -f "$work/scratch"
}

mismatches=0
mismatch() {
    echo "  RESULT DIFFERS: $*"
    mismatches=$((mismatches + 1))
}

# After the tables: how many results differed, when any did; returns 1 then.
report_mismatches() {
    [ "$mismatches" -eq 0 ] && return 0
    echo
    echo "$mismatches of our results differed from the peer's; see RESULT DIFFERS above."
    return 1
}

# The rows of a table each start with a key of numbers before a "|": the job's index, then
# the caller's own (the size; or the medium and the size), so that the table lists each
# job's rows in turn. print_rows prints them in that order without the key; rows of the same
# key keep their order.
job_index() {
    case $1 in
    crc) echo 1 ;;
    compare) echo 2 ;;
    split) echo 3 ;;
    join) echo 4 ;;
    join+sfv) echo 5 ;;
    esac
}
print_rows() { printf '%s\n' "$@" | sort -s -k1,1n -k2,2n -k3,3n | cut -d '|' -f 2-; }

# Options of tool_bench before the job, for every run of ours (bench/media.sh sets them per
# medium: --seek-penalty).
our_options=()

# One run of ours, tool_bench.exe with our_options and the arguments given; sets ours_time,
# ours_private, ours_address, ours_result and ours_start (Wine's start-up and exit: the wall
# time around the process less the time inside).
run_ours() {
    local t0 t1 line rc=0 err="$work/ours.err"
    t0=$EPOCHREALTIME
    line=$(run "$exe" "${our_options[@]}" "$@" 2>"$err") || rc=$?
    t1=$EPOCHREALTIME
    if ! read -r ours_time ours_private ours_address ours_result <<<"$line" ||
        ! [[ $ours_time =~ ^[0-9.]+$ ]]; then
        cat "$err" >&2
        fail "our $1 gave no result (exit status $rc)"
    fi
    # Wine has been seen to crash at the exit of a program that had printed its result.
    [ "$rc" -eq 0 ] || echo "  (our $1 printed its result, then exited with status $rc)"
    ours_start=$(awk -v a="$t0" -v b="$t1" -v s="$ours_time" 'BEGIN { printf "%.4f", b - a - s }')
}

# The order of the sides in a round: turned by one each round, so no side always goes first.
round_order() {  # ROUND SIDE...
    local round=$1
    shift
    local sides=("$@") n=$# i
    for ((i = 0; i < n; i++)); do
        printf '%s ' "${sides[(i + round - 1) % n]}"
    done
}

# The CRC-32 peer: cksum computes it where it offers the variant zlib computes (the check
# value of "123456789" is cbf43926); otherwise plain cksum, whose POSIX CRC differs, is timed
# all the same and its value only checked to stay the same from round to round. Sets
# cksum_args, cksum_label and cksum_same.
choose_cksum() {
    local check
    cksum_args=()
    cksum_label="cksum (POSIX CRC)"
    cksum_same=false
    if check=$(printf 123456789 | cksum -a crc32b 2>/dev/null) &&
        { [ "${check%% *}" = 3421780262 ] || [ "${check%% *}" = cbf43926 ]; }; then
        cksum_args=(-a crc32b)
        cksum_label="cksum -a crc32b"
        cksum_same=true
    fi
}

# Checks our CRC text against zlib's and the cksum value of the same file as choose_cksum
# decided; FIRST-NAME names the variable that keeps the first cksum value seen.
check_crc() {  # OURS ZLIB CKSUM-VALUE FIRST-NAME
    local ours=$1 zlib_value=$2 cksum_value=$3
    # A name of its own, which the caller's variable may not share.
    local -n check_first=$4
    [ "${ours,,}" = "$zlib_value" ] || mismatch "ours $ours, zlib $zlib_value"
    if $cksum_same; then
        [[ $cksum_value =~ ^[0-9]+$ ]] && cksum_value=$(printf '%08x' "$cksum_value")
        [ "${ours,,}" = "${cksum_value,,}" ] || mismatch "ours $ours, cksum $cksum_value"
    else
        [ -n "$check_first" ] || check_first=$cksum_value
        [ "$cksum_value" = "$check_first" ] || mismatch "cksum changed from $check_first to $cksum_value"
    fi
}

# zlib's crc32 in 1 MiB reads; prints the seconds from opening the file to the result, and
# the CRC.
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
print("%.4f %08x" % (time.perf_counter() - start, crc))
' "$1"
}

# The parts of a folder, "NAME SIZE" a line.
part_list() { (cd "$1" && find . -type f -printf '%f %s\n' | sort); }

# Our split's checksum file, BASE.sfv, is the one file beside our parts that split does not
# write. An independent SFV checker checks its lines for the parts, its line for the whole file
# under the base name is checked against INPUT's CRC-32 (CRC given as 8 upper-case digits, or
# computed), and then it goes, so that the parts alone are compared with split's.
check_our_checksum_file() {  # FOLDER BASE INPUT [CRC]
    local folder=$1 base=$2 input=$3 crc=${4:-} whole
    if [ ! -f "$folder/$base.sfv" ]; then
        mismatch "our split wrote no $base.sfv"
        return 0
    fi
    # The whole file is not in the parts' folder, so the checker is given the parts' lines.
    grep -v "^$base " "$folder/$base.sfv" >"$work/parts.sfv"
    (cd "$folder" && cksfv -q -f "$work/parts.sfv" >/dev/null) || mismatch "cksfv finds our parts unlike their checksum file"
    whole=$(awk -v base="$base" '$1 == base { print $2 }' "$folder/$base.sfv" | tr -d '\r')
    [ -n "$crc" ] || crc=$(rhash --printf '%C' "$input")
    [ "$whole" = "$crc" ] || mismatch "our checksum file gives the whole file $whole, not its CRC-32 $crc"
    rm -f "$folder/$base.sfv" "$work/parts.sfv"
}

# The first line of the report: the date and the source.
print_source_line() {
    echo "Pelkaron benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), source $(git -C "$root" describe --always --dirty 2>/dev/null || echo unknown)"
}
# The machine and the peers' versions.
print_machine_line() {
    echo "$(nproc) processors, $(awk '/^MemTotal:/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo) GiB memory," \
        "$(wine --version), $(cksum --version | head -n 1), $(cmp --version | head -n 1), Python $(python3 -c 'import platform; print(platform.python_version())')"
}
print_cksum_note() {
    if ! $cksum_same; then
        echo "note: this cksum has no CRC-32 of the zlib kind; it computes the POSIX CRC (another polynomial"
        echo "      order and the length appended) and is timed as the peer all the same. Our CRC is checked"
        echo "      against zlib's."
    fi
}
