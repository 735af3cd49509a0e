// The reads and writes of the workers in the order they were made, from every thread, through
// their one read and one write call: for a test that checks how a copy takes turns at a medium.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fileio/medium.h"
#include "support/call_fakes.h"
#include "support/media.h"

namespace testsupport {

struct IoStep {
    char kind;   // 'R' a read, 'W' a write
    DWORD size;  // asked for
};

// While it lives; one at a time.
class IoLog {
public:
    IoLog();
    ~IoLog();
    IoLog(const IoLog&) = delete;
    IoLog& operator=(const IoLog&) = delete;
    std::vector<IoStep> steps() const;
    // The sizes of the writes, in order.
    std::vector<DWORD> writes() const;
    // Whether a read was made while a write was on its way. Each write takes a little longer
    // than it would, so that a read made meanwhile is seen.
    bool readDuringWrite() const;

private:
    ActiveFake<ReadCall> reads_;
    ActiveFake<WriteCall> writes_;
};

// The media a copy (a split, a join) is tried on, and whether it moves runs there: where reads
// and writes taking turns cost a seek each (a spinning disk, a stick, a disk that says nothing
// and reads slowly).
struct CopyMedium {
    const char* name;
    MediumFacts facts;
    int64_t probeMicroseconds;
    bool runs;
};
constexpr std::array<CopyMedium, 5> kCopyMedia = {{
    {"spinning disk", kSpinningDisk, 0, true},
    {"USB stick", kUsbStick, 0, true},
    {"disk that says nothing, read slowly", kSilentDisk, kSlowProbeMicroseconds, true},
    {"disk that says nothing, read fast", kSilentDisk, kFastProbeMicroseconds, false},
    {"solid-state disk", kSolidStateDisk, 0, false},
}};

// A copy's source and target on media of their own, and whether it moves runs: where either
// end wants them. For the tests that show a tool asks for runs by the media of both its ends.
struct CopyEnds {
    CopyMedium source;  // and whether the copy moves runs
    MediumFacts target;
};
constexpr std::array<CopyEnds, 3> kCopyEnds = {{
    {{"source on a spinning disk", kSpinningDisk, 0, true}, kSolidStateDisk},
    {{"target on a stick", kSolidStateDisk, 0, true}, kUsbStick},
    {{"both on solid-state disks", kSolidStateDisk, 0, false}, kSolidStateDisk},
}};

// Checks the log of one copy on `medium`: with runs, exactly the writes `inRuns`, each written
// before the next run is read; else `chunkWrites` writes of a chunk at most. Nothing is ever
// asked for in more than a run.
void ExpectCopiedAsTheMediumWants(const IoLog& log, const CopyMedium& medium,
                                  const std::vector<DWORD>& inRuns, size_t chunkWrites);

}  // namespace testsupport
