// The About box as the launcher opens it: captions, links, and the ways it closes.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "app/app.h"
#include "common/module.h"
#include "controls/about_box.h"
#include "controls/dpi.h"
#include "controls/hover_buttons.h"
#include "controls/links.h"
#include "controls/window_icons.h"
#include "resources/resource.h"
#include "support/high_contrast.h"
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

    // Runs the step inside the box's modal loop once a box of the launcher is up, however
    // long it takes to come; the step must close it. Sets *ran when it has run.
    void RunWhenUp(const std::function<void(HWND about)>& step, bool* ran)
    {
        *ran = false;
        const DWORD started = GetTickCount();
        poll_ = [this, step, ran, started] {
            HWND about = FindMessageBox(launcher_);
            if (about) {
                *ran = true;
                step(about);
            } else if (GetTickCount() - started < kDefaultTimeoutMs) {
                ScheduleOnce(20, poll_);
            }
        };
        ScheduleOnce(20, poll_);
    }

    // Presses About in the launcher and runs the step in the box. Gives whether it ran.
    bool OpenAboutAndRun(const std::function<void(HWND about)>& step)
    {
        bool ran = false;
        RunWhenUp(step, &ran);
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
    std::function<void()> poll_;
};

TEST_F(AboutBox, CaptionsLinksAndModality)
{
    const bool ran = OpenAboutAndRun([&](HWND about) {
        EXPECT_EQ(WindowText(about), "About");
        EXPECT_STREQ(BoldCaptionText(20), "Tarnwhistle Presents");
        EXPECT_STREQ(BoldCaptionText(21), "Split");
        EXPECT_STREQ(BoldCaptionText(22), "Version 1.13");
        // The captions carry their lines as their window texts, which screen readers read.
        EXPECT_EQ(ItemText(about, 20), "Tarnwhistle Presents");
        EXPECT_EQ(ItemText(about, 21), "Split");
        EXPECT_EQ(ItemText(about, 22), "Version 1.13");
        EXPECT_EQ(ItemText(about, 30), kWebAddress);
        EXPECT_EQ(ItemText(about, 31), kMailLink);
        EXPECT_EQ(std::string(kMailLink).rfind("mailto:", 0), 0u);
        wchar_t cls[32] = {};
        GetClassNameW(GetDlgItem(about, 21), cls, std::size(cls));
        EXPECT_EQ(lstrcmpiW(cls, kBoldTextClass), 0);
        GetClassNameW(GetDlgItem(about, 30), cls, std::size(cls));
        EXPECT_EQ(lstrcmpW(cls, kLinkButtonClass), 0);
        EXPECT_FALSE(IsWindowEnabled(launcher_)) << "modal to the launcher";
        PressMessageBoxButton(about, 1);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(IsWindowEnabled(launcher_));
    EXPECT_EQ(FindMessageBox(launcher_), nullptr);
}

// The captions lie on the dialog's face and draw their window text in the face's text colour,
// in any scheme and whether high contrast is on or not; a scheme switched while the box is up
// reaches its controls and repaints them at once.
TEST_F(AboutBox, CaptionsDrawInTheFacesTextColourInAnyScheme)
{
    HighContrast contrast(false);
    // A button-text colour of its own for the test, so that it differs from the device
    // context's black and from the window-text colour; the system's are put back afterwards.
    const int elements[] = {COLOR_BTNTEXT, COLOR_WINDOWTEXT};
    const COLORREF before[] = {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_WINDOWTEXT)};
    const COLORREF green = RGB(0, 128, 0);
    const COLORREF red = RGB(128, 0, 0);
    const COLORREF ours[] = {green, red};
    ASSERT_TRUE(SetSysColors(2, elements, ours));
    struct Ink {
        int green;
        int other;
    };
    Ink ink[2] = {};
    const bool ran = OpenAboutAndRun([&](HWND about) {
        HWND caption = GetDlgItem(about, IDC_ABOUT_CAPTION_FIRST);
        RECT rect;
        GetClientRect(caption, &rect);
        for (bool on : {false, true}) {
            contrast.Set(on);
            Canvas canvas(rect.right, rect.bottom);
            const COLORREF fill = RGB(255, 0, 255);
            SendMessageA(caption, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
            ink[on] = {canvas.PixelsOf(green), canvas.InkPixels(fill) - canvas.PixelsOf(green)};
        }
        EXPECT_TRUE(HandsColourChangesToEveryControl(about));
        PressMessageBoxButton(about, 1);
    });
    SetSysColors(2, elements, before);
    ASSERT_TRUE(ran);
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "high contrast" : "no high contrast");
        EXPECT_GT(ink[on].green, 50) << "the line is drawn in the face's text colour";
        // Anti-aliased edges blend green into the magenta under them; no other colour is drawn.
        EXPECT_LT(ink[on].other, ink[on].green);
    }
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
    bool ran = false;
    RunWhenUp([](HWND about) { PressMessageBoxButton(about, 1); }, &ran);
    EXPECT_EQ(ShowAboutBox(launcher_, "two", "three"), 0);
    EXPECT_TRUE(ran);
    EXPECT_STREQ(BoldCaptionText(21), "two") << "texts stay after the box closed";
    EXPECT_STREQ(BoldCaptionText(22), "three");
}

