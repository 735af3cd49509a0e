#!/usr/bin/env bash
# Builds both presets and runs every test: the Win32-free code natively with sanitizers and
# fuzzed, then the program's own tests under Wine in private prefixes of the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
scripts/check-format.sh
jobs=$(nproc)

# The fuzzing, which runs for a fixed time, and the making of the Wine prefix, which mostly
# waits on Wine, need neither build: they run beside the builds, each into a log of its own.
logs=$PWD/build/test-logs
mkdir -p "$logs"
scripts/fuzz.sh >"$logs/fuzz.log" 2>&1 &
fuzz=$!
# Created before CTest starts, so that no test waits for it.
scripts/wine-prefix.sh "$PWD/build/win32/wineprefix" make >"$logs/wine-prefix.log" 2>&1 &
prefix=$!
trap 'kill "$fuzz" "$prefix" 2>/dev/null || true' EXIT

cmake --preset native
cmake --build --preset native --parallel "$jobs"
ctest --preset native --parallel "$jobs"

cmake --preset win32
scripts/check-msys2-preset.sh
cmake --build --preset win32 --parallel "$jobs"
if ! wait "$prefix"; then
    cat "$logs/wine-prefix.log" >&2
    echo "the Wine prefix could not be made" >&2
    exit 1
fi
status=0
ctest --preset win32 --parallel "$jobs" || status=1

wait "$fuzz" || status=1
cat "$logs/fuzz.log"
exit "$status"
