// Window positions in the settings key: what is stored, and which stored values are taken.
#include <gtest/gtest.h>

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

TEST_F(WindowPosition, StoredValuesTakenOrRefused)
{
    const int cx = GetSystemMetrics(SM_CXFULLSCREEN);
    const int cy = GetSystemMetrics(SM_CYFULLSCREEN);
    auto bytes = [](int32_t x, int32_t y, size_t size) {
        std::vector<uint8_t> value = PositionBytes(x, y);
        value.resize(size, 0);
        return value;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> stored;
        bool taken;
        int x, y;
    } rows[] = {
        {"ordinary", bytes(300, 200, 8), true, 300, 200},
        {"7 bytes", bytes(300, 200, 7), false, 0, 0},
        {"9 bytes", bytes(300, 200, 9), false, 0, 0},
        {"empty", {}, false, 0, 0},
        {"left equal to full-screen width", bytes(cx, 10, 8), true, cx, 10},
        {"left one beyond", bytes(cx + 1, 10, 8), false, 0, 0},
        {"top equal to full-screen height", bytes(10, cy, 8), true, 10, cy},
        {"top one beyond", bytes(10, cy + 1, 8), false, 0, 0},
        {"both -100", bytes(-100, -100, 8), true, -100, -100},
        {"far off the left", bytes(-3000, 5, 8), true, -3000, 5},
    };
    for (const auto& row : rows) {
        SetWindowPos(window_, nullptr, kStartLeft, kStartTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(window_, SW_HIDE);
        WriteSetting(kValue, row.stored);
        RestoreWindowPos(window_, kValue);
        EXPECT_TRUE(IsWindowVisible(window_)) << row.what;
        const POINT at = Position();
        if (row.taken) {
            EXPECT_EQ(at.x, row.x) << row.what;
            EXPECT_EQ(at.y, row.y) << row.what;
        } else {
            EXPECT_EQ(at.x, kStartLeft) << row.what;
            EXPECT_EQ(at.y, kStartTop) << row.what;
        }
    }
}

TEST_F(WindowPosition, ReadBinaryValueTakesOnlyTheExactSize)
{
    WriteSetting("Probe", {1, 2, 3, 4});
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(kSettingsRoot, kSettingsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    uint8_t buffer[8] = {};
    EXPECT_TRUE(ReadBinaryValue(key, "Probe", buffer, 4));
    EXPECT_EQ(buffer[3], 4);
    EXPECT_FALSE(ReadBinaryValue(key, "Probe", buffer, 3)) << "longer than asked";
    EXPECT_FALSE(ReadBinaryValue(key, "Probe", buffer, 8)) << "shorter than asked";
    EXPECT_FALSE(ReadBinaryValue(key, "Missing", buffer, 4));
    RegCloseKey(key);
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
