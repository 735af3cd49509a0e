// Where a restored window goes: wholly inside the work area of a monitor that is there, the one
// it was saved on when that one is still there, else the nearest, moved the least distance.
#pragma once

#include <cstdint>
#include <span>

struct ScreenRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct Monitor {
    ScreenRect area;  // the whole monitor
    ScreenRect work;  // less the taskbar and docked bars
};

// The window's rectangle at its saved place, moved into the work area of the monitor it shares
// most with, or of the nearest when it shares none. A window larger than a work area keeps its
// left and top edges inside it. With no monitor at all the rectangle stays as it is.
ScreenRect PlaceOnMonitors(const ScreenRect& window, std::span<const Monitor> monitors);
