// Media as a test wants them: the facts the system gives for the volume of a name, and how
// long the probe's read of a medium that gives no answer seems to take.
#pragma once

#include <cstdint>
#include <string>

#include "common/system_calls.h"
#include "fileio/medium.h"
#include "support/workers.h"

namespace testsupport {

// While it lives, every name lies on a medium of `facts`, except the one given a medium of
// its own.
class FakeMedia {
public:
    explicit FakeMedia(const MediumFacts& facts);
    ~FakeMedia();
    FakeMedia(const FakeMedia&) = delete;
    FakeMedia& operator=(const FakeMedia&) = delete;
    void Place(const std::string& path, const MediumFacts& facts);

private:
    ScopedHook<QueryMediumCall> hook_;
};

// While it lives, every name lies on a volume of `facts`: a test gives a drive any largest file
// and any room.
class FakeVolume {
public:
    explicit FakeVolume(const VolumeFacts& facts);
    FakeVolume(const FakeVolume&) = delete;
    FakeVolume& operator=(const FakeVolume&) = delete;

private:
    ScopedHook<QueryVolumeCall> hook_;
};

// While it lives, the workers' flushes are counted, and each fails (ERROR_WRITE_FAULT) when
// `fails`; none reaches the disk.
class FlushCount {
public:
    explicit FlushCount(bool fails);
    FlushCount(const FlushCount&) = delete;
    FlushCount& operator=(const FlushCount&) = delete;
    int count() const;

private:
    ScopedHook<FlushFileBuffersCall> hook_;
};

// Media the tests name.
constexpr MediumFacts kSolidStateDisk = {DRIVE_FIXED, SeekPenalty::No};
constexpr MediumFacts kSpinningDisk = {DRIVE_FIXED, SeekPenalty::Yes};
constexpr MediumFacts kSilentDisk = {DRIVE_FIXED, SeekPenalty::Unknown};  // as under Wine
constexpr MediumFacts kUsbStick = {DRIVE_REMOVABLE, SeekPenalty::Unknown};

// While it lives, the read clock goes on by `microseconds` from each look to the next, so the
// probe's read seems to take that long.
class ProbeTime {
public:
    explicit ProbeTime(int64_t microseconds);
    ProbeTime(const ProbeTime&) = delete;
    ProbeTime& operator=(const ProbeTime&) = delete;

private:
    ScopedHook<ReadClockCall> hook_;
};
// A read of kProbeReadSize taking this long comes from the page cache, or from a spinning disk.
constexpr int64_t kFastProbeMicroseconds = 200;
constexpr int64_t kSlowProbeMicroseconds = 20000;

}  // namespace testsupport
