#!/usr/bin/env bash
# The release check on small source trees of its own: releases only in the owners pass; a
# release by hand anywhere else, or a folder that is not there, fails.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_releases.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/expect.sh"

make_tree() {
    mkdir -p "$1/common" "$1/fileio"
    printf 'inline void Release(HANDLE h) { CloseHandle(h); }\n' >"$1/common/owner.h"
    printf '#include "common/owner.h"\n// CloseHandleSoon is no release call\nvoid CloseHandleSoon();\n' \
        >"$1/fileio/files.cpp"
}


make_tree "$work/good"
expect "releases only in the owners" 0 "is an owner's" bash "$check" "$work/good"

make_tree "$work/by-hand"
printf 'void Done(HANDLE h)\n{\n    CloseHandle(h);\n}\n' >"$work/by-hand/fileio/done.cpp"
expect "a release by hand" 1 "fileio/done.cpp:3:" bash "$check" "$work/by-hand"

make_tree "$work/header"
printf 'inline void Free(HGLOBAL m) { GlobalFree(m); }\n' >"$work/header/fileio/memory.h"
expect "a release by hand in a header" 1 "fileio/memory.h:1:" bash "$check" "$work/header"

expect "a folder that is not there" 2 "no folder" bash "$check" "$work/missing"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
