// The copy that the split makes of each part and the join of each part it appends, on real
// files: how far it reads, how it moves runs or writes chunks behind the reads by medium, the
// stop test before every chunk, and what it leaves in the target when a read or a write fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fileio/copy_run.h"
#include "fileio/file_io.h"
#include "support/io_log.h"
#include "support/media.h"
#include "support/read_fault.h"
#include "support/test_support.h"
#include "support/write_fault.h"

using namespace testsupport;

namespace {

constexpr int64_t kMiB = 1048576;

// The stop test the copies are given: counts its asks and stops at the one numbered
// gStopAt (from 1), or never when that is 0.
long gStopAsks = 0;
long gStopAt = 0;

bool StopAtAsk(HWND)
{
    return ++gStopAsks == gStopAt;
}

// Whether `target` holds exactly the `length` bytes of `bytes` from `offset` on.
::testing::AssertionResult HoldsSlice(const std::vector<uint8_t>& target, const std::vector<uint8_t>& bytes,
                                      int64_t offset, int64_t length)
{
    if (static_cast<int64_t>(target.size()) != length) {
        return ::testing::AssertionFailure() << "holds " << target.size() << " bytes, not " << length;
    }
    if (!std::equal(target.begin(), target.end(), bytes.begin() + static_cast<ptrdiff_t>(offset))) {
        return ::testing::AssertionFailure() << "holds other bytes than the source's from " << offset;
    }
    return ::testing::AssertionSuccess();
}

class CopyRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gStopAsks = 0;
        gStopAt = 0;
    }

    // A source file of `size` bytes of its own, and its bytes.
    std::string MakeSource(size_t size, const char* name = "source.bin")
    {
        const std::string path = dir_.File(name);
        bytes_ = PatternBytes(size, static_cast<uint32_t>(size) + 5);
        EXPECT_TRUE(WriteBytes(path, bytes_));
        return path;
    }

    // Copies from `source` into a new target through a copy run that moves runs when `runs`
    // (as on a spinning disk) and writes chunks behind the reads otherwise (a solid-state
    // disk), each copy continuing where the one before it left the source. Gives how each
    // copy ended and leaves the targets' bytes in targets_.
    std::vector<CopyEnd> CopyInto(const std::string& source, bool runs, CopyExtent extent,
                                  const std::vector<int64_t>& lengths)
    {
        const FileOwner from = OpenForReading(source.c_str());
        EXPECT_TRUE(from.valid());
        CopyRun copy(StopAtAsk, nullptr);
        EXPECT_TRUE(copy.ready());
        const MediumFacts medium = runs ? kSpinningDisk : kSolidStateDisk;
        EXPECT_TRUE(copy.ChooseReads(medium, medium, from.get()));
        EXPECT_EQ(copy.movesRuns(), runs);
        std::vector<CopyEnd> ends;
        targets_.clear();
        for (size_t i = 0; i < lengths.size(); ++i) {
            const std::string target = dir_.File("target" + std::to_string(i));
            DeleteFileA(target.c_str());
            const FileOwner to = CreateNewFile(target.c_str());
            EXPECT_TRUE(to.valid());
            ends.push_back(copy.Copy(from.get(), to.get(), lengths[i], extent));
            // As the split does before it closes a part.
            copy.Drain();
        }
        for (size_t i = 0; i < lengths.size(); ++i) {
            targets_.push_back(ReadBytes(dir_.File("target" + std::to_string(i))));
        }
        return ends;
    }

    TempDir dir_;
    std::vector<uint8_t> bytes_;
    std::vector<std::vector<uint8_t>> targets_;
};

const char* ModeName(bool runs)
{
    return runs ? "runs" : "chunks behind";
}

