#!/usr/bin/env bash
# Manages the private Wine prefixes the Win32 tests run in.
#   wine-prefix.sh PREFIX make             create it once (headless, null graphics driver)
#   wine-prefix.sh PREFIX make TEMPLATE    the same, but PREFIX is made as a copy of the
#                                          prefix TEMPLATE (made first if need be), and made
#                                          again whenever TEMPLATE is newer than it
#   wine-prefix.sh PREFIX setup [TEMPLATE] make it, then start a persistent wineserver for it
#   wine-prefix.sh PREFIX stop             stop that prefix's wineserver, and only that one
# A copy has a desktop, a registry and a server of its own, so that programs in different
# copies run side by side without seeing each other's windows or settings.
set -euo pipefail

prefix=$1
action=${2:-setup}
template=${3:-}

export WINEPREFIX=$prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY

# The stamp of a ready prefix holds the Wine it was made with: another Wine would update the
# prefix in place on its first start, in every test.
stamp=.pelkaron-ready
wine_version=$(wine --version)

ready() {  # PREFIX
    [ -f "$1/$stamp" ] && [ "$(cat "$1/$stamp")" = "$wine_version" ]
}

make_prefix() {
    rm -rf "$prefix"
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    wineserver -w
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    # The desktop process picks its graphics driver when it starts; restart it.
    wineserver -k || true
    wineserver -w
    echo "$wine_version" >"$prefix/$stamp"
}

copy_prefix() {
    "$0" "$template" make </dev/null >/dev/null 2>&1 9>&-
    if ready "$prefix" && [ ! "$template/$stamp" -nt "$prefix/$stamp" ]; then
        return
    fi
    [ ! -d "$prefix" ] || wineserver -k 2>/dev/null || true
    rm -rf "$prefix" "$prefix.new"
    # Wine's system DLLs, most of a prefix's 1.3 GB, only ever change when Wine updates the
    # prefix, which the stamp rules out: the copy shares them. Everything else (the registry,
    # the .ini files, the users' folders) is a copy of its own, since Wine rewrites some of it
    # in place.
    cp -al "$template" "$prefix.new"
    find "$prefix.new" -type f ! -path '*/windows/system32/*' ! -path '*/windows/syswow64/*' \
        ! -path '*/windows/winsxs/*' -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
    # The template's server keeps its socket name here; the copy's server writes its own.
    rm -f "$prefix.new/wineserver" "$prefix.new/$stamp"
    mv "$prefix.new" "$prefix"
    echo "$wine_version" >"$prefix/$stamp"
}

case $action in
make | setup)
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if [ -n "$template" ]; then
        copy_prefix
    elif ! ready "$prefix"; then
        make_prefix
    fi
    # A persistent server makes each process after the first start in a fraction of a
    # second. A test alone in its prefix needs none: it would only cost a stop at the end.
    if [ "$action" = setup ]; then
        wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
    fi
    ;;
stop)
    if [ -d "$prefix" ]; then
        wineserver -k 2>/dev/null || true
    fi
    ;;
*)
    echo "usage: $0 PREFIX make|setup [TEMPLATE] | PREFIX stop" >&2
    exit 2
    ;;
esac
