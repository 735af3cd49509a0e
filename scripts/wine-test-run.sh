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
set +e
wine "$@" </dev/null >"$out" 2>"$err"
rc=$?
set -e
# Windows programs end their lines with CR LF.
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit "$rc"
