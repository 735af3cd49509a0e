// File CRC32: the window that names a file, and the worker that computes its CRC-32.
#pragma once

#include <windows.h>

#include "toolwindow/tool_window.h"

constexpr char kCrcTitle[] = "File CRC32";
constexpr char kCrcBusyTitle[] = "File CRC32 - Calculating";
constexpr char kCrcPosValue[] = "PosCRC";

// Where the medium serves stretches side by side, each stretch of the file is read into a buffer
// of its own, this many bytes at a time; the Cancel request is tested before the first byte and
// before every read.
constexpr DWORD kCrcReadSize = 256 * 1024;

extern const ToolKind kCrcKind;

HWND CreateCrcWindow(HWND owner);
DWORD WINAPI CrcWorker(LPVOID crc);
