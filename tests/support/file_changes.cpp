/*
 * Stands between the workers and the system's open, reopen and read calls while a guard object
 * lives, and changes files on disk as another program would. The fakes are plain functions that
 * carry no context, so what they need is kept in variables of this file, filled by the guards'
 * constructors; two guards of one class at once would overwrite each other's values. Calls a fake
 * does not concern itself with go on to the function it displaced.
 */
#include "support/file_changes.h"

#include <atomic>
#include <vector>

#include "support/files.h"
#include "support/read_log.h"

namespace testsupport {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

ReOpenFileCall gRealReopen = nullptr;

HANDLE SharedOpen(const OpenCall& call, const NextOf<OpenCall>& next)
{
    OpenCall shared = call;
    shared.share = kShareAll;
    return next(shared);
}

HANDLE WINAPI SharedReopen(HANDLE file, DWORD access, DWORD, DWORD flags)
{
    return gRealReopen(file, access, kShareAll, flags);
}

std::string gReopenedName;
FileKey gReopenedFile;
ReOpenFileCall gOtherReopen = nullptr;

// Matches by the key taken when the guard was made, not by name: a handle to the file since
// renamed still matches, and the open by name then reaches its replacement.
HANDLE WINAPI ReopenNamed(HANDLE file, DWORD access, DWORD share, DWORD flags)
{
    if (!(KeyOfHandle(file) == gReopenedFile)) {
        return gOtherReopen(file, access, share, flags);
    }
    return CreateFileW(Wide(gReopenedName).c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags,
                       nullptr);
}

HANDLE OpenToChange(const std::string& path)
{
    return CreateFileW(Wide(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

SharedOpens::SharedOpens() : open_(SharedOpen), reopen_(gReOpenFile, SharedReopen)
{
    // SharedReopen calls on through this, so it must be set before a worker reopens a file.
    gRealReopen = reopen_.previous();
}

ReopenByName::ReopenByName(const std::string& path) : reopen_(gReOpenFile, ReopenNamed)
{
    gReopenedName = path;
    gReopenedFile = KeyOf(path);
    gOtherReopen = reopen_.previous();
}

ReopenByName::~ReopenByName() = default;

const char* DescribeChange(FileChange change)
{
    switch (change) {
    case FileChange::Replaced:
        return "replaced";
    case FileChange::CutShort:
        return "cut short";
    case FileChange::Grown:
        return "grown";
    }
    return "?";
}

bool ChangeFile(const std::string& path, FileChange change)
{
    const int64_t size = FileSize(path);
    if (change == FileChange::Replaced) {
        // Without flags the move refuses an existing target, so a second replacement fails while
        // the first ".replaced" file is there.
        return MoveFileExW(Wide(path).c_str(), Wide(path + ".replaced").c_str(), 0) &&
               WriteBytes(path, PatternBytes(static_cast<size_t>(2 * size), 99));
    }
    HANDLE file = OpenToChange(path);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool changed = false;
    if (change == FileChange::CutShort) {
        // Whole-number halving: 5 bytes become 2.
        LARGE_INTEGER half = {};
        half.QuadPart = size / 2;
        changed = SetFilePointerEx(file, half, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    } else {
        const std::vector<uint8_t> more = PatternBytes(1 << 20, 98);
        const LARGE_INTEGER zero = {};
        DWORD written = 0;
        changed = SetFilePointerEx(file, zero, nullptr, FILE_END) &&
                  WriteFile(file, more.data(), static_cast<DWORD>(more.size()), &written, nullptr) &&
                  written == more.size();
    }
    CloseHandle(file);
    return changed;
}

namespace {

struct ReadAction {
    FileKey file;
    int64_t offset = 0;
    std::function<void()> action;
    std::atomic<bool> taken{false};
    std::atomic<bool> done{false};
};

ReadAction gAction;

BOOL ActingRead(const ReadCall& call, const NextOf<ReadCall>& next)
{
    int64_t position = 0;
    // A read counts when its end lies past the offset: for offset 100, 64 bytes read at 0 end at
    // 64 and pass, the next 64 end at 128 and act. The exchange comes last, so only one thread
    // acts, and reads made by the action itself pass through.
    if (!gAction.taken && !call.overlapped && KeyOfHandle(call.file) == gAction.file &&
        ReadPosition(call, &position) && position + call.size > gAction.offset &&
        !gAction.taken.exchange(true)) {
        gAction.action();
        gAction.done = true;
    }
    return next(call);
}

// The action is set before its fake is active.
FakeOf<ReadCall> SetAction(const std::string& path, int64_t offset, std::function<void()> action)
{
    gAction.file = KeyOf(path);
    gAction.offset = offset;
    gAction.action = std::move(action);
    gAction.taken = false;
    gAction.done = false;
    return ActingRead;
}

}  // namespace

ActionAtRead::ActionAtRead(const std::string& path, int64_t offset, std::function<void()> action)
    : fake_(SetAction(path, offset, std::move(action)))
{
}

ActionAtRead::~ActionAtRead() = default;

bool ActionAtRead::done() const
{
    // Becomes true after the action has returned, not when it starts.
    return gAction.done;
}

}  // namespace testsupport
