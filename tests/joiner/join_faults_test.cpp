// The join under faults: parts that other programs change while or after they are joined,
// gaps, parts that cannot be tested, reads and writes that fail or come back short, and devices. Whatever
// happens, a part is deleted only while the output holds its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/system_calls.h"
#include "fileio/medium.h"
#include "joiner/joiner.h"
#include "joiner/joiner_fixture.h"
#include "support/media.h"
#include "support/read_fault.h"
#include "support/test_support.h"
#include "support/write_fault.h"

using namespace testsupport;
using namespace jointest;

namespace {

bool Overwrite(const std::string& name, const std::vector<uint8_t>& bytes, DWORD disposition)
{
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    return CloseHandle(file) && ok;
}

bool Truncate(const std::string& name, int64_t size)
{
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    LARGE_INTEGER at = {};
    at.QuadPart = size;
    const bool ok =
        file != INVALID_HANDLE_VALUE && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    return (file == INVALID_HANDLE_VALUE || CloseHandle(file)) && ok;
}

// The one box of a check that could not hold a part: the part's name first, the system's
// reason, and that nothing was deleted.
::testing::AssertionResult IsPartsNotDeletedBox(const std::vector<SeenBox>& boxes, const std::string& part)
{
    const std::string ending = "Nothing was deleted.";
    if (boxes.size() != 1 || boxes[0].caption != "Parts Not Deleted" || !boxes[0].errorIcon ||
        boxes[0].text.rfind(part + "\r\n", 0) != 0 || boxes[0].text.size() < ending.size() ||
        boxes[0].text.compare(boxes[0].text.size() - ending.size(), ending.size(), ending) != 0) {
        return ::testing::AssertionFailure() << "not the box naming " << part << ": " << DescribeBoxes(boxes);
    }
    return ::testing::AssertionSuccess();
}

class JoinFaults : public JoinerTest {
protected:
    std::string Base() const { return dir_.File("c.bin"); }
};

// What another program does to part 1 once it has been joined, while part 2 is copied.
struct Change {
    const char* name;
    std::function<bool(const std::string& part)> apply;
    bool partRemains;  // else the check cannot hold it, and its box names it
};

TEST_F(JoinFaults, PartChangedAfterItWasJoinedIsNeverDeleted)
{
    const std::vector<size_t> sizes = {70000, 2000, 3000};
    const Change changes[] = {
        {"rewritten in place, same size",
         [](const std::string& part) { return Overwrite(part, PatternBytes(70000, 99), OPEN_EXISTING); },
         true},
        {"replaced by another file of the same size",
         [](const std::string& part) {
             return DeleteFileA(part.c_str()) && Overwrite(part, PatternBytes(70000, 98), CREATE_NEW);
         },
         true},
        {"shrunk", [](const std::string& part) { return Truncate(part, 1000); }, true},
        {"deleted", [](const std::string& part) { return DeleteFileA(part.c_str()) != FALSE; }, false},
    };
    for (const Change& change : changes) {
        for (bool deleteParts : {true, false}) {
            SCOPED_TRACE(std::string(change.name) + (deleteParts ? ", Delete Parts" : ""));
            const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
            const std::string first = PartName(Base(), Form::ThreeDigit, 1);
            std::vector<uint8_t> changed;
            WindowTextLog titles(joiner_);
            titles.onText = [&](const std::string& title) {
                if (title == "Joining File...Part 2") {
                    ASSERT_TRUE(change.apply(first));
                    if (change.partRemains) {
                        changed = ReadBytes(first);
                    }
                }
            };

            const auto seen = Join(first, "", deleteParts);

            if (deleteParts && change.partRemains) {
                EXPECT_TRUE(IsOneErrorBox(seen, Base(), "Error Writing To File"));
            } else if (deleteParts) {
                EXPECT_TRUE(IsPartsNotDeletedBox(seen, first));
            } else {
                EXPECT_TRUE(seen.empty());
            }
            EXPECT_EQ(ReadBytes(Base()), joined) << "the output holds the parts as they were read";
            EXPECT_EQ(FileExists(first), change.partRemains);
            if (change.partRemains) {
                EXPECT_EQ(ReadBytes(first), changed) << "the changed part keeps its new bytes";
            }
            for (int number : {2, 3}) {
                EXPECT_TRUE(FileExists(PartName(Base(), Form::ThreeDigit, number))) << number;
            }
            ASSERT_TRUE(DeleteFileA(Base().c_str()));
        }
    }
}

// What the check of the parts before their deletion meets: set by the hooks below, which run on
// the worker's thread.
struct DuringTheCheck {
    HWND joiner = nullptr;
    std::string firstPart;
    bool checking = false;  // the output has been flushed: the parts are being read back
    bool triedPartOne = false;
    DWORD partOneOpenError = ERROR_SUCCESS;
    enum class Act { Nothing, PressCancel, UncheckDeleteParts } act = Act::Nothing;
};
DuringTheCheck gCheck;
FlushFileBuffersCall gRealFlush = nullptr;

BOOL WINAPI FlushThenCheck(HANDLE file)
{
    gCheck.checking = true;
    switch (gCheck.act) {
    case DuringTheCheck::Act::Nothing:
        break;
    case DuringTheCheck::Act::PressCancel:
        SendMessageA(gCheck.joiner, WM_COMMAND, MAKEWPARAM(IDC_TOOL_CANCEL, BN_CLICKED), 0);
        break;
    case DuringTheCheck::Act::UncheckDeleteParts:
        SendDlgItemMessageA(gCheck.joiner, IDC_JOIN_DELETE_PARTS, BM_SETCHECK, BST_UNCHECKED, 0);
        break;
    }
    return gRealFlush(file);
}

// While the last part (the only one of 3000 bytes) is read back, another program tries to
// rewrite part 1, which was checked before it.
BOOL ReadWhileAnotherRewritesPartOne(const ReadCall& call, const NextOf<ReadCall>& next)
{
    LARGE_INTEGER length = {};
    if (gCheck.checking && !gCheck.triedPartOne && GetFileSizeEx(call.file, &length) &&
        length.QuadPart == 3000) {
        gCheck.triedPartOne = true;
        HANDLE part =
            CreateFileA(gCheck.firstPart.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (part == INVALID_HANDLE_VALUE) {
            gCheck.partOneOpenError = GetLastError();
        } else {
            const auto bytes = PatternBytes(70000, 97);
            DWORD written = 0;
            WriteFile(part, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
            CloseHandle(part);
        }
    }
    return next(call);
}

TEST_F(JoinFaults, PartsStayHeldFromTheirCheckUntilTheyAreDeleted)
{
    // The check of the later parts of a large join takes long; a part checked before must not
    // be open to change meanwhile, or its new bytes would be deleted with it.
    const std::vector<size_t> sizes = {70000, 2000, 3000};
    const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
    gCheck = {};
    gCheck.firstPart = PartName(Base(), Form::ThreeDigit, 1);
    ScopedHook<FlushFileBuffersCall> flush(gFlushFile, FlushThenCheck);
    gRealFlush = flush.previous();
    const ActiveFake<ReadCall> read(ReadWhileAnotherRewritesPartOne);

    const auto seen = Join(gCheck.firstPart, "", true);

    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    ASSERT_TRUE(gCheck.triedPartOne);
    EXPECT_EQ(gCheck.partOneOpenError, static_cast<DWORD>(ERROR_SHARING_VIOLATION))
        << "part 1 could be opened for writing after its check";
    EXPECT_EQ(ReadBytes(Base()), joined);
    for (int number : {1, 2, 3}) {
        EXPECT_FALSE(FileExists(PartName(Base(), Form::ThreeDigit, number))) << number;
    }
}

TEST_F(JoinFaults, CancelOrUncheckingDuringTheCheckKeepsEveryPart)
{
    const std::vector<size_t> sizes = {70000, 2000, 3000};
    for (auto act : {DuringTheCheck::Act::PressCancel, DuringTheCheck::Act::UncheckDeleteParts}) {
        SCOPED_TRACE(act == DuringTheCheck::Act::PressCancel ? "Cancel" : "Delete Parts unchecked");
        const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
        gCheck = {};
        gCheck.joiner = joiner_;
        gCheck.act = act;
        ScopedHook<FlushFileBuffersCall> flush(gFlushFile, FlushThenCheck);
        gRealFlush = flush.previous();

        const auto seen = Join(PartName(Base(), Form::ThreeDigit, 1), "", true);

        EXPECT_TRUE(gCheck.checking);
        EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
        EXPECT_EQ(ReadBytes(Base()), joined) << "the join itself was complete";
        EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes));
        EXPECT_TRUE(IsIdle(joiner_, kJoinerStates));
        ASSERT_TRUE(DeleteFileA(Base().c_str()));
    }
}

TEST_F(JoinFaults, NoRoomToHoldThePartsDeletesNothing)
{
    const std::vector<size_t> sizes = {1000, 2000, 3000};
    const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
    // The list of parts to hold is the one request that fails.
    const NoBlocks noList(BlockRole::HandleList);

    const auto seen = Join(PartName(Base(), Form::ThreeDigit, 1), "", true);

    EXPECT_TRUE(IsOneErrorBox(seen, "Low Resource", "Error"));
    EXPECT_EQ(ReadBytes(Base()), joined) << "the join itself was complete";
    EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes));
}

