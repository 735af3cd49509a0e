#!/usr/bin/env bash
# Runs one Win32 test program under Wine in the private test prefix; CTest uses this as
# the cross-compiling emulator. The prefix is created on first use.
set -euo pipefail

prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# Wine's own background processes outlive the program and keep whatever it had open, so
# nothing of the caller's (a pipe CTest waits on) is handed to them.
[ -f "$prefix/.pelkaron-ready" ] || "$here/wine-prefix.sh" "$prefix" setup </dev/null >/dev/null 2>&1

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run() {
    set +e
    wine "$@" </dev/null >"$out" 2>"$err"
    rc=$?
    set -e
}

listing=false
for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && listing=true
done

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
# Windows programs end their lines with CR LF.
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit "$rc"
