/*
 * Runs the comparer's dialog: its procedure hands each message to a small handler or to the shared
 * tool window functions. OK starts a run from the settings in kComparerKind, which name the worker
 * and the step lists for starting, failing to start and finishing. While the run lasts its reports
 * arrive as window messages, and UM_WORKERDONE leads to the finishing steps.
 */
#include "comparer/comparer.h"

#include "common/module.h"
#include "common/owner.h"
#include "common/text.h"
#include "controls/contrast.h"
#include "controls/window_icons.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "toolwindow/file_fields.h"

namespace {

// Each field takes a file dropped on it; a drop elsewhere fills both.
constexpr int kComparerDropFields[] = {IDC_FILE_FIRST, IDC_FILE_SECOND};
constexpr ToolStep kComparerStart[] = {StepDropsOff, StepBusyTitle, StepDisableInputs};
constexpr ToolStep kComparerFailedStart[] = {StepEnableInputs, StepLowResourceBox, StepIdleTitle,
                                             StepBusyFlagOff,  StepEnableCancel,   StepDropsOn};
// No result box among these steps: CompareWorker shows it before it calls EndWorker.
constexpr ToolStep kComparerFinish[] = {StepBusyFlagOff, StepIdleTitle, StepDropsOn, StepEnableInputs,
                                        StepEnableCancel};

void InitComparer(HWND comparer)
{
    RestoreToolWindowPos(comparer, kComparerPosValue);
    SetProgramIcon(comparer);
    InstallFileNameEditProc(comparer, IDC_FILE_FIRST);
    InstallFileNameEditProc(comparer, IDC_FILE_SECOND);
    AcceptDrops(comparer, kComparerDropFields, TRUE);
}

// A drop outside the fields: the first name into field one, the second into field two.
void TakeComparerDrop(HWND comparer, HDROP dropped)
{
    const DropOwner drop(dropped);
    // Drops are refused while busy; one already on its way is released unused.
    const UINT count = IsToolBusy(comparer) ? 0 : DragQueryFileW(drop.get(), 0xFFFFFFFF, nullptr, 0);
    // Names after the second are ignored, and a single dropped file leaves field two as it was.
    for (UINT k = 0; k < count && k < 2; ++k) {
        const NameBlock name = DroppedName(drop.get(), k);
        if (name) {
            // Relies on IDC_FILE_SECOND being IDC_FILE_FIRST + 1; renumbering the ids would send
            // the second name elsewhere.
            SetItemTextOf(comparer, IDC_FILE_FIRST + static_cast<int>(k), name.get());
        }
    }
}

void StartCompare(HWND comparer)
{
    StartTool(comparer, kComparerKind);
}

void OnComparerCommand(HWND comparer, int id)
{
    switch (id) {
    case IDC_BROWSE_FIRST:
    case IDC_BROWSE_SECOND:
        // "..." fills the field whose id is its own less 10.
        ChooseIntoField(comparer, id - 10, ChooseOpenFile);
        break;
    case IDC_TOOL_OK:
        StartCompare(comparer);
        break;
    case IDC_TOOL_CANCEL:
        OnToolCancel(comparer);
        break;
    default:
        break;
    }
}

// TRUE tells the dialog manager that the message is dealt with, FALSE leaves it to the default
// handling. This runs on the window's own thread, not the worker's.
INT_PTR CALLBACK ComparerDlgProc(HWND comparer, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitComparer(comparer);
        // TRUE also lets the system give the focus to the dialog's first suitable control.
        return TRUE;
    case WM_SYSCOLORCHANGE:
        ForwardSysColorChange(comparer, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        // The low word is the control's id; the notification code in the high word is not looked
        // at.
        OnComparerCommand(comparer, LOWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        return TRUE;
    case WM_DROPFILES:
        TakeComparerDrop(comparer, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case UM_WORKERDONE:
        FinishTool(comparer, kComparerKind);
        return TRUE;
    // The three reports share one handler, which gets the message number to tell them apart.
    case UM_RUNTOTAL:
    case UM_RUNPROGRESS:
    case UM_RUNSTATE:
        TakeRunReport(comparer, message, wParam, lParam);
        return TRUE;
    case WM_CLOSE:
        CloseToolWindow(comparer, SaveWindowPos, kComparerPosValue);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// The header's extern declaration gives this constant external linkage, which a namespace-scope
// const lacks by default; CompareWorker in another source file passes it to EndWorker.
const ToolKind kComparerKind = {
    .idleTitle = kComparerTitle,
    .busyTitle = kComparerBusyTitle,
    .inputs = kFileInputs,
    .dropFields = kComparerDropFields,
    .worker = CompareWorker,
    .workerExitCode = 1,
    .start = kComparerStart,
    .failedStart = kComparerFailedStart,
    .finish = kComparerFinish,
};

HWND CreateComparerWindow(HWND owner)
{
    // The dialog is modeless: the call returns once WM_INITDIALOG has been handled, with null on
    // failure, and the caller's message loop drives the window from then on.
    return CreateDialogParamW(gAppInstance, MAKEINTRESOURCEW(IDD_COMPARER), owner, ComparerDlgProc, 0);
}
