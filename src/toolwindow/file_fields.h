// The tool windows' file-name fields: the file choosers behind the "..." buttons, the names of
// dropped files, the comparer's fields that take drops of their own, and the names typed in. Every name is
// had in full, of any length and in any script, in UTF-8.
#pragma once

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <span>

#include "fileio/file_io.h"

// Room in a chooser for the longest path the system can store, in UTF-16 units.
constexpr DWORD kChooserRoom = 32768;

// File choosers: the platform's Open and Save As dialogs owned by the tool window. True when
// the user confirmed a name, which *chosen then holds in full. The window's thread asks for this
// memory itself, not through the workers' seams.
bool ChooseOpenFile(HWND owner, NameBlock* chosen);
bool ChooseSaveFile(HWND owner, NameBlock* chosen);
bool ChoosePartFile(HWND owner, NameBlock* chosen);

using FileChooser = bool (*)(HWND owner, NameBlock* chosen);

// The name in a field as a run takes it when it starts: settled once (SettledNameOf), full
// against the folder the program started in and in its long form, in a block of its length,
// the terminator and `extraRoom` bytes more; none when there is no memory for it.
NameBlock ReadNameField(HWND window, int id, size_t extraRoom = 0);
// The length of a control's text.
int FieldTextLength(HWND window, int id);

// The name of dropped file `index`, whole; none when there is none (or no memory for it).
NameBlock DroppedName(HDROP drop, UINT index);

void InstallFileNameEditProc(HWND window, int fieldId);
// Switches drop acceptance for the given fields, in order, and then for the window itself.
void AcceptDrops(HWND window, std::span<const int> fieldIds, BOOL accept);
