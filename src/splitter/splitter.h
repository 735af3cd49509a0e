// File Splitter: the window with its live file information and the split worker.
#pragma once

#include <windows.h>

#include <cstdint>

#include "toolwindow/tool_window.h"

constexpr char kSplitterTitle[] = "File Splitter";
constexpr char kSplitterBusyTitle[] = "Splitting File...";
constexpr char kSplitterPosValue[] = "PosSpli";
constexpr char kSplitProgressTitle[] = "Splitting File...Part ";

constexpr UINT kDefaultSplitAmount = 1048576;
constexpr int kSplitSpinMaximum = 2147483647;

constexpr char kUnitTexts[3][5] = {"Byte", "KB", "MB"};
constexpr char kStyleTexts[3][9] = {"001", "0001", "Numbered"};

constexpr char kUnableToOpenText[] = "Unable to open file";
constexpr char kPerfectText[] = "Perfect";
constexpr char kCheckSplitSizeText[] = "Check Split Size!";
constexpr char kTooManyPartsThreeDigitText[] = "Too many Part. Max 999";
constexpr char kTooManyPartsFourDigitText[] = "Too many Part. Max 9999";

extern const ToolKind kSplitterKind;

HWND CreateSplitterWindow(HWND owner);
INT_PTR CALLBACK SplitterDlgProc(HWND splitter, UINT message, WPARAM wParam, LPARAM lParam);
void FillSplitterCombos(HWND units, HWND extension);
void ExamineInputFile(HWND splitter, HWND inputField);
void UpdateSplitInfo(HWND splitter);
void UpdatePartCount(HWND splitter);
void StartSplit(HWND splitter);

// The size text of a byte count, as the whole text of a control of the dialog.
void FormatSizeText(HWND dialog, const int64_t& count, int controlId);

// The split size the window's fields give, in bytes; false when the Split Size field holds
// no number.
bool ReadSplitSize(HWND splitter, UINT* number, int64_t* bytes);

DWORD WINAPI SplitWorker(LPVOID splitter);
