// The About box as the launcher opens it: captions, links, and the ways it closes.
#include <gtest/gtest.h>

#include "app/app.h"
#include "controls/controls.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        launcher_ = CreateLauncher();
        ASSERT_NE(launcher_, nullptr);
        ShowWindow(launcher_, SW_SHOW);
    }

    // Presses About in the launcher; the step runs inside the box's modal loop once the box
    // is up, and must close it. Gives whether the step ran.
    bool OpenAboutAndRun(const std::function<void(HWND about)>& step)
    {
        bool ran = false;
        std::function<void()> poll;
        DWORD started = GetTickCount();
        poll = [&] {
            HWND about = FindMessageBox(launcher_);
            if (about) {
                ran = true;
                step(about);
            } else if (GetTickCount() - started < kDefaultTimeoutMs) {
                ScheduleOnce(20, poll);
            }
        };
        ScheduleOnce(20, poll);
        ClickButton(launcher_, 70);  // returns when the box has closed
        return ran;
    }

    // Waits inside the modal loop, as the user would between two presses.
    static void Wait(DWORD ms)
    {
        const DWORD start = GetTickCount();
        MSG msg;
        while (GetTickCount() - start < ms) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!IsDialogMessageA(GetActiveWindow(), &msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
            Sleep(5);
        }
    }

    HWND launcher_ = nullptr;
};

TEST_F(AboutBox, CaptionsLinksAndModality)
{
    const bool ran = OpenAboutAndRun([&](HWND about) {
        EXPECT_EQ(WindowText(about), "About");
        EXPECT_STREQ(BoldCaptionText(20), "Tarnwhistle Presents");
        EXPECT_STREQ(BoldCaptionText(21), "Split");
        EXPECT_STREQ(BoldCaptionText(22), "Version 1.13");
        EXPECT_EQ(ItemText(about, 30), kWebAddress);
        EXPECT_EQ(ItemText(about, 31), kMailLink);
        EXPECT_EQ(std::string(kMailLink).rfind("mailto:", 0), 0u);
        char cls[32] = {};
        GetClassNameA(GetDlgItem(about, 21), cls, sizeof cls);
        EXPECT_EQ(lstrcmpiA(cls, kBoldTextClass), 0);
        GetClassNameA(GetDlgItem(about, 30), cls, sizeof cls);
        EXPECT_STREQ(cls, kLinkButtonClass);
        EXPECT_FALSE(IsWindowEnabled(launcher_)) << "modal to the launcher";
        PressMessageBoxButton(about, 1);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(IsWindowEnabled(launcher_));
    EXPECT_EQ(FindMessageBox(launcher_), nullptr);
}

TEST_F(AboutBox, EscLeavesItOpenEnterClosesIt)
{
    bool openAfterEsc = false;
    const bool ran = OpenAboutAndRun([&](HWND about) {
        FocusControl(about, 1);
        PressKey(VK_ESCAPE);
        Wait(200);
        openAfterEsc = IsWindowVisible(about) != 0;
        FocusControl(about, 1);
        PressKey(VK_RETURN);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(FindMessageBox(launcher_), nullptr) << "Enter closed it";
}

TEST_F(AboutBox, CloseBoxClosesIt)
{
    const bool ran = OpenAboutAndRun([&](HWND about) { PostMessageA(about, WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(FindMessageBox(launcher_), nullptr);
}

TEST_F(AboutBox, ResultIsZeroWhicheverWayItCloses)
{
    ScheduleOnce(50, [&] {
        HWND about = FindMessageBox(launcher_);
        ASSERT_NE(about, nullptr);
        PressMessageBoxButton(about, 1);
    });
    EXPECT_EQ(ShowAboutBox(launcher_, "two", "three"), 0);
    EXPECT_STREQ(BoldCaptionText(21), "two") << "texts stay after the box closed";
    EXPECT_STREQ(BoldCaptionText(22), "three");
}

TEST(CaptionFont, FourteenPointsHeavyFromTheCurrentFont)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT base = CreateFontA(-11, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    SelectObject(dc, base);
    ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    LOGFONTA font;
    ASSERT_TRUE(MakeCaptionFont(dc, &font));
    EXPECT_EQ(font.lfHeight, -19);
    EXPECT_EQ(font.lfWeight, FW_HEAVY);
    EXPECT_TRUE(font.lfItalic) << "everything else is the current font's";
    EXPECT_STREQ(font.lfFaceName, "Tahoma");
    DeleteDC(dc);
    DeleteObject(base);
}

}  // namespace
