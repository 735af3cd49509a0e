// What the drive that holds a file is like, as far as reading and writing it go: whether it is
// removable, remote or pays for every seek, what file system it has and how much room is left.
// Each answer comes through a seam, so that a test can give any medium.
#pragma once

#include <windows.h>

#include <cstdint>

enum class SeekPenalty { No, Yes, Unknown };

struct MediumFacts {
    UINT driveType;           // as GetDriveType gives it for the volume's root: DRIVE_FIXED, ...
    SeekPenalty seekPenalty;  // what the storage device says; Unknown before Windows 8
};

// FAT12, FAT16 and FAT32 hold no file of 4 GiB or more.
constexpr int64_t kLargestFatFile = 0xFFFFFFFFll;

struct VolumeFacts {
    int64_t largestFile;  // the largest file it can hold; INT64_MAX when it sets none or says nothing
    int64_t freeBytes;    // room left for the calling user; INT64_MAX when it says nothing
};

using MediumQuery = MediumFacts (*)(const char* path);
using VolumeQuery = VolumeFacts (*)(const char* path);

// The facts of the volume that holds `path`, a file's name that need not exist yet.
extern MediumQuery gQueryMedium;
extern VolumeQuery gQueryVolume;

// How a file is best read: several stretches side by side where the medium serves them at
// once, or one stream in large reads where every seek costs (a spinning disk, a stick, a CD,
// a share).
enum class ReadPattern { Parallel, Sequential };
struct ReadPlan {
    ReadPattern pattern;
    DWORD readSize;  // bytes per read; 0: the tool's own size for the page cache
};
ReadPlan PlanReads(const MediumFacts& medium);

// One stream's reads where every seek costs; where the medium says nothing, stretches read this
// much at a time, which keeps a spinning disk's seeks few at little cost in the page cache.
constexpr DWORD kSequentialReadSize = 4 * 1024 * 1024;
constexpr DWORD kBalancedReadSize = 1024 * 1024;

// Whether files written to the medium should be flushed before a run ends: on a removable
// drive, a stick pulled after the title returns must hold whole files.
bool FlushesBeforeDone(const MediumFacts& medium);
