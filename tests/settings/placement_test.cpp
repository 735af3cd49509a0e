// Where a restored window goes, on layouts of monitors as users have them.
#include <gtest/gtest.h>

#include <vector>

#include "settings/core/placement.h"

namespace {

// Gives PlaceOnMonitors a saved rectangle and a list of monitors, and compares all four edges of
// the result. A monitor is its full bounds and then its work area, in desktop coordinates that are
// negative left of the primary. The rows pin the rule: the monitor is chosen by shared area, or
// else by nearness, and the window is shifted into its work area and never resized.
constexpr Monitor kPrimary = {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};      // taskbar at the bottom
constexpr Monitor kRight = {{1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}};  // beside it, no taskbar
constexpr Monitor kLeft = {{-1280, 100, 0, 1124}, {-1280, 100, 0, 1124}};   // to its left, lower
constexpr Monitor kBelow = {{0, 1080, 1920, 2160}, {0, 1080, 1920, 2160}};  // under it
constexpr Monitor kTopTaskbar = {{0, 0, 1920, 1080}, {0, 48, 1920, 1080}};  // taskbar at the top

// A window of 400 by 300 pixels whose top-left corner is at (x, y).
ScreenRect WindowAt(int32_t x, int32_t y, int32_t width = 400, int32_t height = 300)
{
    // Right and bottom are exclusive: a window 400 wide at x = 1520 ends at 1920, flush with the
    // primary's edge.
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
    // A shift lands on the work area's far edge less the window's size: 1920 - 400 = 1520, 1040 -
    // 300 = 740. The straddling window has 120 columns on the primary and 280 on the right
    // monitor, so it goes to 1920. One too large sits at the top-left corner and hangs over the
    // far edges.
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

constexpr ScreenRect kWork = {0, 0, 1920, 1040};
// The launcher as it opens first: near the top-left corner, 200 by 400 pixels.
constexpr ScreenRect kLauncher = {20, 30, 220, 430};

TEST(BesideWindow, RightOfTheLauncherWhereThereIsRoomElseLeftElseBelowElseWhereItWas)
{
    const ScreenRect templ = WindowAt(60, 60);
    const struct {
        const char* what;
        ScreenRect launcher;
        ScreenRect work;
        ScreenRect placed;
    } rows[] = {
        {"room to the right", kLauncher, kWork, WindowAt(220, 30)},
        {"just room to the right", {1320, 30, 1520, 430}, kWork, WindowAt(1520, 30)},
        {"at the right edge: to the left", {1600, 30, 1800, 430}, kWork, WindowAt(1200, 30)},
        {"just room to the left", {1600, 30, 1800, 430}, {1200, 0, 1920, 1040}, WindowAt(1200, 30)},
        {"room on neither side: below", {1600, 30, 1800, 430}, {1201, 0, 1920, 1040}, WindowAt(1520, 430)},
        {"below, level with the launcher's left",
         {1300, 30, 1500, 430},
         {1201, 0, 1700, 1040},
         WindowAt(1300, 430)},
        {"room nowhere: stays", {1600, 30, 1800, 800}, {1201, 0, 1920, 1040}, templ},
        {"launcher low: moved up into the work area", {20, 900, 220, 1300}, kWork, WindowAt(220, 740)},
        {"launcher above a taskbar at the top", {20, 10, 220, 410}, {0, 48, 1920, 1080}, WindowAt(220, 48)},
        {"on a monitor left of the primary",
         {-1000, 200, -800, 600},
         {-1280, 100, 0, 1124},
         WindowAt(-800, 200)},
    };
    for (const auto& row : rows) {
        const ScreenRect placed = BesideWindow(templ, row.launcher, row.work);
        EXPECT_EQ(
            std::vector<int32_t>({placed.left, placed.top, placed.right, placed.bottom}),
            std::vector<int32_t>({row.placed.left, row.placed.top, row.placed.right, row.placed.bottom}))
            << row.what;
    }
}

TEST(OffFromOthers, MovedDownAndRightWhileAtAnotherWindowsSpot)
{
    constexpr int32_t kStep = 20;
    const struct {
        const char* what;
        ScreenRect wanted;
        std::vector<ScreenRect> others;
        ScreenRect work;
        ScreenRect placed;
    } rows[] = {
        {"no other window", WindowAt(220, 30), {}, kWork, WindowAt(220, 30)},
        {"another elsewhere", WindowAt(220, 30), {WindowAt(600, 30), kLauncher}, kWork, WindowAt(220, 30)},
        {"overlapping but at another spot", WindowAt(220, 30), {WindowAt(240, 30)}, kWork, WindowAt(220, 30)},
        {"another exactly there", WindowAt(220, 30), {WindowAt(220, 30)}, kWork, WindowAt(240, 50)},
        {"another a few pixels off", WindowAt(220, 30), {WindowAt(215, 40)}, kWork, WindowAt(240, 50)},
        {"a cascade of three: again while needed",
         WindowAt(220, 30),
         {WindowAt(240, 50), WindowAt(220, 30), WindowAt(260, 70)},
         kWork,
         WindowAt(280, 90)},
        {"at the bottom-right corner: starts again at the work area's",
         WindowAt(1520, 740),
         {WindowAt(1520, 740)},
         kWork,
         WindowAt(0, 0)},
        {"that corner taken too",
         WindowAt(1520, 740),
         {WindowAt(1520, 740), WindowAt(0, 0)},
         kWork,
         WindowAt(20, 20)},
        {"a taskbar at the top: its corner is the work area's",
         WindowAt(1520, 780),
         {WindowAt(1520, 780)},
         {0, 48, 1920, 1080},
         WindowAt(0, 48)},
        {"larger than the work area: stays",
         WindowAt(0, 0, 2000, 1100),
         {WindowAt(0, 0)},
         kWork,
         WindowAt(0, 0, 2000, 1100)},
        {"every spot taken: stays",
         WindowAt(0, 0, 1900, 1000),
         {WindowAt(0, 0), WindowAt(20, 20), WindowAt(0, 20), WindowAt(20, 0)},
         kWork,
         WindowAt(0, 0, 1900, 1000)},
    };
    for (const auto& row : rows) {
        const ScreenRect placed = OffFromOthers(row.wanted, row.others, kStep, row.work);
        EXPECT_EQ(
            std::vector<int32_t>({placed.left, placed.top, placed.right, placed.bottom}),
            std::vector<int32_t>({row.placed.left, row.placed.top, row.placed.right, row.placed.bottom}))
            << row.what;
    }
}

}  // namespace
