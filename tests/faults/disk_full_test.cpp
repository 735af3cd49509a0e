// Split and join onto a disk too small for them: refused before the first byte when the disk
// says so; and when its room goes after that check (another program fills it), the writes meet
// the full disk on the first byte, at a part boundary and inside a part: one box names the
// file that could not be written, what was written is the input's first bytes, and nothing is
// deleted. The disk is a small file system of the tests' own,
// which the test command mounts where it can (it needs root) and names in PELKARON_SMALL_DISK.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileio/medium.h"
#include "joiner/joiner_fixture.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/media.h"
#include "support/test_support.h"

using namespace testsupport;
using namespace jointest;

namespace {

constexpr int64_t kKiB = 1024;
// Anything larger is not the test's own file system but the one it happens to lie on.
constexpr uint64_t kLargestSmallDisk = 64ull << 20;

int64_t FreeBytes(const std::string& folder)
{
    ULARGE_INTEGER available = {};
    return GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)
               ? static_cast<int64_t>(available.QuadPart)
               : -1;
}

// Whether `got` is the first bytes of `all`.
::testing::AssertionResult IsPrefix(const std::vector<uint8_t>& got, const std::vector<uint8_t>& all)
{
    if (got.size() > all.size()) {
        return ::testing::AssertionFailure()
               << got.size() << " bytes, more than the " << all.size() << " given";
    }
    const auto differ = std::mismatch(got.begin(), got.end(), all.begin());
    if (differ.first != got.end()) {
        return ::testing::AssertionFailure() << "differs at offset " << (differ.first - got.begin());
    }
    return ::testing::AssertionSuccess();
}

class DiskFull : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* named = std::getenv("PELKARON_SMALL_DISK");
        if (named == nullptr || *named == '\0') {
            GTEST_SKIP() << "PELKARON_SMALL_DISK names no small file system; the test command sets it";
        }
        std::string disk = named;
        std::replace(disk.begin(), disk.end(), '/', '\\');
        const std::vector<uint8_t> why = ReadBytes(disk + "\\not-mounted.txt");
        if (!why.empty()) {
            GTEST_SKIP() << "no small file system at " << disk << ": " << std::string(why.begin(), why.end());
        }
        ULARGE_INTEGER available = {};
        ULARGE_INTEGER total = {};
        if (!GetDiskFreeSpaceExA(disk.c_str(), &available, &total, nullptr) || total.QuadPart == 0 ||
            total.QuadPart > kLargestSmallDisk) {
            GTEST_SKIP() << disk << " is no small file system of its own (" << total.QuadPart << " bytes)";
        }
        disk_ = disk;
        Clear();
    }
    void TearDown() override
    {
        if (!disk_.empty()) {
            Clear();
        }
    }

    std::string OnDisk(const std::string& name) const { return disk_ + "\\" + name; }

    void Clear()
    {
        for (const std::string& name : FolderNames(disk_)) {
            EXPECT_TRUE(DeleteFileA(OnDisk(name).c_str())) << name;
        }
    }

    // Takes up the disk's room with a file of zero bytes until exactly `room` bytes are left.
    ::testing::AssertionResult LeaveRoom(int64_t room)
    {
        const int64_t fill = FreeBytes(disk_) - room;
        HANDLE filler =
            CreateFileA(OnDisk("filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (fill < 0 || filler == INVALID_HANDLE_VALUE) {
            return ::testing::AssertionFailure() << "no filler of " << fill << " bytes";
        }
        const std::vector<uint8_t> zeros(1 << 20);
        for (int64_t done = 0; done < fill;) {
            const auto piece = static_cast<DWORD>(std::min<int64_t>(fill - done, zeros.size()));
            DWORD written = 0;
            if (!WriteFile(filler, zeros.data(), piece, &written, nullptr) || written != piece) {
                break;
            }
            done += piece;
        }
        CloseHandle(filler);
        const auto left = FreeBytes(disk_);
        if (left != room) {
            return ::testing::AssertionFailure() << left << " bytes free, not " << room;
        }
        return ::testing::AssertionSuccess();
    }

    // Splits `input` into parts of 256 KiB named after "p" on the disk, as a user would, and
    // gives the boxes shown until the window is idle again.
    std::vector<SeenBox> SplitOntoTheDisk(const std::string& input) const
    {
        std::vector<SeenBox> boxes;
        HWND splitter = CreateSplitterWindow(nullptr);
        EXPECT_NE(splitter, nullptr);
        if (!splitter) {
            return boxes;
        }
        SetItemText(splitter, IDC_FILE_FIRST, input);
        SetItemText(splitter, IDC_FILE_SECOND, OnDisk("p"));
        SetItemText(splitter, IDC_SPLIT_SIZE, "256");
        SelectComboItem(splitter, IDC_SPLIT_UNITS, SplitUnitKB);
        SelectComboItem(splitter, IDC_SPLIT_EXTENSION, PartStyleThreeDigit);
        ClickButton(splitter, IDC_TOOL_OK);
        EXPECT_TRUE(AnswerBoxesUntil(
            splitter, [&] { return !IsToolBusy(splitter) && WindowText(splitter) == kSplitterTitle; },
            &boxes));
        DestroyWindow(splitter);
        return boxes;
    }

    // Presses Ok in a filled joiner and gives the boxes shown until it is idle again.
    static std::vector<SeenBox> RunJoiner(HWND joiner)
    {
        std::vector<SeenBox> boxes;
        ClickButton(joiner, IDC_TOOL_OK);
        EXPECT_TRUE(AnswerBoxesUntil(
            joiner, [&] { return !IsToolBusy(joiner) && WindowText(joiner) == kJoinerTitle; }, &boxes));
        return boxes;
    }

    TempDir dir_;
    std::string disk_;
};

