#!/usr/bin/env bash
# Manages the private Wine prefix the Win32 tests run in.
#   wine-prefix.sh PREFIX setup   create it once (headless, null graphics driver) and start
#                                 a persistent wineserver for it
#   wine-prefix.sh PREFIX stop    stop that prefix's wineserver, and only that one
set -euo pipefail

prefix=$1
action=${2:-setup}

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

case $action in
setup)
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.pelkaron-ready" ]; then
        rm -rf "$prefix"
        wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
        wineserver -w
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
        # The desktop process picks its graphics driver when it starts; restart it.
        wineserver -k || true
        wineserver -w
        touch "$prefix/.pelkaron-ready"
    fi
    # A persistent server makes each test process start in a fraction of a second.
    wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
    ;;
stop)
    if [ -d "$prefix" ]; then
        wineserver -k 2>/dev/null || true
    fi
    ;;
*)
    echo "usage: $0 PREFIX setup|stop" >&2
    exit 2
    ;;
esac
