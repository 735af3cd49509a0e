#include "support/read_fault.h"

#include <array>
#include <atomic>
#include <functional>

#include "support/read_log.h"

namespace testsupport {

namespace {

struct FaultTarget {
    bool armed = false;
    FileKey file;
    int64_t offset = 0;
    ReadFaultKind kind = ReadFaultKind::Fail;
    std::atomic<bool> hit{false};
};

// A few faults may be armed at once, one file each.
std::array<FaultTarget, 4> gTargets;

// Each fault looks at the reads of its own file only.
BOOL FaultyRead(FaultTarget* target, const ReadCall& call, const NextOf<ReadCall>& next)
{
    int64_t position = 0;
    const FileKey key = KeyOfHandle(call.file);
    if (key == FileKey{} || !(key == target->file) || !ReadPosition(call, &position) ||
        position + call.size <= target->offset) {
        return next(call);
    }
    target->hit = true;
    if (target->kind == ReadFaultKind::Short && position < target->offset) {
        // The bytes before the offset, as a successful read that gives fewer than asked.
        ReadCall shorter = call;
        shorter.size = static_cast<DWORD>(target->offset - position);
        return next(shorter);
    }
    if (call.got) {
        *call.got = 0;
    }
    SetLastError(ERROR_CRC);  // what a bad sector gives
    return FALSE;
}

// The target is armed before its fake is active, and stays in its array after the fake is gone,
// for a read still on its way.
FaultTarget* ArmTarget(const std::string& file, int64_t offset, ReadFaultKind kind)
{
    for (FaultTarget& target : gTargets) {
        if (!target.armed) {
            target.file = KeyOf(file);
            target.offset = offset;
            target.kind = kind;
            target.hit = false;
            target.armed = true;
            return &target;
        }
    }
    return nullptr;
}

}  // namespace

ReadFault::ReadFault(const std::string& file, int64_t offset, ReadFaultKind kind)
    : target_(ArmTarget(file, offset, kind) - gTargets.data()),
      fake_(std::bind_front(FaultyRead, &gTargets.at(static_cast<size_t>(target_))))
{
}

ReadFault::~ReadFault()
{
    gTargets[static_cast<size_t>(target_)].armed = false;
}

bool ReadFault::hit() const
{
    return gTargets[static_cast<size_t>(target_)].hit;
}

namespace {

std::atomic<long> gReads{0};

BOOL CountedRead(const ReadCall& call, const NextOf<ReadCall>& next)
{
    ++gReads;
    return next(call);
}

}  // namespace

ReadWatch::ReadWatch() : fake_(CountedRead)
{
    gReads = 0;
}

ReadWatch::~ReadWatch() = default;

long ReadWatch::reads() const
{
    return gReads;
}

}  // namespace testsupport