// How far the disk lets a run get: the room left, and the bytes of the output that must then
// be on disk, at least (the parts before the one that did not fit) and at most (a write that
// does not fit whole may still put part of its bytes down).
struct Fill {
    const char* what;
    int64_t room;
    int64_t leastWritten;
    int64_t mostWritten;
};

// The room as the drive told it before the first byte: more than enough. Then the writes meet
// the disk as it is.
constexpr VolumeFacts kRoomGoesAfterTheCheck = {INT64_MAX, INT64_MAX};

// Told the truth before the first byte, the split and the join do not begin.
TEST_F(DiskFull, TooLittleRoomIsRefusedBeforeTheFirstByte)
{
    ASSERT_TRUE(LeaveRoom(100 * kKiB));
    const std::string input = dir_.File("in.bin");
    ASSERT_TRUE(WriteBytes(input, PatternBytes(static_cast<size_t>(512 * kKiB), 5)));
    std::vector<SeenBox> boxes = SplitOntoTheDisk(input);
    EXPECT_TRUE(
        IsOneErrorBox(boxes, PartName(OnDisk("p"), Form::ThreeDigit, 1), "Not Enough Room On The Drive"));
    EXPECT_EQ(FolderNames(disk_), std::vector<std::string>{"filler"});

    HWND joiner = CreateJoinerWindow(nullptr);
    ASSERT_NE(joiner, nullptr);
    const std::string base = dir_.File("j.bin");
    ASSERT_TRUE(
        WriteBytes(PartName(base, Form::ThreeDigit, 1), PatternBytes(static_cast<size_t>(60 * kKiB), 6)));
    ASSERT_TRUE(
        WriteBytes(PartName(base, Form::ThreeDigit, 2), PatternBytes(static_cast<size_t>(60 * kKiB), 7)));
    SetItemText(joiner, IDC_FILE_FIRST, PartName(base, Form::ThreeDigit, 1));
    SetItemText(joiner, IDC_FILE_SECOND, OnDisk("out.bin"));
    boxes = RunJoiner(joiner);
    DestroyWindow(joiner);
    EXPECT_TRUE(IsOneErrorBox(boxes, OnDisk("out.bin"), "Not Enough Room On The Drive"));
    EXPECT_EQ(FolderNames(disk_), std::vector<std::string>{"filler"});
}

