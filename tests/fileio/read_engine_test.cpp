// The read engine of the checksum and the comparison, run on this thread as a worker runs it:
// how each medium is read, the stretches and their bounds, the earliest finding in file order,
// Cancel before every read, read faults, and files that change while they are read.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/system_calls.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "fileio/read_engine.h"
#include "fileio/stretches.h"
#include "support/file_changes.h"
#include "support/media.h"
#include "support/read_fault.h"
#include "support/read_log.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

using Bytes = std::vector<uint8_t>;

// Large enough for the most stretches and several one-stream runs, a size no read divides.
constexpr size_t kLarge = 4 * static_cast<size_t>(kSmallestSplitFile) + 12345;
// The tools' own read size for the page cache, as these tests give it.
constexpr DWORD kCacheRead = 256 * 1024;

// What the work was given in one stretch.
struct StretchSeen {
    std::vector<int64_t> passes;  // where each pass started
    int64_t bytes = 0;            // of the first file
    int64_t wrong = 0;            // bytes of any file that are not that file's own at their offset
    int64_t mark = -1;            // the mark that decided the stretch
};

// The tests' work: checks every byte against the files as they were written, and decides at a
// pass of the first file that holds one of `marks`, or, as a comparison does, where `ends` and a
// file has ended.
struct Watcher {
    std::vector<const Bytes*> own;
    std::vector<int64_t> marks;
    bool ends = false;
    std::array<StretchSeen, kMostStretches> stretches;

    int64_t wrong() const
    {
        int64_t all = 0;
        for (const StretchSeen& seen : stretches) {
            all += seen.wrong;
        }
        return all;
    }
};

int64_t WrongBytes(const Bytes& own, int64_t offset, const FileBlock& block)
{
    const auto from = static_cast<size_t>(offset);
    const size_t same = from < own.size() ? std::min<size_t>(block.count, own.size() - from) : 0;
    int64_t wrong = static_cast<int64_t>(block.count - same);
    if (same > 0 && std::memcmp(block.bytes, own.data() + from, same) != 0) {
        for (size_t i = 0; i < same; ++i) {
            wrong += block.bytes[i] != own[from + i] ? 1 : 0;
        }
    }
    return wrong;
}

bool Watch(void* context, int stretch, int64_t offset, const FileBlock* blocks)
{
    auto& watcher = *static_cast<Watcher*>(context);
    StretchSeen& seen = watcher.stretches[static_cast<size_t>(stretch)];
    seen.passes.push_back(offset);
    seen.bytes += blocks[0].count;
    bool ended = false;
    for (size_t k = 0; k < watcher.own.size(); ++k) {
        seen.wrong += WrongBytes(*watcher.own[k], offset, blocks[k]);
        ended = ended || blocks[k].count != blocks[0].count || blocks[k].count == 0;
    }
    for (int64_t mark : watcher.marks) {
        if (mark >= offset && mark < offset + blocks[0].count && (seen.mark < 0 || mark < seen.mark)) {
            seen.mark = mark;
        }
    }
    return seen.mark >= 0 || (watcher.ends && ended);
}

// Cancel as a test presses it: at the given test of the run, counted from 1; never at 0.
std::atomic<long> gCancelTests{0};
long gCancelAtTest = 0;
bool PressedAtTest(HWND)
{
    const long test = ++gCancelTests;
    return gCancelAtTest > 0 && test >= gCancelAtTest;
}

// Runs an action once, when the run asks for its blocks: after the sizes, before any read.

class ReadEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCancelTests = 0;
        gCancelAtTest = 0;
    }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteBytes(path, bytes)) << path;
        return path;
    }

    // Opens the files as the tools do and reads them through the engine; the files are closed
    // again when it returns.
    ReadOutcome Run(const std::vector<std::string>& paths, Watcher& watcher,
                    LastStretch last = LastStretch::EndsWithShortest)
    {
        std::vector<FileOwner> opened;
        std::vector<FileToRead> files;
        for (const std::string& path : paths) {
            opened.push_back(OpenForReading(path.c_str()));
            int64_t size = -1;
            EXPECT_TRUE(opened.back().valid() && FileSizeOf(opened.back().get(), &size)) << path;
            files.push_back({opened.back().get(), path.c_str(), size});
        }
        const ReadRequest request = {
            .files = files,
            .cancel = {nullptr, PressedAtTest},
            .pageCacheReadSize = kCacheRead,
            .lastStretch = last,
            .work = Watch,
            .context = &watcher,
        };
        return ReadFiles(request);
    }

    TempDir dir_;
};

// The probes first, then the run's own reads.
struct Reads {
    std::vector<LoggedRead> probes;
    std::vector<LoggedRead> rest;
};
Reads SplitProbes(const std::vector<LoggedRead>& reads)
{
    Reads split;
    for (const LoggedRead& read : reads) {
        const bool probe = read.offset == 0 && read.size == kProbeReadSize && split.rest.empty();
        (probe ? split.probes : split.rest).push_back(read);
    }
    return split;
}

