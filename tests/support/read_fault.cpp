#include "support/read_fault.h"

#include <array>
#include <atomic>
#include <optional>

#include "fileio/seams.h"
#include "support/read_log.h"
#include "support/workers.h"

namespace testsupport {

namespace {

struct FaultTarget {
    bool armed = false;
    FileKey file;
    int64_t offset = 0;
    ReadFaultKind kind = ReadFaultKind::Fail;
    std::atomic<bool> hit{false};
};

// A few faults may be armed at once, one file each; the hook is in place while any is.
std::array<FaultTarget, 4> gTargets;
std::optional<ScopedHook<FileReader>> gHook;
// The real read stays here after the hook is gone, for a read that is still on its way.
FileReader gRealRead = nullptr;
int gArmed = 0;

FaultTarget* TargetOf(HANDLE file)
{
    const FileKey key = KeyOfHandle(file);
    if (key == FileKey{}) {
        return nullptr;
    }
    for (FaultTarget& target : gTargets) {
        if (target.armed && key == target.file) {
            return &target;
        }
    }
    return nullptr;
}

BOOL WINAPI FaultyRead(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    FaultTarget* target = TargetOf(file);
    LARGE_INTEGER position = {};
    const LARGE_INTEGER zero = {};
    if (overlapped) {
        position.LowPart = overlapped->Offset;
        position.HighPart = static_cast<LONG>(overlapped->OffsetHigh);
    }
    if (!target || (!overlapped && !SetFilePointerEx(file, zero, &position, FILE_CURRENT)) ||
        position.QuadPart + size <= target->offset) {
        return gRealRead(file, buffer, size, got, overlapped);
    }
    target->hit = true;
    if (target->kind == ReadFaultKind::Short && position.QuadPart < target->offset) {
        // The bytes before the offset, as a successful read that gives fewer than asked.
        return gRealRead(file, buffer, static_cast<DWORD>(target->offset - position.QuadPart), got,
                         overlapped);
    }
    if (got) {
        *got = 0;
    }
    SetLastError(ERROR_CRC);  // what a bad sector gives
    return FALSE;
}

}  // namespace

ReadFault::ReadFault(const std::string& file, int64_t offset, ReadFaultKind kind)
{
    const FileKey key = KeyOf(file);
    for (FaultTarget& target : gTargets) {
        if (!target.armed) {
            target_ = &target - gTargets.data();
            break;
        }
    }
    FaultTarget& target = gTargets[static_cast<size_t>(target_)];
    target.file = key;
    target.offset = offset;
    target.kind = kind;
    target.hit = false;
    target.armed = true;
    if (gArmed++ == 0) {
        gHook.emplace(gReadFile, FaultyRead);
        gRealRead = gHook->previous();
    }
}

ReadFault::~ReadFault()
{
    gTargets[static_cast<size_t>(target_)].armed = false;
    if (--gArmed == 0) {
        gHook.reset();
    }
}

bool ReadFault::hit() const
{
    return gTargets[static_cast<size_t>(target_)].hit;
}

namespace {

std::atomic<long> gReads{0};
std::optional<ScopedHook<FileReader>> gCountingHook;
FileReader gCountedRead = nullptr;

BOOL WINAPI CountedRead(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    ++gReads;
    return gCountedRead(file, buffer, size, got, overlapped);
}

}  // namespace

ReadWatch::ReadWatch()
{
    gReads = 0;
    gCountingHook.emplace(gReadFile, CountedRead);
    gCountedRead = gCountingHook->previous();
}

ReadWatch::~ReadWatch()
{
    gCountingHook.reset();
}

long ReadWatch::reads() const
{
    return gReads;
}

}  // namespace testsupport
