#include "fileio/copy_run.h"

#include <algorithm>

#include "common/system_calls.h"
#include "fileio/file_io.h"

namespace {

// Whether a copy from `source` (open, on the medium of `sourceMedium`) to the medium of
// `targetMedium` moves runs. Where the media give no answer, how fast the source's first bytes
// come into `buffer` tells, and the source is read from its start again; false in `*ok` when it
// cannot be.
bool CopiesInRuns(const MediumFacts& sourceMedium, const MediumFacts& targetMedium, HANDLE source,
                  void* buffer, bool* ok)
{
    *ok = true;
    const ReadPlan plan = CombineReadPlans(PlanReads(sourceMedium), PlanReads(targetMedium));
    if (plan.pattern != ReadPattern::Probe) {
        return plan.pattern == ReadPattern::Sequential;
    }
    // However small the source is, the files after it (a join's later parts) may be large.
    const bool fast = ReadsFast(source, buffer);
    *ok = SeekFile(source, 0);
    return !fast;
}

}  // namespace

TargetRoom RoomOnVolumeOf(const char* target, int64_t largestFile, int64_t total)
{
    const VolumeFacts volume = calls::QueryVolume(target);
    if (largestFile > volume.largestFile) {
        return TargetRoom::FileTooLarge;
    }
    return total > volume.freeBytes ? TargetRoom::TooLittle : TargetRoom::Enough;
}

// Chunks written behind the reads need two chunks' room; the larger buffers of runs are had
// only where the media want runs.
CopyRun::CopyRun(StopTest stop, HWND stopWindow) : behind_(kChunkSize), stop_(stop), stopWindow_(stopWindow)
{
}

bool CopyRun::ChooseReads(const MediumFacts& sourceMedium, const MediumFacts& targetMedium, HANDLE source)
{
    bool readable = true;
    const bool runs = CopiesInRuns(sourceMedium, targetMedium, source, behind_.NextBuffer(), &readable);
    // Without the memory for runs the copy writes its chunks behind its reads, as on any other
    // medium: slower there, never a failure.
    runSize_ = runs && behind_.Grow(kRunSize) ? kRunSize : kChunkSize;
    return readable;
}

CopyEnd CopyRun::Copy(HANDLE source, HANDLE target, int64_t length, CopyExtent extent)
{
    int64_t copied = 0;
    for (bool ended = false; !ended && (extent == CopyExtent::ToTheEnd || copied < length);) {
        // A write that failed stops the reading before it reads on.
        if (behind_.failed()) {
            return CopyEnd::WriteFailed;
        }
        const DWORD run = extent == CopyExtent::Exactly
                              ? static_cast<DWORD>(std::min<int64_t>(length - copied, runSize_))
                              : runSize_;
        unsigned char* buffer = behind_.NextBuffer();
        DWORD filled = 0;
        while (!ended && filled < run) {
            if (stop_(stopWindow_)) {
                return CopyEnd::Cancelled;
            }
            const DWORD ask = std::min(run - filled, kChunkSize);
            DWORD got = 0;
            // The synchronous reads of a file say its end with a read of fewer bytes; the
            // error of the end is no failure either.
            if (!ReadFromFile(source, buffer + filled, ask, &got) && GetLastError() != ERROR_HANDLE_EOF) {
                return EndAfterFailedRead(target, filled);
            }
            filled += got;
            ended = got < ask;
            if (observer_ != nullptr && got > 0) {
                observer_(observerContext_, got);
            }
        }
        if (filled > 0 && !behind_.HandOver(target, filled)) {
            return CopyEnd::WriteFailed;
        }
        if (movesRuns() && !behind_.Drain()) {
            return CopyEnd::WriteFailed;
        }
        copied += filled;
    }
    // The source's size is known, so a source that gives fewer bytes (an unreadable region,
    // a file cut short by another program) was not read whole: no end of its own.
    return copied < length ? CopyEnd::SourceShort : CopyEnd::Done;
}

CopyEnd CopyRun::EndAfterFailedRead(HANDLE target, DWORD filled)
{
    // What was read before the failure still goes to the target; the failure is the read's
    // only once that is written.
    if ((filled == 0 || behind_.HandOver(target, filled)) && behind_.Drain()) {
        return CopyEnd::ReadFailed;
    }
    return CopyEnd::WriteFailed;
}