// Each thread reads one stretch of each file from the stretch's start on, in reads of at most
// kCacheRead, each where the one before ended; every byte of each file is asked for, and
// exactly once where the stretches end with the file.
::testing::AssertionResult ReadInStretches(const std::vector<LoggedRead>& reads, int stretches, int64_t size,
                                           bool exactly)
{
    std::map<std::pair<DWORD, uint64_t>, std::vector<LoggedRead>> byThreadAndFile;
    std::set<DWORD> threads;
    for (const LoggedRead& read : reads) {
        byThreadAndFile[{read.thread, read.file.index}].push_back(read);
        threads.insert(read.thread);
    }
    if (threads.size() != static_cast<size_t>(stretches)) {
        return ::testing::AssertionFailure() << threads.size() << " threads read, not " << stretches;
    }
    std::set<int64_t> begins;
    for (int index = 0; index < stretches; ++index) {
        int64_t begin = 0;
        int64_t end = 0;
        StretchBounds(size, stretches, index, &begin, &end);
        begins.insert(begin);
    }
    std::map<uint64_t, int64_t> asked;
    for (const auto& [key, run] : byThreadAndFile) {
        if (begins.count(run.front().offset) == 0) {
            return ::testing::AssertionFailure() << "a thread began at " << run.front().offset;
        }
        for (size_t i = 0; i < run.size(); ++i) {
            // A read that reached the end gave fewer bytes than asked: the next one is at the end.
            const int64_t next = i == 0 ? 0 : std::min<int64_t>(run[i - 1].offset + run[i - 1].size, size);
            if (run[i].size > kCacheRead || (i > 0 && run[i].offset != next)) {
                return ::testing::AssertionFailure()
                       << "thread " << key.first << " read " << run[i].size << " bytes at " << run[i].offset;
            }
            asked[key.second] += run[i].size;
        }
    }
    for (const auto& [file, bytes] : asked) {
        if (exactly ? bytes != size : bytes < size) {
            return ::testing::AssertionFailure() << bytes << " bytes of a file asked for, size " << size;
        }
    }
    return ::testing::AssertionSuccess();
}

// One thread reads the file from the start in reads of kSequentialReadSize, the last one as
// long as what is left.
::testing::AssertionResult ReadAsOneStream(const std::vector<LoggedRead>& reads, int64_t size)
{
    int64_t offset = 0;
    for (const LoggedRead& read : reads) {
        const auto expected = static_cast<DWORD>(std::min<int64_t>(kSequentialReadSize, size - offset));
        if (read.thread != reads.front().thread || read.offset != offset || read.size != expected) {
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

// One thread reads runs of kSequentialRunSize of file one and of file two in turn, each run in
// reads of at most kSequentialReadSize, one where the one before it ended; the runs of a pass
// start at the same offset, the passes one run apart, and a last pass finds both files ended.
::testing::AssertionResult ReadInRunsOfEachFile(const std::vector<LoggedRead>& reads, const FileKey& one,
                                                const FileKey& two, int64_t size)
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
    const size_t passes = static_cast<size_t>((size + kSequentialRunSize - 1) / kSequentialRunSize) + 1;
    if (threads.size() != 1 || runs.size() != 2 * passes) {
        return ::testing::AssertionFailure()
               << runs.size() << " runs on " << threads.size() << " threads, not " << 2 * passes << " on one";
    }
    for (size_t k = 0; k < runs.size(); ++k) {
        const int64_t start = std::min<int64_t>(static_cast<int64_t>(k / 2) * kSequentialRunSize, size);
        int64_t asked = 0;
        for (const LoggedRead& read : runs[k]) {
            if (read.offset != start + asked || read.size > kSequentialReadSize) {
                return ::testing::AssertionFailure() << "run " << k << " read " << read.size << " bytes at "
                                                     << read.offset << ", not at " << start + asked;
            }
            asked += read.size;
        }
        if (!(runs[k].front().file == (k % 2 == 0 ? one : two)) || asked > kSequentialRunSize) {
            return ::testing::AssertionFailure() << "run " << k << " of the wrong file or of " << asked;
        }
    }
    return ::testing::AssertionSuccess();
}

constexpr MediumFacts kCd = {DRIVE_CDROM, SeekPenalty::Unknown};
constexpr MediumFacts kShare = {DRIVE_REMOTE, SeekPenalty::No};

enum class Probe { None, Fast, Slow };

TEST_F(ReadEngine, EachMediumIsReadTheWayItWants)
{
    const Bytes bytes = PatternBytes(kLarge, 61);
    const std::string one = Write("one.bin", bytes);
    const std::string two = Write("two.bin", bytes);
    const int stretches = StretchCount(static_cast<int64_t>(kLarge));
    const auto size = static_cast<int64_t>(kLarge);
    const struct {
        const char* media;
        int files;
        MediumFacts one;
        MediumFacts two;
        Probe probe;
        size_t probes;  // of the files, how many are probed
        int firstProbed;
        bool oneStream;
    } rows[] = {
        {"solid-state disk", 1, kSolidStateDisk, {}, Probe::None, 0, 0, false},
        {"spinning disk", 1, kSpinningDisk, {}, Probe::None, 0, 0, true},
        {"USB stick", 1, kUsbStick, {}, Probe::None, 0, 0, true},
        {"CD", 1, kCd, {}, Probe::None, 0, 0, true},
        {"share", 1, kShare, {}, Probe::None, 0, 0, true},
        {"disk that says nothing, read fast", 1, kSilentDisk, {}, Probe::Fast, 1, 0, false},
        {"disk that says nothing, read slowly", 1, kSilentDisk, {}, Probe::Slow, 1, 0, true},
        {"both on a solid-state disk", 2, kSolidStateDisk, kSolidStateDisk, Probe::None, 0, 0, false},
        {"both on a USB stick", 2, kUsbStick, kUsbStick, Probe::None, 0, 0, true},
        {"file one on a USB stick", 2, kUsbStick, kSolidStateDisk, Probe::None, 0, 0, true},
        {"file two on a spinning disk", 2, kSolidStateDisk, kSpinningDisk, Probe::None, 0, 0, true},
        {"both on a disk that says nothing, read fast", 2, kSilentDisk, kSilentDisk, Probe::Fast, 2, 0,
         false},
        // File one read slowly makes it one stream: file two need not be probed.
        {"both on a disk that says nothing, read slowly", 2, kSilentDisk, kSilentDisk, Probe::Slow, 1, 0,
         true},
        {"file two on a disk that says nothing, read slowly", 2, kSolidStateDisk, kSilentDisk, Probe::Slow, 1,
         1, true},
        // A file that wants one stream makes it one: nothing is probed.
        {"file two on a USB stick, file one on a silent disk", 2, kSilentDisk, kUsbStick, Probe::Fast, 0, 0,
         true},
    };
    const FileKey keys[] = {KeyOf(one), KeyOf(two)};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.media);
        FakeMedia media(kSolidStateDisk);
        media.Place(one, row.one);
        media.Place(two, row.two);
        const ProbeTime time(row.probe == Probe::Slow ? kSlowProbeMicroseconds : kFastProbeMicroseconds);
        const bool pair = row.files == 2;
        Watcher watcher;
        watcher.own = pair ? std::vector<const Bytes*>{&bytes, &bytes} : std::vector<const Bytes*>{&bytes};
        watcher.ends = pair;
        ReadLog log;

        const ReadOutcome outcome =
            pair ? Run({one, two}, watcher, LastStretch::ReadsOnUntilDecided) : Run({one}, watcher);

        // Two equal files are decided where both end; one file is read to its end.
        EXPECT_EQ(outcome.end, pair ? ReadEnd::Decided : ReadEnd::Complete);
        EXPECT_EQ(outcome.stretches, row.oneStream ? 1 : stretches);
        if (pair) {
            EXPECT_EQ(outcome.offset, size);
        }
        EXPECT_EQ(watcher.wrong(), 0);
        const Reads reads = SplitProbes(log.reads());
        ASSERT_EQ(reads.probes.size(), row.probes);
        if (row.probes > 0) {
            EXPECT_TRUE(reads.probes[0].file == keys[row.firstProbed]);
        }
        if (!row.oneStream) {
            EXPECT_TRUE(ReadInStretches(reads.rest, stretches, size, !pair));
        } else if (pair) {
            EXPECT_TRUE(ReadInRunsOfEachFile(reads.rest, keys[0], keys[1], size));
        } else {
            EXPECT_TRUE(ReadAsOneStream(reads.rest, size));
            EXPECT_EQ(log.mostAtOnce(), 1);
        }
    }
}

