#!/usr/bin/env bash
# Runs one Win32 test program under Wine at a given resolution, in a copy of the test prefix
# of its own: Wine takes the resolution (LogPixels) from the prefix, for every program in it,
# when its server starts.
#   wine-dpi-run.sh TEMPLATE PREFIX PROGRAM DPI
set -euo pipefail

template=$1
prefix=$2
program=$3
dpi=$4
here=$(cd "$(dirname "$0")" && pwd)

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# Nothing of the caller's (a pipe CTest waits on) goes to Wine's background processes.
"$here/wine-prefix.sh" "$prefix" make "$template" </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f </dev/null >/dev/null 2>&1
wineserver -k 2>/dev/null || true
wineserver -w
echo "== at $dpi dpi"
exec "$here/wine-test-run.sh" --copy-of "$template" "$prefix" "$program"
