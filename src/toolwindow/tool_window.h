// The tool-window protocol that the four tools share: the busy flag, the Cancel request, the
// start step that hands the window to a worker thread and the finish step by which the worker
// hands it back, and the boxes every tool shows.
#pragma once

#include <windows.h>

#include <span>

#include "common/messages.h"
#include "resources/resource.h"
#include "toolwindow/file_fields.h"
#include "toolwindow/outcome_box.h"

// The steps of starting, failing to start and finishing, whose order differs per tool.
enum ToolStep : unsigned char {
    StepBusyTitle,
    StepIdleTitle,
    StepDisableInputs,
    StepEnableInputs,
    StepDropsOff,
    StepDropsOn,
    StepLowResourceBox,
    StepBusyFlagOff,
    StepEnableCancel,
};

// What makes one tool's window differ from the others'.
struct ToolKind {
    const char* idleTitle;
    const char* busyTitle;
    std::span<const int> inputs;  // the enable set, in the order it is switched
    // Fields that take drops of their own, switched before the window, which always takes
    // them; in the others a drop on a field goes on to the window.
    std::span<const int> dropFields;
    LPTHREAD_START_ROUTINE worker;
    DWORD workerExitCode;  // nothing reads it
    std::span<const ToolStep> start;
    std::span<const ToolStep> failedStart;
    std::span<const ToolStep> finish;
};

// The enable set that the joiner and the comparer share.
constexpr int kFileInputs[] = {IDC_TOOL_OK, IDC_FILE_FIRST, IDC_FILE_SECOND, IDC_BROWSE_FIRST,
                               IDC_BROWSE_SECOND};

// Busy flag: the window's user-data word, 1 while a worker runs for it.
bool IsToolBusy(HWND window);

// The Cancel request: the Cancel button disabled while busy.
bool CancelRequested(HWND window);
// The same test through the button's handle, for a worker that tests often: it looks the
// button up once per run, since finding a control by its id costs far more than the test.
HWND CancelButtonOf(HWND window);
bool CancelButtonPressed(HWND cancelButton);

// The start step: busy, inputs off, drops off, busy title, worker started with the window
// as its only argument. When no thread can be had, "Low Resource" and idle again.
void StartTool(HWND window, const ToolKind& kind);

// The worker's last step, on every way out of its run after its clean-up: hands the window
// back by posting it UM_WORKERDONE, and gives the thread's exit code to return.
DWORD EndWorker(HWND window, const ToolKind& kind);

// The finish step, run by the window's own dialog procedure when UM_WORKERDONE arrives: the
// window idle again and Cancel enabled, in the tool's order, all in one go on the window's
// thread, so no click of the user's can come between two of its steps.
void FinishTool(HWND window, const ToolKind& kind);

// Cancel: a stop request while busy, a close while idle.
void OnToolCancel(HWND window);

// Closes an idle window after saving through the given step; a busy window stays.
void CloseToolWindow(HWND window, void (*save)(HWND window, const char* value), const char* value);

// The "..." buttons: a chooser's name becomes the whole text of the button's field. An idle
// window only; nothing changes when the user cancels.
void ChooseIntoField(HWND window, int fieldId, FileChooser choose);

// Error boxes owned by the window, with the error icon.
void ShowError(HWND window, const char* text, const char* caption = nullptr);
// The box a run's outcome asks for, if any: `file` is the name for a box that names its file,
// `detail` the text for one whose text the run computed.
void ShowOutcomeBox(HWND window, const OutcomeBox& box, const char* file = nullptr,
                    const char* detail = nullptr);
// The Retry/Cancel box of a file that cannot be created; true for Retry.
bool AskRetryCreate(HWND window, const char* name);