TEST(CaptionFont, FourteenPointsHeavyOfNaturalWidthFromTheCurrentFontAtTheWindowsResolution)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A dialog font's width is its own height's: kept, it would squeeze the larger captions.
    HFONT base = CreateFontA(-11, 5, 0, 0, FW_NORMAL, TRUE, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    SelectObject(dc, base);
    // 14 points at each resolution, to the nearest pixel: 18.67, 23.33, 28 and 37.33.
    const struct {
        int dpi;
        LONG height;
    } rows[] = {{96, -19}, {120, -23}, {144, -28}, {192, -37}};
    for (const auto& row : rows) {
        LOGFONTW font;
        ASSERT_TRUE(MakeCaptionFont(dc, row.dpi, &font));
        EXPECT_EQ(font.lfHeight, row.height) << row.dpi << " dpi";
        EXPECT_EQ(font.lfWeight, FW_HEAVY);
        EXPECT_EQ(font.lfWidth, 0) << "the width follows the height";
        EXPECT_TRUE(font.lfItalic) << "everything else is the current font's";
        EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    }
    DeleteDC(dc);
    DeleteObject(base);
}

// The caption lines' template places and sizes in dialog units, top to bottom.
constexpr RECT kCaptionTemplates[] = {{2, 6, 181, 10}, {2, 17, 181, 10}, {2, 28, 181, 10}};

// A template's place and size in pixels of the dialog, mapped as the dialog manager maps
// them: each on its own.
RECT TemplateRect(HWND dialog, const RECT& units)
{
    RECT at = {units.left, units.top, 0, 0};
    RECT size = {units.right, units.bottom, 0, 0};
    MapDialogRect(dialog, &at);
    MapDialogRect(dialog, &size);
    return {at.left, at.top, at.left + size.left, at.top + size.top};
}

TEST_F(AboutBox, CaptionsTallEnoughForTheirFontAboutTheTemplatesMiddle)
{
    const bool ran = OpenAboutAndRun([&](HWND about) {
        for (int i = 0; i < 3; ++i) {
            const int id = IDC_ABOUT_CAPTION_FIRST + i;
            HWND caption = GetDlgItem(about, id);
            ASSERT_NE(caption, nullptr);
            HDC dc = GetDC(caption);
            LOGFONTW logFont;
            ASSERT_TRUE(MakeCaptionFont(dc, WindowDpi(caption), &logFont));
            HFONT font = CreateFontIndirectW(&logFont);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW metrics;
            ASSERT_TRUE(GetTextMetricsW(dc, &metrics));
            SelectObject(dc, old);
            DeleteObject(font);
            ReleaseDC(caption, dc);

            RECT client;
            GetClientRect(caption, &client);
            EXPECT_GE(client.bottom, metrics.tmHeight) << id << ": the text's cell, descenders included";

            RECT placed;
            GetWindowRect(caption, &placed);
            MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&placed), 2);
            const RECT templ = TemplateRect(about, kCaptionTemplates[i]);
            EXPECT_EQ(placed.left, templ.left) << id;
            EXPECT_EQ(placed.right, templ.right) << id;
            EXPECT_NEAR(placed.top + placed.bottom, templ.top + templ.bottom, 1) << id << ": the same middle";
        }
        PressMessageBoxButton(about, IDC_ABOUT_OK);
    });
    EXPECT_TRUE(ran);
}

