#!/usr/bin/env bash
# The layer check on small source trees of its own: one that keeps the rules passes, and each
# kind of break (an include that climbs, one tool including another, Win32 in the core, the core
# including code outside it, the core library and the core folders disagreeing, a circle
# between two components of one folder) fails with a line that names it.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check_layers.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/expect.sh"

# A tree that keeps the rules; each case below breaks one of them in a copy.
make_tree() {
    local src=$1
    mkdir -p "$src"/{app,common/core,toolwindow,fileio,splitter/core,joiner}
    printf 'add_library(pelkaron_core STATIC\n  common/core/text.cpp\n  splitter/core/plan.cpp\n)\n' >"$src/CMakeLists.txt"
    printf '#include <cstdint>\n' >"$src/common/core/text.h"
    printf '#include "common/core/text.h"\n' >"$src/common/core/text.cpp"
    printf '#include "common/core/text.h"\n' >"$src/splitter/core/plan.h"
    printf '#include "splitter/core/plan.h"\n' >"$src/splitter/core/plan.cpp"
    # Header-only core, included by a lower layer than its own.
    printf '#include "plan.h"\n' >"$src/splitter/core/limits.h"
    printf '#include <windows.h>\n' >"$src/fileio/files.h"
    printf '#include "toolwindow/fields.h"\n' >"$src/toolwindow/window.h"
    printf '#include <windows.h>\n' >"$src/toolwindow/fields.h"
    printf '#include "toolwindow/window.h"\n#include "fileio/files.h"\n' >"$src/splitter/splitter.h"
    printf '#include "splitter/splitter.h"\n#include "splitter/core/plan.h"\n' >"$src/splitter/window.cpp"
    printf '#include "toolwindow/window.h"\n#include "common/core/text.h"\n' >"$src/joiner/joiner.cpp"
    printf '#include "splitter/splitter.h"\n#include "joiner/joiner.h"\n' >"$src/app/launcher.cpp"
    printf '#include <windows.h>\n' >"$src/joiner/joiner.h"
}


make_tree "$work/good"
expect "a tree that keeps the rules" 0 "no circle" python3 "$check" "$work/good"

make_tree "$work/climb"
printf '#include "app/app.h"\n' >>"$work/climb/fileio/files.h"
mkdir -p "$work/climb/app" && printf '\n' >"$work/climb/app/app.h"
expect "an include that climbs" 1 "fileio/files.h: includes app/app.h, which is not below it" python3 "$check" "$work/climb"

make_tree "$work/sideways"
printf '#include "splitter/splitter.h"\n' >>"$work/sideways/joiner/joiner.cpp"
expect "one tool including another" 1 "joiner/joiner.cpp: one tool includes another's splitter/splitter.h" python3 "$check" "$work/sideways"

make_tree "$work/win32core"
printf '#include <windows.h>\n' >>"$work/win32core/splitter/core/plan.cpp"
printf '#include <shellapi.h>\n' >>"$work/win32core/splitter/core/limits.h"
expect "Win32 in the core" 1 "splitter/core/plan.cpp: Win32-free code includes <windows.h>" python3 "$check" "$work/win32core"
expect "Win32 in a header-only core file" 1 "splitter/core/limits.h: Win32-free code includes <shellapi.h>" \
    python3 "$check" "$work/win32core"

make_tree "$work/coreout"
printf '#include "fileio/files.h"\n' >>"$work/coreout/splitter/core/plan.h"
expect "the core including code outside it" 1 "splitter/core/plan.h: Win32-free code includes fileio/files.h" \
    python3 "$check" "$work/coreout"

make_tree "$work/unbuilt"
printf '#include "common/core/text.h"\n' >"$work/unbuilt/common/core/more.cpp"
expect "a core source outside the core library" 1 \
    "common/core/more.cpp: in a core folder, but not built into pelkaron_core" python3 "$check" "$work/unbuilt"

make_tree "$work/outside"
printf 'add_library(pelkaron_core STATIC\n  common/core/text.cpp\n  splitter/core/plan.cpp\n  fileio/files.cpp\n)\n' \
    >"$work/outside/CMakeLists.txt"
expect "a core library source outside a core folder" 1 \
    "fileio/files.cpp: built into pelkaron_core, but not in a core folder" python3 "$check" "$work/outside"

make_tree "$work/circle"
printf '#include "toolwindow/window.h"\n' >"$work/circle/toolwindow/fields.cpp"
printf '#include "toolwindow/fields.h"\n' >"$work/circle/toolwindow/window.cpp"
printf '#include <windows.h>\n' >"$work/circle/toolwindow/window.h"
expect "a circle between two sources' headers" 1 "circle: toolwindow/window -> toolwindow/fields -> toolwindow/window" python3 "$check" "$work/circle"

[ "$failures" -eq 0 ]
