// A comparison shown is that of two files, each whole, as they were while the run read them.
// Here the platform lets another program replace a file under its name, cut it short or grow
// it (SharedOpens), after the run has taken the sizes and before its stretches read, or while
// they read: the run shows the outcome for the files it opened, or "Reading From File", never
// an outcome of other files or of parts of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/system_calls.h"
#include "comparer/comparer_fixture.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "support/file_changes.h"
#include "support/media.h"

using namespace testsupport;
using namespace comparertest;

namespace {

constexpr size_t kLarge = 4 * static_cast<size_t>(kSmallestSplitFile) + 12345;

enum class When { BeforeTheStretches, DuringARead };
// What the run may show: the outcome for the files it opened ("Files are equal"), the read
// error, or either, where the platform decides whether a reopened handle holds the file or
// what its name names now.
enum class Shows { Equal, ReadError, EqualOrReadError };

class CompareOneFile : public ComparerTest {
protected:
    // Compares two equal files, changing file two (or file one) as `change` says at `when`.
    void RunChanged(size_t size, bool changeFileOne, FileChange change, When when, int64_t readOffset,
                    Shows shows)
    {
        const std::string one = dir_.File("one.bin");
        const std::string two = dir_.File("two.bin");
        const std::string changed = changeFileOne ? one : two;
        DeleteFileA((changed + ".replaced").c_str());
        ASSERT_TRUE(WriteBytes(one, PatternBytes(size, 8)));
        ASSERT_TRUE(WriteBytes(two, PatternBytes(size, 8)));
        bool done = false;
        Outcome outcome;
        if (when == When::BeforeTheStretches) {
            // The blocks are had after the sizes and before any stretch reads.
            AllocationGate gate(BlockRole::Copy);
            ASSERT_TRUE(StartHeld(gate, one, two));
            done = ChangeFile(changed, change);
            gate.Open();
            outcome = TakeOutcome(comparer_, 60000);
        } else {
            ActionAtRead action(changed, readOffset, [&] { done = ChangeFile(changed, change); });
            SetItemText(comparer_, IDC_FILE_FIRST, one);
            SetItemText(comparer_, IDC_FILE_SECOND, two);
            ClickButton(comparer_, IDC_TOOL_OK);
            outcome = TakeOutcome(comparer_, 60000);
            EXPECT_TRUE(action.done());
        }
        ASSERT_TRUE(done) << "the platform refused the change";
        EXPECT_EVENTUALLY(IsIdle(comparer_, kComparerStates));
        const bool equal = outcome.text == "Files are equal" && outcome.caption == "Equal";
        const bool readError = outcome.text == "Reading From File" && outcome.caption == "Error";
        switch (shows) {
        case Shows::Equal:
            EXPECT_TRUE(equal) << outcome.caption << ": " << outcome.text;
            break;
        case Shows::ReadError:
            EXPECT_TRUE(readError) << outcome.caption << ": " << outcome.text;
            break;
        case Shows::EqualOrReadError:
            EXPECT_TRUE(equal || readError) << outcome.caption << ": " << outcome.text;
            std::printf("  the platform gave %s\n",
                        equal ? "the outcome of the files opened" : "the read error");
            break;
        }
        EXPECT_TRUE(NobodyHoldsOpen(one));
        EXPECT_TRUE(NobodyHoldsOpen(two));
        if (change == FileChange::Replaced) {
            EXPECT_TRUE(NobodyHoldsOpen(changed + ".replaced"));
        }
    }
};

TEST_F(CompareOneFile, AFileChangedAfterItsSizeOrDuringAReadGivesItsOwnOutcomeOrTheReadError)
{
    const SharedOpens sharedOpens;
    const struct {
        const char* medium;
        MediumFacts facts;
        DWORD secondRead;  // where the second read of a file starts
    } media[] = {
        {"stretches", kSolidStateDisk, kCompareBlockSize},
        {"one stream", kUsbStick, kSequentialReadSize},
    };
    for (const auto& medium : media) {
        const FakeMedia fake(medium.facts);
        const bool stretches = medium.facts.seekPenalty == SeekPenalty::No;
        for (When when : {When::BeforeTheStretches, When::DuringARead}) {
            for (FileChange change : {FileChange::Replaced, FileChange::CutShort, FileChange::Grown}) {
                SCOPED_TRACE(std::string(medium.medium) + ", file two " + DescribeChange(change) +
                             (when == When::BeforeTheStretches ? " before the stretches" : " during a read"));
                // A handle reopened for a later stretch before anything is read may hold the
                // file or what its name names by then, as the platform has it; the run's own
                // handles and handles reopened before the change hold the files opened.
                Shows shows = Shows::ReadError;
                if (change == FileChange::Replaced) {
                    shows = stretches && when == When::BeforeTheStretches ? Shows::EqualOrReadError
                                                                          : Shows::Equal;
                }
                RunChanged(kLarge, false, change, when, medium.secondRead, shows);
            }
        }
    }
}

// File one counts as file two does: grown while a read is on its way, the comparison of what
// was read is not shown.
TEST_F(CompareOneFile, FileOneGrownDuringAReadGivesTheReadError)
{
    const SharedOpens sharedOpens;
    const FakeMedia stretches(kSolidStateDisk);
    RunChanged(kLarge, true, FileChange::Grown, When::DuringARead, kCompareBlockSize, Shows::ReadError);
}

// Small files read in one pass: file two replaced by a longer file after the sizes were taken
// still compares equal, as the files opened are.
TEST_F(CompareOneFile, ASmallFileReplacedAfterItsSizeGivesItsOwnOutcome)
{
    const SharedOpens sharedOpens;
    RunChanged(1 << 20, false, FileChange::Replaced, When::BeforeTheStretches, 0, Shows::Equal);
}

// On a platform whose reopened handles follow the name, a later stretch would read the file
// that replaced the one opened: the run tells by the volume and index of each handle.
TEST_F(CompareOneFile, StretchesThatWouldReadAnotherFileGiveTheReadError)
{
    const SharedOpens sharedOpens;
    const FakeMedia stretches(kSolidStateDisk);
    // The run rewrites the file in place, so it stays the file whose reopens follow the name.
    ASSERT_TRUE(WriteBytes(dir_.File("two.bin"), PatternBytes(kLarge, 8)));
    const ReopenByName reopen(dir_.File("two.bin"));
    RunChanged(kLarge, false, FileChange::Replaced, When::BeforeTheStretches, 0, Shows::ReadError);
}

}  // namespace
