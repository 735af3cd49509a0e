#!/usr/bin/env bash
# Every handle, buffer and drop the program takes from the system is released by its owner
# (src/common/owner.h), never by hand: lists each call of a release function anywhere else
# in src/ and fails when there is one, or when the folder cannot be searched.
#   scripts/check_releases.sh [SRC-DIR]
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
releases='CloseHandle|FindClose|RegCloseKey|DeleteObject|DeleteDC|DestroyIcon|DestroyCursor|GlobalFree|LocalFree|VirtualFree|HeapFree|ReleaseDC|EndPaint|DragFinish|UnmapViewOfFile|FreeLibrary|CoTaskMemFree|ExitThread'
if [ ! -d "$src" ]; then
    echo "check_releases.sh: no folder $src" >&2
    exit 2
fi
# grep: 0 found, 1 none found, more a search that failed.
status=0
hits=$(grep -rnwE "$releases" "$src" --include='*.cpp' --include='*.h') || status=$?
if [ "$status" -gt 1 ]; then
    echo "check_releases.sh: could not search $src" >&2
    exit 2
fi
hits=$(grep -v '/common/owner\.h:' <<<"$hits" || true)
if [ -n "$hits" ]; then
    echo "Release calls outside an owner:"
    echo "$hits"
    exit 1
fi
echo "check_releases.sh: every release in $(basename "$src")/ is an owner's"
