// What the drive that holds a file is like, as far as reading and writing it go: whether it is
// removable, remote or pays for every seek, what file system it has and how much room is left.
// Each answer comes through the table of replaceable calls, so that a test can give any medium.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/system_calls.h"

// FAT12, FAT16 and FAT32 hold no file of 4 GiB or more.
constexpr int64_t kLargestFatFile = 0xFFFFFFFFll;

// The largest file a volume of the file system named `fileSystem` (as GetVolumeInformation
// names it) holds, INT64_MAX where it sets no limit that matters here.
int64_t LargestFileOn(const wchar_t* fileSystem);

// How a file is best read: several stretches side by side where the medium serves them at
// once, or one stream in large reads where every seek costs (a spinning disk, a stick, a CD,
// a share). Where the medium gives no answer, the file's first read tells (ProbeReads).
enum class ReadPattern { Parallel, Sequential, Probe };
struct ReadPlan {
    ReadPattern pattern;
    DWORD readSize;  // bytes per read; 0: the tool's own size for the page cache
};
ReadPlan PlanReads(const MediumFacts& medium);

// One stream's reads. A comparison of two files read as one stream reads this much of each in
// turn, kSequentialReadSize at a time: a spinning disk then pays a seek for every run, not for
// every request the system splits the reads into.
constexpr DWORD kSequentialReadSize = 4 * 1024 * 1024;
constexpr DWORD kSequentialRunSize = 16 * 1024 * 1024;

// The probe of a medium that gives no answer: the file's first bytes, read in one go and timed.
// Bytes that come at least this fast come from memory or a device that keeps up with several
// readers (the page cache, a fast solid-state disk), and stretches read the file side by side;
// slower ones come from a device that is best read as one stream.
constexpr DWORD kProbeReadSize = 1024 * 1024;
constexpr int64_t kFastMediumBytesPerSecond = 512 * 1024 * 1024;

// A buffer for one stream holds the probe.
static_assert(kProbeReadSize <= kSequentialReadSize);

// The plan for `size` bytes of `file` on a medium that gave no answer. A file read in one
// stretch anyway is read as one stream, unprobed; for a larger one, how long its first
// kProbeReadSize bytes take to read into `buffer` (that large at least) tells. A probe whose
// read fails gives one stream: the run's own reads meet the failure. Leaves the file pointer
// anywhere.
ReadPlan ProbeReads(HANDLE file, int64_t size, void* buffer);
// The probe itself: whether the file's first kProbeReadSize bytes come fast. False for a file
// shorter than that, or one that cannot be read.
bool ReadsFast(HANDLE file, void* buffer);

// Two files read side by side, as a comparison reads them: one stream when either wants it.
ReadPlan CombineReadPlans(const ReadPlan& one, const ReadPlan& two);

// Whether every file written to the medium is flushed as soon as it is whole: on a removable
// drive each part is on the stick before the next is begun.
bool FlushesEveryFile(const MediumFacts& medium);
// Flushes a file a run wrote when that is due: the last file of a run always, whatever the
// drive says it is (most USB disks and many sticks say they are fixed drives), so that a drive
// pulled or a machine switched off once the title is back holds the whole file; any file on a
// drive that FlushesEveryFile. True when none was due or the flush worked.
bool FlushIfDue(HANDLE file, const MediumFacts& medium, bool lastOfRun);
