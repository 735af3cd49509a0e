// The one message loop: which dialog a message goes to, and the dialog keyboard in a
// modeless window.
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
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

void AddWord(std::vector<WORD>& t, WORD w)
{
    t.push_back(w);
}
void AddDword(std::vector<WORD>& t, DWORD d)
{
    t.push_back(LOWORD(d));
    t.push_back(HIWORD(d));
}
void AddText(std::vector<WORD>& t, const wchar_t* text)
{
    do {
        t.push_back(static_cast<WORD>(*text));
    } while (*text++);
}
void AddItem(std::vector<WORD>& t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls)
{
    while (t.size() % 2)
        t.push_back(0);  // DWORD alignment
    AddDword(t, style | WS_CHILD | WS_VISIBLE);
    AddDword(t, 0);
    AddWord(t, x);
    AddWord(t, y);
    AddWord(t, cx);
    AddWord(t, cy);
    AddWord(t, id);
    AddWord(t, 0xFFFF);
    AddWord(t, cls);
    AddText(t, L"");
    AddWord(t, 0);
}

HWND CreateToolLikeDialog()
{
    std::vector<WORD> t;
    AddDword(t, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    AddDword(t, 0);
    AddWord(t, 3);
    AddWord(t, 50);
    AddWord(t, 50);
    AddWord(t, 200);
    AddWord(t, 60);
    AddWord(t, 0);            // no menu
    AddWord(t, 0);            // standard class
    AddText(t, L"Keyboard");  // title
    AddWord(t, 8);
    AddText(t, L"MS Shell Dlg");
    AddItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 2, 2, 150, 12, 100, 0x0081);
    AddItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 2, 16, 150, 12, 101, 0x0081);
    AddItem(t, WS_TABSTOP | BS_DEFPUSHBUTTON, 2, 32, 50, 14, 1001, 0x0080);
    while (t.size() % 2)
        t.push_back(0);
    return CreateDialogIndirectParamA(gAppInstance, reinterpret_cast<LPCDLGTEMPLATEA>(t.data()), nullptr,
                                      RecordingDlgProc, 0);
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

}  // namespace
