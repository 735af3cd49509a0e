// The tool windows' file-name fields: the file choosers behind the "..." buttons, the names of
// dropped files, and the comparer's fields that take drops of their own.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstddef>

// A name from a chooser or a drop: the longest path the ANSI calls take, MAX_PATH
// characters of up to three UTF-8 bytes each, and the terminator.
constexpr size_t kNameBufferSize = MAX_PATH * 3 + 1;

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
