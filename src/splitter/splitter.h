// File Splitter: the window with its live file information and the split worker.
#pragma once

#include <windows.h>

#include <cstdint>

#include "splitter/core/split_outcome.h"
#include "toolwindow/tool_window.h"

constexpr char kSplitterTitle[] = "File Splitter";
constexpr char kSplitterBusyTitle[] = "Splitting File...";
constexpr char kSplitterPosValue[] = "PosSpli";
// The splitter's settings beside its position in the settings store.
constexpr char kSplitAmountValue[] = "SplitAmount";
constexpr char kByteKbMbValue[] = "ByteKBMB";
constexpr char kSplitExtValue[] = "SplitExt";
constexpr char kSplitProgressTitle[] = "Splitting File...Part ";

constexpr UINT kDefaultSplitAmount = 1048576;
constexpr int kSplitSpinMaximum = 2147483647;

constexpr char kUnitTexts[3][5] = {"Byte", "KB", "MB"};
constexpr char kStyleTexts[3][9] = {"001", "0001", "Numbered"};

// The first line of the checksum file a split writes, before the input's name.
constexpr char kChecksumComment[] = "; The parts of ";

constexpr char kUnableToOpenText[] = "Unable to open file";
constexpr char kPerfectText[] = "Perfect";

extern const ToolKind kSplitterKind;

HWND CreateSplitterWindow(HWND owner);

// The split size the window's fields give, in bytes; false when the Split Size field holds
// no number.
bool ReadSplitSize(HWND splitter, UINT* number, int64_t* bytes);

DWORD WINAPI SplitWorker(LPVOID splitter);

// Stores the window's position under `name` and its split size, unit and style.
void SaveSplitSettings(HWND splitter, const char* name);
// Restores the position stored under `name`, shows the window, and applies the stored split
// size, unit and style.
void LoadSplitSettings(HWND splitter, const char* name);
