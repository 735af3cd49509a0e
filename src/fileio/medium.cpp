#include "fileio/medium.h"

#include <winioctl.h>

#include <cwchar>

#include "common/owner.h"
#include "fileio/file_io.h"
#include "fileio/stretches.h"
#include "fileio/system_names.h"

namespace {

// Room for a volume's device name, "\\?\Volume{GUID}\", and for a file system's name.
constexpr DWORD kVolumeNameRoom = MAX_PATH + 1;

// The root of the volume that holds the file named in full (a drive's root, a share's, or the
// folder a volume is mounted in), with its trailing backslash; none when it cannot be told.
WideText VolumeRootOf(const wchar_t* full)
{
    // The root is never longer than the name it is the root of.
    const DWORD room = static_cast<DWORD>(wcslen(full)) + 2;
    WideText root = AllocateWide(room);
    if (!root || !GetVolumePathNameW(full, root.get(), room)) {
        return WideText();
    }
    return root;
}

// A name on a share of a server, "\\server\share\..." or "\\?\UNC\server\share\...", not a
// device's "\\.\" or a local "\\?\C:\".
bool IsSharePath(const wchar_t* full)
{
    if (full[0] != L'\\' || full[1] != L'\\') {
        return false;
    }
    if (full[2] == L'?' && full[3] == L'\\') {
        return wcslen(full) >= 8 && CompareStringOrdinal(full + 4, 4, L"UNC\\", 4, TRUE) == CSTR_EQUAL;
    }
    return full[2] != L'.' && full[2] != L'?';
}

// What the storage device under the volume says of seeks (Windows 8 and later answer).
SeekPenalty QuerySeekPenalty(const wchar_t* root)
{
    wchar_t device[kVolumeNameRoom];
    if (GetVolumeNameForVolumeMountPointW(root, device, kVolumeNameRoom)) {
        // "\\?\Volume{...}\" names the volume's directory; without the backslash, its device.
        device[wcslen(device) - 1] = L'\0';
    } else if (root[0] != L'\0' && root[1] == L':') {
        wsprintfW(device, L"\\\\.\\%c:", root[0]);
    } else {
        return SeekPenalty::Unknown;
    }
    // No access is asked for: a standard user may query the device.
    const FileOwner volume(
        CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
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

// The room left for the calling user in the folder that holds the file named in full: a folder
// quota on a file server, or a share's, answers for that folder alone, less than its volume's.
// A CD or DVD drive answers 0 for a disc it cannot tell of, so its 0 tells nothing.
int64_t RoomInFolderOf(const char* path, const wchar_t* full)
{
    const size_t length = wcslen(full);
    size_t folderLength = length;
    while (folderLength > 0 && full[folderLength - 1] != L'\\' && full[folderLength - 1] != L'/') {
        --folderLength;
    }
    // With its backslash at the end, as a share's folder must be named.
    WideText folder = AllocateWide(folderLength + 1);
    if (folderLength == 0 || !folder) {
        return INT64_MAX;
    }
    wcsncpy(folder.get(), full, folderLength);
    folder.get()[folderLength] = L'\0';
    ULARGE_INTEGER available = {};
    BOOL answered = FALSE;
    {
        const RedirectionOff redirection;
        answered = calls::GetDiskFreeSpaceExW(folder.get(), &available, nullptr, nullptr);
    }
    if (!answered || available.QuadPart >= INT64_MAX ||
        (available.QuadPart == 0 && calls::QueryMedium(path).driveType == DRIVE_CDROM)) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(available.QuadPart);
}

}  // namespace

MediumFacts MediumOfName(const char* path)
{
    const WideText full = FullNameOf(path);
    if (!full) {
        return {DRIVE_UNKNOWN, SeekPenalty::Unknown};
    }
    // A share named by its server is remote, whether or not it answers the volume queries.
    if (IsSharePath(full.get())) {
        return {DRIVE_REMOTE, SeekPenalty::Unknown};
    }
    const WideText root = VolumeRootOf(full.get());
    if (!root) {
        return {DRIVE_UNKNOWN, SeekPenalty::Unknown};
    }
    return {GetDriveTypeW(root.get()), QuerySeekPenalty(root.get())};
}

VolumeFacts VolumeOfName(const char* path)
{
    VolumeFacts facts = {INT64_MAX, INT64_MAX};
    const WideText full = FullNameOf(path);
    if (!full) {
        return facts;
    }
    // The file system is the volume's, asked of its root.
    const WideText root = VolumeRootOf(full.get());
    wchar_t fileSystem[kVolumeNameRoom];
    if (root && GetVolumeInformationW(root.get(), nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                      kVolumeNameRoom)) {
        facts.largestFile = LargestFileOn(fileSystem);
    }
    facts.freeBytes = RoomInFolderOf(path, full.get());
    return facts;
}

int64_t LargestFileOn(const wchar_t* fileSystem)
{
    const bool fat = lstrcmpiW(fileSystem, L"FAT") == 0 || lstrcmpiW(fileSystem, L"FAT12") == 0 ||
                     lstrcmpiW(fileSystem, L"FAT16") == 0 || lstrcmpiW(fileSystem, L"FAT32") == 0;
    return fat ? kLargestFatFile : INT64_MAX;
}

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

bool ReadsFast(HANDLE file, void* buffer)
{
    if (!SeekFile(file, 0)) {
        return false;
    }
    // Memory written for the first time costs more than reading into it from the page cache;
    // the run writes it anyway.
    ZeroMemory(buffer, kProbeReadSize);
    DWORD got = 0;
    const int64_t start = calls::ReadClock();
    if (!ReadFromFile(file, buffer, kProbeReadSize, &got) || got != kProbeReadSize) {
        return false;
    }
    const int64_t microseconds = calls::ReadClock() - start;
    // got / (microseconds / 1e6) at least kFastMediumBytesPerSecond.
    return int64_t{kProbeReadSize} * 1000000 >= kFastMediumBytesPerSecond * microseconds;
}

ReadPlan ProbeReads(HANDLE file, int64_t size, void* buffer)
{
    if (StretchCount(size) > 1 && ReadsFast(file, buffer)) {
        return {ReadPattern::Parallel, 0};
    }
    return {ReadPattern::Sequential, kSequentialReadSize};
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

bool FlushesEveryFile(const MediumFacts& medium)
{
    return medium.driveType == DRIVE_REMOVABLE;
}

bool FlushIfDue(HANDLE file, const MediumFacts& medium, bool lastOfRun)
{
    return (!lastOfRun && !FlushesEveryFile(medium)) || FlushFile(file);
}
