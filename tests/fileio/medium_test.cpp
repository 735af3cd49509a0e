// How the program reads and writes each kind of medium, how it tells a medium that gives no
// answer, and what the system tells of the test's own drive, of shares and of drive letters
// of each type.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/text.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "support/media.h"
#include "support/read_fault.h"
#include "support/read_log.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

TEST(PlanReads, OneStreamWhereSeeksCostStretchesElsewhereAProbeWhereTheMediumSaysNothing)
{
    struct Row {
        const char* medium;
        MediumFacts facts;
        ReadPattern pattern;
        DWORD readSize;
        bool flush;
    };
    const Row rows[] = {
        {"solid-state disk", {DRIVE_FIXED, SeekPenalty::No}, ReadPattern::Parallel, 0, false},
        {"spinning disk",
         {DRIVE_FIXED, SeekPenalty::Yes},
         ReadPattern::Sequential,
         kSequentialReadSize,
         false},
        {"fixed disk that says nothing", {DRIVE_FIXED, SeekPenalty::Unknown}, ReadPattern::Probe, 0, false},
        {"USB stick",
         {DRIVE_REMOVABLE, SeekPenalty::Unknown},
         ReadPattern::Sequential,
         kSequentialReadSize,
         true},
        {"USB stick without seek penalty",
         {DRIVE_REMOVABLE, SeekPenalty::No},
         ReadPattern::Sequential,
         kSequentialReadSize,
         true},
        {"CD or DVD",
         {DRIVE_CDROM, SeekPenalty::Unknown},
         ReadPattern::Sequential,
         kSequentialReadSize,
         false},
        {"network share",
         {DRIVE_REMOTE, SeekPenalty::Unknown},
         ReadPattern::Sequential,
         kSequentialReadSize,
         false},
        {"RAM disk", {DRIVE_RAMDISK, SeekPenalty::No}, ReadPattern::Parallel, 0, false},
        {"drive that cannot be told", {DRIVE_UNKNOWN, SeekPenalty::Unknown}, ReadPattern::Probe, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.medium);
        const ReadPlan plan = PlanReads(row.facts);
        EXPECT_EQ(plan.pattern, row.pattern);
        EXPECT_EQ(plan.readSize, row.readSize);
        EXPECT_EQ(FlushesEveryFile(row.facts), row.flush);
    }
}

// Two files read side by side are read as one stream when either wants it, whichever it is.
TEST(CombineReadPlans, OneStreamWinsThenAProbe)
{
    constexpr ReadPlan kStretches = {ReadPattern::Parallel, 0};
    constexpr ReadPlan kOneStream = {ReadPattern::Sequential, kSequentialReadSize};
    constexpr ReadPlan kProbe = {ReadPattern::Probe, 0};
    const struct {
        const char* what;
        ReadPlan one;
        ReadPlan two;
        ReadPlan combined;
    } rows[] = {
        {"stretches and stretches", kStretches, kStretches, kStretches},
        {"one stream and stretches", kOneStream, kStretches, kOneStream},
        {"stretches and one stream", kStretches, kOneStream, kOneStream},
        {"one stream and a probe", kOneStream, kProbe, kOneStream},
        {"a probe and one stream", kProbe, kOneStream, kOneStream},
        {"a probe and stretches", kProbe, kStretches, kProbe},
        {"stretches and a probe", kStretches, kProbe, kProbe},
        {"stretches of larger reads",
         kStretches,
         {ReadPattern::Parallel, 1 << 20},
         {ReadPattern::Parallel, 1 << 20}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const ReadPlan combined = CombineReadPlans(row.one, row.two);
        EXPECT_EQ(combined.pattern, row.combined.pattern);
        EXPECT_EQ(combined.readSize, row.combined.readSize);
    }
}

// The probe reads the file's first bytes once and goes by how long that took; the clock is the
// test's, so the read takes as long as each row says.
TEST(ProbeReads, FirstBytesThatComeFastGiveStretchesSlowOnesOneStream)
{
    TempDir dir;
    const std::string name = dir.File("probed.bin");
    ASSERT_TRUE(WriteBytes(name, PatternBytes(static_cast<size_t>(kSmallestSplitFile) + 4096, 3)));
    const PageBuffer buffer = AllocatePageBuffer(kProbeReadSize);
    ASSERT_TRUE(buffer);
    // At the threshold kProbeReadSize bytes take this long.
    const int64_t threshold = int64_t{kProbeReadSize} * 1000000 / kFastMediumBytesPerSecond;
    const struct {
        const char* what;
        int64_t microseconds;
        ReadPattern pattern;
    } rows[] = {
        {"page cache", kFastProbeMicroseconds, ReadPattern::Parallel},
        {"just at the threshold", threshold, ReadPattern::Parallel},
        {"just below it", threshold + 1, ReadPattern::Sequential},
        {"spinning disk", kSlowProbeMicroseconds, ReadPattern::Sequential},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const FileOwner file = OpenForReading(name.c_str());
        ASSERT_TRUE(file.valid());
        ASSERT_TRUE(SeekFile(file.get(), 12345));
        const ProbeTime time(row.microseconds);
        ReadLog log;
        const ReadPlan plan = ProbeReads(file.get(), FileSize(name), buffer.get());
        EXPECT_EQ(plan.pattern, row.pattern);
        EXPECT_EQ(plan.readSize, row.pattern == ReadPattern::Sequential ? kSequentialReadSize : 0);
        // One read of the first bytes, whatever the file pointer was.
        const std::vector<LoggedRead> reads = log.reads();
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].offset, 0);
        EXPECT_EQ(reads[0].size, kProbeReadSize);
        EXPECT_EQ(std::vector<uint8_t>(buffer.get(), buffer.get() + 16),
                  std::vector<uint8_t>(PatternBytes(16, 3)));
    }
}

