// The table's calls as the program makes them through its wrappers, with several fakes of one
// call active at once: each does its part, whichever ends first, and each role's fake meets the
// calls of its role alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/system_calls.h"
#include "fileio/file_io.h"
#include "support/file_changes.h"
#include "support/io_log.h"
#include "support/read_fault.h"
#include "support/read_log.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

// Drives reads, block allocations and thread starts through the program's wrappers and checks what
// each live fake saw or changed. Fakes of one call stack in the order they are made: the newest
// meets the call first and hands it on to the older ones, so the order of the declarations in a
// test is part of what it checks. The read tests compare what the caller got with what the logs
// and watches recorded on either side of a fault. The role tests refuse one role and check that
// the others still succeed.
constexpr DWORD kPiece = 512 * 1024;
// Both offsets are piece boundaries: the action falls on the third read, at 1048576, and the fault
// on the fifth, at 2097152, so the action has run before the reads end.
constexpr int64_t kActionAt = 2 * kPiece;
constexpr int64_t kFaultAt = 4 * kPiece;

// Reads the file from its start a piece at a time until a read fails or the file ends; the
// offsets of the reads that succeeded, with their bytes checked against `expected`.
std::vector<int64_t> ReadPieces(HANDLE file, const std::vector<uint8_t>& expected, DWORD* failure)
{
    std::vector<int64_t> read;
    std::vector<uint8_t> buffer(kPiece);
    *failure = ERROR_SUCCESS;
    // The offset moves on by a whole piece whatever a read gave, so a short read before the file's
    // end would make the next comparison look at the wrong bytes.
    for (int64_t offset = 0;; offset += kPiece) {
        DWORD got = 0;
        if (!ReadFromFile(file, buffer.data(), kPiece, &got)) {
            *failure = GetLastError();
            return read;
        }
        if (got == 0) {
            return read;
        }
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, expected.begin() + offset)) << offset;
        read.push_back(offset);
    }
}

TEST(ReadFakes, AFaultALogAndAnActionAtAReadEachDoTheirPartInOneRun)
{
    TempDir dir;
    const std::string path = dir.File("input.bin");
    // Eight pieces reach well past the fault, so a run that stops after four was stopped by the
    // fault and not by the end of the file.
    const std::vector<uint8_t> bytes = PatternBytes(8 * kPiece);
    ASSERT_TRUE(WriteBytes(path, bytes));

    const ReadFault fault(path, kFaultAt, ReadFaultKind::Fail);
    size_t loggedAtAction = 0;
    DWORD actionThread = 0;
    // The log is made last: the newest fake sees every read first, the failing one included.
    std::unique_ptr<ReadLog> log;
    // The action holds the log's pointer by reference: it is still null here and must be filled
    // before the first read. As the pointer is declared before the action, the action ends first
    // although the log is the newer fake.
    const ActionAtRead action(path, kActionAt, [&] {
        // The log notes a read before handing it on, so the read that sets off the action is
        // counted: offsets 0, kPiece and 2 * kPiece give 3.
        loggedAtAction = log->reads().size();
        actionThread = GetCurrentThreadId();
    });
    log = std::make_unique<ReadLog>();

    const FileOwner file = OpenForReading(path.c_str());
    ASSERT_TRUE(file);
    DWORD failure = ERROR_SUCCESS;
    const std::vector<int64_t> read = ReadPieces(file.get(), bytes, &failure);

    EXPECT_EQ(read, (std::vector<int64_t>{0, kPiece, 2 * kPiece, 3 * kPiece}))
        << "the reads before the fault";
    EXPECT_EQ(failure, static_cast<DWORD>(ERROR_CRC));
    EXPECT_TRUE(fault.hit());
    ASSERT_TRUE(action.done());
    EXPECT_EQ(actionThread, GetCurrentThreadId()) << "on the reading thread";
    EXPECT_EQ(loggedAtAction, 3u) << "the read that reached the offset was under way, and no later one";
    const std::vector<LoggedRead> logged = log->reads();
    ASSERT_EQ(logged.size(), 5u) << "four that succeeded and the one that failed";
    for (size_t index = 0; index < logged.size(); ++index) {
        EXPECT_EQ(logged[index].offset, static_cast<int64_t>(index * kPiece)) << index;
        EXPECT_EQ(logged[index].size, kPiece) << index;
        EXPECT_EQ(logged[index].file, KeyOf(path)) << index;
    }
}