// Every byte goes to the work once, in the stretch whose bounds hold it, at sizes around the
// cuts; and when no thread can be had for the later stretches, the caller reads each of them
// after the first.
TEST_F(ReadEngine, EachStretchGivesEveryByteWithinItsBoundsOnce)
{
    const FakeMedia stretches(kSolidStateDisk);
    const auto smallest = static_cast<size_t>(kSmallestSplitFile);
    const size_t sizes[] = {smallest - 1, smallest, smallest + 1, 3 * smallest + 65535, kLarge};
    uint32_t seed = 40;
    for (bool threads : {true, false}) {
        for (size_t size : sizes) {
            SCOPED_TRACE(std::to_string(size) + (threads ? "" : ", no stretch threads"));
            const Bytes bytes = PatternBytes(size, ++seed);
            const std::string file = Write("stretched.bin", bytes);
            std::optional<NoThreads> noThreads;
            if (!threads) {
                noThreads.emplace(ThreadRole::Stretch);
            }
            const ThreadStarts tries(ThreadRole::Stretch);
            ReadLog log;
            Watcher watcher;
            watcher.own = {&bytes};

            const ReadOutcome outcome = Run({file}, watcher);

            EXPECT_EQ(outcome.end, ReadEnd::Complete);
            const auto length = static_cast<int64_t>(size);
            ASSERT_EQ(outcome.stretches, StretchCount(length));
            EXPECT_EQ(tries.count(), outcome.stretches - 1);
            for (int index = 0; index < outcome.stretches; ++index) {
                int64_t begin = 0;
                int64_t end = 0;
                StretchBounds(length, outcome.stretches, index, &begin, &end);
                const StretchSeen& seen = watcher.stretches[static_cast<size_t>(index)];
                ASSERT_FALSE(seen.passes.empty()) << "stretch " << index;
                EXPECT_EQ(seen.passes.front(), begin) << "stretch " << index;
                EXPECT_EQ(seen.bytes, end - begin) << "stretch " << index;
            }
            EXPECT_EQ(watcher.wrong(), 0);
            std::set<DWORD> readers;
            for (const LoggedRead& read : log.reads()) {
                readers.insert(read.thread);
            }
            EXPECT_EQ(readers.size(), threads ? static_cast<size_t>(outcome.stretches) : 1u);
            EXPECT_TRUE(NobodyHoldsOpen(file));
        }
    }
}

