#!/usr/bin/env bash
# Runs one Win32 test program under Wine; CTest uses this as the cross-compiling emulator.
#   wine-test-run.sh PREFIX PROGRAM [ARGS...]
#       in the private test prefix PREFIX, created on first use
#   wine-test-run.sh --copy-of TEMPLATE PREFIX PROGRAM [ARGS...]
#       in PREFIX, a copy of the test prefix TEMPLATE of the program's own (made on first use,
#       see wine-prefix.sh), whose server is stopped when the program ends, together with
#       anything the program left running there
set -euo pipefail

template=
if [ "${1:-}" = "--copy-of" ]; then
    template=$2
    shift 2
fi
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# Wine's own background processes outlive the program and keep whatever it had open, so
# nothing of the caller's (a pipe CTest waits on) is handed to them.
if [ -n "$template" ]; then
    "$here/wine-prefix.sh" "$prefix" make "$template" </dev/null >/dev/null 2>&1
elif [ ! -f "$prefix/.pelkaron-ready" ]; then
    "$here/wine-prefix.sh" "$prefix" setup </dev/null >/dev/null 2>&1
fi

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

out=$(mktemp)
err=$(mktemp)
cleanup() {
    rm -f "$out" "$err"
    if [ -n "$template" ]; then
        wineserver -k 2>/dev/null || true
    fi
}
trap cleanup EXIT

listing=false
for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && listing=true
done

# The program's output is shown as it comes (Windows programs end their lines with CR LF),
# so that a program stopped at CTest's time limit still shows how far it got; a listing,
# which may be asked twice, is shown once at the end.
run() {
    set +e
    wine "$@" </dev/null >"$out" 2>"$err" &
    local program=$!
    if ! $listing; then
        tail -n +1 -f -s 0.1 --pid="$program" "$out" | tr -d '\r' &
    fi
    wait "$program"
    rc=$?
    wait
    set -e
}

run "$@"
# Now and then Wine itself dies of a signal while a program exits, after the program has
# done all its work. A listing is simply asked again; a test keeps the verdict it printed
# itself, and a crash before any verdict stays a failure.
if [ "$rc" -ge 128 ]; then
    if $listing; then
        for _ in 1 2; do
            run "$@"
            [ "$rc" -lt 128 ] && break
        done
    elif tr -d '\r' <"$out" | grep -qE '^\[  PASSED  \] [0-9]+ tests?\.$' &&
        ! tr -d '\r' <"$out" | grep -qE '^\[  FAILED  \]'; then
        echo "note: Wine ended with status $rc after the program reported PASSED; the verdict stands" >&2
        rc=0
    fi
fi
if $listing; then
    tr -d '\r' <"$out"
fi
tr -d '\r' <"$err" >&2
# A program that runs many cases names the one it was in when it ended without its verdict.
if [ "$rc" -ne 0 ]; then
    unfinished=$(tr -d '\r' <"$out" | awk '
        /^\[ RUN      \] / { running = $4 }
        /^\[       OK \] |^\[  FAILED  \] |^\[  SKIPPED \] / { if ($4 == running) running = "" }
        END { print running }')
    if [ -n "$unfinished" ]; then
        echo "note: the program ended (status $rc) during $unfinished, which gave no verdict" >&2
    fi
fi
exit "$rc"
