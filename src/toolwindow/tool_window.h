// What the four tool windows share: the busy flag, the Cancel request, the start step that
// hands the window to a worker thread and the finish step by which the worker hands it back,
// the file choosers, the file-name fields and the handling of dropped files.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstddef>
#include <iterator>

#include "resources/resource.h"

// Texts of the boxes every tool shows.
constexpr char kLowResourceText[] = "Low Resource";
constexpr char kCheckInputText[] = "Check Input Filename";
constexpr char kReadingFromFileText[] = "Reading From File";
constexpr char kUnableToOpenCaption[] = "Unable to open file";
constexpr char kUnableToCreateCaption[] = "Unable To Create File";
constexpr char kErrorWritingCaption[] = "Error Writing To File";

// A name from a chooser or a drop: the longest path the ANSI calls take, MAX_PATH
// characters of up to three UTF-8 bytes each, and the terminator.
constexpr size_t kNameBufferSize = MAX_PATH * 3 + 1;

// Copy buffers of the workers: at most 64 KiB, page-aligned, since a buffer that starts
// just past a page boundary makes copies out of the page cache several times slower.
constexpr size_t kCopyBufferSize = 65536;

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

struct ToolStepList {
    const ToolStep* steps;
    size_t count;
};

template <size_t N>
constexpr ToolStepList Steps(const ToolStep (&steps)[N])
{
    return {steps, N};
}

struct ToolKind {
    const char* idleTitle;
    const char* busyTitle;
    const int* inputs;  // the enable set, in the order it is switched
    size_t inputCount;
    bool fieldsTakeDrops;  // the comparer's fields take drops of their own
    LPTHREAD_START_ROUTINE worker;
    DWORD workerExitCode;
    ToolStepList start;
    ToolStepList failedStart;
    ToolStepList finish;
};

// The enable set that the joiner and the comparer share.
constexpr int kFileInputs[] = {IDC_TOOL_OK, IDC_FILE_FIRST, IDC_FILE_SECOND, IDC_BROWSE_FIRST,
                               IDC_BROWSE_SECOND};
void EnableFileInputs(HWND window, BOOL enable);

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
// Runs last on every way out of a worker, after its clean-up.
[[noreturn]] void FinishTool(HWND window, const ToolKind& kind);

// Cancel: a stop request while busy, a close while idle.
void OnToolCancel(HWND window);

// Closes an idle window after saving through the given step; a busy window stays.
void CloseToolWindow(HWND window, void (*save)(HWND window, const char* value), const char* value);

// Error boxes owned by the window, with the error icon.
void ShowError(HWND window, const char* text, const char* caption = nullptr);
// The Retry/Cancel box of a file that cannot be created; true for Retry.
bool AskRetryCreate(HWND window, const char* name);

// Fixed memory for names and the workers' copy buffers; tests can make them fail.
using BlockAllocator = void* (*)(size_t size);
using ThreadStarter = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                      LPDWORD);
extern BlockAllocator gAllocateNameBlock;
extern BlockAllocator gAllocateCopyBuffer;
extern ThreadStarter gStartThread;
void FreeNameBlock(void* block);
void FreeCopyBuffer(void* buffer);

// A control's whole text in a fixed block of its length plus one byte, or none.
char* ReadItemText(HWND window, int id);

// File choosers: the platform's Open and Save As dialogs owned by the tool window. Nonzero
// when the user confirmed a name, which the buffer then holds in full.
BOOL ChooseOpenFile(HWND owner, char* buffer, DWORD size);
BOOL ChooseSaveFile(HWND owner, char* buffer, DWORD size);
BOOL ChoosePartFile(HWND owner, char* buffer, DWORD size);

// The "..." buttons: a chooser's name becomes the whole text of the button's field. An idle
// window only; nothing changes when the user cancels.
using FileChooser = BOOL (*)(HWND owner, char* buffer, DWORD size);
void ChooseIntoField(HWND window, int fieldId, FileChooser choose);

// The name of dropped file `index` into a buffer of kNameBufferSize bytes; false when
// there is none or it would not fit whole.
bool QueryDroppedName(HDROP drop, UINT index, char* buffer);

// The comparer's fields: each takes a file dropped on it.
LRESULT CALLBACK FileNameEditProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
void InstallFileNameEditProc(HWND window, int fieldId);
void AcceptComparerDrops(HWND window, BOOL accept);

// Opens a file for reading the way every tool does: others may read it, nobody may write.
HANDLE OpenForReading(const char* name);
// Creates a new file for writing; never replaces an existing one.
HANDLE CreateNewFile(const char* name);
void CloseFileHandle(HANDLE& file);