TEST_F(DiskFull, SplitNamesThePartThatDidNotFitAndKeepsWhatItWrote)
{
    // Four parts of 256 KiB.
    constexpr int64_t kPart = 256 * kKiB;
    const Fill fills[] = {
        {"on the first byte", 0, 0, 0},
        {"at a part boundary", 2 * kPart, 2 * kPart, 2 * kPart},
        {"inside a part", 2 * kPart + 88 * kKiB, 2 * kPart, 2 * kPart + 88 * kKiB},
    };
    const std::string input = dir_.File("in.bin");
    const std::vector<uint8_t> bytes = PatternBytes(4 * kPart, 5);
    ASSERT_TRUE(WriteBytes(input, bytes));
    const FakeVolume roomGoes(kRoomGoesAfterTheCheck);
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.what);
        ASSERT_TRUE(LeaveRoom(fill.room));
        const std::vector<SeenBox> boxes = SplitOntoTheDisk(input);

        // The part that did not fit is the last one there, and the box names it.
        const int lastPart = static_cast<int>(fill.leastWritten / kPart) + 1;
        EXPECT_TRUE(
            IsOneErrorBox(boxes, PartName(OnDisk("p"), Form::ThreeDigit, lastPart), "Error Writing To File"));
        std::vector<std::string> names = {"filler"};
        std::vector<uint8_t> written;
        for (int number = 1; number <= lastPart; ++number) {
            const std::string part = PartName(OnDisk("p"), Form::ThreeDigit, number);
            names.push_back(part.substr(disk_.size() + 1));
            const std::vector<uint8_t> partBytes = ReadBytes(part);
            if (number < lastPart) {
                EXPECT_EQ(static_cast<int64_t>(partBytes.size()), kPart) << "part " << number << " is whole";
            }
            Append(written, partBytes);
        }
        EXPECT_EQ(FolderNames(disk_), names);
        EXPECT_TRUE(IsPrefix(written, bytes));
        EXPECT_GE(static_cast<int64_t>(written.size()), fill.leastWritten);
        EXPECT_LE(static_cast<int64_t>(written.size()), fill.mostWritten);
        EXPECT_TRUE(ReadBytes(input) == bytes) << "the input is untouched";
        Clear();
    }
}

TEST_F(DiskFull, JoinNamesTheOutputKeepsWhatItWroteAndDeletesNoPart)
{
    const std::vector<size_t> sizes = {512 * kKiB, 192 * kKiB, 100000};
    const Fill fills[] = {
        {"on the first byte", 0, 0, 0},
        {"at a part boundary", 512 * kKiB, 512 * kKiB, 512 * kKiB},
        {"inside a part", 608 * kKiB, 512 * kKiB, 608 * kKiB},
    };
    HWND joiner = CreateJoinerWindow(nullptr);
    ASSERT_NE(joiner, nullptr);
    const std::string base = dir_.File("j.bin");
    std::vector<uint8_t> joined;
    std::vector<std::vector<uint8_t>> parts;
    for (size_t i = 0; i < sizes.size(); ++i) {
        parts.push_back(PatternBytes(sizes[i], static_cast<uint32_t>(i) + 11));
        ASSERT_TRUE(WriteBytes(PartName(base, Form::ThreeDigit, static_cast<int>(i) + 1), parts.back()));
        Append(joined, parts.back());
    }
    const std::string output = OnDisk("out.bin");
    const FakeVolume roomGoes(kRoomGoesAfterTheCheck);
    for (const Fill& fill : fills) {
        SCOPED_TRACE(fill.what);
        ASSERT_TRUE(LeaveRoom(fill.room));
        SetItemText(joiner, IDC_FILE_FIRST, PartName(base, Form::ThreeDigit, 1));
        SetItemText(joiner, IDC_FILE_SECOND, output);
        CheckDlgButton(joiner, IDC_JOIN_DELETE_PARTS, BST_CHECKED);
        const std::vector<SeenBox> boxes = RunJoiner(joiner);

        EXPECT_TRUE(IsOneErrorBox(boxes, output, "Error Writing To File"));
        EXPECT_EQ(FolderNames(disk_), (std::vector<std::string>{"filler", "out.bin"}));
        const std::vector<uint8_t> written = ReadBytes(output);
        EXPECT_TRUE(IsPrefix(written, joined));
        EXPECT_GE(static_cast<int64_t>(written.size()), fill.leastWritten);
        EXPECT_LE(static_cast<int64_t>(written.size()), fill.mostWritten);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(ReadBytes(PartName(base, Form::ThreeDigit, static_cast<int>(i) + 1)) == parts[i])
                << "part " << i + 1 << " is kept as it was";
        }
        Clear();
    }
    DestroyWindow(joiner);
}

}  // namespace
