#!/usr/bin/env bash
# Configures the msys2 preset, which is meant for Windows, here with Debian's cross compiler
# and GoogleTest, and fails unless it took the win32 preset's toolchain file and found the
# mingw-w64 i686 compiler through it. A change that breaks the Windows build's configuration
# shows here first.
#   check-msys2-preset.sh [BUILD_DIR]   (default build/msys2)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/msys2}
toolchain=$PWD/cmake/mingw-i686.cmake
cmake --preset msys2 -B "$build" -DGTEST_SOURCE_DIR=/usr/src/googletest >/dev/null

cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
fail() {
    echo "msys2 preset: $*" >&2
    exit 1
}
[ "$(cached CMAKE_TOOLCHAIN_FILE)" = "$toolchain" ] || fail "toolchain file $(cached CMAKE_TOOLCHAIN_FILE), not $toolchain"
[ "$(cached CMAKE_GENERATOR)" = "Ninja" ] || fail "generator $(cached CMAKE_GENERATOR), not Ninja"
# The compiler the toolchain file chose, as CMake recorded it for the tree.
compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
case $(basename "$compiler") in
i686-w64-mingw32-g++*) ;;
*) fail "compiler $compiler, not the mingw-w64 i686 one" ;;
esac
echo "msys2 preset: configures with cmake/mingw-i686.cmake and $(basename "$compiler")"
