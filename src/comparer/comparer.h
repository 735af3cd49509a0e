// File Comparer: the window with its two file-name fields, and the worker that compares
// the two files byte by byte.
#pragma once

#include <windows.h>

#include "toolwindow/tool_window.h"

constexpr char kComparerTitle[] = "File Comparer";
constexpr char kComparerBusyTitle[] = "File Comparer - Comparing";
constexpr char kComparerPosValue[] = "PosComp";

// Bytes read from each file per pass, in one read, where the files are read in stretches side
// by side; the Cancel request is tested before every read.
constexpr DWORD kCompareBlockSize = 512 * 1024;

extern const ToolKind kComparerKind;

HWND CreateComparerWindow(HWND owner);
DWORD WINAPI CompareWorker(LPVOID comparer);
