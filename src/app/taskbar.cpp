#include "app/taskbar.h"

#include <algorithm>
#include <cstdint>

#include "common/owner.h"
#include "common/system_calls.h"
#include "toolwindow/progress.h"

namespace {

using TaskbarOwner = Owner<ComTraits<ITaskbarList3>>;

struct TaskbarButton {
    HWND launcher = nullptr;
    TaskbarOwner list;  // none until the button exists, or where the interface is missing
    TBPFLAG shown = TBPF_NOPROGRESS;
};

// Only the windows' thread uses it. Never destroyed: the process ends without letting go of
// anything, and the shell's object must not be released while the process is ending.
TaskbarButton& Button()
{
    static TaskbarButton* button = new TaskbarButton;
    return *button;
}

struct WorkSum {
    HWND launcher;
    bool busy;
    int64_t done;
    int64_t total;
    RunState state;
};

BOOL CALLBACK AddToolWork(HWND window, LPARAM context)
{
    auto& sum = *reinterpret_cast<WorkSum*>(context);
    ToolWork work = {};
    if (GetWindow(window, GW_OWNER) == sum.launcher && ToolWorkOf(window, &work)) {
        sum.busy = true;
        // A join's parts may grow while it runs; the bar never goes past the end.
        sum.done += std::clamp<int64_t>(work.done, 0, work.total);
        sum.total += work.total;
        sum.state = std::max(sum.state, work.state);
    }
    return TRUE;
}

TBPFLAG FlagOf(RunState state)
{
    switch (state) {
    case RunState::Paused:
        return TBPF_PAUSED;
    case RunState::Error:
        return TBPF_ERROR;
    case RunState::Running:
        break;
    }
    return TBPF_NORMAL;
}

void Flash(HWND launcher, DWORD flags)
{
    FLASHWINFO flash = {sizeof flash, launcher, flags, 0, 0};
    calls::FlashWindowEx(&flash);
}

void ShowSum(TaskbarButton& button, const WorkSum& sum)
{
    ITaskbarList3* list = button.list.get();
    if (!sum.busy) {
        if (button.shown != TBPF_NOPROGRESS) {
            list->SetProgressState(button.launcher, TBPF_NOPROGRESS);
            button.shown = TBPF_NOPROGRESS;
        }
        return;
    }
    // The value first: it keeps a paused or an error state, and turns no progress into normal.
    // Runs whose totals are not known yet show an empty bar.
    list->SetProgressValue(button.launcher, static_cast<ULONGLONG>(sum.done),
                           static_cast<ULONGLONG>(std::max<int64_t>(sum.total, 1)));
    const TBPFLAG flag = FlagOf(sum.state);
    if (flag != button.shown) {
        list->SetProgressState(button.launcher, flag);
        button.shown = flag;
    }
}

}  // namespace

UINT TaskbarButtonCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void TakeTaskbarButton(HWND launcher)
{
    TaskbarButton& button = Button();
    // A shell that restarted has made a new button: a new interface, and nothing shown on it.
    button.list.reset();
    button.launcher = launcher;
    button.shown = TBPF_NOPROGRESS;
    ITaskbarList3* list = nullptr;
    if (FAILED(calls::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                       reinterpret_cast<void**>(&list))) ||
        !list) {
        return;
    }
    button.list.reset(list);
    if (FAILED(list->HrInit())) {
        button.list.reset();
        return;
    }
    ShowToolWork(launcher, false);
}

void LeaveTaskbarButton(HWND launcher)
{
    TaskbarButton& button = Button();
    if (button.launcher == launcher) {
        button.list.reset();
        button.launcher = nullptr;
    }
}

void ShowToolWork(HWND launcher, bool notice)
{
    WorkSum sum = {launcher, false, 0, 0, RunState::Running};
    EnumThreadWindows(GetCurrentThreadId(), AddToolWork, reinterpret_cast<LPARAM>(&sum));
    TaskbarButton& button = Button();
    if (button.launcher == launcher && button.list) {
        ShowSum(button, sum);
    }
    // The flash stops by itself once the launcher comes to the front, and at StopFlashing when
    // another window of the program does.
    if (notice) {
        Flash(launcher, FLASHW_TRAY | FLASHW_TIMERNOFG);
    }
}

void StopFlashing(HWND launcher)
{
    Flash(launcher, FLASHW_STOP);
}