// Exactly: the bytes asked for, the next copy going on from there; to the end: the whole
// source, however much more it holds than asked, and nothing is lost at the edges of chunks
// and runs. A source that ends before the bytes asked for ends the copy short, with what it had.
TEST_F(CopyRunTest, CopiesTheBytesAskedForOrOnToTheSourcesEnd)
{
    struct Row {
        const char* what;
        size_t size;
        CopyExtent extent;
        std::vector<int64_t> lengths;
        std::vector<CopyEnd> ends;
        std::vector<int64_t> copied;  // the bytes of each target, one after the other in the source
    };
    const int64_t big = 2 * kRunSize + kChunkSize + 7;
    const Row rows[] = {
        {"exact slices, one after the other",
         static_cast<size_t>(big),
         CopyExtent::Exactly,
         {kChunkSize + 1, kRunSize, 5, big - kRunSize - kChunkSize - 6},
         {CopyEnd::Done, CopyEnd::Done, CopyEnd::Done, CopyEnd::Done},
         {kChunkSize + 1, kRunSize, 5, big - kRunSize - kChunkSize - 6}},
        {"an exact slice of a larger source",
         static_cast<size_t>(big),
         CopyExtent::Exactly,
         {kChunkSize - 1},
         {CopyEnd::Done},
         {kChunkSize - 1}},
        {"a source shorter than its slice",
         3000,
         CopyExtent::Exactly,
         {4000},
         {CopyEnd::SourceShort},
         {3000}},
        {"to the end of whole runs",
         static_cast<size_t>(2 * kRunSize),
         CopyExtent::ToTheEnd,
         {2 * kRunSize},
         {CopyEnd::Done},
         {2 * kRunSize}},
        {"to the end, a chunk and a byte",
         kChunkSize + 1,
         CopyExtent::ToTheEnd,
         {kChunkSize + 1},
         {CopyEnd::Done},
         {kChunkSize + 1}},
        {"to the end of an empty source", 0, CopyExtent::ToTheEnd, {0}, {CopyEnd::Done}, {0}},
        {"to the end of a source that grew",
         static_cast<size_t>(big),
         CopyExtent::ToTheEnd,
         {1000},
         {CopyEnd::Done},
         {big}},
        {"to the end of a source that shrank",
         1000,
         CopyExtent::ToTheEnd,
         {1001},
         {CopyEnd::SourceShort},
         {1000}},
    };
    for (const Row& row : rows) {
        for (bool runs : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + ", " + ModeName(runs));
            const std::string source = MakeSource(row.size);

            EXPECT_EQ(CopyInto(source, runs, row.extent, row.lengths), row.ends);

            int64_t offset = 0;
            for (size_t i = 0; i < row.copied.size(); ++i) {
                EXPECT_TRUE(HoldsSlice(targets_[i], bytes_, offset, row.copied[i])) << "target " << i;
                offset += row.copied[i];
            }
            EXPECT_EQ(ReadBytes(source), bytes_) << "the source is only read";
        }
    }
}

// Where reads and writes taking turns cost a seek (a spinning disk or a stick at either end, or
// a disk that says nothing and reads slowly), a copy moves runs of several chunks, each written
// before the next is read; elsewhere each chunk is written while the next is read. The probe of
// a medium that says nothing reads the source's start, which is read again for the copy.
TEST_F(CopyRunTest, MovesRunsWhereTheMediaWantThemAndWritesChunksBehindElsewhere)
{
    std::vector<CopyEnds> rows(kCopyEnds.begin(), kCopyEnds.end());
    for (const CopyMedium& medium : kCopyMedia) {
        rows.push_back({medium, medium.facts});
    }
    const std::string source = MakeSource(static_cast<size_t>(18 * kMiB + 5));
    for (const CopyEnds& row : rows) {
        SCOPED_TRACE(row.source.name);
        const ProbeTime probe(row.source.probeMicroseconds);
        const std::string target = dir_.File("target.bin");
        DeleteFileA(target.c_str());
        const FileOwner from = OpenForReading(source.c_str());
        FileOwner to = CreateNewFile(target.c_str());
        CopyRun copy(StopAtAsk, nullptr);
        ASSERT_TRUE(copy.ready());
        std::optional<IoLog> log;
        ASSERT_TRUE(copy.ChooseReads(row.source.facts, row.target, from.get()));
        EXPECT_EQ(copy.movesRuns(), row.source.runs);
        log.emplace();

        EXPECT_EQ(copy.Copy(from.get(), to.get(), 18 * kMiB + 5, CopyExtent::ToTheEnd), CopyEnd::Done);
        EXPECT_TRUE(copy.Drain());

        const auto mb = static_cast<DWORD>(kMiB);
        ExpectCopiedAsTheMediumWants(*log, row.source, {4 * mb, 4 * mb, 4 * mb, 4 * mb, 2 * mb + 5}, 19);
        log.reset();
        to.reset();
        EXPECT_TRUE(HoldsSlice(ReadBytes(target), bytes_, 0, 18 * kMiB + 5));
    }
}

