// How the program reads and writes each kind of medium, and what the system tells of the
// test's own drive.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "fileio/medium.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

TEST(PlanReads, OneStreamWhereSeeksCostStretchesElsewhere)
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
        {"fixed disk that says nothing",
         {DRIVE_FIXED, SeekPenalty::Unknown},
         ReadPattern::Parallel,
         kBalancedReadSize,
         false},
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
        {"drive that cannot be told",
         {DRIVE_UNKNOWN, SeekPenalty::Unknown},
         ReadPattern::Parallel,
         kBalancedReadSize,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.medium);
        const ReadPlan plan = PlanReads(row.facts);
        EXPECT_EQ(plan.pattern, row.pattern);
        EXPECT_EQ(plan.readSize, row.readSize);
        EXPECT_EQ(FlushesBeforeDone(row.facts), row.flush);
    }
}

// The test's temporary folder lies on a fixed drive with room on it; a name that does not
// exist yet is answered for the folder it would be in.
TEST(MediumQuery, TheTestsOwnDriveIsFixedWithRoom)
{
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir.File("exists.bin"), PatternBytes(10)));
    for (const std::string& name : {dir.File("exists.bin"), dir.File("not-yet.bin")}) {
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

}  // namespace
