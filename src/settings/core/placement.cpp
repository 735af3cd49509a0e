#include "settings/core/placement.h"

#include <algorithm>

namespace {

int64_t Overlap(int32_t aFrom, int32_t aTo, int32_t bFrom, int32_t bTo)
{
    return std::max<int64_t>(0, static_cast<int64_t>(std::min(aTo, bTo)) - std::max(aFrom, bFrom));
}

int64_t SharedArea(const ScreenRect& a, const ScreenRect& b)
{
    return Overlap(a.left, a.right, b.left, b.right) * Overlap(a.top, a.bottom, b.top, b.bottom);
}

// How far apart two rectangles are, as the square of the gap between them.
int64_t GapSquared(const ScreenRect& a, const ScreenRect& b)
{
    const int64_t across = std::max<int64_t>(
        {0, static_cast<int64_t>(b.left) - a.right, static_cast<int64_t>(a.left) - b.right});
    const int64_t down = std::max<int64_t>(
        {0, static_cast<int64_t>(b.top) - a.bottom, static_cast<int64_t>(a.top) - b.bottom});
    return across * across + down * down;
}

// The start of a span of `length` moved the least into [from, to); a span longer than that
// starts at `from`.
int64_t MovedInside(int64_t start, int64_t length, int64_t from, int64_t to)
{
    if (length >= to - from) {
        return from;
    }
    return std::clamp(start, from, to - length);
}

}  // namespace

ScreenRect PlaceOnMonitors(const ScreenRect& window, std::span<const Monitor> monitors)
{
    if (monitors.empty()) {
        return window;
    }
    const Monitor* chosen = &monitors[0];
    int64_t mostShared = -1;
    int64_t leastGap = INT64_MAX;
    for (const Monitor& monitor : monitors) {
        const int64_t shared = SharedArea(window, monitor.area);
        const int64_t gap = GapSquared(window, monitor.area);
        if (shared > mostShared || (shared == 0 && mostShared == 0 && gap < leastGap)) {
            chosen = &monitor;
            mostShared = shared;
            leastGap = gap;
        }
    }
    const int64_t width = static_cast<int64_t>(window.right) - window.left;
    const int64_t height = static_cast<int64_t>(window.bottom) - window.top;
    const int64_t left = MovedInside(window.left, width, chosen->work.left, chosen->work.right);
    const int64_t top = MovedInside(window.top, height, chosen->work.top, chosen->work.bottom);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + width),
            static_cast<int32_t>(top + height)};
}