// Whatever stretch decides what, the run ends with the decision a single reader going from the
// first byte would have met first, in stretches as in one stream.
TEST_F(ReadEngine, TheEarliestDecisionInFileOrderEndsTheRun)
{
    const Bytes bytes = PatternBytes(kLarge, 21);
    const std::string file = Write("marked.bin", bytes);
    int64_t begin = 0;
    int64_t end = 0;
    StretchBounds(static_cast<int64_t>(kLarge), kMostStretches, 1, &begin, &end);
    const int64_t second = begin;
    const int64_t last = static_cast<int64_t>(kLarge) - 1;
    const struct {
        const char* where;
        std::vector<int64_t> marks;
        int64_t earliest;
    } cases[] = {
        {"first byte", {0}, 0},
        {"last byte", {last}, last},
        {"first byte of the second stretch", {second}, second},
        {"last byte of the first stretch", {second - 1}, second - 1},
        {"in the last stretch and in the second", {last - 100, second + 7}, second + 7},
        {"in every stretch", {last - 5, 3 * 1048576 + 1, second + 9, 2 * last / 3}, 3 * 1048576 + 1},
    };
    const struct {
        const char* reading;
        MediumFacts medium;
        bool threads;
    } readings[] = {
        {"stretches", kSolidStateDisk, true},
        {"stretches without threads of their own", kSolidStateDisk, false},
        {"one stream", kUsbStick, true},
    };
    for (const auto& reading : readings) {
        const FakeMedia fake(reading.medium);
        std::optional<NoThreads> noThreads;
        if (!reading.threads) {
            noThreads.emplace(ThreadRole::Stretch);
        }
        const MediumFacts& medium = reading.medium;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.where) + ", " + reading.reading);
            Watcher watcher;
            watcher.own = {&bytes};
            watcher.marks = c.marks;

            const ReadOutcome outcome = Run({file}, watcher);

            ASSERT_EQ(outcome.end, ReadEnd::Decided);
            EXPECT_EQ(watcher.stretches[static_cast<size_t>(outcome.stretch)].mark, c.earliest);
            StretchBounds(static_cast<int64_t>(kLarge), outcome.stretches, outcome.stretch, &begin, &end);
            EXPECT_TRUE(begin <= c.earliest && c.earliest < end) << "stretch " << outcome.stretch;
            // The decision is reported where its pass starts, at or before the mark.
            const DWORD block = medium.driveType == DRIVE_REMOVABLE ? kSequentialReadSize : kCacheRead;
            EXPECT_TRUE(outcome.offset <= c.earliest && c.earliest < outcome.offset + block)
                << outcome.offset;
        }
    }
}

TEST_F(ReadEngine, AReadFaultIsAReadErrorWhereASingleReaderWouldMeetIt)
{
    const FakeMedia stretches(kSolidStateDisk);
    const Bytes large = PatternBytes(kLarge, 9);
    const Bytes small = PatternBytes(200000, 5);
    const std::string one = Write("one.bin", large);
    const std::string two = Write("two.bin", large);
    const std::string smallOne = Write("small-one.bin", small);
    const std::string smallTwo = Write("small-two.bin", small);
    const size_t common = kLarge - 70000;
    const Bytes shorterBytes(large.begin(), large.begin() + static_cast<std::ptrdiff_t>(common));
    const std::string shorter = Write("shorter.bin", shorterBytes);
    int64_t third = 0;
    int64_t end = 0;
    StretchBounds(static_cast<int64_t>(kLarge), kMostStretches, 2, &third, &end);
    const int64_t early = 5 * 1048576 + 3;
    const int64_t late = static_cast<int64_t>(kLarge) - 2 * 1048576;
    struct Case {
        std::string what;
        std::vector<std::string> files;
        int faulty;  // which of the files
        int64_t offset;
        ReadFaultKind kind;
        std::vector<int64_t> marks;  // where the work decides
        ReadEnd end;
    };
    std::vector<Case> cases = {
        // The platform gives the bytes before an unreadable region as a read that is merely
        // short: the sizes are known, so that is never the end of a file.
        {"short, one stretch, file one",
         {smallOne, smallTwo},
         0,
         70000,
         ReadFaultKind::Short,
         {},
         ReadEnd::ReadError},
        {"short, one stretch, file two",
         {smallOne, smallTwo},
         1,
         70000,
         ReadFaultKind::Short,
         {},
         ReadEnd::ReadError},
        {"short, one stretch, the last block",
         {smallOne, smallTwo},
         0,
         199999,
         ReadFaultKind::Short,
         {},
         ReadEnd::ReadError},
        {"short, inside the third stretch, file one",
         {one, two},
         0,
         third + 3 * 65536 + 17,
         ReadFaultKind::Short,
         {},
         ReadEnd::ReadError},
        {"short, inside the third stretch, file two",
         {one, two},
         1,
         third + 3 * 65536 + 17,
         ReadFaultKind::Short,
         {},
         ReadEnd::ReadError},
        {"short, the last stretch before its end",
         {one, two},
         1,
         static_cast<int64_t>(kLarge) - 5,
         ReadFaultKind::Short,
         {},
         ReadEnd::ReadError},
        // A decision before the unreadable region: the reader never got that far.
        {"a decision first", {one, two}, 1, late, ReadFaultKind::Fail, {early}, ReadEnd::Decided},
        // The unreadable region first: that is the end, whatever lies beyond it.
        {"the fault first", {one, two}, 1, early, ReadFaultKind::Fail, {late}, ReadEnd::ReadError},
        // Equal over the common length, the longer file unreadable just past it: the last
        // stretch reads on there to see which file ends, and meets the fault.
        {"past the shorter file's end",
         {shorter, one},
         1,
         static_cast<int64_t>(common) + 10,
         ReadFaultKind::Fail,
         {},
         ReadEnd::ReadError},
    };
    for (int stretch = 0; stretch < kMostStretches; ++stretch) {
        int64_t begin = 0;
        StretchBounds(static_cast<int64_t>(kLarge), kMostStretches, stretch, &begin, &end);
        cases.push_back({"one file, short in the middle of stretch " + std::to_string(stretch),
                         {one},
                         0,
                         (begin + end) / 2,
                         ReadFaultKind::Short,
                         {},
                         ReadEnd::ReadError});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadFault fault(c.files[static_cast<size_t>(c.faulty)], c.offset, c.kind);
        Watcher watcher;
        for (const std::string& file : c.files) {
            watcher.own.push_back(file == smallOne || file == smallTwo ? &small
                                  : file == shorter                    ? &shorterBytes
                                                                       : &large);
        }
        watcher.marks = c.marks;
        watcher.ends = c.files.size() == 2;

        const ReadOutcome outcome =
            Run(c.files, watcher,
                watcher.ends ? LastStretch::ReadsOnUntilDecided : LastStretch::EndsWithShortest);

        EXPECT_EQ(outcome.end, c.end);
        if (c.end == ReadEnd::ReadError) {
            EXPECT_TRUE(fault.hit());
        } else {
            EXPECT_EQ(watcher.stretches[static_cast<size_t>(outcome.stretch)].mark, c.marks.front());
        }
    }
}