// The stop test is made before every chunk, the first included, and a stop leaves the target
// with what was handed over before it: the chunks before it, or the whole runs.
TEST_F(CopyRunTest, StopTestBeforeEveryChunkEndsTheCopyAtThatChunk)
{
    // Seven reads: six whole chunks and five bytes; in runs, one of four chunks and one of three.
    const std::string source = MakeSource(static_cast<size_t>(6 * kChunkSize + 5));
    for (bool runs : {false, true}) {
        for (long stopAt = 1; stopAt <= 8; ++stopAt) {
            SCOPED_TRACE(std::string(ModeName(runs)) + ", stopped at ask " + std::to_string(stopAt));
            gStopAsks = 0;
            gStopAt = stopAt;

            const std::vector<CopyEnd> ends =
                CopyInto(source, runs, CopyExtent::Exactly, {6 * kChunkSize + 5});

            if (stopAt == 8) {
                EXPECT_EQ(ends[0], CopyEnd::Done);
                EXPECT_EQ(gStopAsks, 7) << "one ask per chunk";
                EXPECT_TRUE(HoldsSlice(targets_[0], bytes_, 0, 6 * kChunkSize + 5));
                continue;
            }
            EXPECT_EQ(ends[0], CopyEnd::Cancelled);
            const int64_t chunksBefore = stopAt - 1;
            const int64_t kept = runs ? chunksBefore / 4 * 4 : chunksBefore;
            EXPECT_TRUE(HoldsSlice(targets_[0], bytes_, 0, kept * kChunkSize));
        }
    }
}

// Where in a source of six chunks and 100 bytes a read or a write goes wrong, and how: failing
// whole, or short, giving (or putting down) the bytes before the fault and saying fewer.
struct FaultAt {
    const char* where;
    int64_t offset;
    bool isShort;
};
constexpr int64_t kFaultySourceSize = 6 * kMiB + 100;
constexpr FaultAt kFaults[] = {
    {"on the first byte", 0, false},
    {"between two chunks", kMiB, false},
    {"inside a chunk", kMiB + 1000, false},
    {"inside a chunk, short", kMiB + 1000, true},
    {"between two runs", 4 * kMiB, false},
    {"inside the second run", 5 * kMiB + 10, false},
    {"inside the last chunk, short", 6 * kMiB + 10, true},
};

// A read that fails ends the copy as a failed read, one that gives fewer bytes than asked (the
// platform's answer at an unreadable region) as a short source; either way the bytes read
// before it are in the target, whole chunks or runs or not.
TEST_F(CopyRunTest, ReadFaultEndsTheCopyWithTheBytesReadBeforeIt)
{
    const std::string source = MakeSource(static_cast<size_t>(kFaultySourceSize));
    for (const FaultAt& c : kFaults) {
        for (bool runs : {false, true}) {
            for (CopyExtent extent : {CopyExtent::Exactly, CopyExtent::ToTheEnd}) {
                SCOPED_TRACE(std::string(c.where) + ", " + ModeName(runs) +
                             (extent == CopyExtent::Exactly ? ", exactly" : ", to the end"));
                const ReadFault fault(source, c.offset,
                                      c.isShort ? ReadFaultKind::Short : ReadFaultKind::Fail);

                const std::vector<CopyEnd> ends = CopyInto(source, runs, extent, {kFaultySourceSize});

                EXPECT_TRUE(fault.hit());
                EXPECT_EQ(ends[0], c.isShort ? CopyEnd::SourceShort : CopyEnd::ReadFailed);
                // A failed read gives nothing of its chunk; a short one the bytes before the fault.
                EXPECT_TRUE(
                    HoldsSlice(targets_[0], bytes_, 0, c.isShort ? c.offset : c.offset / kMiB * kMiB));
            }
        }
    }
}

