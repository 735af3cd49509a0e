#!/usr/bin/env bash
# Builds the libFuzzer targets of the Win32-free code with clang (preset fuzz) and runs each for
# a bounded time, side by side, starting from its seeds in tests/fuzz/corpus/<target>. Fails when
# a target crashes, trips a sanitizer or finds a difference from its model; the input that did
# it is kept in the build tree and the command that replays it is printed.
#
#   scripts/fuzz.sh
#
# BUILD=<dir> chooses the build tree (default build/fuzz); FUZZ_SECONDS (default 30) how long
# each target runs. scripts/bootstrap.sh installs clang and its libFuzzer runtime.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-$PWD/build/fuzz}
seconds=${FUZZ_SECONDS:-30}
# One target per tests/fuzz/<target>.cpp, each with its seeds in tests/fuzz/corpus/<target>.
targets=()
for source in tests/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
done

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target fuzz_targets >/dev/null

# Each run adds what it finds to a copy of its seeds, so the repository is never written.
runs="$build/fuzz-runs"
rm -rf "$runs"
mkdir -p "$runs"
pids=()
# Stopped, the run stops its targets too, rather than leave them to their time.
trap 'kill "${pids[@]}" 2>/dev/null; exit 143' TERM INT
for target in "${targets[@]}"; do
    cp -r "tests/fuzz/corpus/$target" "$runs/$target-corpus"
    mkdir -p "$runs/$target-found"
    # -timeout: an input that hangs fails the run instead of holding it past its time.
    "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$runs/$target-found/" "$runs/$target-corpus" >"$runs/$target.log" 2>&1 &
    pids+=("$!")
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    log="$runs/$target.log"
    if wait "${pids[$i]}"; then
        runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz $target: ${runs_done:-?} inputs in ${seconds} s, no crash, no mismatch"
    else
        failed=1
        echo "fuzz $target FAILED; from its log ($log):" >&2
        # The report starts at the model's or a sanitizer's first line.
        awk '/MODEL MISMATCH|ERROR: |runtime error|ALARM|deadly signal/ { shown = 1 } shown && n++ < 40' "$log" >&2
        for found in "$runs/$target-found"/*; do
            [ -e "$found" ] && echo "replay: $build/bin/$target $found" >&2
        done
    fi
done
exit "$failed"