enum class When { BeforeTheStretches, DuringARead };
// What a run may give: the files it opened, read whole, a read error, or either, where the
// platform decides whether a reopened handle holds the file or what its name names now.
enum class Gives { OwnBytes, ReadError, OwnBytesOrReadError };

class ReadEngineChanges : public ReadEngine {
protected:
    // Reads `files` of `size` bytes each (the same bytes), one of which another program changes
    // at `when`, and checks what the run gives.
    void RunChanged(size_t files, size_t changed, size_t size, FileChange change, When when,
                    int64_t readOffset, Gives gives)
    {
        std::vector<std::string> paths;
        for (size_t k = 0; k < files; ++k) {
            paths.push_back(dir_.File(k == 0 ? "one.bin" : "two.bin"));
        }
        const std::string target = paths[changed];
        DeleteFileW(Wide(target + ".replaced").c_str());
        const Bytes bytes = PatternBytes(size, 7);
        for (const std::string& path : paths) {
            ASSERT_TRUE(WriteBytes(path, bytes));
        }
        Watcher watcher;
        watcher.own.assign(files, &bytes);
        watcher.ends = files == 2;
        const LastStretch last =
            watcher.ends ? LastStretch::ReadsOnUntilDecided : LastStretch::EndsWithShortest;
        bool done = false;
        ReadOutcome outcome = {};
        if (when == When::BeforeTheStretches) {
            // The change comes when the run asks for its blocks, before any stretch reads.
            bool asked = false;
            const ActiveFake<BlockCall> atBlocks([&](const BlockCall& call, const NextOf<BlockCall>& next) {
                if (call.role == BlockRole::Copy && !std::exchange(asked, true)) {
                    done = ChangeFile(target, change);
                }
                return next(call);
            });
            outcome = Run(paths, watcher, last);
        } else {
            ActionAtRead action(target, readOffset, [&] { done = ChangeFile(target, change); });
            outcome = Run(paths, watcher, last);
            EXPECT_TRUE(action.done());
        }
        ASSERT_TRUE(done) << "the platform refused the change";
        const ReadEnd whole = watcher.ends ? ReadEnd::Decided : ReadEnd::Complete;
        const bool own = outcome.end == whole && watcher.wrong() == 0 &&
                         (!watcher.ends || outcome.offset == static_cast<int64_t>(size));
        const bool readError = outcome.end == ReadEnd::ReadError;
        switch (gives) {
        case Gives::OwnBytes:
            EXPECT_TRUE(own) << static_cast<int>(outcome.end) << ", " << watcher.wrong() << " bytes wrong";
            break;
        case Gives::ReadError:
            EXPECT_TRUE(readError) << static_cast<int>(outcome.end);
            break;
        case Gives::OwnBytesOrReadError:
            EXPECT_TRUE(own || readError)
                << static_cast<int>(outcome.end) << ", " << watcher.wrong() << " wrong";
            std::printf("  the platform gave %s\n", own ? "the file's own bytes" : "the read error");
            break;
        }
        for (const std::string& path : paths) {
            EXPECT_TRUE(NobodyHoldsOpen(path));
        }
        if (change == FileChange::Replaced) {
            EXPECT_TRUE(NobodyHoldsOpen(target + ".replaced"));
        }
    }

    const SharedOpens sharedOpens_;
};

// One file, or file two of two, replaced under its name, cut short or grown after the run has
// taken the sizes and before its stretches read, or while they read: the run gives the bytes of
// the files it opened, or a read error, never bytes of another file or part of one.
TEST_F(ReadEngineChanges, AFileChangedAfterItsSizeOrDuringAReadGivesItsOwnBytesOrAReadError)
{
    const struct {
        const char* medium;
        MediumFacts facts;
        DWORD secondRead;  // where the second read of a file starts
    } media[] = {
        {"stretches", kSolidStateDisk, kCacheRead},
        {"one stream", kUsbStick, kSequentialReadSize},
    };
    for (size_t files : {1u, 2u}) {
        for (const auto& medium : media) {
            const FakeMedia fake(medium.facts);
            const bool stretches = medium.facts.seekPenalty == SeekPenalty::No;
            for (When when : {When::BeforeTheStretches, When::DuringARead}) {
                for (FileChange change : {FileChange::Replaced, FileChange::CutShort, FileChange::Grown}) {
                    SCOPED_TRACE(
                        std::to_string(files) + " file(s), " + medium.medium + ", last file " +
                        DescribeChange(change) +
                        (when == When::BeforeTheStretches ? " before the stretches" : " during a read"));
                    // A handle reopened for a later stretch before anything is read may hold
                    // the file or what its name names by then, as the platform has it; the
                    // run's own handles and handles reopened before the change hold the files.
                    Gives gives = Gives::ReadError;
                    if (change == FileChange::Replaced) {
                        gives = stretches && when == When::BeforeTheStretches ? Gives::OwnBytesOrReadError
                                                                              : Gives::OwnBytes;
                    }
                    RunChanged(files, files - 1, kLarge, change, when, medium.secondRead, gives);
                }
            }
        }
    }
}

