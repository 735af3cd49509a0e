// The one message loop: which dialog a message goes to, and the dialog keyboard in a
// modeless window. And the error mode that start-up sets before any window.
#include <gtest/gtest.h>

#include <vector>

#include <objbase.h>

#include "app/app.h"
#include "common/module.h"
#include "common/system_calls.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

HWND CreatePlainWindow(DWORD style, HWND parent)
{
    return CreateWindowExA(0, "STATIC", "", style, 0, 0, 50, 50, parent, nullptr, gAppInstance, nullptr);
}

TEST(DialogForMessage, ChosenByTheCaptionBits)
{
    HWND top = CreatePlainWindow(WS_POPUP, nullptr);
    ASSERT_NE(top, nullptr);
    struct Row {
        DWORD style;
        bool isOwnDialog;
    };
    const Row rows[] = {
        {WS_CHILD, false},
        {WS_CHILD | WS_BORDER, true},
        {WS_CHILD | WS_DLGFRAME, true},
        {WS_CHILD | WS_CAPTION, true},
        {WS_CHILD | WS_TABSTOP | WS_VISIBLE, false},
    };
    for (const Row& row : rows) {
        HWND window = CreatePlainWindow(row.style, top);
        ASSERT_NE(window, nullptr);
        MSG msg = {};
        msg.hwnd = window;
        msg.message = WM_KEYDOWN;
        EXPECT_EQ(DialogForMessage(msg), row.isOwnDialog ? window : top) << "style " << std::hex << row.style;
    }
}

// Start-up initialises COM on the window thread, single-threaded, before the links can ask the
// shell for its "open" verb: a second initialisation of the same kind is then a no-op.
TEST(StartUp, ComIsInitialisedOnTheWindowThread)
{
    const HRESULT again = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    EXPECT_EQ(again, S_FALSE);
    if (SUCCEEDED(again)) {
        CoUninitialize();
    }
}

TEST(DialogForMessage, LauncherAndItsControls)
{
    HWND launcher = CreateLauncher();
    ASSERT_NE(launcher, nullptr);
    MSG msg = {};
    msg.hwnd = launcher;
    EXPECT_EQ(DialogForMessage(msg), launcher);
    msg.hwnd = GetDlgItem(launcher, 10);
    EXPECT_EQ(DialogForMessage(msg), launcher);
}

// A small modeless window laid out as the tool windows are: two fields and a default Ok.
struct KeyboardLog {
    std::vector<int> commands;
};
KeyboardLog gKeyboardLog;

INT_PTR CALLBACK RecordingDlgProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        gKeyboardLog.commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

HWND CreateToolLikeDialog()
{
    DialogTemplate dialog(L"Keyboard", 200, 60);
    dialog.AddControl(DialogTemplate::kEdit, 100, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 2, 2, 150, 12);
    dialog.AddControl(DialogTemplate::kEdit, 101, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 2, 16, 150, 12);
    dialog.AddControl(DialogTemplate::kButton, 1001, WS_TABSTOP | BS_DEFPUSHBUTTON, 2, 32, 50, 14);
    return dialog.CreateModeless(RecordingDlgProc);
}

TEST(MessageLoop, TabAndEnterWorkInAModelessWindow)
{
    gKeyboardLog = {};
    HWND dialog = CreateToolLikeDialog();
    ASSERT_NE(dialog, nullptr);
    FocusControl(dialog, 100);
    ASSERT_EVENTUALLY(GetFocus() == GetDlgItem(dialog, 100));

    PressKey(VK_TAB);
    EXPECT_EVENTUALLY(GetFocus() == GetDlgItem(dialog, 101));

    PressKey(VK_RETURN);
    EXPECT_EVENTUALLY(gKeyboardLog.commands.size() == 1);
    ASSERT_EQ(gKeyboardLog.commands.size(), 1u);
    EXPECT_EQ(gKeyboardLog.commands[0], 1001);
}

// Which retrievals fail, as GetMessage does when the system has no memory for a message.
struct FailingRetrievals {
    std::vector<int> failing;  // the calls, counted from 1, that fail
    int calls = 0;
};
FailingRetrievals gRetrievals;

BOOL WINAPI RetrieveOrFail(LPMSG msg, HWND window, UINT first, UINT last)
{
    ++gRetrievals.calls;
    for (int call : gRetrievals.failing) {
        if (call == gRetrievals.calls) {
            return -1;
        }
    }
    return GetMessageW(msg, window, first, last);
}

constexpr UINT kCountedMessage = WM_APP + 77;
int gCountedMessages = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCountedMessage) {
        ++gCountedMessages;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// An error of GetMessage ends nothing: the loop carries on with the messages that follow and
// ends at the quit message alone, however the errors fall among them.
TEST(MessageLoop, GoesOnAfterRetrievalErrorsAndEndsOnlyAtTheQuitMessage)
{
    WNDCLASSW cls = {};
    cls.lpfnWndProc = CountingProc;
    cls.hInstance = gAppInstance;
    cls.lpszClassName = L"PelkaronTestCounting";
    RegisterClassW(&cls);
    HWND window = CreateWindowExW(0, cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  gAppInstance, nullptr);
    ASSERT_NE(window, nullptr);
    const std::vector<std::vector<int>> patterns = {{1}, {1, 2, 3}, {2, 4}, {3}};
    for (const std::vector<int>& failing : patterns) {
        SCOPED_TRACE(::testing::Message() << "first failing call " << failing[0] << " of " << failing.size());
        gRetrievals = {failing, 0};
        gCountedMessages = 0;
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(PostMessageW(window, kCountedMessage, 0, 0));
        }
        PostQuitMessage(0);
        {
            ScopedHook<GetMessageWCall> hook(gGetMessage, RetrieveOrFail);
            RunMessageLoop();
        }
        EXPECT_EQ(gCountedMessages, 3) << "every message before the quit was handled";
        EXPECT_EQ(gRetrievals.calls, 4 + static_cast<int>(failing.size()))
            << "three messages, the quit, the errors";
    }
    DestroyWindow(window);
}

// The test programs start with the program's own start-up steps, as the program does.
TEST(StartUp, CriticalErrorBoxesAreOffAndOtherFlagsStay)
{
    EXPECT_TRUE(GetErrorMode() & SEM_FAILCRITICALERRORS) << "an empty drive's box would hold up the program";

    const UINT before = GetErrorMode();
    SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    TurnOffCriticalErrorBoxes();
    const UINT after = GetErrorMode();
    SetErrorMode(before);
    EXPECT_EQ(after,
              static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX));
}

}  // namespace
