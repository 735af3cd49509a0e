#include "fileio/zone_mark.h"

#include <cstring>

#include "common/text.h"
#include "fileio/file_io.h"

namespace {

// The name of a file's mark, in a block of its own.
NameBlock ZoneMarkOf(const char* file)
{
    NameBlock name = AllocateNameBlock(strlen(file) + sizeof kZoneMarkStream);
    if (name) {
        lstrcpyA(name.get(), file);
        lstrcatA(name.get(), kZoneMarkStream);
    }
    return name;
}

// The errors of an open that say the file has no mark: none there, or a file system without
// streams.
bool NoMark(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
           error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER;
}

// Copies the mark from its start to its end as it was when it was opened; false when a read
// or a write failed on the way, or the mark did not read as long as it was.
bool CopyWhole(HANDLE mark, HANDLE copy)
{
    int64_t size = 0;
    if (!FileSizeOf(mark, &size)) {
        return false;
    }
    char chunk[kZoneMarkChunk];
    int64_t copied = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFromFile(mark, chunk, sizeof chunk, &got)) {
            return false;
        }
        if (got == 0) {
            return copied == size;
        }
        if (!WriteToFile(copy, chunk, got)) {
            return false;
        }
        copied += got;
    }
}

}  // namespace

void CopyZoneMark(const char* from, const char* to)
{
    const NameBlock fromMark = ZoneMarkOf(from);
    const NameBlock toMark = ZoneMarkOf(to);
    if (!fromMark || !toMark) {
        return;
    }
    const FileOwner mark = OpenForReading(fromMark.get());
    if (!mark && NoMark(GetLastError())) {
        return;
    }
    const FileOwner copy = CreateNewFile(toMark.get());
    if (!copy) {
        return;
    }
    if (mark && CopyWhole(mark.get(), copy.get())) {
        return;
    }
    // A mark that is there but cannot be read whole still says the file came from the
    // internet: what was copied of it goes, and the internet zone takes its place.
    if (SeekFile(copy.get(), 0) && SetEndOfFile(copy.get())) {
        WriteToFile(copy.get(), kInternetZoneMark, sizeof kInternetZoneMark - 1);
    }
}
