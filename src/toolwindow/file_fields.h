// The tool windows' file-name fields: the file choosers behind the "..." buttons, the names of
// dropped files, and the comparer's fields that take drops of their own.
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <cstddef>
#include <span>

// A name from a chooser or a drop: the longest path the ANSI calls take, MAX_PATH
// characters of up to three UTF-8 bytes each, and the terminator.
constexpr size_t kNameBufferSize = MAX_PATH * 3 + 1;

// The platform's Open and Save As dialogs (GetOpenFileName, GetSaveFileName), as seams: Windows
// makes the chosen folder the process's current one, which Wine does not; a test does.
using ChooserDialog = BOOL(WINAPI*)(LPOPENFILENAMEA chooser);
extern ChooserDialog gOpenDialog;
extern ChooserDialog gSaveDialog;

// File choosers: the platform's Open and Save As dialogs owned by the tool window. Nonzero
// when the user confirmed a name, which the buffer then holds in full.
BOOL ChooseOpenFile(HWND owner, char* buffer, DWORD size);
BOOL ChooseSaveFile(HWND owner, char* buffer, DWORD size);
BOOL ChoosePartFile(HWND owner, char* buffer, DWORD size);

using FileChooser = BOOL (*)(HWND owner, char* buffer, DWORD size);

// The name of dropped file `index` into a buffer of kNameBufferSize bytes; false when
// there is none or it would not fit whole.
bool QueryDroppedName(HDROP drop, UINT index, char* buffer);

void InstallFileNameEditProc(HWND window, int fieldId);
// Switches drop acceptance for the given fields, in order, and then for the window itself.
void AcceptDrops(HWND window, std::span<const int> fieldIds, BOOL accept);
