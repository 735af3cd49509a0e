#!/usr/bin/env bash
# Builds both presets and runs every test: the Win32-free code natively with sanitizers,
# then the program's own tests under Wine in a private prefix of the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
scripts/check-format.sh
jobs=$(nproc)

cmake --preset native
cmake --build --preset native --parallel "$jobs"
ctest --preset native --parallel "$jobs"
scripts/fuzz.sh

cmake --preset win32
scripts/check-msys2-preset.sh
cmake --build --preset win32 --parallel "$jobs"
# Create the prefix before CTest lists the tests, so no listing waits for it.
scripts/wine-prefix.sh "$PWD/build/win32/wineprefix" setup
ctest --preset win32 --parallel "$jobs"
