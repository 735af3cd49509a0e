// A CRC shown is the CRC of one file, whole, as it was while the run read it. Here the platform
// lets another program replace the file under its name, cut it short or grow it (SharedOpens),
// after the run has taken the file's size and before its stretches read, or while they read:
// the run shows the CRC of the file it opened, or the access box and no result, never the CRC
// of another file or of part of one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "common/system_calls.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "resources/resource.h"
#include "support/file_changes.h"
#include "support/media.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

constexpr size_t kLarge = 4 * static_cast<size_t>(kSmallestSplitFile) + 12345;

enum class When { BeforeTheStretches, DuringARead };
// What the run may show: the CRC of the file it opened, the access box, or either, where the
// platform decides whether a reopened handle holds the file or what its name names now.
enum class Shows { OwnCrc, AccessBox, OwnCrcOrAccessBox };

class CrcOneFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        crc_ = CreateCrcWindow(nullptr);
        ASSERT_NE(crc_, nullptr);
    }
    void TearDown() override { DestroyWindow(crc_); }

    // Runs the window on `file`, changing the file as `change` says at `when`, and checks what
    // it shows against the CRC of the file as it was.
    void RunChanged(const std::string& file, size_t size, FileChange change, When when, int64_t readOffset,
                    Shows shows)
    {
        DeleteFileA((file + ".replaced").c_str());
        ASSERT_TRUE(WriteBytes(file, PatternBytes(size, 7)));
        const std::string own = ReferenceFileCrc(file);
        SetItemText(crc_, IDC_FILE_SECOND, "earlier");
        SetItemText(crc_, IDC_FILE_FIRST, file);
        bool changed = false;
        std::vector<SeenBox> boxes;
        if (when == When::BeforeTheStretches) {
            // The buffers are had after the size and before any stretch reads.
            AllocationGate gate(BlockRole::Copy);
            ClickButton(crc_, IDC_TOOL_OK);
            ASSERT_TRUE(gate.PumpUntilWaiting(1));
            changed = ChangeFile(file, change);
            gate.Open();
            EXPECT_TRUE(AnswerBoxesUntil(
                crc_, [&] { return IsIdle(crc_, kCrcStates); }, &boxes, {}, nullptr, 60000));
        } else {
            ActionAtRead action(file, readOffset, [&] { changed = ChangeFile(file, change); });
            ClickButton(crc_, IDC_TOOL_OK);
            EXPECT_TRUE(AnswerBoxesUntil(
                crc_, [&] { return IsIdle(crc_, kCrcStates); }, &boxes, {}, nullptr, 60000));
            EXPECT_TRUE(action.done());
        }
        ASSERT_TRUE(changed) << "the platform refused the change";
        const std::string result = ItemText(crc_, IDC_FILE_SECOND);
        const bool ownCrc = boxes.empty() && result == own;
        const bool accessBox = IsOneErrorBox(boxes, "Unable To access file") && result == "earlier";
        switch (shows) {
        case Shows::OwnCrc:
            EXPECT_TRUE(ownCrc) << result << " " << DescribeBoxes(boxes) << ", own CRC " << own;
            break;
        case Shows::AccessBox:
            EXPECT_TRUE(accessBox) << result << " " << DescribeBoxes(boxes);
            break;
        case Shows::OwnCrcOrAccessBox:
            EXPECT_TRUE(ownCrc || accessBox) << result << " " << DescribeBoxes(boxes) << ", own CRC " << own;
            std::printf("  the platform gave %s\n", ownCrc ? "the file's own CRC" : "the access box");
            break;
        }
        EXPECT_TRUE(NobodyHoldsOpen(file));
        if (change == FileChange::Replaced) {
            EXPECT_TRUE(NobodyHoldsOpen(file + ".replaced"));
        }
    }

    TempDir dir_;
    HWND crc_ = nullptr;
};

TEST_F(CrcOneFile, AFileChangedAfterItsSizeOrDuringAReadGivesItsOwnCrcOrTheBox)
{
    const SharedOpens sharedOpens;
    const struct {
        const char* medium;
        MediumFacts facts;
        DWORD secondRead;  // where the run's second read starts
    } media[] = {
        {"stretches", kSolidStateDisk, kCrcReadSize},
        {"one stream", kUsbStick, kSequentialReadSize},
    };
    for (const auto& medium : media) {
        const FakeMedia fake(medium.facts);
        const bool stretches = medium.facts.seekPenalty == SeekPenalty::No;
        for (When when : {When::BeforeTheStretches, When::DuringARead}) {
            for (FileChange change : {FileChange::Replaced, FileChange::CutShort, FileChange::Grown}) {
                SCOPED_TRACE(std::string(medium.medium) + ", " + DescribeChange(change) +
                             (when == When::BeforeTheStretches ? " before the stretches" : " during a read"));
                // A handle reopened for a later stretch before anything is read may hold the
                // file or what its name names by then, as the platform has it; the run's one
                // handle and handles reopened before the change hold the file.
                Shows shows = Shows::AccessBox;
                if (change == FileChange::Replaced) {
                    shows = stretches && when == When::BeforeTheStretches ? Shows::OwnCrcOrAccessBox
                                                                          : Shows::OwnCrc;
                }
                RunChanged(dir_.File("changed.bin"), kLarge, change, when, medium.secondRead, shows);
            }
        }
    }
}

// A file of 1 MiB that another program replaces by one of 2 MiB after its size was taken: the
// CRC shown is that of the 1 MiB that was opened, not of the first 1 MiB of the other file.
TEST_F(CrcOneFile, ASmallFileReplacedAfterItsSizeGivesItsOwnCrc)
{
    const SharedOpens sharedOpens;
    RunChanged(dir_.File("small.bin"), 1 << 20, FileChange::Replaced, When::BeforeTheStretches, 0,
               Shows::OwnCrc);
}

// On a platform whose reopened handles follow the name, a later stretch would read the file
// that replaced the one opened: the run tells by the volume and index of each handle.
TEST_F(CrcOneFile, StretchesThatWouldReadAnotherFileGiveTheBox)
{
    const SharedOpens sharedOpens;
    const FakeMedia stretches(kSolidStateDisk);
    const std::string file = dir_.File("renamed.bin");
    // The run rewrites the file in place, so it stays the file whose reopens follow the name.
    ASSERT_TRUE(WriteBytes(file, PatternBytes(kLarge, 7)));
    const ReopenByName reopen(file);
    RunChanged(file, kLarge, FileChange::Replaced, When::BeforeTheStretches, 0, Shows::AccessBox);
}

}  // namespace