TEST_F(JoinFaults, PartsFolderGoneMidJoinIsAnErrorNotAShorterFile)
{
    // The parts' drive taken away while part 3 is copied: part 4 is then not "missing", and
    // the join must not end as if the series had ended there. The folder is moved away here,
    // which the platform allows with a file in it open.
    const std::string folder = dir_.File("parts");
    const std::string moved = dir_.File("moved");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string base = folder + "\\f.bin";
    const std::vector<size_t> sizes = {1000, 2000, 3000, 4000, 5000};
    const auto joined = MakeParts(base, Form::ThreeDigit, sizes);
    const std::string output = dir_.File("f.bin");
    for (bool deleteParts : {false, true}) {
        SCOPED_TRACE(deleteParts ? "Delete Parts" : "parts kept");
        bool gone = false;
        WindowTextLog titles(joiner_);
        titles.onText = [&](const std::string& title) {
            if (title == "Joining File...Part 3") {
                gone = MoveFileA(folder.c_str(), moved.c_str()) != FALSE;
            }
        };

        const auto seen = Join(PartName(base, Form::ThreeDigit, 1), output, deleteParts);

        ASSERT_TRUE(gone);
        EXPECT_TRUE(IsOneErrorBox(seen, PartName(base, Form::ThreeDigit, 4), "Unable to open file"));
        const auto written = ReadBytes(output);
        EXPECT_EQ(written, std::vector<uint8_t>(joined.begin(), joined.begin() + 6000));
        EXPECT_TRUE(PartsKept(moved + "\\f.bin", Form::ThreeDigit, sizes));
        ASSERT_TRUE(MoveFileA(moved.c_str(), folder.c_str()));
        ASSERT_TRUE(DeleteFileA(output.c_str()));
    }
}

