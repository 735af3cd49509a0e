/*
 * Drives the dialog that shows the CRC of one file, by turning window messages into calls of the
 * shared tool-window code. Ok and a file drop both lead to StartCrc, which hands kCrcKind to
 * StartTool; the worker named in that table takes the name from the window's field and writes the
 * result back itself. UM_WORKERDONE then brings control back here, where FinishTool gets the same
 * table.
 */
#include "checksum/checksum.h"

#include "common/module.h"
#include "common/owner.h"
#include "common/text.h"
#include "controls/contrast.h"
#include "controls/window_icons.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "toolwindow/file_fields.h"

namespace {

// Cancel is not among these, because the running read takes its cancel from that button.
constexpr int kCrcInputs[] = {IDC_TOOL_OK, IDC_FILE_FIRST, IDC_BROWSE_FIRST};
constexpr ToolStep kCrcStart[] = {StepDropsOff, StepBusyTitle, StepDisableInputs};
// The steps of kCrcFinish in the same order, with the low-resource box before them.
constexpr ToolStep kCrcFailedStart[] = {StepLowResourceBox, StepIdleTitle,    StepEnableInputs,
                                        StepBusyFlagOff,    StepEnableCancel, StepDropsOn};
constexpr ToolStep kCrcFinish[] = {StepIdleTitle, StepEnableInputs, StepBusyFlagOff, StepEnableCancel,
                                   StepDropsOn};

void InitCrc(HWND crc)
{
    RestoreToolWindowPos(crc, kCrcPosValue);
    SetProgramIcon(crc);
    DragAcceptFiles(crc, TRUE);
}

void StartCrc(HWND crc)
{
    StartTool(crc, kCrcKind);
}

// A drop names the file and starts at once, as Ok would.
void TakeCrcDrop(HWND crc, HDROP dropped)
{
    NameBlock name;
    {
        // The inner block releases the drop before the field is set and the run starts. A drop
        // that arrives during a run is released too, but its name is not taken, so the field stays
        // as it is.
        const DropOwner drop(dropped);
        if (!IsToolBusy(crc)) {
            name = DroppedName(drop.get(), 0);
        }
    }
    if (name) {
        SetItemTextOf(crc, IDC_FILE_FIRST, name.get());
        StartCrc(crc);
    }
}

void OnCrcCommand(HWND crc, int id)
{
    switch (id) {
    case IDC_BROWSE_FIRST:
        ChooseIntoField(crc, IDC_FILE_FIRST, ChooseOpenFile);
        break;
    case IDC_TOOL_OK:
        StartCrc(crc);
        break;
    case IDC_TOOL_CANCEL:
        OnToolCancel(crc);
        break;
    default:
        break;
    }
}

INT_PTR CALLBACK CrcDlgProc(HWND crc, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitCrc(crc);
        return TRUE;
    case WM_SYSCOLORCHANGE:
        ForwardSysColorChange(crc, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        // Only the control's id is passed on. The notification code in the high word is dropped,
        // so notices from the name field end in the default case.
        OnCrcCommand(crc, LOWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        return TRUE;
    case WM_DROPFILES:
        TakeCrcDrop(crc, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case UM_WORKERDONE:
        FinishTool(crc, kCrcKind);
        return TRUE;
    case UM_RUNTOTAL:
    case UM_RUNPROGRESS:
    case UM_RUNSTATE:
        TakeRunReport(crc, message, wParam, lParam);
        return TRUE;
    case WM_CLOSE:
        // The same value that InitCrc restores the position from.
        CloseToolWindow(crc, SaveWindowPos, kCrcPosValue);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// dropFields is empty because TakeCrcDrop handles the window's drops.
const ToolKind kCrcKind = {
    .idleTitle = kCrcTitle,
    .busyTitle = kCrcBusyTitle,
    .inputs = kCrcInputs,
    .dropFields = {},
    .worker = CrcWorker,
    .workerExitCode = 1,
    .start = kCrcStart,
    .failedStart = kCrcFailedStart,
    .finish = kCrcFinish,
};

// The dialog is modeless: the call returns while the window lives on, or gives null on failure.
HWND CreateCrcWindow(HWND owner)
{
    return CreateDialogParamW(gAppInstance, MAKEINTRESOURCEW(IDD_CRC), owner, CrcDlgProc, 0);
}
