#include "toolwindow/part_series.h"

#include <windows.h>

#include <cstring>

#include "common/owner.h"
#include "fileio/file_io.h"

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

}  // namespace

PartSearch FindPartFrom(const char* base, size_t baseLength, PartStyle style, int64_t from, int64_t highest,
                        int64_t* found)
{
    const size_t nameStart = FileNameStart(base, baseLength);
    const char* baseFile = base + nameStart;
    const size_t baseFileLength = baseLength - nameStart;
    const NameBlock pattern = AllocateNameBlock(baseLength + sizeof ".*");
    if (!pattern) {
        return PartSearch::Unknown;
    }
    lstrcpynA(pattern.get(), base, static_cast<int>(baseLength) + 1);
    lstrcatA(pattern.get(), ".*");
    WIN32_FIND_DATAA entry;
    const FindOwner search(FindFirstFileA(pattern.get(), &entry));
    if (!search) {
        // Only a search that found no name at all says so; the folder gone or not listed says
        // nothing about the parts in it.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? PartSearch::NoneFound : PartSearch::Unknown;
    }
    bool any = false;
    do {
        // The pattern matches short names too: the long name must be the base's, a dot and
        // the number exactly as the style writes it.
        const char* name = entry.cFileName;
        int64_t number = 0;
        if (strlen(name) > baseFileLength + 1 &&
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name, static_cast<int>(baseFileLength),
                           baseFile, static_cast<int>(baseFileLength)) == CSTR_EQUAL &&
            name[baseFileLength] == '.' && ParsePartSuffix(name + baseFileLength + 1, style, &number) &&
            number >= from && number <= highest && (!any || number < *found)) {
            *found = number;
            any = true;
        }
    } while (FindNextFileA(search.get(), &entry));
    return any ? PartSearch::Found : PartSearch::NoneFound;
}