// The parts' volume gone from under a folder that stays (a share that came back empty, a stick
// behind a mount point): no later part is found either, and the series must not end there as
// a success. The part joined last is no longer there, and its box says so.
TEST_F(JoinFaults, FolderEmptiedMidJoinIsAnErrorNotAShorterFile)
{
    const std::string folder = dir_.File("parts");
    const std::string moved = dir_.File("moved");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string base = folder + "\\e.bin";
    const std::vector<size_t> sizes = {1000, 2000, 3000, 4000};
    const auto joined = MakeParts(base, Form::ThreeDigit, sizes);
    const std::string output = dir_.File("e.bin");
    for (bool deleteParts : {false, true}) {
        SCOPED_TRACE(deleteParts ? "Delete Parts" : "parts kept");
        bool emptied = false;
        WindowTextLog titles(joiner_);
        titles.onText = [&](const std::string& title) {
            if (title == "Joining File...Part 2") {
                emptied =
                    MoveFileA(folder.c_str(), moved.c_str()) && CreateDirectoryA(folder.c_str(), nullptr);
            }
        };

        const auto seen = Join(PartName(base, Form::ThreeDigit, 1), output, deleteParts);

        ASSERT_TRUE(emptied);
        EXPECT_TRUE(IsOneErrorBox(seen, PartName(base, Form::ThreeDigit, 2), "Unable to open file"));
        EXPECT_EQ(ReadBytes(output), std::vector<uint8_t>(joined.begin(), joined.begin() + 3000));
        EXPECT_TRUE(PartsKept(moved + "\\e.bin", Form::ThreeDigit, sizes));
        ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
        ASSERT_TRUE(MoveFileA(moved.c_str(), folder.c_str()));
        ASSERT_TRUE(DeleteFileA(output.c_str()));
    }
}