// A file read in one stretch anyway is read as one stream without a probe; a probe whose read
// fails gives one stream too, and the run's own reads meet the failure.
TEST(ProbeReads, SmallFilesAndFailedReadsGiveOneStream)
{
    TempDir dir;
    const std::string small = dir.File("small.bin");
    const std::string faulty = dir.File("faulty.bin");
    ASSERT_TRUE(WriteBytes(small, PatternBytes(static_cast<size_t>(kSmallestSplitFile) - 1, 4)));
    ASSERT_TRUE(WriteBytes(faulty, PatternBytes(static_cast<size_t>(kSmallestSplitFile), 5)));
    const PageBuffer buffer = AllocatePageBuffer(kProbeReadSize);
    ASSERT_TRUE(buffer);
    const ProbeTime fast(kFastProbeMicroseconds);
    {
        const FileOwner file = OpenForReading(small.c_str());
        ReadLog log;
        EXPECT_EQ(ProbeReads(file.get(), FileSize(small), buffer.get()).pattern, ReadPattern::Sequential);
        EXPECT_TRUE(log.reads().empty()) << "nothing read";
    }
    for (ReadFaultKind kind : {ReadFaultKind::Fail, ReadFaultKind::Short}) {
        SCOPED_TRACE(kind == ReadFaultKind::Fail ? "failed" : "short");
        const FileOwner file = OpenForReading(faulty.c_str());
        ReadFault fault(faulty, 1000, kind);
        EXPECT_EQ(ProbeReads(file.get(), FileSize(faulty), buffer.get()).pattern, ReadPattern::Sequential);
        EXPECT_TRUE(fault.hit());
    }
}

// The test's temporary folder lies on a fixed drive with room on it; a name that does not
// exist yet is answered for the folder it would be in, and so are names in any script and
// past the 259 characters of the old calls.
TEST(MediumQuery, TheTestsOwnDriveIsFixedWithRoom)
{
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.File("exists.bin"), PatternBytes(10)));
    const std::string deep = dir.Deep(310) + "\\Dvo\xc5\x99\xc3\xa1k.avi";
    ASSERT_TRUE(WriteBytes(deep, PatternBytes(10)));
    for (const std::string& name :
         {dir.File("exists.bin"), dir.File("not-yet.bin"), dir.File("\xe6\x96\x87\xe4\xbb\xb6.bin"), deep}) {
        SCOPED_TRACE(name);
        const MediumFacts medium = gQueryMedium(name.c_str());
        EXPECT_EQ(medium.driveType, static_cast<UINT>(DRIVE_FIXED));
        const VolumeFacts volume = gQueryVolume(name.c_str());
        EXPECT_GT(volume.freeBytes, 0);
        EXPECT_GT(volume.largestFile, kLargestFatFile) << "not a FAT drive";
        std::printf("%s: drive type %u, seek penalty %d, free %lld bytes\n", name.c_str(), medium.driveType,
                    static_cast<int>(medium.seekPenalty), static_cast<long long>(volume.freeBytes));
    }
}

// Only the FAT family limits a file to 4 GiB less one byte; exFAT, NTFS and ReFS hold larger
// files, and a name the system does not give limits nothing.
TEST(MediumQuery, OnlyFatFileSystemsLimitAFileTo4GiB)
{
    const struct {
        const wchar_t* fileSystem;
        int64_t largest;
    } rows[] = {
        {L"FAT", kLargestFatFile},   {L"FAT12", kLargestFatFile},
        {L"FAT16", kLargestFatFile}, {L"FAT32", kLargestFatFile},
        {L"fat32", kLargestFatFile}, {L"exFAT", INT64_MAX},
        {L"NTFS", INT64_MAX},        {L"ReFS", INT64_MAX},
        {L"UDF", INT64_MAX},         {L"", INT64_MAX},
        {L"FAT64", INT64_MAX},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LargestFileOn(row.fileSystem), row.largest) << Utf8Of(row.fileSystem).get();
    }
}

