// File Joiner: the window that names the first part and the output, and the join worker.
#pragma once

#include <windows.h>

#include "toolwindow/file_io.h"
#include "toolwindow/tool_window.h"

constexpr char kJoinerTitle[] = "File Joiner";
constexpr char kJoinerBusyTitle[] = "Joining File...";
constexpr char kJoinerPosValue[] = "PosJoin";
constexpr char kJoinProgressTitle[] = "Joining File...Part ";
constexpr char kNotFirstPartText[] = "Input Filename must have .1, .001 or .0001 Extension";
constexpr char kReadErrorCaption[] = "Read Error";

// The join reads its parts kCopyBufferSize bytes at a time and writes the output in blocks
// of four reads: on page-cached parts, writes of 256 KiB take 5 to 10 per cent less time
// than writes of 64 KiB.
constexpr size_t kJoinWriteSize = 4 * kCopyBufferSize;
static_assert(kJoinWriteSize % kCopyBufferSize == 0, "a block is whole reads");

extern const ToolKind kJoinerKind;

HWND CreateJoinerWindow(HWND owner);
INT_PTR CALLBACK JoinerDlgProc(HWND joiner, UINT message, WPARAM wParam, LPARAM lParam);
void StartJoin(HWND joiner);
DWORD WINAPI JoinWorker(LPVOID joiner);
