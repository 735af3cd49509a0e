#include "fileio/system_names.h"

#include <cwchar>

namespace {

constexpr wchar_t kNoParsing[] = L"\\\\?\\";
constexpr wchar_t kNoParsingShare[] = L"\\\\?\\UNC\\";
constexpr wchar_t kDevice[] = L"\\\\.\\";
constexpr wchar_t kSystemFolder[] = L"System32";
constexpr wchar_t kNativeSystemFolder[] = L"Sysnative";

bool StartsWith(const wchar_t* text, const wchar_t* start)
{
    return wcsncmp(text, start, wcslen(start)) == 0;
}

bool SameIgnoringCase(const wchar_t* a, const wchar_t* b, size_t length)
{
    return CompareStringOrdinal(a, static_cast<int>(length), b, static_cast<int>(length), TRUE) == CSTR_EQUAL;
}

// How many characters of the path name the system folder when this is a 32-bit process on
// 64-bit Windows ("C:\Windows\System32"), followed by a backslash or the end; else 0.
size_t RedirectedSystemFolder(const wchar_t* path)
{
    BOOL wow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) {
        return 0;
    }
    wchar_t windows[MAX_PATH + 1];
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) {
        return 0;
    }
    const size_t folder = length + 1 + wcslen(kSystemFolder);
    if (wcslen(path) < folder || !SameIgnoringCase(path, windows, length) || path[length] != L'\\' ||
        !SameIgnoringCase(path + length + 1, kSystemFolder, wcslen(kSystemFolder)) ||
        (path[folder] != L'\\' && path[folder] != L'\0')) {
        return 0;
    }
    return folder;
}

}  // namespace

WideText FullNameOf(const char* name)
{
    const WideText given = WideOf(name);
    if (!given) {
        return WideText();
    }
    const DWORD room = GetFullPathNameW(given.get(), 0, nullptr, nullptr);
    if (room == 0) {
        return WideText();
    }
    // Room for the native system folder's longer name too.
    const size_t extra = wcslen(kNativeSystemFolder) - wcslen(kSystemFolder);
    WideText full = AllocateWide(room + extra);
    if (!full || GetFullPathNameW(given.get(), room, full.get(), nullptr) >= room) {
        return WideText();
    }
    if (const size_t folder = RedirectedSystemFolder(full.get())) {
        const size_t start = folder - wcslen(kSystemFolder);
        wmemmove(full.get() + start + wcslen(kNativeSystemFolder), full.get() + folder,
                 wcslen(full.get() + folder) + 1);
        wmemcpy(full.get() + start, kNativeSystemFolder, wcslen(kNativeSystemFolder));
    }
    return full;
}

WideText SystemNameOf(const char* name)
{
    WideText given = WideOf(name);
    // Already the system's own form: a device, or a name the system is told not to parse.
    if (!given || StartsWith(given.get(), kNoParsing) || StartsWith(given.get(), kDevice)) {
        return given;
    }
    WideText full = FullNameOf(name);
    if (!full || StartsWith(full.get(), kDevice)) {
        return full;  // a device's name, such as NUL or COM1, stays one
    }
    const bool share = full.get()[0] == L'\\' && full.get()[1] == L'\\';
    const wchar_t* prefix = share ? kNoParsingShare : kNoParsing;
    const wchar_t* rest = full.get() + (share ? 2 : 0);
    const size_t length = wcslen(prefix) + wcslen(rest) + 1;
    WideText system = AllocateWide(length);
    if (system) {
        wcscpy(system.get(), prefix);
        wcscat(system.get(), rest);
    }
    return system;
}
