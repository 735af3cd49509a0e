/*
 * Drives windows from the thread that owns them, and prepares the registry values, files and
 * dialog templates that tests use. Waits go through PumpUntil, which dispatches queued messages
 * and then tests a condition. When a modal loop blocks the test itself, ScheduleOnce gets work
 * done inside it by a thread timer, and the answering functions reschedule themselves every 20 ms
 * until they find their dialog or run out of time. WorkerWatch and CopyBufferGate replace global
 * function pointers while they live and put the former ones back at their end.
 */
#include "support/test_support.h"

#include <shlobj.h>  // DROPFILES
#include <winioctl.h>

#include <algorithm>

#include "app/app.h"
#include "settings/settings.h"
#include "toolwindow/seams.h"
#include "toolwindow/tool_window.h"

namespace testsupport {

::testing::AssertionResult PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs,
                                     const char* what)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                DispatchAppMessage(msg);
            }
        }
        // Tested after the queue is drained, so it sees the effects of the messages handled so
        // far, and is tried at least once even with a timeout of 0.
        if (condition()) {
            return ::testing::AssertionSuccess();
        }
        if (GetTickCount() - start > timeoutMs) {
            return ::testing::AssertionFailure() << what << " did not hold within " << timeoutMs << " ms";
        }
        // Wakes for new input or after 5 ms, because a worker thread may make the condition true
        // without sending a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void PumpFor(DWORD milliseconds)
{
    // The extra second keeps PumpUntil's own timeout behind the wait. With 0 ms the queue is still
    // drained once.
    const DWORD start = GetTickCount();
    (void)PumpUntil([&] { return GetTickCount() - start >= milliseconds; }, milliseconds + 1000);
}

namespace {

// Steps that wait for their timers, in a list without a lock; they are added and run on the same
// thread.
std::vector<std::pair<UINT_PTR, std::function<void()>>>& ScheduledSteps()
{
    static std::vector<std::pair<UINT_PTR, std::function<void()>>> steps;
    return steps;
}

VOID CALLBACK ScheduledStepProc(HWND, UINT, UINT_PTR timerId, DWORD)
{
    // A timer repeats until it is killed, so this comes first: the step may run a message loop of
    // its own, in which the timer would go off again.
    KillTimer(nullptr, timerId);
    auto& steps = ScheduledSteps();
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        if (it->first == timerId) {
            // The step leaves the list before it runs, since it may call ScheduleOnce and so move
            // the elements under the iterator.
            std::function<void()> step = std::move(it->second);
            steps.erase(it);
            step();
            return;
        }
    }
}

}  // namespace

void ScheduleOnce(DWORD delayMs, std::function<void()> step)
{
    // Without a window the system chooses the id, so the step can only be filed afterwards. The
    // timer cannot overtake that, as its callback runs only when this thread dispatches messages.
    const UINT_PTR id = SetTimer(nullptr, 0, delayMs, ScheduledStepProc);
    ASSERT_NE(id, 0u);
    ScheduledSteps().emplace_back(id, std::move(step));
}

void FocusControl(HWND dialog, int id)
{
    // Activation comes first, because activating a dialog can itself move the focus and would undo
    // an earlier SetFocus.
    SetForegroundWindow(dialog);
    SetActiveWindow(dialog);
    SetFocus(GetDlgItem(dialog, id));
}

