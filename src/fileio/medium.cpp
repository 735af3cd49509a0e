#include "fileio/medium.h"

#include <winioctl.h>

#include "common/owner.h"
#include "fileio/file_io.h"
#include "fileio/stretches.h"

namespace {

// Room for a full path in UTF-8, as the choosers and fields give it.
constexpr DWORD kPathRoom = MAX_PATH * 3 + 1;

bool FullPathOf(const char* path, char* full)
{
    const DWORD length = GetFullPathNameA(path, kPathRoom, full, nullptr);
    return length > 0 && length < kPathRoom;
}

// The root of the volume that holds the file (a drive's root, a share's, or the folder a
// volume is mounted in), with its trailing backslash; false when it cannot be told.
bool VolumeRootOf(const char* path, char* root)
{
    char full[kPathRoom];
    return FullPathOf(path, full) && GetVolumePathNameA(full, root, kPathRoom);
}

// A name on a share of a server, "\\server\share\..." or "\\?\UNC\server\share\...", not a
// device's "\\.\" or a local "\\?\C:\".
bool IsSharePath(const char* full)
{
    if (full[0] != '\\' || full[1] != '\\') {
        return false;
    }
    if (full[2] == '?' && full[3] == '\\') {
        return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, full + 4, 4, "UNC\\", 4) == CSTR_EQUAL;
    }
    return full[2] != '.' && full[2] != '?';
}

// What the storage device under the volume says of seeks (Windows 8 and later answer).
SeekPenalty QuerySeekPenalty(const char* root)
{
    char device[kPathRoom];
    if (GetVolumeNameForVolumeMountPointA(root, device, kPathRoom)) {
        // "\\?\Volume{...}\" names the volume's directory; without the backslash, its device.
        device[lstrlenA(device) - 1] = '\0';
    } else if (root[0] != '\0' && root[1] == ':') {
        wsprintfA(device, "\\\\.\\%c:", root[0]);
    } else {
        return SeekPenalty::Unknown;
    }
    // No access is asked for: a standard user may query the device.
    const FileOwner volume(
        CreateFileA(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!volume) {
        return SeekPenalty::Unknown;
    }
    STORAGE_PROPERTY_QUERY query = {};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR penalty = {};
    DWORD got = 0;
    if (!DeviceIoControl(volume.get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query, &penalty,
                         sizeof penalty, &got, nullptr) ||
        got < sizeof penalty) {
        return SeekPenalty::Unknown;
    }
    return penalty.IncursSeekPenalty ? SeekPenalty::Yes : SeekPenalty::No;
}

MediumFacts QueryMediumOf(const char* path)
{
    char full[kPathRoom];
    char root[kPathRoom];
    if (!FullPathOf(path, full)) {
        return {DRIVE_UNKNOWN, SeekPenalty::Unknown};
    }
    // A share named by its server is remote, whether or not it answers the volume queries.
    if (IsSharePath(full)) {
        return {DRIVE_REMOTE, SeekPenalty::Unknown};
    }
    if (!GetVolumePathNameA(full, root, kPathRoom)) {
        return {DRIVE_UNKNOWN, SeekPenalty::Unknown};
    }
    return {GetDriveTypeA(root), QuerySeekPenalty(root)};
}

// The counter split into whole seconds and the rest, so that neither product overflows.
int64_t MicrosecondsNow()
{
    LARGE_INTEGER now = {};
    LARGE_INTEGER frequency = {};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return now.QuadPart / frequency.QuadPart * 1000000 +
           now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart;
}

bool IsFat(const char* fileSystem)
{
    return lstrcmpiA(fileSystem, "FAT") == 0 || lstrcmpiA(fileSystem, "FAT12") == 0 ||
           lstrcmpiA(fileSystem, "FAT16") == 0 || lstrcmpiA(fileSystem, "FAT32") == 0;
}

VolumeFacts QueryVolumeOf(const char* path)
{
    VolumeFacts facts = {INT64_MAX, INT64_MAX};
    char root[kPathRoom];
    if (!VolumeRootOf(path, root)) {
        return facts;
    }
    char fileSystem[MAX_PATH + 1];
    if (GetVolumeInformationA(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, sizeof fileSystem) &&
        IsFat(fileSystem)) {
        facts.largestFile = kLargestFatFile;
    }
    ULARGE_INTEGER available = {};
    if (GetDiskFreeSpaceExA(root, &available, nullptr, nullptr) && available.QuadPart < INT64_MAX) {
        facts.freeBytes = static_cast<int64_t>(available.QuadPart);
    }
    return facts;
}

}  // namespace

MediumQuery gQueryMedium = QueryMediumOf;
ReadClock gReadClock = MicrosecondsNow;
VolumeQuery gQueryVolume = QueryVolumeOf;

ReadPlan PlanReads(const MediumFacts& medium)
{
    switch (medium.driveType) {
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
    case DRIVE_REMOTE:
        return {ReadPattern::Sequential, kSequentialReadSize};
    default:
        break;
    }
    switch (medium.seekPenalty) {
    case SeekPenalty::Yes:
        return {ReadPattern::Sequential, kSequentialReadSize};
    case SeekPenalty::No:
        return {ReadPattern::Parallel, 0};
    case SeekPenalty::Unknown:
        break;
    }
    return {ReadPattern::Probe, 0};
}

ReadPlan ProbeReads(HANDLE file, int64_t size, void* buffer)
{
    constexpr ReadPlan kOneStream = {ReadPattern::Sequential, kSequentialReadSize};
    if (StretchCount(size) == 1 || !SeekFile(file, 0)) {
        return kOneStream;
    }
    // Memory written for the first time costs more than reading into it from the page cache;
    // the run writes it anyway.
    ZeroMemory(buffer, kProbeReadSize);
    DWORD got = 0;
    const int64_t start = gReadClock();
    if (!ReadFromFile(file, buffer, kProbeReadSize, &got) || got != kProbeReadSize) {
        return kOneStream;
    }
    const int64_t microseconds = gReadClock() - start;
    // got / (microseconds / 1e6) at least kFastMediumBytesPerSecond.
    const bool fast = int64_t{kProbeReadSize} * 1000000 >= kFastMediumBytesPerSecond * microseconds;
    return fast ? ReadPlan{ReadPattern::Parallel, 0} : kOneStream;
}

ReadPlan CombineReadPlans(const ReadPlan& one, const ReadPlan& two)
{
    if (one.pattern != two.pattern) {
        // One stream wins, then a probe: the probe tells one way or the other.
        for (ReadPattern pattern : {ReadPattern::Sequential, ReadPattern::Probe}) {
            if (one.pattern == pattern || two.pattern == pattern) {
                return one.pattern == pattern ? one : two;
            }
        }
    }
    return one.readSize >= two.readSize ? one : two;
}

bool FlushesBeforeDone(const MediumFacts& medium)
{
    return medium.driveType == DRIVE_REMOVABLE;
}
