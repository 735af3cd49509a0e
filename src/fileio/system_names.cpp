#include "fileio/system_names.h"

#include <cstring>
#include <cwchar>
#include <utility>

#include "common/core/device_names.h"
#include "common/system_calls.h"

namespace {

constexpr wchar_t kNoParsing[] = L"\\\\?\\";
constexpr wchar_t kNoParsingShare[] = L"\\\\?\\UNC\\";
constexpr wchar_t kDevice[] = L"\\\\.\\";

// The folder the program started in, in full; written once at start-up, before any thread.
WideText gStartFolder;

bool StartsWith(const wchar_t* text, const wchar_t* start)
{
    return wcsncmp(text, start, wcslen(start)) == 0;
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A name the system is told not to parse, or a device's: taken as it is.
bool IsSystemForm(const wchar_t* name)
{
    return StartsWith(name, kNoParsing) || StartsWith(name, kDevice);
}

// `folder`, a backslash unless it ends in one, and `rest`.
WideText Joined(const wchar_t* folder, const wchar_t* rest)
{
    const size_t length = wcslen(folder);
    const bool separated = length > 0 && IsSeparator(folder[length - 1]);
    WideText joined = AllocateWide(length + 1 + wcslen(rest) + 1);
    if (joined) {
        wcscpy(joined.get(), folder);
        if (!separated) {
            wcscat(joined.get(), L"\\");
        }
        wcscat(joined.get(), rest);
    }
    return joined;
}

WideText Copied(const wchar_t* text)
{
    WideText copy = AllocateWide(wcslen(text) + 1);
    if (copy) {
        wcscpy(copy.get(), text);
    }
    return copy;
}

// GetFullPathNameW as it is: given a full name, it never looks at the current folder.
WideText FullPathOf(const wchar_t* name)
{
    const DWORD room = GetFullPathNameW(name, 0, nullptr, nullptr);
    if (room == 0) {
        return WideText();
    }
    WideText full = AllocateWide(room);
    if (!full || GetFullPathNameW(name, room, full.get(), nullptr) >= room) {
        return WideText();
    }
    return full;
}

// Where the last component of a wide name starts.
size_t ComponentStart(const wchar_t* name)
{
    size_t start = 0;
    for (size_t k = 0; name[k] != L'\0'; ++k) {
        if (IsSeparator(name[k]) || (k == 1 && name[k] == L':')) {
            start = k + 1;
        }
    }
    return start;
}

bool LastComponentNamesDevice(const wchar_t* name)
{
    const NameBlock utf8 = Utf8Of(name + ComponentStart(name));
    return utf8 && NamesLegacyDevice(utf8.get());
}

// The full path of a name. Before Windows 11 GetFullPathName turns "C:\films\con.mp4" into the
// console's "\\.\con", so such a last component is kept as given, after its folder's full path.
WideText FullKeepingDeviceNames(const wchar_t* name)
{
    if (!LastComponentNamesDevice(name)) {
        return FullPathOf(name);
    }
    const size_t start = ComponentStart(name);
    WideText folder = Copied(start > 0 ? name : L".");
    if (!folder) {
        return WideText();
    }
    folder.get()[start > 0 ? start : 1] = L'\0';
    const WideText fullFolder = FullPathOf(folder.get());
    return fullFolder ? Joined(fullFolder.get(), name + start) : WideText();
}

// The folder against which a name that starts "X:" without a backslash is taken: the start
// folder on its own drive; on another, the folder the system keeps as that drive's current one
// (the environment's "=X:", which a command prompt leaves), else the drive's root.
WideText DriveFolder(wchar_t drive)
{
    if (gStartFolder && CompareStringOrdinal(gStartFolder.get(), 1, &drive, 1, TRUE) == CSTR_EQUAL &&
        gStartFolder.get()[1] == L':') {
        return Copied(gStartFolder.get());
    }
    const wchar_t variable[] = {L'=', drive, L':', L'\0'};
    const DWORD room = GetEnvironmentVariableW(variable, nullptr, 0);
    if (room > 0) {
        WideText folder = AllocateWide(room);
        if (folder && GetEnvironmentVariableW(variable, folder.get(), room) == room - 1 &&
            IsDriveLetter(folder.get()[0]) && folder.get()[1] == L':') {
            return folder;
        }
    }
    const wchar_t root[] = {drive, L':', L'\\', L'\0'};
    return Copied(root);
}

// The start folder's root: "C:" or "\\server\share".
WideText StartRoot()
{
    WideText root = Copied(gStartFolder.get());
    if (!root) {
        return root;
    }
    wchar_t* text = root.get();
    size_t end = 2;
    if (IsSeparator(text[0]) && IsSeparator(text[1])) {
        // Past the server and the share.
        for (int separators = 0; text[end] != L'\0'; ++end) {
            if (IsSeparator(text[end]) && ++separators == 2) {
                break;
            }
        }
    }
    text[end] = L'\0';
    return root;
}

// The name as a full path, taken against the start folder when it is relative.
WideText AgainstStartFolder(const wchar_t* given)
{
    if (!gStartFolder || (IsSeparator(given[0]) && IsSeparator(given[1])) ||
        (IsDriveLetter(given[0]) && given[1] == L':' && IsSeparator(given[2]))) {
        return FullKeepingDeviceNames(given);  // full already, or nothing to take it against
    }
    WideText joined;
    if (IsDriveLetter(given[0]) && given[1] == L':') {
        const WideText folder = DriveFolder(given[0]);
        joined = folder ? Joined(folder.get(), given + 2) : WideText();
    } else if (IsSeparator(given[0])) {
        const WideText root = StartRoot();
        joined = root ? Joined(root.get(), given + 1) : WideText();
    } else {
        joined = Joined(gStartFolder.get(), given);
    }
    return joined ? FullKeepingDeviceNames(joined.get()) : WideText();
}

// The system's form of a full name.
WideText NoParsingFormOf(const wchar_t* full)
{
    if (IsSystemForm(full)) {
        return Copied(full);
    }
    const bool share = IsSeparator(full[0]) && IsSeparator(full[1]);
    const wchar_t* prefix = share ? kNoParsingShare : kNoParsing;
    const wchar_t* rest = full + (share ? 2 : 0);
    WideText system = AllocateWide(wcslen(prefix) + wcslen(rest) + 1);
    if (system) {
        wcscpy(system.get(), prefix);
        wcscat(system.get(), rest);
    }
    return system;
}

// A full name in the system's form back in the form the user gave it.
WideText UserFormOf(const wchar_t* system)
{
    if (StartsWith(system, kNoParsingShare)) {
        return Joined(L"\\\\", system + wcslen(kNoParsingShare));
    }
    return Copied(StartsWith(system, kNoParsing) ? system + wcslen(kNoParsing) : system);
}

// The long form of a full name that exists; none when the system gives none.
WideText LongFormOf(const wchar_t* full)
{
    const WideText system = NoParsingFormOf(full);
    if (!system) {
        return WideText();
    }
    const RedirectionOff redirection;
    const DWORD room = calls::GetLongPathNameW(system.get(), nullptr, 0);
    if (room == 0) {
        return WideText();
    }
    const WideText found = AllocateWide(room);
    if (!found || calls::GetLongPathNameW(system.get(), found.get(), room) >= room) {
        return WideText();
    }
    return UserFormOf(found.get());
}

// The long form of a full name, or of its folder when the file does not exist yet (an output
// about to be made); the name as it is when neither exists.
WideText Lengthened(WideText full)
{
    if (WideText whole = LongFormOf(full.get())) {
        return whole;
    }
    const size_t start = ComponentStart(full.get());
    if (start == 0 || full.get()[start] == L'\0') {
        return full;
    }
    const wchar_t kept = full.get()[start];
    full.get()[start] = L'\0';
    const WideText folder = LongFormOf(full.get());
    full.get()[start] = kept;
    return folder ? Joined(folder.get(), full.get() + start) : std::move(full);
}

}  // namespace

bool SaveStartFolder()
{
    const DWORD room = GetCurrentDirectoryW(0, nullptr);
    WideText folder = room > 0 ? AllocateWide(room) : WideText();
    if (!folder || GetCurrentDirectoryW(room, folder.get()) >= room) {
        gStartFolder.reset();
        return false;
    }
    gStartFolder = std::move(folder);
    return true;
}

NameBlock SettledTextOf(const char* name)
{
    const WideText given = WideOf(name);
    WideText full;
    if (given && given.get()[0] != L'\0') {
        full = IsSystemForm(given.get()) ? Copied(given.get()) : AgainstStartFolder(given.get());
    }
    if (full && !IsSystemForm(full.get())) {
        full = Lengthened(std::move(full));
    }
    return full ? Utf8Of(full.get()) : NameBlock();
}

NameBlock SettledNameOf(const char* name, size_t extraRoom)
{
    // A name that cannot be made full stays as given: its open fails and says so.
    const NameBlock full = SettledTextOf(name);
    const char* settledText = full ? full.get() : name;
    // A worker's name block, as AllocateNameBlock gives one.
    NameBlock settled(
        static_cast<char*>(calls::AllocateBlock(BlockRole::Name, strlen(settledText) + 1 + extraRoom)));
    if (settled) {
        lstrcpyA(settled.get(), settledText);
    }
    return settled;
}

bool HoldsAliasNotLengthened(const char* name)
{
    if (!strchr(name + LastComponentStart(name), '~')) {
        return false;
    }
    const WideText wide = WideOf(name);
    const WideText full = wide ? FullKeepingDeviceNames(wide.get()) : WideText();
    return !full || !LongFormOf(full.get());
}

WideText FullNameOf(const char* name)
{
    const WideText given = WideOf(name);
    if (!given) {
        return WideText();
    }
    return IsSystemForm(given.get()) ? Copied(given.get()) : FullKeepingDeviceNames(given.get());
}

WideText SystemNameOf(const char* name)
{
    const WideText full = FullNameOf(name);
    return full ? NoParsingFormOf(full.get()) : WideText();
}

RedirectionOff::RedirectionOff()
{
    off_ = calls::UnderWow64() && calls::DisableRedirection(&old_);
}

RedirectionOff::~RedirectionOff()
{
    if (off_) {
        // The error of the call made inside stays the one its caller reads.
        const DWORD error = GetLastError();
        calls::RevertRedirection(old_);
        SetLastError(error);
    }
}
