// Windows and controls as a user meets them: their texts, clicks, keys and combo boxes, a
// dialog's controls against its template, the titles a window is given, dialog templates made
// in memory, and the windows a test leaves behind.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// Makes the window the active one with the keyboard focus on the given control.
void FocusControl(HWND dialog, int id);
// Posts a key press (down and up) to the control that has the focus, as typing does.
void PressKey(UINT virtualKey);
// Runs the message loop until every key press posted so far has been taken, and with it
// whatever the keys did.
::testing::AssertionResult KeysTaken();

std::string WindowText(HWND window);
std::string ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
// Presses a button the way a click does: the dialog gets its WM_COMMAND.
void ClickButton(HWND dialog, int id);
bool HasButton(HWND dialog, int id);

// A dialog's combo box choice made as the user makes it: selected, then CBN_SELCHANGE.
void SelectComboItem(HWND dialog, int id, int index);
// The text of the combo box's selected item; empty when none is selected.
std::string ComboText(HWND dialog, int id);

// A dialog's controls as its template gives them, in order.
struct ExpectedControl {
    int id;
    const char* cls;
    const char* text;
};
// The dialog holds exactly these controls, in this order, with these ids, classes and texts.
::testing::AssertionResult ControlsAre(HWND dialog, const std::vector<ExpectedControl>& controls);

// Every text the window is given (WM_SETTEXT, from any thread), in order, while the log
// lives. The window is subclassed for that; the log takes the subclass off again.
class WindowTextLog {
public:
    explicit WindowTextLog(HWND window);
    ~WindowTextLog();
    WindowTextLog(const WindowTextLog&) = delete;
    WindowTextLog& operator=(const WindowTextLog&) = delete;
    const std::vector<std::string>& texts() const { return texts_; }
    void Clear() { texts_.clear(); }
    // Called on the window's thread with each new text, before the window takes it.
    std::function<void(const std::string& text)> onText;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_;
    WNDPROC previous_;
    std::vector<std::string> texts_;
};

// How many times the window has been sent or posted a message, while the count lives.
class MessageCount {
public:
    MessageCount(HWND window, UINT message);
    ~MessageCount();
    MessageCount(const MessageCount&) = delete;
    MessageCount& operator=(const MessageCount&) = delete;
    int Seen() const { return seen_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR count);
    HWND window_;
    UINT message_;
    int seen_ = 0;
};

// Sends the dialog WM_SYSCOLORCHANGE, as the system does when the user switches the colour
// scheme or high contrast (to top-level windows alone): each of its controls must get it once,
// and every control must be due for a repaint.
::testing::AssertionResult HandsColourChangesToEveryControl(HWND dialog);

// A dialog template built in memory: caption, system menu, font 8 "MS Shell Dlg", and
// controls of the predefined classes.
class DialogTemplate {
public:
    static constexpr WORD kButton = 0x0080;
    static constexpr WORD kEdit = 0x0081;
    static constexpr WORD kStatic = 0x0082;

    DialogTemplate(const wchar_t* title, short width, short height);
    // WS_CHILD and WS_VISIBLE are added to the style.
    void AddControl(WORD windowClass, int id, DWORD style, short x, short y, short width, short height);
    HWND CreateModeless(DLGPROC proc, HWND owner = nullptr, LPARAM param = 0) const;

private:
    std::vector<WORD> words_;
};

// Closes every window the test left behind, so the next test starts clean.
void DestroyWindowsOfThisThread();
int CountWindowsOfThisThread();

}  // namespace testsupport