TEST_F(ReadEngineChanges, SmallFilesReplacedAfterTheirSizeGiveTheirOwnBytes)
{
    // Read in one pass: the bytes given are those of the file opened, not of the first part of
    // the longer file put in its place.
    for (size_t files : {1u, 2u}) {
        SCOPED_TRACE(files);
        RunChanged(files, files - 1, 1 << 20, FileChange::Replaced, When::BeforeTheStretches, 0,
                   Gives::OwnBytes);
    }
}

// File one counts as file two does: grown while a read is on its way, what was read is not the
// file's.
TEST_F(ReadEngineChanges, FileOneGrownDuringAReadGivesAReadError)
{
    const FakeMedia stretches(kSolidStateDisk);
    RunChanged(2, 0, kLarge, FileChange::Grown, When::DuringARead, kCacheRead, Gives::ReadError);
}

// On a platform whose reopened handles follow the name, a later stretch would read the file
// that replaced the one opened: the run tells by the volume and index of each handle.
TEST_F(ReadEngineChanges, StretchesThatWouldReadAnotherFileGiveAReadError)
{
    const FakeMedia stretches(kSolidStateDisk);
    for (size_t files : {1u, 2u}) {
        SCOPED_TRACE(files);
        const std::string changed = dir_.File(files == 1 ? "one.bin" : "two.bin");
        // The run rewrites the file in place, so it stays the file whose reopens follow the name.
        ASSERT_TRUE(WriteBytes(changed, PatternBytes(kLarge, 7)));
        const ReopenByName reopen(changed);
        RunChanged(files, files - 1, kLarge, FileChange::Replaced, When::BeforeTheStretches, 0,
                   Gives::ReadError);
    }
}

