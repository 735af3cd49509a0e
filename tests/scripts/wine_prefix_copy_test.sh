#!/usr/bin/env bash
# A test's own prefix is a copy of the test prefix that shares only Wine's system DLLs with it,
# so that nothing a test or Wine writes in its copy reaches the test prefix or another copy;
# it is kept while the test prefix is not newer, and made again when it is. Stand-ins for
# `wine` and `wineserver` on PATH play Wine; the test prefix is a small tree of its own.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/wine-prefix.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\n[ "$1" = --version ] && echo wine-test-version\n' >"$work/bin/wine"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/wineserver"
chmod +x "$work/bin/wine" "$work/bin/wineserver"
export PATH="$work/bin:$PATH"

template=$work/wineprefix
copy=$work/wineprefixes/some_tests
mkdir -p "$template/drive_c/windows/system32" "$template/drive_c/windows/syswow64" \
    "$template/drive_c/users/root/Temp" "$template/dosdevices"
echo dll >"$template/drive_c/windows/system32/kernel32.dll"
echo dll >"$template/drive_c/windows/syswow64/user32.dll"
echo ini >"$template/drive_c/windows/win.ini"
echo registry >"$template/user.reg"
echo socket >"$template/wineserver"
ln -s ../drive_c "$template/dosdevices/c:"
echo wine-test-version >"$template/.pelkaron-ready"

failures=0
check() {  # what, command...
    local what=$1
    shift
    if "$@"; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}
same_file() { [ "$(stat -c %i "$1")" = "$(stat -c %i "$2")" ]; }
own_file() { ! same_file "$1" "$2" && cmp -s "$1" "$2"; }

bash "$script" "$copy" make "$template"
check "the system DLLs are shared" same_file "$template/drive_c/windows/system32/kernel32.dll" \
    "$copy/drive_c/windows/system32/kernel32.dll"
check "the 32-bit system DLLs are shared" same_file "$template/drive_c/windows/syswow64/user32.dll" \
    "$copy/drive_c/windows/syswow64/user32.dll"
check "the registry is a copy of its own" own_file "$template/user.reg" "$copy/user.reg"
check "the .ini files are copies of their own" own_file "$template/drive_c/windows/win.ini" \
    "$copy/drive_c/windows/win.ini"
check "the users' folders are folders of their own" [ ! "$template/drive_c/users/root/Temp" -ef \
    "$copy/drive_c/users/root/Temp" ]
check "the drive links lead into the copy" [ "$copy/dosdevices/c:" -ef "$copy/drive_c" ]
check "the test prefix's server is not the copy's" [ ! -e "$copy/wineserver" ]
check "the copy is ready for this Wine" grep -qx wine-test-version "$copy/.pelkaron-ready"
echo "a test's setting" >>"$copy/user.reg"
check "a write in the copy leaves the test prefix as it was" [ "$(cat "$template/user.reg")" = registry ]

touch "$copy/drive_c/users/root/Temp/left-by-a-test"
bash "$script" "$copy" make "$template"
check "a copy not older than the test prefix is kept" [ -e "$copy/drive_c/users/root/Temp/left-by-a-test" ]
touch -d '+1 minute' "$template/.pelkaron-ready"
bash "$script" "$copy" make "$template"
check "a copy older than the test prefix is made again" [ ! -e "$copy/drive_c/users/root/Temp/left-by-a-test" ]
check "the copy made again is a whole one" own_file "$template/user.reg" "$copy/user.reg"
echo wine-older-version >"$copy/.pelkaron-ready"
touch "$copy/drive_c/users/root/Temp/left-by-a-test"
bash "$script" "$copy" make "$template"
check "a copy made by another Wine is made again" [ ! -e "$copy/drive_c/users/root/Temp/left-by-a-test" ]
[ "$failures" -eq 0 ]