// A write that fails, or puts down fewer bytes than it was given, ends the copy as a failed
// write: the target holds exactly what was written, and no write is tried after that one.
// A failed write also stops the next copy of the run before it reads anything.
TEST_F(CopyRunTest, WriteFaultEndsTheCopyAndTheNextOneBeforeItReads)
{
    const std::string source = MakeSource(static_cast<size_t>(kFaultySourceSize));
    const std::string second = dir_.File("second.bin");
    ASSERT_TRUE(WriteBytes(second, PatternBytes(5000)));
    for (const FaultAt& c : kFaults) {
        for (bool runs : {false, true}) {
            SCOPED_TRACE(std::string(c.where) + ", " + ModeName(runs));
            const int64_t write = runs ? kRunSize : kChunkSize;
            const FileOwner from = OpenForReading(source.c_str());
            const FileOwner next = OpenForReading(second.c_str());
            const std::string target = dir_.File("target.bin");
            DeleteFileA(target.c_str());
            FileOwner to = CreateNewFile(target.c_str());
            CopyRun copy(StopAtAsk, nullptr);
            const MediumFacts medium = runs ? kSpinningDisk : kSolidStateDisk;
            ASSERT_TRUE(copy.ChooseReads(medium, medium, from.get()));
            std::vector<DWORD> writes;
            long readsAfter = -1;
            CopyEnd first = CopyEnd::Done;
            CopyEnd then = CopyEnd::Done;
            {
                const WriteFault fault(c.offset, c.isShort ? WriteFaultKind::Short : WriteFaultKind::Fail);
                {
                    const IoLog log;
                    first = copy.Copy(from.get(), to.get(), kFaultySourceSize, CopyExtent::Exactly);
                    EXPECT_FALSE(copy.Drain());
                    writes = log.writes();
                }
                EXPECT_TRUE(fault.hit());
                const ReadWatch reads;
                then = copy.Copy(next.get(), to.get(), 5000, CopyExtent::ToTheEnd);
                readsAfter = reads.reads();
            }

            // Chunks written behind: one of the last two writes may fail after the last hand-over.
            const bool mayBeDone = !runs && c.offset >= kFaultySourceSize / kMiB * kMiB - kMiB;
            EXPECT_TRUE(first == CopyEnd::WriteFailed || (first == CopyEnd::Done && mayBeDone))
                << static_cast<int>(first);
            EXPECT_EQ(writes.size(), static_cast<size_t>(c.offset / write + 1))
                << "no write after the failed one";
            to.reset();
            EXPECT_TRUE(
                HoldsSlice(ReadBytes(target), bytes_, 0, c.isShort ? c.offset : c.offset / write * write));
            EXPECT_EQ(then, CopyEnd::WriteFailed);
            EXPECT_EQ(readsAfter, 0) << "the next copy read after a failed write";
        }
    }
}

// After a failed read the bytes read before it are written first: when that write fails, the
// copy ended as a failed write. (In runs: the first chunk of a run read, the second failing.)
TEST_F(CopyRunTest, ReadFailureWhoseBytesCannotBeWrittenIsAFailedWrite)
{
    const std::string source = MakeSource(static_cast<size_t>(3 * kMiB));
    const ReadFault read(source, kMiB + 10, ReadFaultKind::Fail);
    const WriteFault write(500, WriteFaultKind::Fail);

    EXPECT_EQ(CopyInto(source, true, CopyExtent::Exactly, {3 * kMiB}), std::vector{CopyEnd::WriteFailed});

    EXPECT_TRUE(read.hit());
    EXPECT_TRUE(write.hit());
    EXPECT_TRUE(targets_[0].empty());
}

// Without a thread of its own to write behind the reads, the run writes each chunk itself: the
// same bytes, and the same ends at a failed write.
TEST_F(CopyRunTest, WithoutAWriterThreadTheCopiesAreTheSame)
{
    const NoThreads noWriter(ThreadRole::Writer);
    const std::string source = MakeSource(static_cast<size_t>(5 * kMiB + 77));
    for (bool runs : {false, true}) {
        SCOPED_TRACE(ModeName(runs));
        {
            const ThreadStarts tries(ThreadRole::Writer);
            EXPECT_EQ(CopyInto(source, runs, CopyExtent::Exactly, {2 * kMiB + 1, 3 * kMiB + 76}),
                      (std::vector{CopyEnd::Done, CopyEnd::Done}));
            EXPECT_EQ(tries.count(), 1) << "a writer thread was asked for, and none was had";
        }
        EXPECT_TRUE(HoldsSlice(targets_[0], bytes_, 0, 2 * kMiB + 1));
        EXPECT_TRUE(HoldsSlice(targets_[1], bytes_, 2 * kMiB + 1, 3 * kMiB + 76));

        const WriteFault fault(kMiB + 3, WriteFaultKind::Short);
        EXPECT_EQ(CopyInto(source, runs, CopyExtent::ToTheEnd, {0}), std::vector{CopyEnd::WriteFailed});
        EXPECT_TRUE(HoldsSlice(targets_[0], bytes_, 0, kMiB + 3));
    }
}

}  // namespace
