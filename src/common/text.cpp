/*
 * Converts text between UTF-8 and UTF-16 by asking the system for the length, allocating a block
 * of that size, then converting into it. A failure at either step comes back as an empty owner,
 * which the window, combo box and message box helpers test before they use the pointer.
 */
#include "common/text.h"

WideText AllocateWide(size_t characters)
{
    return WideText(static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED, characters * sizeof(wchar_t))));
}

WideText WideOf(const char* text)
{
    // The -1 makes the length include the terminator, so "" measures 1 and 0 means failure.
    // MB_ERR_INVALID_CHARS turns malformed UTF-8 into that failure rather than replacement
    // characters.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (length <= 0) {
        return WideText();
    }
    WideText wide = AllocateWide(static_cast<size_t>(length));
    if (wide && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.get(), length) != length) {
        wide.reset();
    }
    return wide;
}

NameBlock Utf8Of(const wchar_t* text, size_t extraRoom)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return NameBlock();
    }
    NameBlock utf8(static_cast<char*>(GlobalAlloc(GMEM_FIXED, static_cast<size_t>(length) + extraRoom)));
    // Only `length` is offered to the conversion; the extra room behind it stays unwritten.
    if (utf8 && WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.get(), length, nullptr, nullptr) != length) {
        utf8.reset();
    }
    return utf8;
}

NameBlock WindowTextOf(HWND window, size_t extraRoom)
{
    const int length = GetWindowTextLengthW(window);
    const WideText wide = AllocateWide(static_cast<size_t>(length) + 1);
    if (!wide) {
        return NameBlock();
    }
    // GMEM_FIXED memory is not cleared, so this keeps the block a valid empty string if
    // GetWindowTextW copies nothing.
    wide.get()[0] = L'\0';
    GetWindowTextW(window, wide.get(), length + 1);
    return Utf8Of(wide.get(), extraRoom);
}

bool SetWindowTextOf(HWND window, const char* text)
{
    const WideText wide = WideOf(text);
    return wide && SetWindowTextW(window, wide.get());
}

bool SetItemTextOf(HWND dialog, int id, const char* text)
{
    return SetWindowTextOf(GetDlgItem(dialog, id), text);
}

bool AddComboTextOf(HWND combo, const char* text)
{
    const WideText wide = WideOf(text);
    // CB_ERR and CB_ERRSPACE are negative; an index, 0 included, is success.
    return wide && SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.get())) >= 0;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    const WideText wideText = WideOf(text);
    const WideText wideCaption = caption ? WideOf(caption) : WideText();
    // Without memory for the texts the box says what it can: the system's own caption.
    return MessageBoxW(owner, wideText ? wideText.get() : L"", wideCaption ? wideCaption.get() : nullptr,
                       style);
}
