// File CRC32: the window that names a file, and the worker that computes its CRC-32.
#pragma once

#include <windows.h>

#include "toolwindow/tool_window.h"

constexpr char kCrcTitle[] = "File CRC32";
constexpr char kCrcBusyTitle[] = "File CRC32 - Calculating";
constexpr char kCrcPosValue[] = "PosCRC";

constexpr char kNoFileNameText[] = "No FileName entered\r\nCheck Filename";
constexpr char kUnableToAccessText[] = "Unable To access file";

// The file is read through successive read-only views of this size, so files of any size
// fit a 32-bit address space; a multiple of the allocation granularity.
constexpr DWORD kCrcViewSize = 64 * 1024 * 1024;
// The Cancel request is tested before the first byte and before every this many.
constexpr DWORD kCrcCancelStride = 1024;

extern const ToolKind kCrcKind;

HWND CreateCrcWindow(HWND owner);
INT_PTR CALLBACK CrcDlgProc(HWND crc, UINT message, WPARAM wParam, LPARAM lParam);
void StartCrc(HWND crc);
DWORD WINAPI CrcWorker(LPVOID crc);
