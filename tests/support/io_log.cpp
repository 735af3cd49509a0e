/*
 * Puts a logging step in front of the workers' read and write calls, so a test can see in what
 * order a copy made them. Both hooks note the step in one global list under a lock and then pass
 * the call on. A log starts by emptying that shared state and hands out copies of it, which the
 * final check compares with what the medium calls for.
 */
#include "support/io_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "fileio/copy_run.h"

namespace testsupport {

namespace {

std::mutex gLock;
std::vector<IoStep> gSteps;
long gWritesUnderway = 0;
bool gReadDuringWrite = false;

BOOL LoggedRead(const ReadCall& call, const NextOf<ReadCall>& next)
{
    {
        // Let go before the call goes on; held across it, the lock would make reads and writes
        // take turns and hide any overlap.
        const std::lock_guard<std::mutex> hold(gLock);
        gSteps.push_back({'R', call.size});
        gReadDuringWrite = gReadDuringWrite || gWritesUnderway > 0;
    }
    return next(call);
}

BOOL LoggedWrite(const WriteCall& call, const NextOf<WriteCall>& next)
{
    {
        const std::lock_guard<std::mutex> hold(gLock);
        gSteps.push_back({'W', call.size});
        ++gWritesUnderway;
    }
    Sleep(2);
    const BOOL ok = next(call);
    const std::lock_guard<std::mutex> hold(gLock);
    // Counted down whether or not the write succeeded, so a failed write does not make later reads
    // look overlapped.
    --gWritesUnderway;
    return ok;
}

}  // namespace

IoLog::IoLog() : reads_(LoggedRead), writes_(LoggedWrite)
{
    const std::lock_guard<std::mutex> hold(gLock);
    gSteps.clear();
    gWritesUnderway = 0;
    gReadDuringWrite = false;
}

IoLog::~IoLog() = default;

std::vector<IoStep> IoLog::steps() const
{
    const std::lock_guard<std::mutex> hold(gLock);
    return gSteps;
}

std::vector<DWORD> IoLog::writes() const
{
    std::vector<DWORD> sizes;
    for (const IoStep& step : steps()) {
        if (step.kind == 'W') {
            sizes.push_back(step.size);
        }
    }
    return sizes;
}

bool IoLog::readDuringWrite() const
{
    const std::lock_guard<std::mutex> hold(gLock);
    return gReadDuringWrite;
}

void ExpectCopiedAsTheMediumWants(const IoLog& log, const CopyMedium& medium,
                                  const std::vector<DWORD>& inRuns, size_t chunkWrites)
{
    for (const IoStep& step : log.steps()) {
        EXPECT_LE(step.size, kRunSize) << step.kind;
    }
    // With runs, sizes and order must match exactly; otherwise only the number of writes and their
    // upper limit count.
    const std::vector<DWORD> written = log.writes();
    if (medium.runs) {
        EXPECT_EQ(written, inRuns);
        EXPECT_FALSE(log.readDuringWrite()) << "each run written before the next is read";
        return;
    }
    EXPECT_EQ(written.size(), chunkWrites) << "a chunk a write";
    EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](DWORD size) { return size <= kChunkSize; }));
}

}  // namespace testsupport