// A drive that cannot hold the whole output (FAT: 4 GiB less one byte at the most) or lacks
// room for it refuses the join before the output exists, with a box naming the output; at the
// limits themselves the join runs.
TEST_F(JoinFaults, DriveThatCannotTakeTheOutputRefusesTheJoinBeforeItExists)
{
    const std::vector<size_t> sizes = {3000, 4000, 5000};
    const int64_t total = 12000;
    struct Row {
        const char* what;
        VolumeFacts volume;
        const char* caption;  // empty: the join runs
    };
    const Row rows[] = {
        {"output larger than the largest file", {total - 1, INT64_MAX}, "File Too Large For The Drive"},
        {"output as large as the largest file", {total, INT64_MAX}, ""},
        {"less room than the output", {INT64_MAX, total - 1}, "Not Enough Room On The Drive"},
        {"room for the output exactly", {INT64_MAX, total}, ""},
    };
    const auto joined = MakeParts(Base(), Form::FourDigit, sizes);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const FakeVolume volume(row.volume);
        const std::string output = dir_.File("out.bin");

        const auto seen = Join(PartName(Base(), Form::FourDigit, 1), output, true);

        if (row.caption[0]) {
            EXPECT_TRUE(IsOneErrorBox(seen, output, row.caption));
            EXPECT_FALSE(FileExists(output)) << "the output is never begun";
            EXPECT_TRUE(PartsKept(Base(), Form::FourDigit, sizes));
        } else {
            EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
            EXPECT_EQ(ReadBytes(output), joined);
            ASSERT_TRUE(DeleteFileA(output.c_str()));
            MakeParts(Base(), Form::FourDigit, sizes);
        }
    }
}

// The output is flushed to the medium once before the join ends, on every drive, whether or not
// the parts go. A flush that fails is a write that failed, and deletes nothing.
TEST_F(JoinFaults, OutputIsFlushedOnceBeforeTheEnd)
{
    const std::vector<size_t> sizes = {3000, 4000};
    struct Row {
        UINT driveType;
        bool deleteParts;
        bool fails;
        int flushes;
    };
    const Row rows[] = {
        {DRIVE_REMOVABLE, false, false, 1}, {DRIVE_REMOVABLE, true, false, 1},
        {DRIVE_FIXED, false, false, 1},     {DRIVE_FIXED, true, false, 1},
        {DRIVE_REMOTE, false, false, 1},    {DRIVE_REMOVABLE, false, true, 1},
        {DRIVE_REMOVABLE, true, true, 1},   {DRIVE_FIXED, false, true, 1},
        {DRIVE_FIXED, true, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.driveType) + (row.deleteParts ? ", Delete Parts" : "") +
                     (row.fails ? ", failing" : ""));
        const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
        const FakeMedia medium({row.driveType, SeekPenalty::Unknown});
        const FlushCount flushes(row.fails);
        const std::string output = dir_.File("out.bin");

        const auto seen = Join(PartName(Base(), Form::ThreeDigit, 1), output, row.deleteParts);

        EXPECT_EQ(flushes.count(), row.flushes);
        EXPECT_EQ(ReadBytes(output), joined);
        if (row.fails) {
            EXPECT_TRUE(IsOneErrorBox(seen, output, "Error Writing To File"));
        } else {
            EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
        }
        EXPECT_EQ(FileExists(PartName(Base(), Form::ThreeDigit, 1)), !row.deleteParts || row.fails);
        ASSERT_TRUE(DeleteFileA(output.c_str()));
    }
}

