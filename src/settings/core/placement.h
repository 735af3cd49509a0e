// Where a window goes: a restored one wholly inside the work area of a monitor that is there,
// the one it was saved on when that one is still there, else the nearest, moved the least
// distance; a new tool window beside the launcher, and off the program's other windows.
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

// The monitor PlaceOnMonitors puts the window on; none with no monitor at all.
const Monitor* MonitorOf(const ScreenRect& window, std::span<const Monitor> monitors);

// Where a tool window with no stored place opens: beside the window given (the launcher), its
// top level with that window's, to its right where the work area has room for the whole window
// there, else to its left; moved down or up into the work area. With room on neither side,
// below it, its left edge level with that window's as far as the work area allows; with room
// nowhere, the window stays where it is.
ScreenRect BesideWindow(const ScreenRect& window, const ScreenRect& beside, const ScreenRect& work);

// A window at the same spot as another hides it: their top-left corners lie less than `step`
// apart across and down.
bool AtTheSameSpot(const ScreenRect& a, const ScreenRect& b, int32_t step);

// A new window's place, moved down and right by `step` while it is at the same spot as one of
// the others. A move that would take it out of the work area starts it again at the work area's
// top-left corner. A window that does not fit in the work area, or that finds no free spot
// after as many tries as there are places to try, stays where it was asked to be.
ScreenRect OffFromOthers(const ScreenRect& window, std::span<const ScreenRect> others, int32_t step,
                         const ScreenRect& work);
