// The comparer reads two files the way their media want: in stretches side by side where both
// serve them at once, and as one stream of long runs of each file in turn where either pays
// for seeks; a medium that says nothing is probed by a timed first read. The outcome is the
// same whichever way.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "comparer/comparer_fixture.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "support/media.h"
#include "support/read_log.h"

using namespace testsupport;
using namespace comparertest;

namespace {

// Large enough for the most stretches and several runs, a size no read divides.
constexpr size_t kLarge = 4 * static_cast<size_t>(kSmallestSplitFile) + 12345;

enum class Probe { None, Fast, Slow };

class CompareMedia : public ComparerTest {
protected:
    void SetUp() override
    {
        ComparerTest::SetUp();
        const std::vector<uint8_t> bytes = PatternBytes(kLarge, 62);
        one_ = Write("one.bin", bytes);
        two_ = Write("two.bin", bytes);
        keyOne_ = KeyOf(one_);
        keyTwo_ = KeyOf(two_);
    }

    // The probes first, then the reads of each file in the order they were made.
    struct Reads {
        std::vector<LoggedRead> probes;
        std::vector<LoggedRead> rest;
    };
    Reads Split(const std::vector<LoggedRead>& reads) const
    {
        Reads split;
        for (const LoggedRead& read : reads) {
            const bool probe = read.offset == 0 && read.size == kProbeReadSize && split.rest.empty();
            (probe ? split.probes : split.rest).push_back(read);
        }
        return split;
    }

    // One thread reads runs of kSequentialRunSize of file one and of file two in turn, each run
    // in reads of at most kSequentialReadSize, one where the one before it ended; the runs of
    // a pass start at the same offset, the passes one run apart, and a last pass finds both
    // files ended.
    ::testing::AssertionResult ReadAsOneStream(const std::vector<LoggedRead>& reads) const
    {
        std::set<DWORD> threads;
        std::vector<std::vector<LoggedRead>> runs;
        for (const LoggedRead& read : reads) {
            threads.insert(read.thread);
            if (runs.empty() || !(runs.back().back().file == read.file)) {
                runs.emplace_back();
            }
            runs.back().push_back(read);
        }
        const int64_t size = static_cast<int64_t>(kLarge);
        const size_t passes = static_cast<size_t>((size + kSequentialRunSize - 1) / kSequentialRunSize) + 1;
        if (threads.size() != 1 || runs.size() != 2 * passes) {
            return ::testing::AssertionFailure() << runs.size() << " runs on " << threads.size()
                                                 << " threads, not " << 2 * passes << " on one";
        }
        for (size_t k = 0; k < runs.size(); ++k) {
            const std::vector<LoggedRead>& run = runs[k];
            const int64_t start = std::min<int64_t>(static_cast<int64_t>(k / 2) * kSequentialRunSize, size);
            int64_t asked = 0;
            for (const LoggedRead& read : run) {
                if (read.offset != start + asked || read.size > kSequentialReadSize) {
                    return ::testing::AssertionFailure()
                           << "run " << k << " read " << read.size << " bytes at " << read.offset
                           << ", not at " << start + asked;
                }
                asked += read.size;
            }
            if (!(run.front().file == (k % 2 == 0 ? keyOne_ : keyTwo_)) || asked > kSequentialRunSize) {
                return ::testing::AssertionFailure() << "run " << k << " of the wrong file or of " << asked;
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Several threads, each reading blocks of kCompareBlockSize of both files in turn.
    ::testing::AssertionResult ReadInStretches(const std::vector<LoggedRead>& reads, int stretches) const
    {
        std::set<DWORD> threads;
        int64_t bytes = 0;
        for (const LoggedRead& read : reads) {
            threads.insert(read.thread);
            if (read.size > kCompareBlockSize) {
                return ::testing::AssertionFailure() << "a read of " << read.size << " bytes";
            }
            bytes += read.size;
        }
        if (threads.size() != static_cast<size_t>(stretches) || bytes < 2 * static_cast<int64_t>(kLarge)) {
            return ::testing::AssertionFailure()
                   << bytes << " bytes asked on " << threads.size() << " threads";
        }
        return ::testing::AssertionSuccess();
    }

    std::string one_;
    std::string two_;
    FileKey keyOne_;
    FileKey keyTwo_;
};

TEST_F(CompareMedia, TheFilesAreReadTheWayTheirMediaWant)
{
    const struct {
        const char* media;
        MediumFacts one;
        MediumFacts two;
        Probe probe;
        size_t probes;  // of the two files, how many are probed
        bool oneStream;
    } rows[] = {
        {"both on a solid-state disk", kSolidStateDisk, kSolidStateDisk, Probe::None, 0, false},
        {"both on a USB stick", kUsbStick, kUsbStick, Probe::None, 0, true},
        {"file one on a USB stick", kUsbStick, kSolidStateDisk, Probe::None, 0, true},
        {"file two on a spinning disk", kSolidStateDisk, kSpinningDisk, Probe::None, 0, true},
        {"both on a disk that says nothing, read fast", kSilentDisk, kSilentDisk, Probe::Fast, 2, false},
        // File one read slowly makes it one stream: file two need not be probed.
        {"both on a disk that says nothing, read slowly", kSilentDisk, kSilentDisk, Probe::Slow, 1, true},
        {"file two on a disk that says nothing, read slowly", kSolidStateDisk, kSilentDisk, Probe::Slow, 1,
         true},
        // A file that wants one stream makes it one: nothing is probed.
        {"file two on a USB stick, file one on a silent disk", kSilentDisk, kUsbStick, Probe::Fast, 0, true},
    };
    const int stretches = StretchCount(static_cast<int64_t>(kLarge));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.media);
        FakeMedia media(kSolidStateDisk);
        media.Place(one_, row.one);
        media.Place(two_, row.two);
        const ProbeTime time(row.probe == Probe::Slow ? kSlowProbeMicroseconds : kFastProbeMicroseconds);
        ReadLog log;
        const Outcome outcome = Compare(comparer_, one_, two_, 60000);
        EXPECT_EQ(outcome.text, "Files are equal");

        const Reads reads = Split(log.reads());
        EXPECT_EQ(reads.probes.size(), row.probes);
        if (row.probes > 0 && !reads.probes.empty()) {
            EXPECT_TRUE(reads.probes[0].file ==
                        (row.one.seekPenalty == SeekPenalty::Unknown ? keyOne_ : keyTwo_));
        }
        EXPECT_TRUE(row.oneStream ? ReadAsOneStream(reads.rest) : ReadInStretches(reads.rest, stretches));
    }
}

// Equal files and the offset of a difference come out the same whichever way the files are read.
TEST_F(CompareMedia, OutcomesAreTheSameReadAsOneStream)
{
    const FakeMedia media(kUsbStick);
    std::vector<uint8_t> changed = PatternBytes(kLarge, 62);
    const size_t at = 2 * kSequentialRunSize + kSequentialReadSize + 17;
    changed[at] ^= 0x40;
    const std::string differing = Write("differing.bin", changed);
    const std::string shorter =
        Write("shorter.bin", std::vector<uint8_t>(changed.begin(), changed.begin() + 5000000));
    char offset[32];
    wsprintfA(offset, "Offset %08Xh", static_cast<unsigned>(at));
    EXPECT_EQ(Compare(comparer_, one_, differing, 60000).text, offset);
    EXPECT_EQ(Compare(comparer_, one_, shorter, 60000).text, "End OF File Two");
    EXPECT_EQ(Compare(comparer_, shorter, two_, 60000).text, "End OF File One");
}

}  // namespace
