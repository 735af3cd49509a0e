/*
 * Drives the splitter's dialog: one dialog procedure receives its messages and hands commands,
 * drops, worker reports and input looks to small handlers. A change of the input name starts a
 * look at the file, and what it finds is kept as a size and a valid flag in the user-data words of
 * the fields. Later changes of split size, unit or style work from those words, so the file is not
 * opened again for them. The split itself runs in a worker that kSplitterKind describes to the
 * shared tool code.
 */
#include "splitter/splitter.h"

#include <commctrl.h>
#include <shellapi.h>

#include "common/module.h"
#include "common/owner.h"
#include "common/text.h"
#include "controls/contrast.h"
#include "controls/window_icons.h"
#include "resources/resource.h"
#include "splitter/core/size_text.h"
#include "splitter/core/split_plan.h"
#include "splitter/input_examination.h"
#include "toolwindow/file_fields.h"

namespace {

constexpr int kSplitterInputs[] = {IDC_TOOL_OK,         IDC_FILE_FIRST,     IDC_FILE_SECOND,
                                   IDC_BROWSE_FIRST,    IDC_BROWSE_SECOND,  IDC_SPLIT_UNITS,
                                   IDC_SPLIT_EXTENSION, IDC_SPLIT_SIZE,     IDC_SPLIT_FILE_SIZE,
                                   IDC_SPLIT_PARTS,     IDC_SPLIT_LAST_PART};
constexpr ToolStep kSplitterStart[] = {StepBusyTitle, StepDisableInputs, StepDropsOff};
// Undoes the three steps of kSplitterStart, so a step added there needs its opposite here and in
// kSplitterFinish.
constexpr ToolStep kSplitterFailedStart[] = {StepLowResourceBox, StepIdleTitle,    StepEnableInputs,
                                             StepBusyFlagOff,    StepEnableCancel, StepDropsOn};
constexpr ToolStep kSplitterFinish[] = {StepIdleTitle, StepBusyFlagOff, StepDropsOn, StepEnableInputs,
                                        StepEnableCancel};

// What the window remembers of the examined input, in its fields' user-data words.
void StoreExaminedSize(HWND splitter, int64_t size)
{
    // A window word has 32 bits in a 32-bit process, so the size is kept as two halves: 5368709120
    // gives low 1073741824 and high 1.
    const auto bits = static_cast<uint64_t>(size);
    // The Last Part field's word is not free for a half: it holds the sequence number of the look
    // at the input.
    SetWindowLongPtrW(GetDlgItem(splitter, IDC_SPLIT_FILE_SIZE), GWLP_USERDATA,
                      static_cast<LONG_PTR>(static_cast<uint32_t>(bits)));
    SetWindowLongPtrW(GetDlgItem(splitter, IDC_SPLIT_PARTS), GWLP_USERDATA,
                      static_cast<LONG_PTR>(static_cast<uint32_t>(bits >> 32)));
}

// Means something only while InputValid is true: a failed look clears the flag but leaves the
// older halves in place.
int64_t ExaminedSize(HWND splitter)
{
    const auto low =
        static_cast<uint32_t>(GetWindowLongPtrW(GetDlgItem(splitter, IDC_SPLIT_FILE_SIZE), GWLP_USERDATA));
    const auto high =
        static_cast<uint32_t>(GetWindowLongPtrW(GetDlgItem(splitter, IDC_SPLIT_PARTS), GWLP_USERDATA));
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}

void SetInputValid(HWND splitter, bool valid)
{
    SetWindowLongPtrW(GetDlgItem(splitter, IDC_FILE_FIRST), GWLP_USERDATA, valid ? 1 : 0);
}

// A new control's word is 0, so the input counts as not valid until a first look succeeds.
bool InputValid(HWND splitter)
{
    return GetWindowLongPtrW(GetDlgItem(splitter, IDC_FILE_FIRST), GWLP_USERDATA) == 1;
}

PartStyle SelectedStyle(HWND splitter)
{
    return static_cast<PartStyle>(SendDlgItemMessageW(splitter, IDC_SPLIT_EXTENSION, CB_GETCURSEL, 0, 0));
}

// The part count for the examined input, or false when it cannot be told yet.
bool CurrentPlan(HWND splitter, SplitPlan* plan)
{
    if (!InputValid(splitter)) {
        return false;
    }
    UINT number = 0;
    int64_t partSize = 0;
    // A typed 0 is a number and passes ReadSplitSize, but PlanSplit needs a part size above 0.
    if (!ReadSplitSize(splitter, &number, &partSize) || partSize == 0) {
        return false;
    }
    *plan = PlanSplit(ExaminedSize(splitter), partSize);
    return true;
}

void ShowPartCount(HWND splitter, int64_t parts)
{
    char text[kInt64TextSize + sizeof kTooManySuffix];
    FormatInt64(parts, text);
    if (PartCountTooMany(parts, SelectedStyle(splitter))) {
        lstrcatA(text, kTooManySuffix);
    }
    SetItemTextOf(splitter, IDC_SPLIT_PARTS, text);
}

void FillSplitterCombos(HWND units, HWND extension)
{
    // The order of the texts matters, as the selected index is used as the value: index 2, "MB",
    // picks the factor 1048576, and a style's index is cast to PartStyle.
    for (const char* text : kUnitTexts) {
        AddComboTextOf(units, text);
    }
    for (const char* text : kStyleTexts) {
        AddComboTextOf(extension, text);
    }
    SendMessageW(units, CB_SETCURSEL, 0, 0);
    SendMessageW(extension, CB_SETCURSEL, 0, 0);
}

// The size text of a byte count, as the whole text of a control of the dialog.
void FormatSizeText(HWND dialog, const int64_t& count, int controlId)
{
    char text[kSizeTextSize];
    BuildSizeText(count, text);
    SetItemTextOf(dialog, controlId, text);
}

// With parts of 1048576 bytes, an input of 2500000 gives 3 parts and a last one of 402848; 2097152
// divides exactly into 2 and shows the perfect text.
void UpdateSplitInfo(HWND splitter)
{
    SplitPlan plan;
    if (!CurrentPlan(splitter, &plan)) {
        return;
    }
    if (plan.lastPartBytes == 0) {
        SetItemTextOf(splitter, IDC_SPLIT_LAST_PART, kPerfectText);
    } else {
        FormatSizeText(splitter, plan.lastPartBytes, IDC_SPLIT_LAST_PART);
    }
    ShowPartCount(splitter, plan.parts);
}

// The style changes how many parts can be numbered, not how the file is divided, so the last
// part's size stays as shown.
void UpdatePartCount(HWND splitter)
{
    SplitPlan plan;
    if (CurrentPlan(splitter, &plan)) {
        ShowPartCount(splitter, plan.parts);
    }
}

// The information fields for what the look at the input found.
void ShowExaminedInput(HWND splitter, const ExaminedInput& found)
{
    if (!found.opened) {
        SetItemTextOf(splitter, IDC_SPLIT_FILE_SIZE, kUnableToOpenText);
        SetItemTextOf(splitter, IDC_SPLIT_PARTS, "");
        SetItemTextOf(splitter, IDC_SPLIT_LAST_PART, "");
        // With the flag off CurrentPlan gives nothing, so a later change of size or unit leaves
        // the emptied fields empty.
        SetInputValid(splitter, false);
        return;
    }
    // Size and flag are both stored before UpdateSplitInfo, which reads them back through
    // CurrentPlan.
    StoreExaminedSize(splitter, found.size);
    SetInputValid(splitter, true);
    UpdateSplitInfo(splitter);
    FormatSizeText(splitter, found.size, IDC_SPLIT_FILE_SIZE);
}

// The input is opened off the window's thread: a name on a slow or unreachable drive would
// otherwise hold up every window of the program at each keystroke. The fields keep what they
// show until the look at the latest text is back.
void ExamineInputFile(HWND splitter)
{
    ExaminedInput found;
    if (ExamineInputText(splitter, &found)) {
        ShowExaminedInput(splitter, found);
    }
}

void TakeInputExamination(HWND splitter, WPARAM wParam, LPARAM lParam)
{
    ExaminedInput found;
    if (TakeExaminedInput(splitter, wParam, lParam, &found)) {
        ShowExaminedInput(splitter, found);
    }
}

void StartSplit(HWND splitter)
{
    StartTool(splitter, kSplitterKind);
}

void InitSplitter(HWND splitter)
{
    DragAcceptFiles(splitter, TRUE);
    FillSplitterCombos(GetDlgItem(splitter, IDC_SPLIT_UNITS), GetDlgItem(splitter, IDC_SPLIT_EXTENSION));
    // This can already raise EN_CHANGE; the input is not valid yet, so UpdateSplitInfo returns
    // without touching the fields.
    SetDlgItemInt(splitter, IDC_SPLIT_SIZE, kDefaultSplitAmount, FALSE);
    SetProgramIcon(splitter);
    SendDlgItemMessageW(splitter, IDC_SPLIT_SPIN, UDM_SETRANGE32, 0, kSplitSpinMaximum);
    // Comes last because stored values replace the defaults set above; a stored index of 0 is not
    // applied and relies on the selection made there.
    LoadSplitSettings(splitter, kSplitterPosValue);
}

void ChooseSplitInput(HWND splitter)
{
    if (IsToolBusy(splitter)) {
        return;
    }
    NameBlock name;
    if (!ChooseOpenFile(splitter, &name)) {
        return;
    }
    // The new text raises EN_CHANGE, which starts the look at the file, so none is started here.
    SetItemTextOf(splitter, IDC_FILE_FIRST, name.get());
    // An output name already entered is kept.
    if (FieldTextLength(splitter, IDC_FILE_SECOND) == 0) {
        SetItemTextOf(splitter, IDC_FILE_SECOND, name.get());
    }
}

void TakeSplitterDrop(HWND splitter, HDROP dropped)
{
    // Owned before the busy test, so that the drop handle is released even when the drop is
    // ignored.
    const DropOwner drop(dropped);
    // Just the first dropped file is taken. The output field is left alone; when it is empty the
    // worker names the parts after the input.
    const NameBlock name = IsToolBusy(splitter) ? NameBlock() : DroppedName(drop.get(), 0);
    if (name) {
        SetItemTextOf(splitter, IDC_FILE_FIRST, name.get());
    }
}

void OnSplitterCommand(HWND splitter, int id, int code)
{
    switch (id) {
    case IDC_FILE_FIRST:
        if (code == EN_CHANGE) {
            ExamineInputFile(splitter);
        }
        break;
    case IDC_BROWSE_FIRST:
        ChooseSplitInput(splitter);
        break;
    case IDC_BROWSE_SECOND:
        ChooseIntoField(splitter, IDC_FILE_SECOND, ChooseSaveFile);
        break;
    case IDC_SPLIT_UNITS:
        if (code == CBN_SELCHANGE) {
            UpdateSplitInfo(splitter);
        }
        break;
    case IDC_SPLIT_EXTENSION:
        if (code == CBN_SELCHANGE) {
            UpdatePartCount(splitter);
        }
        break;
    case IDC_SPLIT_SIZE:
        if (code == EN_CHANGE) {
            UpdateSplitInfo(splitter);
        }
        break;
    case IDC_TOOL_OK:
        StartSplit(splitter);
        break;
    case IDC_TOOL_CANCEL:
        OnToolCancel(splitter);
        break;
    default:
        break;
    }
}

// TRUE tells the dialog manager that the message was handled, and FALSE leaves it to the default
// handling. For WM_INITDIALOG, TRUE lets the system set the first focus.
INT_PTR CALLBACK SplitterDlgProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitSplitter(splitter);
        return TRUE;
    case WM_SYSCOLORCHANGE:
        ForwardSysColorChange(splitter, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        OnSplitterCommand(splitter, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_DROPFILES:
        TakeSplitterDrop(splitter, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case UM_WORKERDONE:
        FinishTool(splitter, kSplitterKind);
        return TRUE;
    case UM_RUNTOTAL:
    case UM_RUNPROGRESS:
    case UM_RUNSTATE:
        TakeRunReport(splitter, message, wParam, lParam);
        return TRUE;
    case UM_INPUTEXAMINED:
        TakeInputExamination(splitter, wParam, lParam);
        return TRUE;
    case WM_NCDESTROY:
        // The last the window hears: a look's post that came in meanwhile is freed too.
        DropInputExamination(splitter);
        return FALSE;
    case WM_CLOSE:
        CloseToolWindow(splitter, SaveSplitSettings, kSplitterPosValue);
        return TRUE;
    case WM_NOTIFY:
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// dropFields is empty because this window handles WM_DROPFILES itself, in TakeSplitterDrop.
const ToolKind kSplitterKind = {
    .idleTitle = kSplitterTitle,
    .busyTitle = kSplitterBusyTitle,
    .inputs = kSplitterInputs,
    .dropFields = {},
    .worker = SplitWorker,
    .workerExitCode = 0,
    .start = kSplitterStart,
    .failedStart = kSplitterFailedStart,
    .finish = kSplitterFinish,
};

// The dialog is modeless, so this returns while it is open and the caller's thread must keep
// dispatching messages. The result is null when creation fails.
HWND CreateSplitterWindow(HWND owner)
{
    return CreateDialogParamW(gAppInstance, MAKEINTRESOURCEW(IDD_SPLITTER), owner, SplitterDlgProc, 0);
}

// Called on the window's thread and also by the split worker, whose calls wait until the window's
// thread answers. On false, bytes is left unwritten.
bool ReadSplitSize(HWND splitter, UINT* number, int64_t* bytes)
{
    BOOL isNumber = FALSE;
    *number = GetDlgItemInt(splitter, IDC_SPLIT_SIZE, &isNumber, FALSE);
    // Fails for an empty field and for a number above 4294967295.
    if (!isNumber) {
        return false;
    }
    // With nothing selected this is -1, which SplitSizeInBytes counts as bytes. A 3 with "MB"
    // selected gives 3145728.
    const auto unit = static_cast<int>(SendDlgItemMessageW(splitter, IDC_SPLIT_UNITS, CB_GETCURSEL, 0, 0));
    *bytes = SplitSizeInBytes(*number, unit);
    return true;
}
