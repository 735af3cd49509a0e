// The CRC32 window reads a file the way its medium wants: in stretches side by side where the
// medium serves them at once, as one stream of large reads where seeks cost, and after a timed
// first read where the medium says nothing. The result is the same whichever way.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "resources/resource.h"
#include "support/media.h"
#include "support/read_log.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

// Large enough for the most stretches and several one-stream reads, a size no read divides.
constexpr size_t kLarge = 4 * static_cast<size_t>(kSmallestSplitFile) + 12345;

enum class Probe { None, Fast, Slow };

// The reads of one run, the probe's apart: whether the first read is the probe's, and the
// reads after it per thread.
struct RunReads {
    bool probed = false;
    std::map<DWORD, std::vector<LoggedRead>> byThread;
};

RunReads Sorted(const std::vector<LoggedRead>& reads)
{
    RunReads run;
    size_t first = 0;
    if (!reads.empty() && reads[0].offset == 0 && reads[0].size == kProbeReadSize) {
        run.probed = true;
        first = 1;
    }
    for (size_t i = first; i < reads.size(); ++i) {
        run.byThread[reads[i].thread].push_back(reads[i]);
    }
    return run;
}

// Each thread reads one stretch from its start on, in reads of at most `readSize`, each where
// the one before ended, and together they read every byte once.
::testing::AssertionResult ReadInStretches(const RunReads& run, int stretches, DWORD readSize, int64_t size)
{
    if (run.byThread.size() != static_cast<size_t>(stretches)) {
        return ::testing::AssertionFailure() << run.byThread.size() << " threads read, not " << stretches;
    }
    std::set<int64_t> begins;
    int64_t total = 0;
    for (const auto& [thread, reads] : run.byThread) {
        begins.insert(reads.front().offset);
        for (size_t i = 0; i < reads.size(); ++i) {
            if (reads[i].size > readSize ||
                (i > 0 && reads[i].offset != reads[i - 1].offset + reads[i - 1].size)) {
                return ::testing::AssertionFailure()
                       << "thread " << thread << " read " << reads[i].size << " bytes at " << reads[i].offset;
            }
            total += reads[i].size;
        }
    }
    for (int index = 0; index < stretches; ++index) {
        int64_t begin = 0;
        int64_t end = 0;
        StretchBounds(size, stretches, index, &begin, &end);
        if (begins.count(begin) == 0) {
            return ::testing::AssertionFailure() << "no thread began at stretch " << index << ", " << begin;
        }
    }
    if (total != size) {
        return ::testing::AssertionFailure() << total << " bytes read in all, not " << size;
    }
    return ::testing::AssertionSuccess();
}

// One thread reads the whole file from the start, `readSize` bytes at a time.
::testing::AssertionResult ReadAsOneStream(const RunReads& run, DWORD readSize, int64_t size)
{
    if (run.byThread.size() != 1) {
        return ::testing::AssertionFailure() << run.byThread.size() << " threads read, not one";
    }
    int64_t offset = 0;
    for (const LoggedRead& read : run.byThread.begin()->second) {
        const auto expected = static_cast<DWORD>(std::min<int64_t>(readSize, size - offset));
        if (read.offset != offset || read.size != expected) {
            return ::testing::AssertionFailure() << "read " << read.size << " bytes at " << read.offset
                                                 << ", not " << expected << " at " << offset;
        }
        offset += read.size;
    }
    if (offset != size) {
        return ::testing::AssertionFailure() << offset << " bytes read, not " << size;
    }
    return ::testing::AssertionSuccess();
}

TEST(CrcMedia, EachMediumIsReadTheWayItWants)
{
    TempDir dir;
    const std::vector<uint8_t> bytes = PatternBytes(kLarge, 61);
    const std::string file = dir.File("large.bin");
    ASSERT_TRUE(WriteBytes(file, bytes));
    const std::string expected = ReferenceFileCrc(file);
    const int stretches = StretchCount(static_cast<int64_t>(kLarge));
    const struct {
        const char* medium;
        MediumFacts facts;
        Probe probe;
        bool oneStream;
    } rows[] = {
        {"solid-state disk", kSolidStateDisk, Probe::None, false},
        {"spinning disk", kSpinningDisk, Probe::None, true},
        {"USB stick", kUsbStick, Probe::None, true},
        {"CD", {DRIVE_CDROM, SeekPenalty::Unknown}, Probe::None, true},
        {"share", {DRIVE_REMOTE, SeekPenalty::No}, Probe::None, true},
        {"disk that says nothing, read fast", kSilentDisk, Probe::Fast, false},
        {"disk that says nothing, read slowly", kSilentDisk, Probe::Slow, true},
    };
    HWND crc = CreateCrcWindow(nullptr);
    ASSERT_NE(crc, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.medium);
        const FakeMedia media(row.facts);
        const ProbeTime time(row.probe == Probe::Slow ? kSlowProbeMicroseconds : kFastProbeMicroseconds);
        ReadLog log;
        SetItemText(crc, IDC_FILE_FIRST, file);
        ClickButton(crc, IDC_TOOL_OK);
        std::vector<SeenBox> boxes;
        EXPECT_TRUE(AnswerBoxesUntil(
            crc, [&] { return IsIdle(crc, kCrcStates); }, &boxes, {}, nullptr, 60000));
        EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
        EXPECT_EQ(ItemText(crc, IDC_FILE_SECOND), expected);

        const RunReads run = Sorted(log.reads());
        EXPECT_EQ(run.probed, row.probe != Probe::None);
        if (row.oneStream) {
            EXPECT_TRUE(ReadAsOneStream(run, kSequentialReadSize, static_cast<int64_t>(kLarge)));
            EXPECT_EQ(log.mostAtOnce(), 1);
        } else {
            EXPECT_TRUE(ReadInStretches(run, stretches, kCrcReadSize, static_cast<int64_t>(kLarge)));
        }
        SetItemText(crc, IDC_FILE_SECOND, "");
    }
    DestroyWindow(crc);
}

}  // namespace
