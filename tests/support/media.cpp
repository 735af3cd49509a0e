/*
 * Replaces the workers' queries for medium and volume, their flush and their clock with functions
 * that answer from globals. Each object hooks one of these and its constructor sets the matching
 * globals. The medium table has a mutex, while the flush and clock values are atomics.
 */
#include "support/media.h"

#include <atomic>
#include <map>
#include <mutex>

namespace testsupport {

namespace {

std::mutex gMediaLock;
MediumFacts gEveryMedium = {};
std::map<std::string, MediumFacts> gPlaced;

// Takes the name by value and uppercases that copy, so paths differing only in case find the same
// entry.
std::string Folded(std::string name)
{
    CharUpperBuffA(name.data(), static_cast<DWORD>(name.size()));
    return name;
}

MediumFacts FakeMedium(const char* path)
{
    const std::lock_guard<std::mutex> lock(gMediaLock);
    const auto placed = gPlaced.find(Folded(path));
    return placed != gPlaced.end() ? placed->second : gEveryMedium;
}

VolumeFacts gEveryVolume = {};

VolumeFacts FakeVolumeOf(const char*)
{
    return gEveryVolume;
}

std::atomic<int> gFlushes{0};
std::atomic<bool> gFlushFails{false};

BOOL WINAPI CountedFlush(HANDLE)
{
    // Counted before the outcome is chosen, so failed flushes count too.
    ++gFlushes;
    if (gFlushFails) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

std::atomic<int64_t> gClock{0};
std::atomic<int64_t> gTick{0};

int64_t FakeClock()
{
    // Adds and reads in one atomic step: with a tick of 200, two looks from zero give 200 and 400,
    // a difference of 200. The clock is not reset between objects, so only differences mean
    // anything.
    return gClock += gTick;
}

}  // namespace

FakeMedia::FakeMedia(const MediumFacts& facts) : hook_(gQueryMedium, FakeMedium)
{
    const std::lock_guard<std::mutex> lock(gMediaLock);
    gEveryMedium = facts;
    gPlaced.clear();
}

FakeMedia::~FakeMedia()
{
    const std::lock_guard<std::mutex> lock(gMediaLock);
    gPlaced.clear();
}

void FakeMedia::Place(const std::string& path, const MediumFacts& facts)
{
    const std::lock_guard<std::mutex> lock(gMediaLock);
    gPlaced[Folded(path)] = facts;
}

FakeVolume::FakeVolume(const VolumeFacts& facts) : hook_(gQueryVolume, FakeVolumeOf)
{
    gEveryVolume = facts;
}

FlushCount::FlushCount(bool fails) : hook_(gFlushFile, CountedFlush)
{
    gFlushes = 0;
    gFlushFails = fails;
}

int FlushCount::count() const
{
    return gFlushes;
}

ProbeTime::ProbeTime(int64_t microseconds) : hook_(gReadClock, FakeClock)
{
    gTick = microseconds;
}

}  // namespace testsupport