// Cancel is tested once before anything is had, before the probe and before every read:
// pressed at the n-th test, the run has made the reads before it and no other.
TEST_F(ReadEngine, CancelIsTestedBeforeEveryRead)
{
    const Bytes bytes = PatternBytes(kLarge, 3);
    const std::string one = Write("one.bin", bytes);
    const std::string two = Write("two.bin", bytes);
    const struct {
        const char* when;
        MediumFacts medium;
        size_t files;
        long atTest;
        size_t reads;
        size_t blocks;  // had before the Cancel: the probe's buffer, the run's blocks
    } rows[] = {
        {"pressed before the run", kUsbStick, 1, 1, 0, 0},
        {"before the first read", kUsbStick, 1, 2, 0, 1},
        {"before the third read", kUsbStick, 1, 4, 2, 1},
        {"before the probe", kSilentDisk, 1, 2, 0, 1},
        {"after the probe, before the first read", kSilentDisk, 1, 3, 1, 2},
        // A pass of two files in one stream reads a run of file one, four reads, then of file two.
        {"before file two's first read", kUsbStick, 2, 6, 4, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        const FakeMedia media(row.medium);
        const ProbeTime slow(kSlowProbeMicroseconds);
        gCancelTests = 0;
        gCancelAtTest = row.atTest;
        const BlockWatch blocks(BlockRole::Copy);
        ReadLog log;
        Watcher watcher;
        watcher.own.assign(row.files, &bytes);
        watcher.ends = row.files == 2;

        const ReadOutcome outcome =
            Run(row.files == 2 ? std::vector<std::string>{one, two} : std::vector<std::string>{one}, watcher,
                watcher.ends ? LastStretch::ReadsOnUntilDecided : LastStretch::EndsWithShortest);

        EXPECT_EQ(outcome.end, ReadEnd::Cancelled);
        EXPECT_EQ(log.reads().size(), row.reads);
        EXPECT_EQ(blocks.asked(), row.blocks);
    }
    // In stretches side by side, each stretch stops at its next test.
    const FakeMedia stretches(kSolidStateDisk);
    gCancelTests = 0;
    gCancelAtTest = 10;
    ReadLog log;
    Watcher watcher;
    watcher.own = {&bytes};
    EXPECT_EQ(Run({one}, watcher).end, ReadEnd::Cancelled);
    EXPECT_LT(log.reads().size(), kLarge / kCacheRead / 2);
}

TEST_F(ReadEngine, WithoutMemoryForTheBlocksNothingIsRead)
{
    const Bytes bytes = PatternBytes(1000, 3);
    const std::string file = Write("one.bin", bytes);
    const NoBlocks noMemory(BlockRole::Copy);
    ReadLog log;
    Watcher watcher;
    watcher.own = {&bytes};
    EXPECT_EQ(Run({file}, watcher).end, ReadEnd::NoMemory);
    EXPECT_TRUE(log.reads().empty());
    EXPECT_TRUE(NobodyHoldsOpen(file));
}

// The size of every block of the workers' copy memory asked for while it lives, and a size above
// which each is refused, as an address space with no room that large left would.
class CopyBlocks {
public:
    explicit CopyBlocks(size_t largest = SIZE_MAX)
        : fake_([this, largest](const BlockCall& call, const NextOf<BlockCall>& next) -> void* {
              if (call.role != BlockRole::Copy) {
                  return next(call);
              }
              sizes_.push_back(call.size);
              return call.size > largest ? nullptr : next(call);
          })
    {
    }
    const std::vector<size_t>& sizes() const { return sizes_; }

private:
    std::vector<size_t> sizes_;  // the engine asks on the test's own thread
    ActiveFake<BlockCall> fake_;
};

// While it lives, the process's read budget holds no more than `threads` threads and `bytes`
// bytes for the runs; the rest is held here, and given back at the end.
class BudgetLeft {
public:
    BudgetLeft(int64_t threads, int64_t bytes)
    {
        ReadBudget& budget = ProcessReadBudget();
        held_threads_ = TakeUpTo(budget.threads, budget.threads.left - threads);
        held_bytes_ = TakeUpTo(budget.bytes, budget.bytes.left - bytes);
    }
    ~BudgetLeft()
    {
        GiveBack(ProcessReadBudget().threads, held_threads_);
        GiveBack(ProcessReadBudget().bytes, held_bytes_);
    }
    BudgetLeft(const BudgetLeft&) = delete;
    BudgetLeft& operator=(const BudgetLeft&) = delete;

private:
    int64_t held_threads_ = 0;
    int64_t held_bytes_ = 0;
};

// The plan is made first, then its blocks are had, and no more than it reads with: a small file
// gets no more than its own size, stretches of the page cache their blocks alone, and the long
// runs of one stream only where the medium wants one. A probe reads into the stretches' blocks,
// which a medium read fast keeps and one read slowly lets go for a stream's.
TEST_F(ReadEngine, TheBlocksAreWhatThePlanReadsWith)
{
    const Bytes large = PatternBytes(kLarge, 5);
    const Bytes small = PatternBytes(1000, 6);
    // Read in one stretch anyway, so never probed.
    const Bytes medium = PatternBytes(static_cast<size_t>(kSmallestSplitFile) - 4096, 7);
    const std::string largeOne = Write("large-one.bin", large);
    const std::string largeTwo = Write("large-two.bin", large);
    const std::string smallOne = Write("small-one.bin", small);
    const std::string smallTwo = Write("small-two.bin", small);
    const std::string mediumOne = Write("medium-one.bin", medium);
    const size_t stretches = static_cast<size_t>(StretchCount(static_cast<int64_t>(kLarge)));
    // The stretches' blocks, as large as the probe's read at least.
    const size_t forProbeOne = std::max<size_t>(stretches * kCacheRead, kProbeReadSize);
    const size_t forProbeTwo = std::max<size_t>(stretches * 2 * kCacheRead, kProbeReadSize);
    const struct {
        const char* what;
        MediumFacts medium;
        Probe probe;
        std::vector<std::string> files;
        const Bytes* bytes;
        std::vector<size_t> blocks;
    } rows[] = {
        {"a small file on a disk that says nothing", kSilentDisk, Probe::Fast, {smallOne}, &small, {4096}},
        {"two small files on a stick", kUsbStick, Probe::None, {smallOne, smallTwo}, &small, {2 * 4096}},
        {"a file below the stretches' size, unprobed",
         kSilentDisk,
         Probe::Fast,
         {mediumOne},
         &medium,
         {kSequentialReadSize}},
        {"a large file in stretches",
         kSolidStateDisk,
         Probe::None,
         {largeOne},
         &large,
         {stretches * kCacheRead}},
        {"two large files in stretches",
         kSolidStateDisk,
         Probe::None,
         {largeOne, largeTwo},
         &large,
         {stretches * 2 * kCacheRead}},
        {"a large file probed fast", kSilentDisk, Probe::Fast, {largeOne}, &large, {forProbeOne}},
        {"two large files probed fast",
         kSilentDisk,
         Probe::Fast,
         {largeOne, largeTwo},
         &large,
         {forProbeTwo}},
        {"a large file probed slow",
         kSilentDisk,
         Probe::Slow,
         {largeOne},
         &large,
         {forProbeOne, kSequentialReadSize}},
        {"two large files probed slow",
         kSilentDisk,
         Probe::Slow,
         {largeOne, largeTwo},
         &large,
         {forProbeTwo, 2 * kSequentialRunSize}},
        {"a large file on a stick", kUsbStick, Probe::None, {largeOne}, &large, {kSequentialReadSize}},
        {"two large files on a stick",
         kUsbStick,
         Probe::None,
         {largeOne, largeTwo},
         &large,
         {2 * kSequentialRunSize}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const FakeMedia media(row.medium);
        const ProbeTime time(row.probe == Probe::Slow ? kSlowProbeMicroseconds : kFastProbeMicroseconds);
        Watcher watcher;
        watcher.own.assign(row.files.size(), row.bytes);
        watcher.ends = row.files.size() == 2;
        const CopyBlocks blocks;
        const ReadOutcome outcome =
            Run(row.files, watcher,
                watcher.ends ? LastStretch::ReadsOnUntilDecided : LastStretch::EndsWithShortest);
        EXPECT_EQ(outcome.end, watcher.ends ? ReadEnd::Decided : ReadEnd::Complete);
        EXPECT_EQ(watcher.wrong(), 0);
        EXPECT_EQ(blocks.sizes(), row.blocks);
    }
}

// Reader threads beyond the run's own and larger blocks come from the process's budget. A run
// that finds less there reads in fewer stretches, and one that finds nothing reads one stream in
// blocks of the tool's own size; every byte still comes, and the run gives back what it took.
TEST_F(ReadEngine, ARunReadsWithWhatTheBudgetHasLeft)
{
    const Bytes bytes = PatternBytes(kLarge, 9);
    const std::string one = Write("one.bin", bytes);
    const std::string two = Write("two.bin", bytes);
    const int stretches = StretchCount(static_cast<int64_t>(kLarge));
    const auto size = static_cast<int64_t>(kLarge);
    const int64_t all = kSharedBufferAllowance;
    const struct {
        const char* what;
        MediumFacts medium;
        int files;
        int64_t threads;
        int64_t bytes;
        int read;       // in how many stretches
        size_t probes;  // reads of a probe
        DWORD largest;  // read at most
    } rows[] = {
        {"no thread left", kSolidStateDisk, 1, 0, all, 1, 0, kCacheRead},
        {"one thread left", kSolidStateDisk, 1, 1, all, 2, 0, kCacheRead},
        {"blocks for one more stretch of two files", kSolidStateDisk, 2, 15, 2 * kCacheRead, 2, 0,
         kCacheRead},
        // Nothing to read stretches with: the probe could not change the plan.
        {"no thread left for a disk that says nothing", kSilentDisk, 1, 0, all, 1, 0, kCacheRead},
        {"no large blocks left for a stick", kUsbStick, 1, 15, kSequentialReadSize - kCacheRead - 1, 1, 0,
         kCacheRead},
        {"no long runs left for two files on a stick", kUsbStick, 2, 15,
         2 * kSequentialRunSize - 2 * kCacheRead - 1, 1, 0, kCacheRead},
        {"large blocks just enough for a stick", kUsbStick, 1, 0, kSequentialReadSize - kCacheRead, 1, 0,
         kSequentialReadSize},
    };
    const ReadBudget& budget = ProcessReadBudget();
    const int64_t threadsBefore = budget.threads.left;
    const int64_t bytesBefore = budget.bytes.left;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const FakeMedia media(row.medium);
        const ProbeTime fast(kFastProbeMicroseconds);
        const bool pair = row.files == 2;
        Watcher watcher;
        watcher.own.assign(static_cast<size_t>(row.files), &bytes);
        watcher.ends = pair;
        ReadLog log;
        {
            const BudgetLeft left(row.threads, row.bytes);
            const ReadOutcome outcome =
                pair ? Run({one, two}, watcher, LastStretch::ReadsOnUntilDecided) : Run({one}, watcher);
            EXPECT_EQ(outcome.end, pair ? ReadEnd::Decided : ReadEnd::Complete);
            EXPECT_EQ(outcome.stretches, row.read);
            EXPECT_EQ(budget.threads.left, row.threads) << "the run gave back its threads";
            EXPECT_EQ(budget.bytes.left, row.bytes) << "and its bytes";
        }
        EXPECT_EQ(watcher.wrong(), 0);
        const Reads reads = SplitProbes(log.reads());
        EXPECT_EQ(reads.probes.size(), row.probes);
        DWORD largest = 0;
        for (const LoggedRead& read : reads.rest) {
            largest = std::max(largest, read.size);
        }
        EXPECT_EQ(largest, row.largest);
        if (row.read > 1) {
            EXPECT_TRUE(ReadInStretches(reads.rest, row.read, size, !pair));
        }
    }
    EXPECT_EQ(budget.threads.left, threadsBefore);
    EXPECT_EQ(budget.bytes.left, bytesBefore);
    EXPECT_GT(stretches, 2) << "the rows above need a budget of more than one further stretch";
}

// Where the blocks a plan wants cannot be had, the run reads with the least instead; only
// when even those cannot be had has it no memory.
TEST_F(ReadEngine, BlocksThatCannotBeHadGiveTheLeastInstead)
{
    const Bytes bytes = PatternBytes(kLarge, 10);
    const std::string one = Write("one.bin", bytes);
    const std::string two = Write("two.bin", bytes);
    for (const MediumFacts& medium : {kSolidStateDisk, kUsbStick}) {
        SCOPED_TRACE(medium.driveType == DRIVE_FIXED ? "stretches" : "one stream");
        const FakeMedia media(medium);
        Watcher watcher;
        watcher.own = {&bytes, &bytes};
        watcher.ends = true;
        const CopyBlocks blocks(2 * kCacheRead);
        const ReadOutcome outcome = Run({one, two}, watcher, LastStretch::ReadsOnUntilDecided);
        EXPECT_EQ(outcome.end, ReadEnd::Decided);
        EXPECT_EQ(outcome.offset, static_cast<int64_t>(kLarge));
        EXPECT_EQ(outcome.stretches, 1);
        EXPECT_EQ(watcher.wrong(), 0);
        ASSERT_EQ(blocks.sizes().size(), 2u);
        EXPECT_EQ(blocks.sizes()[1], 2 * kCacheRead);
    }
    const FakeMedia media(kSolidStateDisk);
    Watcher watcher;
    watcher.own = {&bytes};
    const CopyBlocks none(kCacheRead - 1);
    EXPECT_EQ(Run({one}, watcher).end, ReadEnd::NoMemory);
    EXPECT_EQ(none.sizes().size(), 2u) << "the stretches' blocks, then the least";
}

}  // namespace
