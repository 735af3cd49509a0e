#!/usr/bin/env bash
# Runs one Win32 test program under Wine at each of the given resolutions, one after the
# other, in a prefix of its own: Wine takes the resolution (LogPixels) from the prefix, for
# every program in it, when its server starts.
#   wine-dpi-run.sh PREFIX PROGRAM DPI...
set -euo pipefail

prefix=$1
program=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# Nothing of the caller's (a pipe CTest waits on) goes to Wine's background processes.
"$here/wine-prefix.sh" "$prefix" setup </dev/null >/dev/null 2>&1
status=0
for dpi in "$@"; do
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p </dev/null >/dev/null 2>&1 || true
    echo "== at $dpi dpi"
    "$here/wine-test-run.sh" "$prefix" "$program" || status=1
done
wineserver -k 2>/dev/null || true
exit "$status"
