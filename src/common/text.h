// The program keeps every text in UTF-8, which holds any name; the system's wide calls take
// UTF-16. These convert at that boundary, so that no name passes through a code page: before
// Windows 10 version 1903 the "A" calls use the system's code page, where "Dvořák.avi" can
// become "Dvorak.avi", a name that fails to open or opens another file.
#pragma once

#include <windows.h>

#include "common/owner.h"

using WideText = Owner<GlobalMemoryTraits<wchar_t>>;
// A text in UTF-8, a file name most often, in fixed memory of its own, sized to the text plus
// any room a caller asks for (a part number built after a base name).
using NameBlock = Owner<GlobalMemoryTraits<char>>;

// Room for that many UTF-16 characters, terminator included; none when there is no memory.
WideText AllocateWide(size_t characters);
// The text in UTF-16, in a block of its own; none when there is no memory or it is no UTF-8.
WideText WideOf(const char* text);
// The text in UTF-8, in a block of its own with `extraRoom` bytes more after its terminator;
// none when there is no memory.
NameBlock Utf8Of(const wchar_t* text, size_t extraRoom = 0);

// The whole text of a window or control, in UTF-8, with `extraRoom` bytes more.
NameBlock WindowTextOf(HWND window, size_t extraRoom = 0);
// Sets a window's or a dialog control's text from UTF-8; false when it could not.
bool SetWindowTextOf(HWND window, const char* text);
bool SetItemTextOf(HWND dialog, int id, const char* text);
// Adds a line of UTF-8 text to a combo box's list; false when it could not.
bool AddComboTextOf(HWND combo, const char* text);

// A message box of UTF-8 texts; a caption of none shows the system's default one.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);