// Antivirus, indexers and sync tools open a file for a moment just after it was written. An
// open that meets one (a sharing or lock violation) is tried again, a few times over about two
// seconds, before the part counts as one that cannot be opened.
int gRefusals = 0;   // opens of the part still to be refused
DWORD gRefusal = 0;  // with this error
std::string gRefusedPart;
DWORD gPausedMs = 0;
HANDLE RefusePartAFewTimes(const OpenCall& call, const NextOf<OpenCall>& next)
{
    if (gRefusals > 0 && call.access != 0 && gRefusedPart == call.name) {
        --gRefusals;
        SetLastError(gRefusal);
        return INVALID_HANDLE_VALUE;
    }
    return next(call);
}

void WINAPI NotedPause(DWORD milliseconds)
{
    gPausedMs += milliseconds;
}

TEST_F(JoinFaults, PartHeldForAMomentByAnotherProgramIsWaitedFor)
{
    const std::vector<size_t> sizes = {3000, 4000, 5000};
    struct Row {
        const char* what;
        DWORD error;
        int refusals;
        bool joined;
    };
    const Row rows[] = {
        {"held by another program for a moment", ERROR_SHARING_VIOLATION, 3, true},
        {"locked for a moment", ERROR_LOCK_VIOLATION, 6, true},
        {"held for good", ERROR_SHARING_VIOLATION, 1000, false},
        {"denied", ERROR_ACCESS_DENIED, 1, false},
    };
    const ActiveFake<OpenCall> open(RefusePartAFewTimes);
    ScopedHook<SleepCall> pause(gPause, NotedPause);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
        gRefusedPart = PartName(Base(), Form::ThreeDigit, 2);
        gRefusals = row.refusals;
        gRefusal = row.error;
        gPausedMs = 0;
        const std::string output = dir_.File("out.bin");

        const auto seen = Join(PartName(Base(), Form::ThreeDigit, 1), output, false);

        if (row.joined) {
            EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
            EXPECT_EQ(ReadBytes(output), joined);
            EXPECT_EQ(gRefusals, 0);
            EXPECT_GT(gPausedMs, 0u) << "a pause before each new try";
        } else {
            EXPECT_TRUE(IsOneErrorBox(seen, gRefusedPart, "Unable to open file"));
        }
        if (row.error == ERROR_ACCESS_DENIED) {
            EXPECT_EQ(gPausedMs, 0u) << "only another program's hold is waited for";
        } else if (!row.joined) {
            EXPECT_GE(gPausedMs, 1500u) << "about two seconds of tries";
            EXPECT_LE(gPausedMs, 3000u);
        }
        ASSERT_TRUE(DeleteFileA(output.c_str()));
    }
}

// The same with a real second program of this machine holding part 2 alone for a moment as the
// join starts: the join waits for it and joins the whole series.
TEST_F(JoinFaults, PartHeldByAnotherProcessForAMomentIsJoined)
{
    const std::vector<size_t> sizes = {3000, 4000, 5000};
    const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
    const std::string output = dir_.File("out.bin");
    FileHeldElsewhere holder(PartName(Base(), Form::ThreeDigit, 2));
    ASSERT_TRUE(holder.holding());
    // Let go while the join tries the part again, with the real pauses between the tries.
    ScopedHook<SleepCall> realPauses(gPause, Sleep);
    bool released = false;
    ScheduleOnce(600, [&] {
        holder.Release();
        released = true;
    });

    const auto seen = Join(PartName(Base(), Form::ThreeDigit, 1), output, false);

    // Before the holder goes: the step must not outlive the test.
    EXPECT_EVENTUALLY(released);
    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    EXPECT_EQ(ReadBytes(output), joined);
}

