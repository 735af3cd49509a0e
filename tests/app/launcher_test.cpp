// The launcher window: its template, its commands, its close and the drawing hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/app.h"
#include "controls/hover_buttons.h"
#include "controls/links.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/test_support.h"
#include "support/window_faults.h"

using namespace testsupport;

namespace {

// Drives a launcher window made anew for the running test: messages and button presses go in, and
// the checks read back the window's state, the stored settings and the thread's message queue. The
// fixture deletes the settings key before creating the launcher and again afterwards, so a
// position saved by one test can't decide where the next one opens. A launcher starts hidden, so a
// test that depends on its being visible or placed calls RestoreWindowPos first.
class Launcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        launcher_ = CreateLauncher();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a null window.
        ASSERT_NE(launcher_, nullptr);
    }
    void TearDown() override { DeleteSettingsKey(); }

    // True when the quit message is waiting; takes it off the queue.
    static bool TakeQuitMessage()
    {
        // The filter from WM_QUIT to WM_QUIT leaves other messages queued. The quit has to come
        // off, or it would end a later message loop on this thread and let the next check pass
        // without a new quit.
        MSG msg;
        return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    }

    HWND launcher_ = nullptr;
};

TEST_F(Launcher, TemplateGivesTitleButtonsAndLink)
{
    EXPECT_EQ(WindowText(launcher_), "Pelkaron");
    struct Control {
        int id;
        const char* cls;
        std::string text;
    };
    // The order of the rows matters: the loop walks the child windows in sibling order, which for
    // a dialog is the order of its template.
    const Control controls[] = {
        {10, "HoverButton", "Split"},     {20, "HoverButton", "Join"},  {30, "HoverButton", "Compare"},
        {40, "HoverButton", "CRC32"},     {70, "HoverButton", "About"}, {80, "HoverButton", "Exit"},
        {101, "LinkButton", kWebAddress},
    };
    HWND child = GetWindow(launcher_, GW_CHILD);
    for (const Control& control : controls) {
        ASSERT_NE(child, nullptr) << "missing control " << control.id;
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        EXPECT_EQ(GetDlgCtrlID(child), control.id);
        EXPECT_STREQ(cls, control.cls);
        EXPECT_EQ(WindowText(child), control.text);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        // BS_OWNERDRAW is the value 0xB in a four-bit type field, not a flag: testing it with a
        // plain AND would also accept BS_DEFPUSHBUTTON, which is 1.
        EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW) << control.id;
        EXPECT_TRUE(style & WS_TABSTOP) << control.id;
        // The style bit is tested because IsWindowVisible would be false for a control whose
        // parent is still hidden.
        EXPECT_TRUE(style & WS_VISIBLE) << control.id;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "more than seven controls";

    const LONG style = GetWindowLongA(launcher_, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(IsWindowVisible(launcher_)) << "created hidden; the restore shows it";
    EXPECT_NE(SendMessageA(launcher_, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(GetWindow(launcher_, GW_OWNER), nullptr) << "an unowned top-level window";
}

TEST_F(Launcher, OpensAtTemplatePositionWithoutStoredOne)
{
    RECT before;
    GetWindowRect(launcher_, &before);
    // The position is in dialog units, which MapDialogRect turns into pixels for this dialog's
    // font; the right and bottom edges are not used.
    RECT templateRect = {50, 50, 0, 0};
    MapDialogRect(launcher_, &templateRect);
    // SetUp left no stored position, so this call has to show the window without moving it.
    RestoreWindowPos(launcher_, kLauncherPosValue);
    RECT after;
    GetWindowRect(launcher_, &after);
    EXPECT_TRUE(IsWindowVisible(launcher_));
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // The template places the client area; the frame lies around it.
    POINT client = {0, 0};
    ClientToScreen(launcher_, &client);
    EXPECT_EQ(client.x, templateRect.left);
    EXPECT_EQ(client.y, templateRect.top);
}

// Close box, Alt+F4 and Exit all end in WM_CLOSE: the position is saved, the window hidden
// and the quit message posted; the next launcher opens where this one was.
TEST_F(Launcher, ClosingSavesPositionAndQuits)
{
    // Alt+F4 reaches a window as the same SC_CLOSE command as the close box, so the first row
    // stands for both.
    const struct {
        const char* how;
        void (*close)(HWND);
    } ways[] = {
        {"close box", [](HWND w) { SendMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Exit", [](HWND w) { ClickButton(w, 80); }},
    };
    // Moves on by 20 each round, 111 and then 131, so a position left from the first round can't
    // satisfy the second.
    int left = 111;
    for (const auto& way : ways) {
        DeleteSettingsKey();
        TakeQuitMessage();
        // Shows the window, without which the later check that closing hides it would pass for one
        // that was hidden all along.
        RestoreWindowPos(launcher_, kLauncherPosValue);
        SetWindowPos(launcher_, nullptr, left, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        way.close(launcher_);
        EXPECT_EQ(ReadSetting("PosMain"), PositionBytes(left, 77)) << way.how;
        EXPECT_FALSE(IsWindowVisible(launcher_)) << way.how;
        EXPECT_TRUE(TakeQuitMessage()) << way.how;

        HWND next = CreateLauncher();
        ASSERT_NE(next, nullptr);
        RestoreWindowPos(next, kLauncherPosValue);
        RECT rect;
        GetWindowRect(next, &rect);
        EXPECT_EQ(rect.left, left) << way.how;
        EXPECT_EQ(rect.top, 77) << way.how;
        // The old launcher goes once its successor has been checked, and the successor is the one
        // closed in the next round.
        DestroyWindow(launcher_);
        launcher_ = next;
        left += 20;
    }
}

// A control that answers the drawing request with a mark of its own.
LRESULT CALLBACK MarkingButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Window properties carry both parameters out to the test, which compares them with what it
    // sent.
    if (message == UM_DRAWITEM) {
        SetPropA(control, "seenWParam", reinterpret_cast<HANDLE>(wParam));
        SetPropA(control, "seenLParam", reinterpret_cast<HANDLE>(lParam));
        return 0x5A5A;
    }
    return CallWindowProcA(gButtonBaseProc, control, message, wParam, lParam);
}

TEST_F(Launcher, ForwardsDrawItemAndReturnsTheControlsAnswer)
{
    HWND exitButton = GetDlgItem(launcher_, 80);
    SetWindowLongPtrA(exitButton, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MarkingButtonProc));
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 80;
    item.hwndItem = exitButton;
    // Called directly because SendMessage to a dialog returns its DWLP_MSGRESULT value for this
    // message, not what the dialog procedure returned.
    const INT_PTR result = LauncherDlgProc(launcher_, WM_DRAWITEM, 80, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(result, 0x5A5A);
    EXPECT_EQ(GetPropA(exitButton, "seenWParam"), reinterpret_cast<HANDLE>(80));
    EXPECT_EQ(GetPropA(exitButton, "seenLParam"), reinterpret_cast<HANDLE>(&item));
    // Properties set on a window have to be removed before it is destroyed.
    RemovePropA(exitButton, "seenWParam");
    RemovePropA(exitButton, "seenLParam");
}

// A scheme or high contrast switched while the launcher is open reaches its buttons and link,
// which are repainted in the new colours at once.
TEST_F(Launcher, HandsColourChangesToItsControls)
{
    ShowWindow(launcher_, SW_SHOW);
    EXPECT_TRUE(HandsColourChangesToEveryControl(launcher_));
}

// Each press of a tool button opens one more window of that tool, owned by the launcher.
TEST_F(Launcher, ToolButtonsOpenANewWindowEachPress)
{
    const struct {
        int button;
        const char* title;
    } tools[] = {{10, "File Splitter"}, {20, "File Joiner"}, {30, "File Comparer"}, {40, "File CRC32"}};
    for (const auto& tool : tools) {
        std::vector<HWND> opened;
        for (int press = 0; press < 2; ++press) {
            const int before = CountWindowsOfThisThread();
            ClickButton(launcher_, tool.button);
            EXPECT_GT(CountWindowsOfThisThread(), before) << tool.title;
            HWND candidate = nullptr;
            for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                // Windows found on earlier presses are passed over, so a second press that merely
                // brought the first window forward would leave candidate null and fail.
                if (GetWindow(w, GW_OWNER) == launcher_ && WindowText(w) == tool.title &&
                    std::find(opened.begin(), opened.end(), w) == opened.end()) {
                    candidate = w;
                }
            }
            ASSERT_NE(candidate, nullptr) << tool.title;
            EXPECT_TRUE(IsWindowVisible(candidate)) << tool.title;
            opened.push_back(candidate);
        }
        EXPECT_NE(opened[0], opened[1]);
    }
}

// The monitor the tests lay out through the seam: 1024 by 768 with a taskbar of 40 pixels.
size_t OneSmallMonitor(std::span<Monitor> monitors)
{
    monitors[0] = {{0, 0, 1024, 768}, {0, 0, 1024, 728}};
    return 1;
}

class NewToolWindows : public Launcher {
protected:
    void SetUp() override
    {
        Launcher::SetUp();
        ShowWindow(launcher_, SW_SHOW);
    }
    void TearDown() override
    {
        for (HWND window : opened_) {
            DestroyWindow(window);
        }
        Launcher::TearDown();
    }

    // Presses the launcher's button and gives the place of the window it opened.
    RECT Press(int button)
    {
        ClickButton(launcher_, button);
        RECT place = {};
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            if (GetWindow(w, GW_OWNER) == launcher_ &&
                std::find(opened_.begin(), opened_.end(), w) == opened_.end()) {
                opened_.push_back(w);
                EXPECT_TRUE(IsWindowVisible(w));
                GetWindowRect(w, &place);
                return place;
            }
        }
        ADD_FAILURE() << "button " << button << " opened no window";
        return place;
    }

    RECT LauncherPlace() const
    {
        RECT place;
        GetWindowRect(launcher_, &place);
        return place;
    }

    ScopedHook<ListMonitorsCall> layout_{gListMonitors, OneSmallMonitor};
    std::vector<HWND> opened_;
};

// With nothing stored, a tool window opens beside the launcher instead of over its buttons; one
// that would open at the same spot as another window of the program is moved down and right by
// a caption's height, again while needed; a stored place is kept where it hides nothing.
TEST_F(NewToolWindows, OpenBesideTheLauncherAndHideNoOtherWindow)
{
    WriteSetting("PosCRC", PositionBytes(500, 300));
    const RECT launcher = LauncherPlace();
    const RECT first = Press(IDC_LAUNCH_SPLIT);
    EXPECT_EQ(first.left, launcher.right) << "to the launcher's right";
    EXPECT_EQ(first.top, launcher.top);

    const RECT second = Press(IDC_LAUNCH_SPLIT);
    const LONG step = second.left - first.left;
    EXPECT_EQ(second.top - first.top, step) << "as far down as right";
    EXPECT_NEAR(step, GetSystemMetrics(SM_CYCAPTION), 3) << "a caption's height";

    const RECT third = Press(IDC_LAUNCH_JOIN);
    EXPECT_EQ(third.left, first.left + 2 * step) << "past both splitters";
    EXPECT_EQ(third.top, first.top + 2 * step);

    const RECT stored = Press(IDC_LAUNCH_CRC);
    EXPECT_EQ(stored.left, 500) << "a free stored place is kept";
    EXPECT_EQ(stored.top, 300);
    const RECT storedAgain = Press(IDC_LAUNCH_CRC);
    EXPECT_EQ(storedAgain.left, 500 + step);
    EXPECT_EQ(storedAgain.top, 300 + step);
}

// Where the launcher leaves no room on its right, the window opens on its left.
TEST_F(NewToolWindows, OpenLeftOfTheLauncherAtTheMonitorsRightEdge)
{
    const RECT launcher = LauncherPlace();
    const LONG width = launcher.right - launcher.left;
    SetWindowPos(launcher_, nullptr, 1024 - width, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const RECT opened = Press(IDC_LAUNCH_COMPARE);
    EXPECT_EQ(opened.right, 1024 - width);
    EXPECT_EQ(opened.top, 40);
}

BOOL CALLBACK CountDescendant(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int DescendantCount(HWND window)
{
    int count = 0;
    EnumChildWindows(window, CountDescendant, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The launcher's tool windows with this title.
std::vector<HWND> ToolWindowsOf(HWND launcher, const std::string& title)
{
    std::vector<HWND> found;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindow(w, GW_OWNER) == launcher && WindowText(w) == title) {
            found.push_back(w);
        }
    }
    return found;
}

// Each tool button while the system cannot make windows, failing at each creation that its
// window and its controls take in turn: "Unable To Create Window" owned by the launcher, or,
// when even the box cannot be made, nothing; either way no window of it is left, made in part,
// and the launcher opens the next one whole.
TEST_F(Launcher, AToolWindowThatCannotBeMadeIsToldAndLeavesNothingBehind)
{
    const struct {
        int button;
        const char* title;
    } tools[] = {{10, "File Splitter"}, {20, "File Joiner"}, {30, "File Comparer"}, {40, "File CRC32"}};
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.title);
        int creations = 0;
        {
            FailingWindowCreations counted(INT_MAX, true);
            ASSERT_TRUE(counted.installed());
            ClickButton(launcher_, tool.button);
            creations = counted.asked();
        }
        const std::vector<HWND> reference = ToolWindowsOf(launcher_, tool.title);
        ASSERT_EQ(reference.size(), 1u);
        const int wholeControls = DescendantCount(reference[0]);
        DestroyWindow(reference[0]);
        ASSERT_GT(creations, 1);

        for (int failing = 1; failing <= creations; ++failing) {
            for (bool onlyThatOne : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << "creation " << failing << (onlyThatOne ? " fails" : " on fail"));
                const int before = CountWindowsOfThisThread();
                std::shared_ptr<MessageBoxVisit> visit;
                if (onlyThatOne) {
                    visit = AnswerNextMessageBox(launcher_, IDOK);
                }
                int boxesRefused = 0;
                {
                    FailingWindowCreations fail(failing, onlyThatOne);
                    ClickButton(launcher_, tool.button);
                    boxesRefused = fail.boxesRefused();
                }
                const std::vector<HWND> made = ToolWindowsOf(launcher_, tool.title);
                if (!made.empty()) {
                    // A creation the window could do without: then it must be whole.
                    ASSERT_EQ(made.size(), 1u);
                    EXPECT_EQ(DescendantCount(made[0]), wholeControls) << "a window made in part";
                    DestroyWindow(made[0]);
                    if (visit) {
                        visit->seen = true;
                    }
                    continue;
                }
                if (onlyThatOne) {
                    ASSERT_TRUE(visit->seen) << "the user is told";
                    EXPECT_TRUE(IsOneErrorBox({visit->box}, kCreateWindowFailedText));
                } else {
                    EXPECT_GE(boxesRefused, 1) << "the box was tried";
                }
                EXPECT_EQ(CountWindowsOfThisThread(), before) << "nothing of the window is left";
                EXPECT_TRUE(IsWindowEnabled(launcher_));
            }
        }
        ClickButton(launcher_, tool.button);
        const std::vector<HWND> next = ToolWindowsOf(launcher_, tool.title);
        ASSERT_EQ(next.size(), 1u) << "the launcher opens the next one";
        EXPECT_EQ(DescendantCount(next[0]), wholeControls);
        DestroyWindow(next[0]);
    }
}

// When no launcher can be made, the user is told before the process ends.
TEST(LauncherFailure, ShowsAnErrorBox)
{
    std::string text;
    ScheduleOnce(50, [&] {
        HWND box = FindMessageBox(nullptr);
        ASSERT_NE(box, nullptr);
        text = MessageBoxText(box);
        PressMessageBoxButton(box, IDOK);
    });
    ReportLauncherFailure();
    EXPECT_EQ(text, kCreateWindowFailedText);
}

TEST_F(Launcher, AnswersForItsMessages)
{
    EXPECT_EQ(LauncherDlgProc(launcher_, WM_NOTIFY, 0, 0), TRUE);
    EXPECT_EQ(LauncherDlgProc(launcher_, WM_COMMAND, 12345, 0), TRUE);
    // FALSE leaves the message to the dialog manager's default handling.
    EXPECT_EQ(LauncherDlgProc(launcher_, WM_SIZE, 0, 0), FALSE);
}

}  // namespace
