// File Joiner: the window that names the first part and the output, and the join worker.
#pragma once

#include <windows.h>

#include "joiner/core/join_outcome.h"
#include "toolwindow/tool_window.h"

constexpr char kJoinerTitle[] = "File Joiner";
constexpr char kJoinerBusyTitle[] = "Joining File...";
constexpr char kJoinerPosValue[] = "PosJoin";
constexpr char kJoinProgressTitle[] = "Joining File...Part ";
// Room for the system's reason in a box.
constexpr size_t kReasonTextSize = 512;

// Before parts are deleted, each is read back with the output's bytes beside it, in two
// halves of a buffer of this size.
constexpr DWORD kJoinCheckSize = 256 * 1024;

extern const ToolKind kJoinerKind;

HWND CreateJoinerWindow(HWND owner);
DWORD WINAPI JoinWorker(LPVOID joiner);