void PressKey(UINT virtualKey)
{
    // The keys are posted to the window that has the focus now, and take effect when the test next
    // pumps messages.
    HWND target = GetFocus();
    const UINT scan = MapVirtualKeyA(virtualKey, 0);
    // The low word is a repeat count of 1 and the scan code starts at bit 16: Tab, with scan code
    // 0x0F, gives 0x000F0001.
    PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    // The two top bits say that the key was down and is now released, which makes 0xC00F0001 for
    // Tab.
    PostMessageA(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
}

std::string WindowText(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    // Has room for the terminator that GetWindowTextA writes; the text is then cut to the count
    // really copied, as the length asked for beforehand may be too large.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, &text[0], length + 1);
    text.resize(static_cast<size_t>(got));
    return text;
}

std::string ItemText(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

void SetItemText(HWND dialog, int id, const std::string& text)
{
    SetDlgItemTextA(dialog, id, text.c_str());
}

void ClickButton(HWND dialog, int id)
{
    // Sent, so the handler has finished on return. If the handler opens a modal box, this call
    // does not return until the box closes, and the answer must be scheduled beforehand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

namespace {

// What FindBoxProc looks for and what it found, passed through the enumeration's one parameter.
struct BoxSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindBoxProc(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    // Message boxes, file choosers and other standard dialogs share this class, so the visible one
    // is told apart by its owner.
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        // Stops the enumeration, so the first match from the top of the window order is taken.
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectWindowProc(HWND window, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
    return TRUE;
}

// Gives a list taken at one moment, so that callers can destroy windows without disturbing the
// enumeration.
std::vector<HWND> WindowsOfThisThread()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindowProc, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Empties folders from the bottom up, since RemoveDirectoryA takes only an empty one. Failures are
// ignored, and a path that does not exist is left at that.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string full = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                // A read-only file would refuse to be deleted.
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(find, &entry));
        // Closed before the folder is removed, because an open search keeps the folder in use.
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

}  // namespace

HWND FindMessageBox(HWND owner)
{
    BoxSearch search = {owner, nullptr};
    EnumWindows(FindBoxProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForMessageBox(HWND owner, DWORD timeoutMs)
{
    HWND box = nullptr;
    // The condition also stores the box, so after a timeout the function returns null with the
    // failure already recorded.
    EXPECT_TRUE(PumpUntil([&] { return (box = FindMessageBox(owner)) != nullptr; }, timeoutMs,
                          "a message box owned by the window"));
    return box;
}

std::string MessageBoxText(HWND box)
{
    // A message box gives its text the id -1, which is 65535 in 16 bits.
    return ItemText(box, 65535);
}

std::string MessageBoxCaption(HWND box)
{
    return WindowText(box);
}

void PressMessageBoxButton(HWND box, int buttonId)
{
    // Posted, so the box closes only when its message loop gets to it, and the caller may still
    // look at the box until then.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, buttonId)));
}

::testing::AssertionResult ControlsAre(HWND dialog, const std::vector<ExpectedControl>& controls)
{
    // Children are walked in window order, so the expected list must follow the order in the
    // dialog and not just hold the same controls.
    HWND child = GetWindow(dialog, GW_CHILD);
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
    // The loop leaves child one past the last expected control; anything there is surplus. With an
    // empty list this is the first child.
    if (child) {
        return ::testing::AssertionFailure() << "more controls than the " << controls.size() << " expected";
    }
    return ::testing::AssertionSuccess();
}

bool HasButton(HWND dialog, int id)
{
    return GetDlgItem(dialog, id) != nullptr;
}

void DropFiles(HWND target, const std::vector<std::string>& names, POINT point)
{
    HGLOBAL drop = MakeDrop(names, point);
    ASSERT_NE(drop, nullptr);
    // The receiver releases the drop with DragFinish.
    SendMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

HGLOBAL MakeDrop(const std::vector<std::string>& names, POINT point)
{
    // Starts at 1 for the extra zero that ends the list: the names a and bc take 1 + 2 + 3 = 6
    // bytes.
    size_t chars = 1;
    for (const auto& name : names) {
        chars += name.size() + 1;
    }
    // The block passes to the caller, and through WM_DROPFILES on to the receiver, so it is not
    // freed here.
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars);
    if (!drop) {
        return nullptr;
    }
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    // The names start right behind the header, and this offset is how the receiver finds them.
    header->pFiles = sizeof(DROPFILES);
    header->pt = point;
    // The point is in client coordinates, and the names are single-byte strings, as the next field
    // says.
    header->fNC = FALSE;
    header->fWide = FALSE;
    char* out = reinterpret_cast<char*>(header + 1);
    for (const auto& name : names) {
        memcpy(out, name.c_str(), name.size() + 1);
        out += name.size() + 1;
    }
    *out = '\0';
    GlobalUnlock(drop);
    return drop;
}

bool DropReleased(HGLOBAL drop)
{
    // A freed handle is reported as invalid, which shows that the receiver called DragFinish.
    return GlobalFlags(drop) == GMEM_INVALID_HANDLE;
}

// Climbs from the window to the nearest one that accepts files. The parent of a top-level window
// is the desktop, where the search ends with null.
HWND DropTargetFor(HWND window)
{
    for (HWND candidate = window; candidate; candidate = GetAncestor(candidate, GA_PARENT)) {
        if (candidate == GetDesktopWindow()) {
            break;
        }
        if (GetWindowLongA(candidate, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) {
            return candidate;
        }
    }
    return nullptr;
}

HWND DropFilesOn(HWND window, const std::vector<std::string>& names)
{
    HWND target = DropTargetFor(window);
    if (target) {
        POINT point = {4, 4};
        if (target != window) {
            // The point is 4, 4 in the window first aimed at and must be restated for the one that
            // takes the drop: if the child's client area starts at 10, 20 in the target, it
            // becomes 14, 24.
            MapWindowPoints(window, target, &point, 1);
        }
        DropFiles(target, names, point);
    }
    // Null tells the caller that no window would take the files and nothing was sent.
    return target;
}

void SelectComboItem(HWND dialog, int id, int index)
{
    HWND combo = GetDlgItem(dialog, id);
    // Setting the selection by message does not notify the dialog, so the notification a user's
    // choice would cause is sent by hand.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

std::string ComboText(HWND dialog, int id)
{
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // Nothing is selected; CB_ERR must not go on as an index.
    if (index == CB_ERR) {
        return std::string();
    }
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // The length leaves out the terminator, which CB_GETLBTEXT writes as well.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

namespace {

// The window property that leads the static Proc back to its log object.
constexpr char kTextLogProperty[] = "testsupport.WindowTextLog";

}  // namespace

// Subclasses the window and records the texts set on it. The window keeps a pointer to this
// object, so the object must stay where it is while attached.
WindowTextLog::WindowTextLog(HWND window) : window_(window), previous_(nullptr)
{
    // Set before the procedure is replaced, so that the first message to reach Proc already finds
    // its log.
    SetPropA(window_, kTextLogProperty, this);
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowTextLog::Proc)));
}

WindowTextLog::~WindowTextLog()
{
    // The window may be destroyed before the log; Proc has then detached itself at WM_NCDESTROY.
    if (IsWindow(window_)) {
        // Put back only while Proc is still the window's procedure; otherwise one installed later
        // on top of it would be thrown out.
        if (GetWindowLongPtrA(window_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowTextLog::Proc)) {
            SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        }
        RemovePropA(window_, kTextLogProperty);
    }
}

LRESULT CALLBACK WindowTextLog::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* log = static_cast<WindowTextLog*>(GetPropA(window, kTextLogProperty));
    // Without the property the saved procedure is out of reach too, which leaves the default
    // handling.
    if (!log) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // Fetched early, so that the final call needs nothing more from the log.
    WNDPROC previous = log->previous_;
    if (message == WM_SETTEXT && lParam) {
        const std::string text = reinterpret_cast<const char*>(lParam);
        log->texts_.push_back(text);
        // Runs before the window's own procedure gets the message, so the window still has its old
        // text at this moment.
        if (log->onText) {
            log->onText(text);
        }
    } else if (message == WM_NCDESTROY) {
        // The window goes first; put its own procedure back so it ends as it began.
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(window, kTextLogProperty);
    }
    // CallWindowProcA is needed because the saved value may be a special handle instead of a plain
    // function address.
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

namespace {

ThreadStarter gWatchedStart = nullptr;
std::vector<HANDLE> gWatchedThreads;

HANDLE WINAPI WatchedThreadStart(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                                 LPVOID parameter, DWORD flags, LPDWORD id)
{
    HANDLE thread = gWatchedStart(security, stack, routine, parameter, flags, id);
    HANDLE copy = nullptr;
    // The starter of the thread may close its handle at any time; the copy can still be waited on
    // after that. A failed start is passed on and not recorded.
    if (thread && DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS)) {
        gWatchedThreads.push_back(copy);
    }
    return thread;
}

}  // namespace

WorkerWatch::WorkerWatch()
{
    // Watches must not overlap: a second one would save WatchedThreadStart as the former starter,
    // and the function would then call itself without end.
    gWatchedStart = gStartThread;
    gStartThread = WatchedThreadStart;
}

WorkerWatch::~WorkerWatch()
{
    // A worker still running would hand its window back later; let it end first.
    (void)PumpUntilAllEnded();
    gStartThread = gWatchedStart;
    // These are the watch's own copies; the handles given to the starter are not touched.
    for (HANDLE thread : gWatchedThreads) {
        CloseHandle(thread);
    }
    gWatchedThreads.clear();
}

size_t WorkerWatch::started() const
{
    return gWatchedThreads.size();
}

HANDLE WorkerWatch::thread(size_t index) const
{
    // The handle still belongs to the watch and is closed with it. An index past the last started
    // thread throws.
    return gWatchedThreads.at(index);
}

bool WorkerWatch::AllEnded() const
{
    // A wait of 0 only asks whether the thread has ended. With no thread started the answer is
    // true.
    return std::all_of(gWatchedThreads.begin(), gWatchedThreads.end(),
                       [](HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; });
}

::testing::AssertionResult WorkerWatch::PumpUntilAllEnded(DWORD timeoutMs)
{
    return PumpUntil([this] { return AllEnded(); }, timeoutMs, "the end of every worker thread");
}

namespace {

BlockAllocator gGatePrevious = nullptr;
HANDLE gGateOpen = nullptr;
volatile LONG gGateWaiting = 0;

void* GatedCopyBuffer(size_t size)
{
    // Counted before the wait, so the test can learn that a worker has arrived. The count does not
    // go down again: it tells arrivals, including those after the gate was opened.
    InterlockedIncrement(&gGateWaiting);
    WaitForSingleObject(gGateOpen, INFINITE);
    return gGatePrevious(size);
}

}  // namespace

CopyBufferGate::CopyBufferGate()
{
    gGateWaiting = 0;
    // Manual reset and closed at first: one Open lets through the workers that wait and those that
    // come later.
    gGateOpen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    gGatePrevious = gAllocateCopyBuffer;
    gAllocateCopyBuffer = GatedCopyBuffer;
}

CopyBufferGate::~CopyBufferGate()
{
    // Opened first, so that no worker is left waiting for good once the gate object is gone.
    Open();
    gAllocateCopyBuffer = gGatePrevious;
    // The event stays: a worker let through may not have returned from its wait yet.
}

::testing::AssertionResult CopyBufferGate::PumpUntilWaiting(long workers, DWORD timeoutMs)
{
    // At least that many, since further workers may arrive between two looks.
    return PumpUntil([=] { return gGateWaiting >= workers; }, timeoutMs, "workers waiting at the gate");
}

void CopyBufferGate::Open()
{
    SetEvent(gGateOpen);
}

namespace {

BOOL CALLBACK FindIconProc(HWND child, LPARAM lParam)
{
    char cls[16] = {};
    GetClassNameA(child, cls, sizeof cls);
    // The type of a static control is a number in the low style bits, so it is masked out and
    // compared whole instead of tested as a flag.
    if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HICON*>(lParam) = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HICON MessageBoxIcon(HWND box)
{
    HICON icon = nullptr;
    // The icon stays null when the box has no icon control.
    EnumChildWindows(box, FindIconProc, reinterpret_cast<LPARAM>(&icon));
    return icon;
}

namespace {

// Takes everything a test may want to know while the box is still up; once it is answered, its
// texts and buttons are gone.
SeenBox DescribeBox(HWND owner, HWND box)
{
    SeenBox record;
    record.caption = MessageBoxCaption(box);
    record.text = MessageBoxText(box);
    record.retryCancel = HasButton(box, IDRETRY) && HasButton(box, IDCANCEL);
    // Standard icons are shared, so loading one again gives the same handle and comparing handles
    // is enough.
    record.errorIcon = MessageBoxIcon(box) == LoadIconA(nullptr, IDI_ERROR);
    // A modal box disables its owner while it is open, and this notes whether that was so.
    record.ownerDisabled = !IsWindowEnabled(owner);
    return record;
}

}  // namespace

::testing::AssertionResult AnswerBoxesUntil(HWND owner, const std::function<bool()>& done,
                                            std::vector<SeenBox>* seen, const std::vector<int>& answers,
                                            const std::function<void(size_t)>& between, DWORD timeoutMs)
{
    // The answer is posted, so the box can still be found for a while afterwards. Remembering it
    // keeps one box from being recorded and answered twice.
    HWND answered = nullptr;
    return PumpUntil(
        [&] {
            if (answered && IsWindow(answered)) {
                return false;  // the last box is still on its way out
            }
            answered = nullptr;
            HWND box = FindMessageBox(owner);
            if (box) {
                const size_t index = seen->size();
                seen->push_back(DescribeBox(owner, box));
                // Runs while the box is still open and unanswered, with the place of the box in
                // the list.
                if (between) {
                    between(index);
                }
                // Boxes past the end of the list get OK: with only IDRETRY listed, box 0 is
                // retried and box 1 gets IDOK.
                PressMessageBoxButton(box, index < answers.size() ? answers[index] : IDOK);
                answered = box;
                return false;
            }
            // Asked only when no box is open, so a run is not taken as over while one still waits
            // for its answer.
            return done();
        },
        timeoutMs, "the end of the run, with its message boxes answered");
}

namespace {

// One look for the box from inside a timer: it answers the box, or schedules the next look, or
// gives up at the deadline and leaves seen as it was.
void VisitMessageBox(HWND owner, int button, std::function<void(HWND)> look,
                     std::shared_ptr<MessageBoxVisit> visit, DWORD deadline)
{
    HWND box = FindMessageBox(owner);
    if (box) {
        visit->seen = true;
        visit->box = DescribeBox(owner, box);
        if (look) {
            look(box);
        }
        PressMessageBoxButton(box, button);
        return;
    }
    // The signed difference holds across the wrap of the tick count: at 0xFFFFFFF0 with the
    // deadline at 0x10 it is -32, so time is left.
    if (static_cast<LONG>(GetTickCount() - deadline) < 0) {
        ScheduleOnce(20, [=] { VisitMessageBox(owner, button, look, visit, deadline); });
    }
}

}  // namespace

std::shared_ptr<MessageBoxVisit> AnswerNextMessageBox(HWND owner, int button,
                                                      std::function<void(HWND box)> look, DWORD timeoutMs)
{
    // Shared by the caller and the pending step, so the step can still write to it if the test has
    // let go of its own pointer.
    auto visit = std::make_shared<MessageBoxVisit>();
    const DWORD deadline = GetTickCount() + timeoutMs;
    ScheduleOnce(20, [=] { VisitMessageBox(owner, button, look, visit, deadline); });
    return visit;
}

namespace {

// Goes down from control 1148 to the edit inside it. Each step checks for null, because
// FindWindowExA with a null parent would search the top-level windows instead.
HWND FileNameFieldOf(HWND dialog)
{
    HWND comboEx = GetDlgItem(dialog, 1148);
    HWND combo = comboEx ? FindWindowExA(comboEx, nullptr, "ComboBox", nullptr) : nullptr;
    HWND edit = combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
    if (!edit && comboEx) {
        // Without the extended combo box the field is the combo box's own edit.
        edit = FindWindowExA(comboEx, nullptr, "Edit", nullptr);
    }
    return edit;
}

// A dialog that stays open after its name was confirmed has refused it with a box of its own.
void WatchConfirmedFileDialog(HWND dialog, std::shared_ptr<FileDialogVisit> visit, DWORD deadline)
{
    // Closed or hidden means that the name was taken; refusal then stays untouched.
    if (!IsWindow(dialog) || !IsWindowVisible(dialog)) {
        return;
    }
    HWND box = FindMessageBox(dialog);
    // A refusal and a timeout both end in Cancel, since the modal dialog would otherwise keep the
    // test from going on.
    if (box || static_cast<LONG>(GetTickCount() - deadline) >= 0) {
        if (box) {
            visit->refusal = MessageBoxText(box);
            // Sent, so the box has handled its OK before the Cancel for the dialog behind it is
            // queued.
            SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
    }
    ScheduleOnce(20, [=] { WatchConfirmedFileDialog(dialog, visit, deadline); });
}

void VisitFileDialog(HWND owner, std::string name, std::shared_ptr<FileDialogVisit> visit, DWORD deadline)
{
    // File choosers have the same window class as message boxes, so the same search finds them.
    HWND dialog = FindMessageBox(owner);
    HWND field = dialog ? FileNameFieldOf(dialog) : nullptr;
    // The dialog can be visible before its name field exists, so a name waits for the field. An
    // empty name means cancel and needs no field.
    if (dialog && (field || name.empty())) {
        visit->seen = true;
        visit->title = WindowText(dialog);
        if (name.empty()) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        } else {
            SetWindowTextA(field, name.c_str());
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            // The watch gets 5 seconds of its own, however much of the first deadline was used up.
            const DWORD watchUntil = GetTickCount() + 5000;
            ScheduleOnce(20, [=] { WatchConfirmedFileDialog(dialog, visit, watchUntil); });
        }
        return;
    }
    // Comes after the search, so the dialog is looked for once even when the time is already up.
    if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
        if (dialog) {
            // A dialog without the field is not left open: the test would hang in it.
            visit->seen = true;
            visit->title = WindowText(dialog);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        return;
    }
    ScheduleOnce(20, [=] { VisitFileDialog(owner, name, visit, deadline); });
}

}  // namespace

std::shared_ptr<FileDialogVisit> AnswerFileDialog(HWND owner, const std::string& name, DWORD timeoutMs)
{
    auto visit = std::make_shared<FileDialogVisit>();
    const DWORD deadline = GetTickCount() + timeoutMs;
    // The capture copies the name; the caller's string may be gone when the timer goes off.
    ScheduleOnce(20, [=] { VisitFileDialog(owner, name, visit, deadline); });
    return visit;
}

std::optional<std::vector<uint8_t>> ReadSetting(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(kSettingsRoot, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::vector<uint8_t>> result;
    // Asks for the size alone; the query below fills the buffer, and only a binary value is
    // accepted.
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<uint8_t> bytes(size);
        if (RegQueryValueExA(key, name, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS &&
            type == REG_BINARY) {
            // Keeps just the bytes the second query delivered. An empty binary value gives an
            // empty vector, which differs from nullopt.
            bytes.resize(size);
            result = bytes;
        }
    }
    RegCloseKey(key);
    return result;
}

void WriteSetting(const char* name, const std::vector<uint8_t>& bytes)
{
    HKEY key = nullptr;
    // On failure the function ends here without an open key; a failed write below still reaches
    // the close.
    ASSERT_EQ(RegCreateKeyExA(kSettingsRoot, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteSettingInt32(const char* name, int32_t value)
{
    std::vector<uint8_t> bytes(4);
    // Stored in the machine's byte order: the value 1 becomes 01 00 00 00.
    memcpy(bytes.data(), &value, 4);
    WriteSetting(name, bytes);
}

void DeleteSetting(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(kSettingsRoot, kSettingsKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

void DeleteSettingsKey()
{
    // The result is ignored, so a missing key is fine. The call does not remove a key that has
    // subkeys.
    RegDeleteKeyA(kSettingsRoot, kSettingsKey);
}

std::vector<uint8_t> PositionBytes(int32_t left, int32_t top)
{
    std::vector<uint8_t> bytes(8);
    // Left takes bytes 0 to 3 and top bytes 4 to 7.
    memcpy(bytes.data(), &left, 4);
    memcpy(bytes.data() + 4, &top, 4);
    return bytes;
}

TempDir::TempDir()
{
    static int counter = 0;
    char base[MAX_PATH * 3 + 1] = {};
    GetTempPathA(sizeof base, base);
    // The process id separates programs running at the same time, the counter the folders within
    // one. The temporary path already ends in a backslash.
    path_ = std::string(base) + "pelkaron-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
    // Process ids are used again, so a folder left by an earlier run may have this very name and
    // must go first.
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

TempDir::~TempDir()
{
    RemoveTree(path_);
}

bool FileExists(const std::string& path)
{
    // True for a folder as well as for a file.
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeZeroFile(const std::string& path, int64_t size)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD returned = 0;
    // Not every file system keeps sparse files; the size is what counts.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // SetEndOfFile sets the size at the file pointer, so the move comes first; no data is written,
    // whatever the size.
    const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

std::vector<std::string> FolderNames(const std::string& path)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    // The order of a search depends on the file system, so the names are sorted for comparison. A
    // folder that cannot be searched gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    // With no bytes the write is skipped and written stays 0, which matches the size, so an empty
    // file counts as success.
    const BOOL ok =
        bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // Stays empty for a missing file, a failed or short read and an empty file alike; callers that
    // must tell them apart need FileExists or FileSize.
    std::vector<uint8_t> bytes;
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        if (!bytes.empty() &&
            (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
             got != bytes.size())) {
            bytes.clear();
        }
    }
    CloseHandle(file);
    return bytes;
}

int64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    // The high half is widened before the shift: high 1 and low 0 give 4294967296.
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    // Unsigned arithmetic wraps in a defined way, so a size and seed give the same bytes on every
    // run.
    uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 23 to 30, because the low bits of such a generator repeat after a few steps.
        // With seed 0 the first state is 3554416254 and the first byte 167.
        byte = static_cast<uint8_t>(state >> 23);
    }
    return bytes;
}

namespace {

void AddWord(std::vector<WORD>& words, WORD word)
{
    words.push_back(word);
}

void AddDword(std::vector<WORD>& words, DWORD value)
{
    // The low word goes first, as a DWORD lies in memory: 0x00010002 is stored as 2, then 1.
    words.push_back(LOWORD(value));
    words.push_back(HIWORD(value));
}

void AddWideText(std::vector<WORD>& words, const wchar_t* text)
{
    // Tests after copying, so the final zero is stored too; an empty text becomes a single zero
    // word.
    do {
        words.push_back(static_cast<WORD>(*text));
    } while (*text++);
}

// The count of controls is the template's fifth word.
constexpr size_t kItemCountWord = 4;

}  // namespace

DialogTemplate::DialogTemplate(const wchar_t* title, short width, short height)
{
    // The words must follow the fixed layout of a dialog template. DS_SETFONT promises the point
    // size and font name that are added after the title.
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
    // Two words make a DWORD, so an odd count means the next control would start off the boundary:
    // 17 words become 18.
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
    // Announces that the class follows as a predefined number and not as text.
    AddWord(words_, 0xFFFF);
    AddWord(words_, windowClass);
    AddWideText(words_, L"");
    AddWord(words_, 0);  // no creation data
    // The dialog creates only as many controls as this count says, so it must grow with each one
    // added.
    ++words_[kItemCountWord];
}

HWND DialogTemplate::CreateModeless(DLGPROC proc, HWND owner, LPARAM param) const
{
    // Works on a copy, so the template stays as it is and can be used again or given more
    // controls.
    std::vector<WORD> words = words_;
    if (words.size() % 2) {
        words.push_back(0);
    }
    return CreateDialogIndirectParamA(gAppInstance, reinterpret_cast<LPCDLGTEMPLATEA>(words.data()), owner,
                                      proc, param);
}

void DestroyWindowsOfThisThread()
{
    for (HWND window : WindowsOfThisThread()) {
        // Destroying a window takes the windows it owns with it, so a handle later in the list may
        // already be dead.
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
    }
}

int CountWindowsOfThisThread()
{
    // Counts top-level windows, hidden ones included, but not the controls inside them.
    return static_cast<int>(WindowsOfThisThread().size());
}

}  // namespace testsupport
