#include "joiner/joiner.h"

#include "common/module.h"
#include "common/owner.h"
#include "common/text.h"
#include "controls/contrast.h"
#include "controls/window_icons.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "toolwindow/core/part_names.h"
#include "toolwindow/file_fields.h"

namespace {

constexpr ToolStep kJoinerStart[] = {StepDisableInputs, StepDropsOff, StepBusyTitle};
constexpr ToolStep kJoinerFailedStart[] = {StepEnableInputs, StepLowResourceBox, StepIdleTitle,
                                           StepBusyFlagOff,  StepEnableCancel,   StepDropsOn};
constexpr ToolStep kJoinerFinish[] = {StepIdleTitle, StepBusyFlagOff, StepDropsOn, StepEnableInputs,
                                      StepEnableCancel};

void InitJoiner(HWND joiner)
{
    RestoreToolWindowPos(joiner, kJoinerPosValue);
    SetProgramIcon(joiner);
    DragAcceptFiles(joiner, TRUE);
}

void ChooseJoinInput(HWND joiner)
{
    if (IsToolBusy(joiner)) {
        return;
    }
    NameBlock name;
    if (!ChoosePartFile(joiner, &name)) {
        return;
    }
    // Set before RecognisePartName, which cuts the part number off in place: "a.001" stays in this
    // field, and "a" is what the output field may get.
    SetItemTextOf(joiner, IDC_FILE_FIRST, name.get());
    if (RecognisePartName(name.get(), true) == PartKindNone) {
        return;
    }
    // What the user or an earlier choice put into the output field stays.
    if (FieldTextLength(joiner, IDC_FILE_SECOND) == 0) {
        SetItemTextOf(joiner, IDC_FILE_SECOND, name.get());
    }
}

void TakeJoinerDrop(HWND joiner, HDROP dropped)
{
    // Owned before the busy test, so a refused drop is released too.
    const DropOwner drop(dropped);
    const NameBlock name = IsToolBusy(joiner) ? NameBlock() : DroppedName(drop.get(), 0);
    if (name) {
        RewriteDroppedPartName(name.get());
        SetItemTextOf(joiner, IDC_FILE_FIRST, name.get());
    }
}

void StartJoin(HWND joiner)
{
    StartTool(joiner, kJoinerKind);
}

void OnJoinerCommand(HWND joiner, int id)
{
    switch (id) {
    case IDC_BROWSE_FIRST:
        ChooseJoinInput(joiner);
        break;
    case IDC_BROWSE_SECOND:
        ChooseIntoField(joiner, IDC_FILE_SECOND, ChooseSaveFile);
        break;
    case IDC_TOOL_OK:
        StartJoin(joiner);
        break;
    case IDC_TOOL_CANCEL:
        OnToolCancel(joiner);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK JoinerDlgProc(HWND joiner, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitJoiner(joiner);
        return TRUE;
    case WM_SYSCOLORCHANGE:
        ForwardSysColorChange(joiner, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        OnJoinerCommand(joiner, LOWORD(wParam));
        return TRUE;
    case WM_DROPFILES:
        TakeJoinerDrop(joiner, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case UM_WORKERDONE:
        FinishTool(joiner, kJoinerKind);
        return TRUE;
    case UM_RUNTOTAL:
    case UM_RUNPROGRESS:
    case UM_RUNSTATE:
        TakeRunReport(joiner, message, wParam, lParam);
        return TRUE;
    case WM_CLOSE:
        CloseToolWindow(joiner, SaveWindowPos, kJoinerPosValue);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

const ToolKind kJoinerKind = {
    .idleTitle = kJoinerTitle,
    .busyTitle = kJoinerBusyTitle,
    .inputs = kFileInputs,
    .dropFields = {},
    .worker = JoinWorker,
    .workerExitCode = 0,
    .start = kJoinerStart,
    .failedStart = kJoinerFailedStart,
    .finish = kJoinerFinish,
};

HWND CreateJoinerWindow(HWND owner)
{
    // Modeless: WM_INITDIALOG has been handled by the time this returns, and the result is null on
    // failure.
    return CreateDialogParamW(gAppInstance, MAKEINTRESOURCEW(IDD_JOINER), owner, JoinerDlgProc, 0);
}
