#!/usr/bin/env bash
# Every handle, buffer and drop the program takes from the system is released by its owner
# (src/common/owner.h), never by hand: lists each call of a release function anywhere else
# in src/ and fails when there is one.
#   scripts/check_releases.sh [SRC-DIR]
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}
releases='CloseHandle|FindClose|RegCloseKey|DeleteObject|DeleteDC|DestroyIcon|DestroyCursor|GlobalFree|LocalFree|VirtualFree|HeapFree|ReleaseDC|EndPaint|DragFinish|UnmapViewOfFile|FreeLibrary|CoTaskMemFree|ExitThread'
if hits=$(grep -rnwE "$releases" "$src" --include='*.cpp' --include='*.h' | grep -v '/common/owner\.h:'); then
    echo "Release calls outside an owner:"
    echo "$hits"
    exit 1
fi
echo "check_releases.sh: every release in $(basename "$src")/ is an owner's"
