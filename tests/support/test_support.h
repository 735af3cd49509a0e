// Helpers for tests that drive real windows in-process under Wine (or Windows).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

constexpr DWORD kDefaultTimeoutMs = 10000;

// Runs the program's own message loop step until the condition holds or the time is up.
::testing::AssertionResult PumpUntil(const std::function<bool()>& condition,
                                     DWORD timeoutMs = kDefaultTimeoutMs, const char* what = "condition");
// Handles whatever messages are waiting, for about the given time.
void PumpFor(DWORD milliseconds);

// Fails the calling test at the caller's line when the condition does not come true in time.
#define ASSERT_EVENTUALLY(condition)                                                   \
    ASSERT_TRUE(::testsupport::PumpUntil([&] { return static_cast<bool>(condition); }, \
                                         ::testsupport::kDefaultTimeoutMs, #condition))
#define EXPECT_EVENTUALLY(condition)                                                   \
    EXPECT_TRUE(::testsupport::PumpUntil([&] { return static_cast<bool>(condition); }, \
                                         ::testsupport::kDefaultTimeoutMs, #condition))

// Runs the step once on this thread after the delay, from whatever message loop is
// running then: the way to act inside a modal loop (the About box, a file chooser).
void ScheduleOnce(DWORD delayMs, std::function<void()> step);

// Makes the window the active one with the keyboard focus on the given control.
void FocusControl(HWND dialog, int id);
// Posts a key press (down and up) to the control that has the focus, as typing does.
void PressKey(UINT virtualKey);

std::string WindowText(HWND window);
std::string ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
// Presses a button the way a click does: the dialog gets its WM_COMMAND.
void ClickButton(HWND dialog, int id);

// The visible message box (a #32770 window) owned by the window, or none.
HWND FindMessageBox(HWND owner);
// Waits for that box; fails the test if none appears.
HWND WaitForMessageBox(HWND owner, DWORD timeoutMs = kDefaultTimeoutMs);
std::string MessageBoxText(HWND box);
std::string MessageBoxCaption(HWND box);
// Presses one of the box's buttons (IDOK, IDCANCEL, IDRETRY, ...).
void PressMessageBoxButton(HWND box, int buttonId);
bool HasButton(HWND dialog, int id);

// A dialog's controls as its template gives them, in order.
struct ExpectedControl {
    int id;
    const char* cls;
    const char* text;
};
// The dialog holds exactly these controls, in this order, with these ids, classes and texts.
::testing::AssertionResult ControlsAre(HWND dialog, const std::vector<ExpectedControl>& controls);
// The icon the box shows, or none.
HICON MessageBoxIcon(HWND box);

// Sends the window a real shell drop (an HDROP in global memory) of the given names,
// dropped at a point in the window's client area.
void DropFiles(HWND target, const std::vector<std::string>& names, POINT point = {4, 4});
// The window that gets a drop made on the given one, by the platform's rule: the nearest
// window, from it outwards through its parents, that accepts drops; none if no window does.
HWND DropTargetFor(HWND window);
// A drop made on the window as the shell makes it: delivered to DropTargetFor(window), or
// nowhere. Answers where it went.
HWND DropFilesOn(HWND window, const std::vector<std::string>& names);
// A drop as DropFiles makes it, without sending it; the receiver is to release it.
HGLOBAL MakeDrop(const std::vector<std::string>& names, POINT point = {4, 4});
// True when a drop made by MakeDrop has been released (DragFinish).
bool DropReleased(HGLOBAL drop);

// A dialog's combo box choice made as the user makes it: selected, then CBN_SELCHANGE.
void SelectComboItem(HWND dialog, int id, int index);
// The text of the combo box's selected item; empty when none is selected.
std::string ComboText(HWND dialog, int id);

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

// The worker threads that tool windows start while the watch lives: each start goes through
// to the real thread start, and the watch keeps a handle of every thread it started.
class WorkerWatch {
public:
    WorkerWatch();
    ~WorkerWatch();
    WorkerWatch(const WorkerWatch&) = delete;
    WorkerWatch& operator=(const WorkerWatch&) = delete;
    size_t started() const;
    HANDLE thread(size_t index) const;
    bool AllEnded() const;
    // Runs the message loop until every thread started so far has ended.
    ::testing::AssertionResult PumpUntilAllEnded(DWORD timeoutMs = kDefaultTimeoutMs);
};

// While the gate lives, a worker that asks for its copy buffer waits at the gate until it is
// opened: the worker is then busy at a known point, with its inputs read and nothing written.
class CopyBufferGate {
public:
    CopyBufferGate();
    ~CopyBufferGate();  // opens the gate
    CopyBufferGate(const CopyBufferGate&) = delete;
    CopyBufferGate& operator=(const CopyBufferGate&) = delete;
    // Runs the message loop until that many workers wait at the gate.
    ::testing::AssertionResult PumpUntilWaiting(long workers, DWORD timeoutMs = kDefaultTimeoutMs);
    void Open();
};

// A message box seen while waiting, and the button that answered it.
struct SeenBox {
    std::string caption;
    std::string text;
    bool retryCancel;    // it offered Retry and Cancel
    bool errorIcon;      // it showed the error icon
    bool ownerDisabled;  // its owner was disabled while it was open
};
// Runs the message loop until done() holds; every message box owned by the window that shows
// meanwhile is recorded and answered with the next of the given buttons (IDOK when the list
// has run out). between(i) runs after box i has been seen and before it is answered.
::testing::AssertionResult AnswerBoxesUntil(HWND owner, const std::function<bool()>& done,
                                            std::vector<SeenBox>* seen, const std::vector<int>& answers = {},
                                            const std::function<void(size_t)>& between = nullptr,
                                            DWORD timeoutMs = kDefaultTimeoutMs);

// Answers the next message box owned by the window from inside whatever modal loop is running
// then (a box shown by a command on this thread); look(box) runs first, while the box is open.
struct MessageBoxVisit {
    bool seen = false;
    SeenBox box = {};
};
std::shared_ptr<MessageBoxVisit> AnswerNextMessageBox(HWND owner, int button,
                                                      std::function<void(HWND box)> look = nullptr,
                                                      DWORD timeoutMs = kDefaultTimeoutMs);

// Answers the next Open or Save As dialog owned by the window, from inside its modal loop:
// types the name into the dialog's file-name field and confirms it, or cancels when the name
// is empty. Call it before the command that opens the dialog.
struct FileDialogVisit {
    bool seen = false;
    std::string title;
    // The text of the box with which the dialog refused the name, if it did; the box and
    // the dialog are then closed, so that the test goes on instead of waiting in them.
    std::string refusal;
};
std::shared_ptr<FileDialogVisit> AnswerFileDialog(HWND owner, const std::string& name,
                                                  DWORD timeoutMs = kDefaultTimeoutMs);

// The settings key of the program in this prefix.
std::optional<std::vector<uint8_t>> ReadSetting(const char* name);
void WriteSetting(const char* name, const std::vector<uint8_t>& bytes);
void WriteSettingInt32(const char* name, int32_t value);
void DeleteSetting(const char* name);
void DeleteSettingsKey();
std::vector<uint8_t> PositionBytes(int32_t left, int32_t top);

// A folder of the test's own, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

bool FileExists(const std::string& path);
// A file of the given size whose content is all zero bytes, made sparse where the file
// system can, so that a large size takes no room.
bool MakeZeroFile(const std::string& path, int64_t size);
// The names in the folder, sorted; no "." or "..".
std::vector<std::string> FolderNames(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
int64_t FileSize(const std::string& path);
// Bytes that differ from one offset to the next, so a misplaced slice shows.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 1);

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
