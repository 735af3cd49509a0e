// The tool-window protocol that the four tools share: the busy flag, the Cancel request, the
// start step that hands the window to a worker thread and the finish step by which the worker
// hands it back, and the boxes every tool shows.
#pragma once

#include <windows.h>

#include <span>

#include "resources/resource.h"

// Texts of the boxes every tool shows.
constexpr char kLowResourceText[] = "Low Resource";
constexpr char kCheckInputText[] = "Check Input Filename";
constexpr char kReadingFromFileText[] = "Reading From File";
constexpr char kUnableToOpenCaption[] = "Unable to open file";
constexpr char kUnableToCreateCaption[] = "Unable To Create File";
constexpr char kErrorWritingCaption[] = "Error Writing To File";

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

// Which windows take dropped files, switched together by the start and finish steps.
enum class ToolDrops : unsigned char {
    Window,           // the dialog alone; its fields pass drops on to it
    FieldsAndWindow,  // the comparer: each field takes a drop of its own, and the dialog too
};

// What makes one tool's window differ from the others'.
struct ToolKind {
    const char* idleTitle;
    const char* busyTitle;
    std::span<const int> inputs;  // the enable set, in the order it is switched
    ToolDrops drops;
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
void SetToolBusy(HWND window, bool busy);

// The Cancel request: the Cancel button disabled while busy.
bool CancelRequested(HWND window);
// The same test through the button's handle, for a worker that tests often: it looks the
// button up once per run, since finding a control by its id costs far more than the test.
HWND CancelButtonOf(HWND window);
bool CancelButtonPressed(HWND cancelButton);

void EnableToolInputs(HWND window, const ToolKind& kind, BOOL enable);
void AcceptToolDrops(HWND window, const ToolKind& kind, BOOL accept);

// The start step: busy, inputs off, drops off, busy title, worker started with the window
// as its only argument. When no thread can be had, "Low Resource" and idle again.
void StartTool(HWND window, const ToolKind& kind);

// The finish step: the window idle again, Cancel enabled, and the worker's thread ended.
// Runs last on every way out of a worker, after its clean-up; it never returns, so nothing
// with a destructor may still be alive in the frame that calls it.
[[noreturn]] void FinishTool(HWND window, const ToolKind& kind);

// Cancel: a stop request while busy, a close while idle.
void OnToolCancel(HWND window);

// Closes an idle window after saving through the given step; a busy window stays.
void CloseToolWindow(HWND window, void (*save)(HWND window, const char* value), const char* value);

// Error boxes owned by the window, with the error icon.
void ShowError(HWND window, const char* text, const char* caption = nullptr);
// The Retry/Cancel box of a file that cannot be created; true for Retry.
bool AskRetryCreate(HWND window, const char* name);