// The size of an icon's colour image, in pixels.
SIZE IconSize(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info)) {
        return {0, 0};
    }
    BITMAP bitmap = {};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    if (info.hbmColor) {
        DeleteObject(info.hbmColor);
    }
    DeleteObject(info.hbmMask);
    return {bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2};
}

TEST_F(AboutBox, IconIsTheImageForTheBoxsResolution)
{
    const bool ran = OpenAboutAndRun([&](HWND about) {
        HWND control = GetDlgItem(about, kAboutIconId);
        ASSERT_NE(control, nullptr);
        const int size = ScaleToDpi(32, WindowDpi(about));
        const SIZE shown = IconSize(reinterpret_cast<HICON>(SendMessageA(control, STM_GETICON, 0, 0)));
        EXPECT_EQ(shown.cx, size);
        EXPECT_EQ(shown.cy, size);
        RECT rect;
        GetClientRect(control, &rect);
        EXPECT_EQ(rect.right, size) << "the control fits its icon";
        PressMessageBoxButton(about, IDC_ABOUT_OK);
    });
    EXPECT_TRUE(ran);
}

TEST(ProgramIcon, HoldsAnImageOfEverySizeAskedFor)
{
    HRSRC found = FindResourceA(gAppInstance, MAKEINTRESOURCEA(IDI_PELKARON), MAKEINTRESOURCEA(14));
    ASSERT_NE(found, nullptr) << "icon group 500";
    const auto* group = static_cast<const BYTE*>(LockResource(LoadResource(gAppInstance, found)));
    ASSERT_NE(group, nullptr);
    // A group directory: reserved, type and count words, then 14-byte entries whose first
    // byte is the width (0 for 256).
    const WORD count = *reinterpret_cast<const WORD*>(group + 4);
    std::vector<int> widths;
    for (WORD i = 0; i < count; ++i) {
        const int width = group[6 + 14 * i];
        widths.push_back(width ? width : 256);
    }
    EXPECT_EQ(widths, std::vector<int>(std::begin(kIconImageSizes), std::end(kIconImageSizes)));

    for (int size : kIconImageSizes) {
        HICON icon = LoadIconOfSize(gAppInstance, IDI_PELKARON, size);
        const SIZE got = IconSize(icon);
        EXPECT_EQ(got.cx, size);
        EXPECT_EQ(got.cy, size);
        DestroyIcon(icon);
    }
}

TEST(ProgramIcon, WindowGetsBigAndSmallIconsOfItsResolutionAndTakesThemAlong)
{
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_CAPTION, 10, 10, 100, 100, nullptr, nullptr,
                                  gAppInstance, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowIcons(window, IDI_PELKARON);
    const int dpi = WindowDpi(window);
    auto icon = [&](WPARAM which) {
        return reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
    };
    HICON big = icon(ICON_BIG);
    HICON small = icon(ICON_SMALL);
    EXPECT_EQ(IconSize(big).cx, ScaleToDpi(32, dpi));
    EXPECT_EQ(IconSize(small).cx, ScaleToDpi(16, dpi));

    // A new resolution brings new images; the old ones are destroyed.
    RECT suggested;
    GetWindowRect(window, &suggested);
    SendMessageA(window, kDpiChangedMessage, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_NE(icon(ICON_BIG), nullptr);
    EXPECT_NE(icon(ICON_SMALL), nullptr);
    ICONINFO info;
    EXPECT_FALSE(GetIconInfo(big, &info));
    EXPECT_FALSE(GetIconInfo(small, &info));

    big = icon(ICON_BIG);
    small = icon(ICON_SMALL);
    DestroyWindow(window);
    EXPECT_FALSE(GetIconInfo(big, &info)) << "destroyed with the window";
    EXPECT_FALSE(GetIconInfo(small, &info));
}

}  // namespace