TEST(ReadFakes, AShortReadFromOneFakeIsWhatTheNextOneSees)
{
    TempDir dir;
    const std::string path = dir.File("input.bin");
    const std::vector<uint8_t> bytes = PatternBytes(2 * kPiece);
    ASSERT_TRUE(WriteBytes(path, bytes));
    const IoLog older;  // sees the read as the fault passes it on
    // The fault lies at 262144, inside the one read of 524288 bytes. The fake passes on a request
    // for the first half only, and the read still succeeds, with fewer bytes than asked.
    const ReadFault fault(path, kPiece / 2, ReadFaultKind::Short);
    const ReadLog newer;  // sees the read as the program asked for it

    const FileOwner file = OpenForReading(path.c_str());
    ASSERT_TRUE(file);
    std::vector<uint8_t> buffer(kPiece);
    DWORD got = 0;
    ASSERT_TRUE(ReadFromFile(file.get(), buffer.data(), kPiece, &got));

    EXPECT_EQ(got, kPiece / 2);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + got, bytes.begin()));
    ASSERT_EQ(newer.reads().size(), 1u);
    EXPECT_EQ(newer.reads()[0].size, kPiece);
    ASSERT_EQ(older.steps().size(), 1u);
    EXPECT_EQ(older.steps()[0].size, kPiece / 2);
}

TEST(ReadFakes, AnOlderFakeEndingFirstLeavesTheNewerOneInPlace)
{
    TempDir dir;
    const std::string path = dir.File("input.bin");
    const std::vector<uint8_t> bytes = PatternBytes(kPiece);
    ASSERT_TRUE(WriteBytes(path, bytes));
    const FileOwner file = OpenForReading(path.c_str());
    ASSERT_TRUE(file);
    std::vector<uint8_t> buffer(kPiece);

    // Held by pointer so that it can end while the newer watch is alive; plain locals would end in
    // the opposite order, newest first.
    auto fault = std::make_unique<ReadFault>(path, 0, ReadFaultKind::Fail);
    const ReadWatch watch;
    EXPECT_FALSE(ReadFileAt(file.get(), 0, buffer.data(), kPiece));
    fault.reset();

    EXPECT_TRUE(ReadFileAt(file.get(), 0, buffer.data(), kPiece)) << "the fault is gone";
    EXPECT_EQ(buffer, bytes);
    // The failed read counts as well: one while the fault was there, one after it ended.
    EXPECT_EQ(watch.reads(), 2) << "the watch still counts";
}

TEST(RoleFakes, AFakeOfOneRoleMeetsTheCallsOfThatRoleAlone)
{
    // The three flags say whether each kind of allocation must still succeed while `role` is
    // refused.
    struct Row {
        BlockRole role;
        bool name;
        bool copy;
        bool handleList;
    };
    const Row rows[] = {
        {BlockRole::Name, false, true, true},
        {BlockRole::Copy, true, false, true},
        {BlockRole::HandleList, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.role));
        // Ends with each turn of the loop, so one role at a time is refused.
        const NoBlocks none(row.role);
        EXPECT_EQ(static_cast<bool>(AllocateNameBlock(16)), row.name);
        EXPECT_EQ(static_cast<bool>(AllocatePageBuffer(4096)), row.copy);
        EXPECT_EQ(static_cast<bool>(AllocateHandleList(4096)), row.handleList);
    }
}

DWORD WINAPI EndAtOnce(LPVOID)
{
    return 0;
}

TEST(RoleFakes, ThreadStartsAreCountedAndRefusedByRole)
{
    const NoThreads noWriter(ThreadRole::Writer);
    // Made after the refusing fake, so it meets a start first and counts it before it is refused.
    const ThreadStarts writers(ThreadRole::Writer);
    DWORD id = 0;

    EXPECT_EQ(calls::StartThread(ThreadRole::Writer, 0, EndAtOnce, nullptr, 0, &id), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // The same id and thread function as the refused start; the role is what differs.
    const KernelOwner stretch(calls::StartThread(ThreadRole::Stretch, 0, EndAtOnce, nullptr, 0, &id));
    ASSERT_TRUE(stretch) << "another role starts";
    // The thread returns at once, so this wait sees it finished before its handle is closed.
    EXPECT_EQ(WaitForSingleObject(stretch.get(), kDefaultTimeoutMs), WAIT_OBJECT_0);
    EXPECT_EQ(writers.count(), 1) << "the refused start was tried, the other role's not counted";
}

}  // namespace