// A name on a share of a server is remote without asking the share, which may not answer.
TEST(MediumQuery, NamesOnSharesAreRemote)
{
    for (const char* name : {"\\\\fileserver\\films\\film.avi", "\\\\?\\UNC\\fileserver\\films\\film.avi",
                             "\\\\?\\unc\\fileserver\\films\\film.avi"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(gQueryMedium(name).driveType, static_cast<UINT>(DRIVE_REMOTE));
    }
    TempDir dir;
    const std::string local = "\\\\?\\" + dir.File("local.bin");
    EXPECT_EQ(gQueryMedium(local.c_str()).driveType, static_cast<UINT>(DRIVE_FIXED)) << local;
}

// The room for a file is asked of the folder it goes to, not of its volume's root: a folder
// quota on a file server, or a share's, answers for that folder alone. A CD or DVD drive's 0
// tells nothing; anyone else's 0 is no room at all.
std::wstring gFolderAsked;
ULONGLONG gRoomInFolder = 0;
BOOL gRoomAnswered = TRUE;
BOOL WINAPI RoomOfFolder(const wchar_t* folder, ULARGE_INTEGER* available, ULARGE_INTEGER*, ULARGE_INTEGER*)
{
    gFolderAsked = folder;
    available->QuadPart = gRoomInFolder;
    SetLastError(ERROR_ACCESS_DENIED);
    return gRoomAnswered;
}

TEST(MediumQuery, RoomIsThatOfTheFolderTheFileGoesTo)
{
    TempDir dir;
    const std::string file = dir.File("out.bin");
    struct Row {
        const char* what;
        UINT driveType;
        BOOL answered;
        ULONGLONG room;
        int64_t freeBytes;
    };
    const Row rows[] = {
        {"a folder with room", DRIVE_FIXED, TRUE, 5000, 5000},
        {"a share's folder without room", DRIVE_REMOTE, TRUE, 0, 0},
        {"a fixed drive's folder without room", DRIVE_FIXED, TRUE, 0, 0},
        {"a CD that cannot tell", DRIVE_CDROM, TRUE, 0, INT64_MAX},
        {"a CD with room", DRIVE_CDROM, TRUE, 700, 700},
        {"a folder that does not answer", DRIVE_FIXED, FALSE, 0, INT64_MAX},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const FakeMedia medium({row.driveType, SeekPenalty::Unknown});
        const ScopedHook<GetDiskFreeSpaceExWCall> room(gGetDiskFreeSpace, RoomOfFolder);
        gRoomInFolder = row.room;
        gRoomAnswered = row.answered;
        gFolderAsked.clear();

        const VolumeFacts facts = VolumeOfName(file.c_str());

        EXPECT_EQ(facts.freeBytes, row.freeBytes);
        EXPECT_EQ(gFolderAsked, Wide(dir.path()) + L"\\") << "the folder, not " << Narrow(gFolderAsked);
    }
    // And a folder on a share, named with the backslash a share's folder needs.
    const ScopedHook<GetDiskFreeSpaceExWCall> room(gGetDiskFreeSpace, RoomOfFolder);
    gRoomAnswered = TRUE;
    VolumeOfName("\\\\server\\share\\films\\out.bin");
    EXPECT_EQ(gFolderAsked, L"\\\\server\\share\\films\\");
}

// Drive letters of each type, which tests/fileio/drive_letters_test.sh maps before it runs
// this test and names in PELKARON_TEST_DRIVES as "M:removable N:cdrom ...": the system gives
// each letter its type, for a file on it and a name that does not exist yet, and the read
// plan follows from it.
TEST(MediumQuery, DISABLED_DriveLettersOfEachType)
{
    const char* drives = std::getenv("PELKARON_TEST_DRIVES");
    ASSERT_NE(drives, nullptr) << "run by drive_letters_test.sh, which maps the letters";
    const struct {
        const char* name;
        UINT type;
        bool oneStream;
    } kTypes[] = {
        {"removable", DRIVE_REMOVABLE, true},
        {"cdrom", DRIVE_CDROM, true},
        {"remote", DRIVE_REMOTE, true},
        {"fixed", DRIVE_FIXED, false},
    };
    std::istringstream words(drives);
    std::string word;
    int checked = 0;
    while (words >> word) {
        const std::string letter = word.substr(0, 2);
        const std::string typeName = word.substr(2);
        SCOPED_TRACE(word);
        const auto* type = std::find_if(std::begin(kTypes), std::end(kTypes),
                                        [&](const auto& row) { return typeName == row.name; });
        ASSERT_NE(type, std::end(kTypes));
        for (const std::string& name : {letter + "\\file.bin", letter + "\\folder\\not-yet.bin"}) {
            const MediumFacts medium = gQueryMedium(name.c_str());
            EXPECT_EQ(medium.driveType, type->type) << name;
            const ReadPlan plan = PlanReads(medium);
            EXPECT_EQ(plan.pattern == ReadPattern::Sequential, type->oneStream) << name;
            std::printf("%s: drive type %u, seek penalty %d\n", name.c_str(), medium.driveType,
                        static_cast<int>(medium.seekPenalty));
        }
        ++checked;
    }
    EXPECT_EQ(checked, 4);
}

}  // namespace
