#include "toolwindow/tool_window.h"

#include "common/owner.h"
#include "common/system_calls.h"
#include "common/text.h"
#include "resources/resource.h"
#include "toolwindow/progress.h"

namespace {

// A reservation only. A worker's deepest use is a message box, which runs the box's whole
// window on the worker's thread: under 32 KiB as measured, and the rest is room for what the
// system and other programs' hooks add to a window's thread. The default would be 2 MiB of
// the 32-bit address space per busy window.
constexpr SIZE_T kWorkerStack = 256 * 1024;

void SetToolBusy(HWND window, bool busy)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, busy ? 1 : 0);
}

void EnableToolInputs(HWND window, const ToolKind& kind, BOOL enable)
{
    for (int id : kind.inputs) {
        EnableWindow(GetDlgItem(window, id), enable);
    }
}

void AcceptToolDrops(HWND window, const ToolKind& kind, BOOL accept)
{
    AcceptDrops(window, kind.dropFields, accept);
}

void RunSteps(HWND window, const ToolKind& kind, std::span<const ToolStep> steps)
{
    for (ToolStep step : steps) {
        switch (step) {
        case StepBusyTitle:
            SetWindowTextOf(window, kind.busyTitle);
            break;
        case StepIdleTitle:
            SetWindowTextOf(window, kind.idleTitle);
            break;
        case StepDisableInputs:
            EnableToolInputs(window, kind, FALSE);
            break;
        case StepEnableInputs:
            EnableToolInputs(window, kind, TRUE);
            break;
        case StepDropsOff:
            AcceptToolDrops(window, kind, FALSE);
            break;
        case StepDropsOn:
            AcceptToolDrops(window, kind, TRUE);
            break;
        case StepLowResourceBox:
            ShowError(window, kLowResourceText);
            break;
        case StepBusyFlagOff:
            SetToolBusy(window, false);
            break;
        case StepEnableCancel:
            EnableWindow(GetDlgItem(window, IDC_TOOL_CANCEL), TRUE);
            break;
        }
    }
}

}  // namespace

bool IsToolBusy(HWND window)
{
    return GetWindowLongPtrW(window, GWLP_USERDATA) == 1;
}

bool CancelRequested(HWND window)
{
    return CancelButtonPressed(CancelButtonOf(window));
}

HWND CancelButtonOf(HWND window)
{
    return GetDlgItem(window, IDC_TOOL_CANCEL);
}

bool CancelButtonPressed(HWND cancelButton)
{
    return !IsWindowEnabled(cancelButton);
}

void StartTool(HWND window, const ToolKind& kind)
{
    // Ok is disabled while busy; this also holds off a command sent by anything else.
    if (IsToolBusy(window)) {
        return;
    }
    SetToolBusy(window, true);
    RunSteps(window, kind, kind.start);
    DWORD threadId = 0;
    // The worker is never waited for: its handle goes at once, and it hands the window
    // back itself.
    const KernelOwner thread(calls::StartThread(ThreadRole::Worker, kWorkerStack, kind.worker, window,
                                                STACK_SIZE_PARAM_IS_A_RESERVATION, &threadId));
    if (thread) {
        // The worker's first report is taken after this, on this same thread.
        BeginToolWork(window);
        return;
    }
    RunSteps(window, kind, kind.failedStart);
}

DWORD EndWorker(HWND window, const ToolKind& kind)
{
    // A full message queue must not leave the window busy for good.
    PostUntilTaken(window, UM_WORKERDONE);
    return kind.workerExitCode;
}

void FinishTool(HWND window, const ToolKind& kind)
{
    // Only a worker hands a window back, and only a busy window has one.
    if (IsToolBusy(window)) {
        RunSteps(window, kind, kind.finish);
        EndToolWork(window);
    }
}

void OnToolCancel(HWND window)
{
    if (IsToolBusy(window)) {
        EnableWindow(GetDlgItem(window, IDC_TOOL_CANCEL), FALSE);
    } else {
        SendMessageW(window, WM_CLOSE, 0, 0);
    }
}

void CloseToolWindow(HWND window, void (*save)(HWND window, const char* value), const char* value)
{
    if (IsToolBusy(window)) {
        return;
    }
    save(window, value);
    // Destroyed, not only ended: an ended modeless dialog would stay in the process, hidden.
    DestroyWindow(window);
}

void ChooseIntoField(HWND window, int fieldId, FileChooser choose)
{
    if (IsToolBusy(window)) {
        return;
    }
    NameBlock name;
    if (choose(window, &name)) {
        SetItemTextOf(window, fieldId, name.get());
    }
}

namespace {

// Every box of a run: while it is up, the taskbar button shows what the run waits for, and
// asks for the user when the program is not in front. That is looked at before the box shows,
// since a box may take the front when it comes up.
int ShowRunBox(HWND window, const char* text, const char* caption, UINT style)
{
    PostRunState(window, StateDuringBox(style), !ProgramInFront());
    const int answer = ShowMessageBox(window, text, caption, style);
    PostRunState(window, RunState::Running, false);
    return answer;
}

}  // namespace

void ShowError(HWND window, const char* text, const char* caption)
{
    ShowRunBox(window, text, caption, MB_ICONERROR | MB_OK);
}

void ShowOutcomeBox(HWND window, const OutcomeBox& box, const char* file, const char* detail)
{
    if (!box.shown) {
        return;
    }
    const char* text = box.textFrom == BoxText::Fixed      ? box.text
                       : box.textFrom == BoxText::FileName ? file
                                                           : detail;
    const UINT icon = box.icon == BoxIcon::Error ? MB_ICONERROR : 0;
    ShowRunBox(window, text, box.caption, icon | MB_OK);
}

bool AskRetryCreate(HWND window, const char* name)
{
    return ShowRunBox(window, name, kUnableToCreateCaption, MB_ICONERROR | MB_RETRYCANCEL) == IDRETRY;
}
