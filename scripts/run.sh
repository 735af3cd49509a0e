#!/usr/bin/env bash
# Builds Pelkaron.exe and starts it under Wine on the user's display.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target Pelkaron --parallel "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "There is no display to show the program on (DISPLAY is not set)." >&2
    echo "Without one, run it on a virtual display: xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
export WINEDEBUG=${WINEDEBUG:--all}
exec wine build/win32/bin/Pelkaron.exe
