// Where a restored window goes, on layouts of monitors as users have them.
#include <gtest/gtest.h>

#include <vector>

#include "settings/core/placement.h"

namespace {

constexpr Monitor kPrimary = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};      // taskbar at the bottom
constexpr Monitor kRight = {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}};  // beside it, no taskbar
constexpr Monitor kLeft = {{-1280, 100, 0, 1124}, {-1280, 100, 0, 1124}};   // to its left, lower
constexpr Monitor kBelow = {{0, 1080, 1920, 2160}, {0, 1080, 1920, 2160}};  // under it
constexpr Monitor kTopTaskbar = {{0, 0, 1920, 1080}, {0, 48, 1920, 1080}};  // taskbar at the top

// A window of 400 by 300 pixels whose top-left corner is at (x, y).
ScreenRect WindowAt(int32_t x, int32_t y, int32_t width = 400, int32_t height = 300)
{
    return {x, y, x + width, y + height};
}

TEST(PlaceOnMonitors, WhollyInsideAPresentMonitorMovedTheLeast)
{
    struct Row {
        const char* what;
        std::vector<Monitor> monitors;
        ScreenRect saved;
        ScreenRect placed;
    };
    const Row rows[] = {
        {"inside: stays", {kPrimary}, WindowAt(300, 200), WindowAt(300, 200)},
        {"partly off the right edge", {kPrimary}, WindowAt(1700, 200), WindowAt(1520, 200)},
        {"partly off the left and top", {kPrimary}, WindowAt(-100, -100), WindowAt(0, 0)},
        {"over the taskbar", {kPrimary}, WindowAt(300, 900), WindowAt(300, 740)},
        {"under a taskbar at the top", {kTopTaskbar}, WindowAt(300, 10), WindowAt(300, 48)},
        {"larger than the work area", {kPrimary}, WindowAt(500, 500, 2000, 1200), WindowAt(0, 0, 2000, 1200)},
        {"on the monitor to the right", {kPrimary, kRight}, WindowAt(2500, 300), WindowAt(2500, 300)},
        {"straddling two: the one it shares most with",
         {kPrimary, kRight},
         WindowAt(1800, 300),
         WindowAt(1920, 300)},
        {"saved on the right monitor, now gone", {kPrimary}, WindowAt(2500, 300), WindowAt(1520, 300)},
        {"far away, no monitor near: the nearest",
         {kPrimary, kRight},
         WindowAt(9000, 5000),
         WindowAt(3440, 780)},
        {"on a monitor left of the primary, lower",
         {kPrimary, kLeft},
         WindowAt(-900, 50),
         WindowAt(-900, 100)},
        {"on a monitor below the primary", {kPrimary, kBelow}, WindowAt(100, 1900), WindowAt(100, 1860)},
        {"below the primary, that monitor gone", {kPrimary}, WindowAt(100, 1900), WindowAt(100, 740)},
        {"no monitor told: as saved", {}, WindowAt(-3000, 5), WindowAt(-3000, 5)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ScreenRect placed = PlaceOnMonitors(row.saved, row.monitors);
        EXPECT_EQ(placed.left, row.placed.left);
        EXPECT_EQ(placed.top, row.placed.top);
        EXPECT_EQ(placed.right, row.placed.right);
        EXPECT_EQ(placed.bottom, row.placed.bottom);
    }
}

}  // namespace
