// Window positions in the settings key: what is stored, which stored values are taken, where
// the window then goes, and the old keys earlier versions kept.
#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

#include "common/module.h"
#include "settings/settings.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

constexpr int kStartLeft = 40;
constexpr int kStartTop = 30;
constexpr char kValue[] = "PosComp";

class WindowPosition : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION, kStartLeft, kStartTop, 200, 100,
                                  nullptr, nullptr, gAppInstance, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { DeleteSettingsKey(); }

    POINT Position() const
    {
        RECT rect;
        GetWindowRect(window_, &rect);
        return {rect.left, rect.top};
    }

    HWND window_ = nullptr;
};

TEST_F(WindowPosition, MissingKeyLeavesTheWindowWhereItIsAndShowsIt)
{
    RestoreWindowPos(window_, kValue);
    EXPECT_TRUE(IsWindowVisible(window_));
    EXPECT_EQ(Position().x, kStartLeft);
    EXPECT_EQ(Position().y, kStartTop);
}

TEST_F(WindowPosition, SaveWritesLeftAndTopAsEightBinaryBytes)
{
    SetWindowPos(window_, nullptr, -7, 123, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SaveWindowPos(window_, kValue);
    EXPECT_EQ(ReadSetting(kValue), PositionBytes(-7, 123));
}

TEST_F(WindowPosition, MinimizedOrMaximizedWindowSavesItsNormalPlace)
{
    const struct {
        const char* what;
        int show;
    } rows[] = {{"minimized", SW_MINIMIZE}, {"maximized", SW_MAXIMIZE}};
    for (const auto& row : rows) {
        ShowWindow(window_, SW_SHOWNORMAL);
        SetWindowPos(window_, nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(window_, row.show);
        ASSERT_TRUE(row.show == SW_MINIMIZE ? IsIconic(window_) : IsZoomed(window_)) << row.what;
        ASSERT_NE(Position().x, 150) << row.what << ": the window has left its normal place";
        SaveWindowPos(window_, kValue);
        EXPECT_EQ(ReadSetting(kValue), PositionBytes(150, 90)) << row.what;

        // The next window of the kind opens where this one was before.
        HWND next = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                    gAppInstance, nullptr);
        ASSERT_NE(next, nullptr);
        RestoreWindowPos(next, kValue);
        RECT rect;
        GetWindowRect(next, &rect);
        EXPECT_EQ(rect.left, 150) << row.what;
        EXPECT_EQ(rect.top, 90) << row.what;
        DestroyWindow(next);
        ShowWindow(window_, SW_RESTORE);
    }
}

// The monitors as the test lays them out (through the seam): a primary of 1024 by 768 with a
// taskbar of 40 pixels at the bottom, and one more to its right when `second` is set.
bool gSecondMonitor = false;
size_t TestMonitors(std::span<Monitor> monitors)
{
    const Monitor primary = {{0, 0, 1024, 768}, {0, 0, 1024, 728}};
    const Monitor right = {{1024, 0, 2304, 1024}, {1024, 0, 2304, 1024}};
    monitors[0] = primary;
    if (!gSecondMonitor) {
        return 1;
    }
    monitors[1] = right;
    return 2;
}

// A stored value of exactly 8 bytes is a place; the window then lies wholly inside the work area
// of the monitor it was saved on, or of the nearest when that one is gone, moved the least.
TEST_F(WindowPosition, StoredValuesTakenOrRefused)
{
    auto bytes = [](int32_t x, int32_t y, size_t size) {
        std::vector<uint8_t> value = PositionBytes(x, y);
        value.resize(size, 0);
        return value;
    };
    RECT rect;
    GetWindowRect(window_, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const struct {
        const char* what;
        bool secondMonitor;
        std::vector<uint8_t> stored;
        bool taken;
        int x, y;
    } rows[] = {
        {"ordinary", false, bytes(300, 200, 8), true, 300, 200},
        {"7 bytes", false, bytes(300, 200, 7), false, 0, 0},
        {"9 bytes", false, bytes(300, 200, 9), false, 0, 0},
        {"empty", false, {}, false, 0, 0},
        {"partly off the left and top", false, bytes(-100, -100, 8), true, 0, 0},
        {"far off the left", false, bytes(-3000, 5, 8), true, 0, 5},
        {"partly off the right", false, bytes(1000, 10, 8), true, 1024 - width, 10},
        {"over the taskbar", false, bytes(10, 700, 8), true, 10, 728 - height},
        {"on the monitor to the right", true, bytes(1500, 600, 8), true, 1500, 600},
        {"on the monitor to the right, now gone", false, bytes(1500, 600, 8), true, 1024 - width, 600},
    };
    ScopedHook<ListMonitorsCall> layout(gListMonitors, TestMonitors);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        gSecondMonitor = row.secondMonitor;
        SetWindowPos(window_, nullptr, kStartLeft, kStartTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(window_, SW_HIDE);
        WriteSetting(kValue, row.stored);
        RestoreWindowPos(window_, kValue);
        EXPECT_TRUE(IsWindowVisible(window_));
        const POINT at = Position();
        if (row.taken) {
            EXPECT_EQ(at.x, row.x);
            EXPECT_EQ(at.y, row.y);
        } else {
            EXPECT_EQ(at.x, kStartLeft);
            EXPECT_EQ(at.y, kStartTop);
        }
    }
}

// The monitors the system reports hold every window restored under them wholly.
TEST_F(WindowPosition, RestoredWindowLiesOnAMonitorThereIs)
{
    WriteSetting(kValue, PositionBytes(-500, 100000));
    RestoreWindowPos(window_, kValue);
    RECT placed;
    GetWindowRect(window_, &placed);
    HMONITOR monitor = MonitorFromRect(&placed, MONITOR_DEFAULTTONULL);
    ASSERT_NE(monitor, nullptr) << "on no monitor at all";
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
    EXPECT_GE(placed.left, info.rcWork.left);
    EXPECT_GE(placed.top, info.rcWork.top);
    EXPECT_LE(placed.right, info.rcWork.right);
    EXPECT_LE(placed.bottom, info.rcWork.bottom);
}

// Settings are the user's: saved under the user's key alone. Until the first save, a value the
// user's key does not hold yet is read from where earlier versions kept it: the user's
// virtualized copy of the machine-wide key first, then that key itself.
TEST_F(WindowPosition, OldSettingsReadUntilTheFirstSave)
{
    struct Row {
        const char* what;
        std::vector<std::pair<OldStore, int>> old;  // where, and the left edge stored there
        int user;                                   // the left edge in the user's key; 0: none
        int restored;
    };
    const Row rows[] = {
        {"the machine-wide key alone", {{OldStore::Machine, 310}}, 0, 310},
        {"its virtualized copy (64-bit Windows)",
         {{OldStore::VirtualStoreWow, 320}, {OldStore::Machine, 310}},
         0,
         320},
        {"its virtualized copy (32-bit Windows)",
         {{OldStore::VirtualStore, 330}, {OldStore::Machine, 310}},
         0,
         330},
        {"the user's key before all", {{OldStore::VirtualStoreWow, 320}, {OldStore::Machine, 310}}, 340, 340},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DeleteSettingsKey();
        for (const auto& [store, left] : row.old) {
            WriteOldSetting(store, kValue, PositionBytes(left, 50));
        }
        if (row.user) {
            WriteSetting(kValue, PositionBytes(row.user, 50));
        }
        RestoreWindowPos(window_, kValue);
        EXPECT_EQ(Position().x, row.restored);
        EXPECT_FALSE(OldSettingsMarkedCarriedOver()) << "reading carries nothing over";
    }
}

// The first save copies into the user's key every old value it lacks, each from the first old
// key that holds it, and marks that done; the old keys are left as they are and never read
// again, so a user who deletes the settings key gets the first places back for good.
TEST_F(WindowPosition, FirstSaveCarriesOldValuesOverOnceAndResetStaysReset)
{
    constexpr char kOther[] = "PosJoin";
    constexpr char kAmount[] = "SplitAmount";
    const std::vector<uint8_t> amount = {0x00, 0x00, 0x10, 0x00};
    WriteOldSetting(OldStore::VirtualStoreWow, kValue, PositionBytes(320, 50));
    WriteOldSetting(OldStore::Machine, kValue, PositionBytes(310, 50));
    WriteOldSetting(OldStore::Machine, kOther, PositionBytes(410, 60));
    WriteOldSetting(OldStore::VirtualStoreWow, kOther, PositionBytes(420, 60));
    WriteOldSetting(OldStore::VirtualStore, kAmount, amount);
    WriteSetting("PosMain", PositionBytes(5, 6));

    SetWindowPos(window_, nullptr, 123, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SaveWindowPos(window_, kValue);
    EXPECT_TRUE(OldSettingsMarkedCarriedOver());
    EXPECT_EQ(ReadSetting(kValue), PositionBytes(123, 45)) << "the save's own value wins";
    EXPECT_EQ(ReadSetting(kOther), PositionBytes(420, 60)) << "the virtual store before the machine's key";
    EXPECT_EQ(ReadSetting(kAmount), amount);
    EXPECT_EQ(ReadSetting("PosMain"), PositionBytes(5, 6)) << "the user's own values are kept";
    EXPECT_EQ(ReadOldSetting(OldStore::Machine, kValue), PositionBytes(310, 50))
        << "the old keys are left alone";
    EXPECT_EQ(ReadOldSetting(OldStore::VirtualStoreWow, kOther), PositionBytes(420, 60));

    // A value the old keys gained since is no longer read.
    WriteOldSetting(OldStore::Machine, "PosCRC", PositionBytes(500, 70));
    RestoreWindowPos(window_, "PosCRC");
    EXPECT_EQ(Position().x, 123);

    // The user resets the settings: every window opens at its first place, before and after
    // the next save, which carries nothing over again.
    DeleteUsersSettingsKey();
    SetWindowPos(window_, nullptr, kStartLeft, kStartTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (const char* name : {kValue, kOther}) {
        RestoreWindowPos(window_, name);
        EXPECT_EQ(Position().x, kStartLeft) << name;
    }
    SaveWindowPos(window_, kValue);
    EXPECT_EQ(ReadSetting(kValue), PositionBytes(kStartLeft, kStartTop));
    EXPECT_EQ(ReadSetting(kOther), std::nullopt);
    EXPECT_EQ(ReadSetting(kAmount), std::nullopt);
}

TEST_F(WindowPosition, OneValuePerKindSharedByItsWindows)
{
    WriteSetting(kValue, PositionBytes(210, 220));
    HWND second = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION, 0, 0, 100, 100, nullptr, nullptr,
                                  gAppInstance, nullptr);
    RestoreWindowPos(window_, kValue);
    RestoreWindowPos(second, kValue);
    RECT rect;
    GetWindowRect(second, &rect);
    EXPECT_EQ(rect.left, 210);
    EXPECT_EQ(Position().x, 210);
}

}  // namespace