// When the check before "Delete Parts" cannot hold a part, because another program holds it for
// longer than the tries last, the box names that part and why, says that nothing was deleted,
// and every part is kept. The output, which is whole, is not blamed.
TEST_F(JoinFaults, PartHeldDuringTheCheckIsNamedAndNothingIsDeleted)
{
    const std::vector<size_t> sizes = {3000, 4000, 5000};
    const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
    const std::string first = PartName(Base(), Form::ThreeDigit, 1);
    const std::string output = dir_.File("out.bin");
    std::unique_ptr<FileHeldElsewhere> holder;
    // Part 1 is taken by the other program once it has been joined, as part 3 is copied.
    WindowTextLog titles(joiner_);
    titles.onText = [&](const std::string& title) {
        if (title == "Joining File...Part 3") {
            holder = std::make_unique<FileHeldElsewhere>(first);
        }
    };

    const auto seen = Join(first, output, true);

    ASSERT_TRUE(holder && holder->holding());
    EXPECT_TRUE(IsPartsNotDeletedBox(seen, first));
    holder.reset();
    EXPECT_EQ(ReadBytes(output), joined) << "the output is whole";
    EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes));
}

TEST_F(JoinFaults, GapOfSeveralPartsIsAnErrorAndDeletesNothing)
{
    const std::vector<size_t> sizes = {1000, 2000, 3000, 4000, 5000, 6000};
    for (Form form : {Form::ThreeDigit, Form::Numbered}) {
        SCOPED_TRACE(static_cast<int>(form));
        MakeParts(Base(), form, sizes);
        for (int missing : {3, 4}) {
            ASSERT_TRUE(DeleteFileA(PartName(Base(), form, missing).c_str()));
        }

        const auto seen = Join(PartName(Base(), form, 1), dir_.File("out.bin"), true);

        EXPECT_TRUE(IsOneErrorBox(seen, PartName(Base(), form, 3), "Unable to open file"));
        for (int number : {1, 2, 5, 6}) {
            EXPECT_EQ(ReadBytes(PartName(Base(), form, number)),
                      PartBytes(sizes[static_cast<size_t>(number - 1)], number))
                << number;
        }
        DeleteFileA(dir_.File("out.bin").c_str());
    }
}

// Numbered parts whose base makes part 9's name just fit the 259 characters of the old calls,
// so that part 10's and later ones' are longer: every part is joined, and deleted as asked.
TEST_F(JoinFaults, PartNamesPastTheOldLengthLimitAreJoined)
{
    const std::string folder = dir_.File("");
    const std::string base = folder + std::string(MAX_PATH - 1 - 2 - folder.size(), 'p');
    ASSERT_EQ(PartName(base, Form::Numbered, 9).size(), size_t{MAX_PATH - 1});
    const std::vector<size_t> sizes(12, 100);
    const auto joined = MakeParts(base, Form::Numbered, sizes);
    ASSERT_GT(PartName(base, Form::Numbered, 10).size(), size_t{MAX_PATH - 1});

    const auto seen = Join(PartName(base, Form::Numbered, 1), dir_.File("out.bin"), true);

    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    EXPECT_EQ(ReadBytes(dir_.File("out.bin")), joined);
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"out.bin"}) << "every part deleted";
}

// A write of the output that fails, or puts down fewer bytes than it was given, stops the join
// with one box naming the output, which then holds exactly what was written, a prefix of the
// parts; "Delete Parts" deletes nothing. Part 1 is written 1 MiB at a time where each chunk is
// written while the next is read, and in one run where seeks cost. (What a copy has written at
// each kind of write fault is the copy run's test.)
TEST_F(JoinFaults, WriteFaultsNameTheOutputAndDeleteNoPart)
{
    constexpr int64_t kMiB = 1048576;
    const std::vector<size_t> sizes = {static_cast<size_t>(kMiB + kMiB / 2), 200000, 100000};
    const int64_t total = kMiB + kMiB / 2 + 300000;
    struct Case {
        const char* where;
        int64_t offset;
        WriteFaultKind kind;
        int64_t written;
        int64_t writtenInRuns;
    };
    const Case cases[] = {
        {"between two chunks of a part", kMiB, WriteFaultKind::Fail, kMiB, 0},
        {"at a part boundary", kMiB + kMiB / 2, WriteFaultKind::Fail, kMiB + kMiB / 2, kMiB + kMiB / 2},
        {"inside the last part, failing whole", total - 10, WriteFaultKind::Fail, total - 100000,
         total - 100000},
    };
    const auto joined = MakeParts(Base(), Form::ThreeDigit, sizes);
    for (const auto& [medium, facts] :
         {std::pair{"chunks written behind", kSolidStateDisk}, std::pair{"runs", kSpinningDisk}}) {
        const FakeMedia fake(facts);
        const bool runs = facts.seekPenalty == SeekPenalty::Yes;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(medium) + ": " + c.where);
            const std::string output = dir_.File("out.bin");
            std::vector<SeenBox> seen;
            {
                WriteFault fault(c.offset, c.kind);
                seen = Join(PartName(Base(), Form::ThreeDigit, 1), output, true);
                EXPECT_TRUE(fault.hit());
            }

            EXPECT_TRUE(IsOneErrorBox(seen, output, "Error Writing To File"));
            const std::vector<uint8_t> written = ReadBytes(output);
            EXPECT_EQ(static_cast<int64_t>(written.size()), runs ? c.writtenInRuns : c.written);
            EXPECT_TRUE(std::equal(written.begin(), written.end(), joined.begin()))
                << "the output is a prefix";
            EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes));
            EXPECT_TRUE(DeleteFileA(output.c_str()));
        }
    }
}

