/*
 * Drives dialogs by sending or posting the messages that typing and clicking lead to, and reads
 * the outcome back from the controls. Keys are posted and act once a message loop runs, while
 * clicks and combo choices are sent and have been handled when the helper returns. Two observers
 * sit in a window's procedure chain: one replaces the procedure and finds its object through a
 * window property, the other uses the common controls' subclass list. Dialog templates are
 * gathered as 16-bit words in the layout the system reads, so word order and padding matter there.
 */
#include "support/ui.h"

#include <commctrl.h>

#include <memory>

#include "common/module.h"
#include "support/files.h"
#include "support/pump.h"

namespace testsupport {

// SetFocus works on windows of the calling thread's queue, so this belongs on the dialog's own
// thread. Activation goes first because a dialog being activated may put the focus back on the
// control it remembers.
void FocusControl(HWND dialog, int id)
{
    SetForegroundWindow(dialog);
    SetActiveWindow(dialog);
    SetFocus(GetDlgItem(dialog, id));
}

// Both messages go to the window that has the focus at the call. When a key is meant to move the
// focus, KeysTaken has to run before the next key is pressed.
void PressKey(UINT virtualKey)
{
    HWND target = GetFocus();
    const UINT scan = MapVirtualKeyA(virtualKey, 0);
    // The low word is the repeat count and bits 16 to 23 are the scan code. Enter, with scan code
    // 0x1C, gives 0x001C0001 going down; coming up, bits 30 and 31 (was down, now released) make
    // it 0xC01C0001.
    PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    PostMessageA(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
}

::testing::AssertionResult KeysTaken()
{
    // PM_NOREMOVE leaves the messages for the loop to dispatch. The range also covers WM_CHAR, so
    // characters translated from the keys are waited for too.
    MSG pending;
    return PumpUntil([&] { return !PeekMessageA(&pending, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE); },
                     kDefaultTimeoutMs, "the keys pressed");
}

std::string WindowText(HWND window)
{
    // The reported length leaves out the terminator and may exceed what is then copied, so the
    // buffer gets one character more and is cut to the count really copied.
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, &text[0], length + 1);
    text.resize(static_cast<size_t>(got));
    return Narrow(text);
}

std::string ItemText(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

void SetItemText(HWND dialog, int id, const std::string& text)
{
    SetDlgItemTextW(dialog, id, Wide(text).c_str());
}

// The message is sent, so a handler that opens a modal box keeps this call from returning until
// the box closes. Whether the button is enabled is not looked at.
void ClickButton(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool HasButton(HWND dialog, int id)
{
    return GetDlgItem(dialog, id) != nullptr;
}

void SelectComboItem(HWND dialog, int id, int index)
{
    HWND combo = GetDlgItem(dialog, id);
    // CB_SETCURSEL does not notify the parent, so the notification is sent by hand, and second, so
    // that a handler reading the selection finds the new one.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

std::string ComboText(HWND dialog, int id)
{
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) {
        return std::string();
    }
    // The length excludes the terminator that CB_GETLBTEXT writes: for "100 KB" it is 6, the
    // buffer holds 7, and the last one is dropped again.
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

::testing::AssertionResult ControlsAre(HWND dialog, const std::vector<ExpectedControl>& controls)
{
    HWND child = GetWindow(dialog, GW_CHILD);
    // Children are walked in z-order, which for a fresh dialog is the template's order, so the
    // list and the windows advance in step.
    for (size_t i = 0; i < controls.size(); ++i, child = GetWindow(child, GW_HWNDNEXT)) {
        const ExpectedControl& expected = controls[i];
        if (!child) {
            return ::testing::AssertionFailure()
                   << "control " << i << " (" << expected.text << ") is missing";
        }
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        // Ids are 16-bit in a template, so -1 reads back as 65535 unless taken as signed.
        const int id = static_cast<short>(GetDlgCtrlID(child));
        const std::string text = WindowText(child);
        if (id != expected.id || lstrcmpA(cls, expected.cls) != 0 || text != expected.text) {
            return ::testing::AssertionFailure()
                   << "control " << i << " is " << id << " " << cls << " \"" << text << "\", expected "
                   << expected.id << " " << expected.cls << " \"" << expected.text << "\"";
        }
    }
    // The walk ends with the expected list, so a child still at hand here is one too many.
    if (child) {
        return ::testing::AssertionFailure() << "more controls than the " << controls.size() << " expected";
    }
    return ::testing::AssertionSuccess();
}

namespace {

// Names the window property that holds the log's address, the static procedure's way to its
// object. A window keeps one value per property name, so it can carry one log at a time.
constexpr char kTextLogProperty[] = "testsupport.WindowTextLog";

}  // namespace

WindowTextLog::WindowTextLog(HWND window) : window_(window), previous_(nullptr)
{
    // The property goes in before the procedure: Proc looks the log up at each message and falls
    // back to default handling when it finds none.
    SetPropA(window_, kTextLogProperty, this);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowTextLog::Proc)));
}

WindowTextLog::~WindowTextLog()
{
    if (IsWindow(window_)) {
        // The old procedure is restored only while the log's own is outermost; otherwise the write
        // would cut a later subclass out of the chain.
        if (GetWindowLongPtrW(window_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowTextLog::Proc)) {
            SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        }
        RemovePropA(window_, kTextLogProperty);
    }
}

LRESULT CALLBACK WindowTextLog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* log = static_cast<WindowTextLog*>(GetPropA(window, kTextLogProperty));
    if (!log) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Kept in a local so that the closing call still has it once WM_NCDESTROY has removed the
    // property.
    WNDPROC previous = log->previous_;
    // A null text pointer has nothing to convert, so such a message is passed on unrecorded.
    if (message == WM_SETTEXT && lParam) {
        const std::string text = Narrow(reinterpret_cast<const wchar_t*>(lParam));
        log->texts_.push_back(text);
        if (log->onText) {
            log->onText(text);
        }
    } else if (message == WM_NCDESTROY) {
        // The window goes first; put its own procedure back so it ends as it began.
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(window, kTextLogProperty);
    }
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

MessageCount::MessageCount(HWND window, UINT message) : window_(window), message_(message)
{
    // The object's address is both the subclass id and the reference data, so several counts on
    // one window stay distinct and each takes off its own. SetWindowSubclass does not work across
    // threads, so a count is made on the window's thread.
    SetWindowSubclass(window_, &MessageCount::Proc, reinterpret_cast<UINT_PTR>(this),
                      reinterpret_cast<DWORD_PTR>(this));
}

MessageCount::~MessageCount()
{
    if (IsWindow(window_)) {
        RemoveWindowSubclass(window_, &MessageCount::Proc, reinterpret_cast<UINT_PTR>(this));
    }
}

LRESULT CALLBACK MessageCount::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR count)
{
    auto* self = reinterpret_cast<MessageCount*>(count);
    if (message == self->message_) {
        ++self->seen_;
    } else if (message == WM_NCDESTROY) {
        // The subclass must come off before the window is gone. The count object itself lives on,
        // and Seen still answers.
        RemoveWindowSubclass(window, &MessageCount::Proc, id);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

::testing::AssertionResult HandsColourChangesToEveryControl(HWND dialog)
{
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        controls.push_back(child);
    }
    if (controls.empty()) {
        return ::testing::AssertionFailure() << "the dialog has no controls";
    }
    std::vector<std::unique_ptr<MessageCount>> counts;
    for (HWND control : controls) {
        counts.push_back(std::make_unique<MessageCount>(control, WM_SYSCOLORCHANGE));
    }
    // Pending painting is done and the rest validated, so an update region found later stems from
    // the colour change. Without this, a control still awaiting its first paint would pass.
    UpdateWindow(dialog);
    RedrawWindow(dialog, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    SendMessageW(dialog, WM_SYSCOLORCHANGE, 0, 0);
    for (size_t i = 0; i < controls.size(); ++i) {
        const int id = GetDlgCtrlID(controls[i]);
        if (counts[i]->Seen() != 1) {
            return ::testing::AssertionFailure()
                   << "control " << id << " got WM_SYSCOLORCHANGE " << counts[i]->Seen() << " times";
        }
        // A hidden control gathers no update region, so for it the message count alone decides.
        if (IsWindowVisible(controls[i]) && !GetUpdateRect(controls[i], nullptr, FALSE)) {
            return ::testing::AssertionFailure() << "control " << id << " is not repainted";
        }
    }
    return ::testing::AssertionSuccess();
}

namespace {

void AddWord(std::vector<WORD>& words, WORD word)
{
    words.push_back(word);
}

// The low word goes first, as a DWORD lies in memory: 0x00010002 adds 0x0002, then 0x0001.
void AddDword(std::vector<WORD>& words, DWORD value)
{
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}

// The loop tests after copying, so the terminator is added too and an empty text becomes a single
// zero word.
void AddWideText(std::vector<WORD>& words, const wchar_t* text)
{
    do {
        words.push_back(static_cast<WORD>(*text));
    } while (*text++);
}

// The count of controls is the template's fifth word.
constexpr size_t kItemCountWord = 4;

}  // namespace

DialogTemplate::DialogTemplate(const wchar_t* title, short width, short height)
{
    // The order from here on is fixed by DLGTEMPLATE. DS_SETFONT promises a point size and a face
    // name after the title; the flag and those two entries must stay together.
    AddDword(words_, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
    AddDword(words_, 0);
    AddWord(words_, 0);  // controls, counted as they are added
    AddWord(words_, 50);
    AddWord(words_, 50);
    AddWord(words_, static_cast<WORD>(width));
    AddWord(words_, static_cast<WORD>(height));
    AddWord(words_, 0);  // no menu
    AddWord(words_, 0);  // the standard dialog class
    AddWideText(words_, title);
    AddWord(words_, 8);
    AddWideText(words_, L"MS Shell Dlg");
}

void DialogTemplate::AddControl(WORD windowClass, int id, DWORD style, short x, short y, short width,
                                short height)
{
    // With the title "T" the header takes 27 words, so the first control is padded to start at
    // offset 28. A control takes 13 words, so the next one needs padding again.
    if (words_.size() % 2) {
        words_.push_back(0);  // every control starts on a DWORD boundary
    }
    AddDword(words_, style | WS_CHILD | WS_VISIBLE);
    AddDword(words_, 0);
    AddWord(words_, static_cast<WORD>(x));
    AddWord(words_, static_cast<WORD>(y));
    AddWord(words_, static_cast<WORD>(width));
    AddWord(words_, static_cast<WORD>(height));
    AddWord(words_, static_cast<WORD>(id));
    // 0xFFFF says that the next word is a predefined class's atom, not the start of a class name.
    AddWord(words_, 0xFFFF);
    AddWord(words_, windowClass);
    AddWideText(words_, L"");
    AddWord(words_, 0);  // no creation data
    // The system reads as many controls as this word says, so it must rise with each one appended.
    ++words_[kItemCountWord];
}

HWND DialogTemplate::CreateModeless(DLGPROC proc, HWND owner, LPARAM param) const
{
    // A copy is padded, which leaves the template as it was for more controls or another dialog.
    std::vector<WORD> words = words_;
    if (words.size() % 2) {
        words.push_back(0);
    }
    return CreateDialogIndirectParamW(gAppInstance, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), owner,
                                      proc, param);
}

namespace {

BOOL CALLBACK CollectWindowProc(HWND window, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
    return TRUE;
}

// Lists the thread's top-level windows, hidden ones included, but not their controls. The handles
// are gathered first so that the caller can destroy windows after the enumeration has ended.
std::vector<HWND> WindowsOfThisThread()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindowProc, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

}  // namespace

void DestroyWindowsOfThisThread()
{
    for (HWND window : WindowsOfThisThread()) {
        // Destroying a window takes the windows it owns with it, so a later handle in the list may
        // already be dead.
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
    }
}

int CountWindowsOfThisThread()
{
    return static_cast<int>(WindowsOfThisThread().size());
}

}  // namespace testsupport
