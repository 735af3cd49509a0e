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
int64_t Width(const ScreenRect& rect)
{
    return static_cast<int64_t>(rect.right) - rect.left;
}

int64_t Height(const ScreenRect& rect)
{
    return static_cast<int64_t>(rect.bottom) - rect.top;
}

ScreenRect At(int64_t left, int64_t top, const ScreenRect& size)
{
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + Width(size)),
            static_cast<int32_t>(top + Height(size))};
}

bool Inside(const ScreenRect& window, const ScreenRect& work)
{
    return window.left >= work.left && window.top >= work.top && window.right <= work.right &&
           window.bottom <= work.bottom;
}

int64_t MovedInside(int64_t start, int64_t length, int64_t from, int64_t to)
{
    if (length >= to - from) {
        return from;
    }
    return std::clamp(start, from, to - length);
}

}  // namespace

const Monitor* MonitorOf(const ScreenRect& window, std::span<const Monitor> monitors)
{
    if (monitors.empty()) {
        return nullptr;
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
    return chosen;
}

ScreenRect PlaceOnMonitors(const ScreenRect& window, std::span<const Monitor> monitors)
{
    const Monitor* chosen = MonitorOf(window, monitors);
    if (!chosen) {
        return window;
    }
    const int64_t width = static_cast<int64_t>(window.right) - window.left;
    const int64_t height = static_cast<int64_t>(window.bottom) - window.top;
    const int64_t left = MovedInside(window.left, width, chosen->work.left, chosen->work.right);
    const int64_t top = MovedInside(window.top, height, chosen->work.top, chosen->work.bottom);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + width),
            static_cast<int32_t>(top + height)};
}

ScreenRect BesideWindow(const ScreenRect& window, const ScreenRect& beside, const ScreenRect& work)
{
    const int64_t width = Width(window);
    const int64_t top = MovedInside(beside.top, Height(window), work.top, work.bottom);
    if (static_cast<int64_t>(beside.right) + width <= work.right) {
        return At(beside.right, top, window);
    }
    if (static_cast<int64_t>(beside.left) - width >= work.left) {
        return At(beside.left - width, top, window);
    }
    // At a high resolution a wide window may find room on neither side.
    if (static_cast<int64_t>(beside.bottom) + Height(window) <= work.bottom) {
        return At(MovedInside(beside.left, width, work.left, work.right), beside.bottom, window);
    }
    return window;
}

bool AtTheSameSpot(const ScreenRect& a, const ScreenRect& b, int32_t step)
{
    const int64_t across = static_cast<int64_t>(a.left) - b.left;
    const int64_t down = static_cast<int64_t>(a.top) - b.top;
    return across > -step && across < step && down > -step && down < step;
}

ScreenRect OffFromOthers(const ScreenRect& window, std::span<const ScreenRect> others, int32_t step,
                         const ScreenRect& work)
{
    if (step <= 0 || Width(window) > Width(work) || Height(window) > Height(work)) {
        return window;
    }
    auto hides = [&](const ScreenRect& place) {
        return std::any_of(others.begin(), others.end(),
                           [&](const ScreenRect& other) { return AtTheSameSpot(place, other, step); });
    };
    // Each other window is at the same spot as at most two places of a run down and right, of
    // the run from the place asked for and of the run from the work area's corner.
    const size_t tries = 4 * others.size() + 2;
    ScreenRect place = window;
    for (size_t tried = 0; tried < tries; ++tried) {
        if (!hides(place)) {
            return place;
        }
        place = At(static_cast<int64_t>(place.left) + step, static_cast<int64_t>(place.top) + step, window);
        if (!Inside(place, work)) {
            place = At(work.left, work.top, window);
        }
    }
    return window;
}