// A device named as the first part is refused; "NUL.001" is no device but the file of that name
// in the folder the program started in, which is not there.
TEST_F(JoinFaults, DeviceAsAPartIsRefusedBeforeAnyByteMoves)
{
    const std::string pipe = "\\\\.\\pipe\\pelkaron-join-device-" + std::to_string(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeA((pipe + ".001").c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                     4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    struct Row {
        std::string first;
        std::string named;
    };
    for (const Row& row :
         {Row{"NUL.001", CurrentFolder() + "\\NUL.001"}, Row{pipe + ".001", pipe + ".001"}}) {
        SCOPED_TRACE(row.first);
        const std::string output = dir_.File("out.bin");

        const auto seen = Join(row.first, output, true);

        EXPECT_TRUE(IsOneErrorBox(seen, row.named, "Unable to open file"));
        EXPECT_FALSE(FileExists(output)) << "nothing is created";
    }
    CloseHandle(server);
}

// An output that names one of the parts, however it is spelled, is a file that exists: the
// join offers Retry and Cancel and never writes into the part.
TEST_F(JoinFaults, OutputThatNamesAPartIsNeverWrittenOver)
{
    const std::vector<size_t> sizes = {3000, 4000};
    MakeParts(Base(), Form::ThreeDigit, sizes);
    const std::string first = PartName(Base(), Form::ThreeDigit, 1);
    std::string slashed = PartName(Base(), Form::ThreeDigit, 2);
    for (char& c : slashed) {
        c = c == '\\' ? '/' : c;
    }
    std::string upper = first;
    for (char& c : upper) {
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    const std::string spellings[] = {first, upper, first + ".", first + " ", slashed};
    for (const std::string& output : spellings) {
        SCOPED_TRACE(output);

        const auto seen = Join(first, output, true, {IDCANCEL});

        ASSERT_EQ(seen.size(), 1u) << DescribeBoxes(seen);
        EXPECT_EQ(seen[0].caption, "Unable To Create File");
        EXPECT_TRUE(seen[0].retryCancel);
        EXPECT_TRUE(PartsKept(Base(), Form::ThreeDigit, sizes, 0));
    }
}

// Names in any script are split and joined back like any other.
TEST_F(JoinFaults, PartsWithNonLatinNamesJoinBack)
{
    const std::string base = dir_.File(
        "\xce\xb1\xcf\x81\xcf\x87\xce\xb5\xce\xaf\xce\xbf-\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb-"
        "\xe6\x96\x87\xe4\xbb\xb6");
    const auto joined = MakeParts(base, Form::Numbered, {5000, 6000, 7000});

    const auto seen = Join(PartName(base, Form::Numbered, 1), "", true);

    EXPECT_TRUE(seen.empty()) << DescribeBoxes(seen);
    EXPECT_EQ(ReadBytes(base), joined);
    EXPECT_FALSE(FileExists(PartName(base, Form::Numbered, 1)));
}

}  // namespace
