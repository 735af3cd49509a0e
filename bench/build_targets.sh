# shellcheck shell=bash
# Sourced by bench/run_all.sh: configures the win32 build tree when it has none yet and
# builds the named benchmark programs in it.
#   build_bench_targets BUILD-DIR TARGET...
build_bench_targets() {
    local build=$1
    shift
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
            -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$build" -j"$(nproc)" --target "$@" >/dev/null
}
