#include "toolwindow/part_series.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "common/owner.h"
#include "common/text.h"
#include "fileio/file_io.h"
#include "fileio/system_names.h"

namespace {

// Where the base's file name starts: after its folder and drive.
size_t FileNameStart(const char* base, size_t baseLength)
{
    size_t start = baseLength;
    while (start > 0 && base[start - 1] != '\\' && base[start - 1] != '/' && base[start - 1] != ':') {
        --start;
    }
    return start;
}

// A part number's text, which is ASCII digits, as the narrow text ParsePartSuffix reads; false
// for anything longer or not ASCII, which is no part number.
bool AsciiOf(const wchar_t* text, char (&ascii)[kPartSuffixRoom])
{
    size_t length = 0;
    for (; text[length] != L'\0'; ++length) {
        if (length + 1 >= sizeof ascii || text[length] >= 0x80) {
            return false;
        }
        ascii[length] = static_cast<char>(text[length]);
    }
    ascii[length] = '\0';
    return true;
}

}  // namespace

PartSearch FindPartFrom(const char* base, size_t baseLength, PartStyle style, int64_t from, int64_t highest,
                        int64_t* found)
{
    const size_t nameStart = FileNameStart(base, baseLength);
    const NameBlock pattern = AllocateNameBlock(baseLength + sizeof ".*");
    if (!pattern) {
        return PartSearch::Unknown;
    }
    lstrcpynA(pattern.get(), base, static_cast<int>(baseLength) + 1);
    const WideText baseFile = WideOf(pattern.get() + nameStart);
    lstrcatA(pattern.get(), ".*");
    const WideText systemPattern = SystemNameOf(pattern.get());
    if (!baseFile || !systemPattern) {
        return PartSearch::Unknown;
    }
    const size_t baseFileLength = wcslen(baseFile.get());
    WIN32_FIND_DATAW entry;
    FindOwner search;
    {
        const RedirectionOff redirection;
        search.reset(FindFirstFileW(systemPattern.get(), &entry));
    }
    if (!search) {
        // Only a search that found no name at all says so; the folder gone or not listed says
        // nothing about the parts in it.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? PartSearch::NoneFound : PartSearch::Unknown;
    }
    bool any = false;
    do {
        // The pattern matches short names too: the long name must be the base's, a dot and
        // the number exactly as the style writes it.
        const wchar_t* name = entry.cFileName;
        char suffix[kPartSuffixRoom];
        int64_t number = 0;
        if (wcslen(name) > baseFileLength + 1 &&
            CompareStringOrdinal(name, static_cast<int>(baseFileLength), baseFile.get(),
                                 static_cast<int>(baseFileLength), TRUE) == CSTR_EQUAL &&
            name[baseFileLength] == L'.' && AsciiOf(name + baseFileLength + 1, suffix) &&
            ParsePartSuffix(suffix, style, &number) && number >= from && number <= highest &&
            (!any || number < *found)) {
            *found = number;
            any = true;
        }
    } while (FindNextFileW(search.get(), &entry));
    return any ? PartSearch::Found : PartSearch::NoneFound;
}

bool NameTaken(const char* name)
{
    // A search, not the attributes: it finds what the folder holds, never a device that a name
    // such as "NUL.sfv" would stand for, where no file can be created in any case.
    const WideText system = SystemNameOf(name);
    WIN32_FIND_DATAW entry;
    return system && FindOwner(FindFirstFileW(system.get(), &entry));
}
