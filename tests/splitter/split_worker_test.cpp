// The split worker on real files: the parts it writes, the titles it shows, every box it can
// show and what it leaves on disk after each way of ending.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <source_location>
#include <string>
#include <vector>

#include "common/system_calls.h"
#include "fileio/copy_run.h"
#include "fileio/medium.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/caller.h"
#include "support/io_log.h"
#include "support/media.h"
#include "support/read_fault.h"
#include "support/test_support.h"
#include "support/write_fault.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;

namespace {

constexpr int64_t kKilobyte = 1024;
constexpr int64_t kMegabyte = 1048576;

// Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path comes
// back.
std::string BaseName(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

// The exact titles of a run that reaches its last part. For 2 parts they are the start title,
// "Part 1/2", "Part 2/2" and the idle title. With 0 only the start and idle titles remain, which
// is also what a run refused before its first part shows.
std::vector<std::string> ProgressTitles(int64_t parts)
{
    std::vector<std::string> titles = {"Splitting File..."};
    for (int64_t part = 1; part <= parts; ++part) {
        titles.push_back("Splitting File...Part " + std::to_string(part) + "/" + std::to_string(parts));
    }
    titles.push_back("File Splitter");
    return titles;
}

// The test's own join: the parts in order until one is missing.
std::vector<uint8_t> JoinParts(const std::string& base, PartStyle style, int64_t* count)
{
    std::vector<uint8_t> joined;
    *count = 0;
    // A gap ends the join: with parts 1 and 3 on disk the count is 1. Tests therefore compare the
    // count as well as the bytes.
    for (int64_t number = 1; FileExists(PartName(base, style, number)); ++number) {
        const std::vector<uint8_t> part = ReadBytes(PartName(base, style, number));
        joined.insert(joined.end(), part.begin(), part.end());
        ++*count;
    }
    return joined;
}

// The checksum file a split of `input` into the parts of `base` must write, made from the parts
// on disk with the test's own CRC: a comment naming the input, a line per part in upper-case
// digits, and one for the whole file under the base's name.
std::string ExpectedChecksumText(const std::string& input, const std::string& base, PartStyle style,
                                 int64_t parts)
{
    auto upper = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return static_cast<char>(toupper(c)); });
        return text;
    };
    std::string text = "; The parts of " + BaseName(input) + "\r\n";
    for (int64_t number = 1; number <= parts; ++number) {
        const std::string part = PartName(base, style, number);
        text += BaseName(part) + " " + upper(ReferenceFileCrc(part)) + "\r\n";
    }
    return text + BaseName(base) + " " + upper(ReferenceFileCrc(input)) + "\r\n";
}

std::string TextOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Drives the real splitter window: Fill sets its fields, Run presses Ok and answers boxes until
// the worker has ended, and the test then compares the boxes, the logged titles and the files on
// disk. Each test gets its own window and temporary folder, while a test that loops over rows
// reuses the window, so nothing in Fill or Run may depend on it being fresh.
class SplitWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings are removed before the window is created and again at the end, so that none
        // carry over from one test to another.
        DeleteSettingsKey();
        window_ = CreateSplitterWindow(nullptr);
        ASSERT_NE(window_, nullptr);
        titles_ = std::make_unique<WindowTextLog>(window_);
    }
    void TearDown() override
    {
        // A running worker still changes the window's title, so every worker has to end before the
        // title log is dropped.
        ASSERT_TRUE(watch_.PumpUntilAllEnded());
        titles_.reset();
        DeleteSettingsKey();
    }

    // The default argument is evaluated at the call, so a failure in here is traced to the line of
    // the test that asked for the input.
    std::string MakeInput(const std::string& name, size_t size, uint32_t seed = 7,
                          std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteBytes(path, PatternBytes(size, seed))) << path;
        return path;
    }

    // Sets all five fields each time, so that a row never inherits a value from the row before. An
    // empty output makes the parts take the input's path as their base. The number is text because
    // some tests enter "" or "abc".
    void Fill(const std::string& input, const std::string& output, const char* number, SplitUnit unit,
              PartStyle style)
    {
        SetItemText(window_, IDC_FILE_FIRST, input);
        SetItemText(window_, IDC_FILE_SECOND, output);
        SetItemText(window_, IDC_SPLIT_SIZE, number);
        SelectComboItem(window_, IDC_SPLIT_UNITS, unit);
        SelectComboItem(window_, IDC_SPLIT_EXTENSION, style);
    }

    // Presses Ok and runs until the worker has ended, answering its boxes in turn.
    std::vector<SeenBox> Run(const std::vector<int>& answers = {},
                             const std::function<void(size_t)>& between = nullptr,
                             std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        // Drops the titles of earlier runs in the same window, so that a test can compare the
        // whole log with one run's titles.
        titles_->Clear();
        // Taken before the press, because the watch counts over the whole test: a third run has to
        // raise the count from 2 to 3, not to 1.
        const size_t before = watch_.started();
        ClickButton(window_, IDC_TOOL_OK);
        EXPECT_EQ(watch_.started(), before + 1) << "Ok started a worker";
        std::vector<SeenBox> boxes;
        // Messages are handled while waiting, so the window can react to its worker. The callback
        // gets each box's index, counted from 0, before that box is answered; a test can thus
        // change the disk between seeing a box and pressing Retry.
        EXPECT_TRUE(AnswerBoxesUntil(
            window_, [&] { return watch_.AllEnded(); }, &boxes, answers, between, 60000));
        return boxes;
    }

    // Constructed before SetUp runs, so the count of started workers covers everything the window
    // does.
    WorkerWatch watch_;
    TempDir dir_;
    HWND window_ = nullptr;
    // A pointer because the log needs a window, which exists only once SetUp has created it.
    std::unique_ptr<WindowTextLog> titles_;
};

TEST_F(SplitWorker, WritesNamedPartsOfTheSplitSizeWithOneTitlePerPart)
{
    struct Row {
        const char* what;
        size_t size;
        const char* number;
        SplitUnit unit;
        PartStyle style;
        bool besideInput;  // else the parts go to another folder under another name
        std::vector<int64_t> parts;
    };
    const Row rows[] = {
        {"three whole parts",
         3 * kMegabyte,
         "1",
         SplitUnitMB,
         PartStyleThreeDigit,
         true,
         {kMegabyte, kMegabyte, kMegabyte}},
        {"one byte more",
         3 * kMegabyte + 1,
         "1",
         SplitUnitMB,
         PartStyleThreeDigit,
         true,
         {kMegabyte, kMegabyte, kMegabyte, 1}},
        {"smaller than a part", 100, "1", SplitUnitMB, PartStyleThreeDigit, true, {100}},
        {"empty input", 0, "1", SplitUnitMB, PartStyleThreeDigit, true, {}},
        {"numbered past nine", 10 * kKilobyte, "1", SplitUnitKB, PartStyleNumbered, false,
         std::vector<int64_t>(10, kKilobyte)},
        {"four digits", 5000, "2", SplitUnitKB, PartStyleFourDigit, false, {2048, 2048, 904}},
        {"parts a byte longer than a chunk",
         3 * (kChunkSize + 1) + 3389,
         "1048577",
         SplitUnitByte,
         PartStyleThreeDigit,
         false,
         {kChunkSize + 1, kChunkSize + 1, kChunkSize + 1, 3389}},
        {"parts of exactly one chunk",
         2 * kChunkSize + 5,
         "1024",
         SplitUnitKB,
         PartStyleNumbered,
         true,
         {kChunkSize, kChunkSize, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir folder;
        const std::string input = folder.File("movie.avi");
        const std::vector<uint8_t> content = PatternBytes(row.size, 3);
        ASSERT_TRUE(WriteBytes(input, content));
        std::string base = input;
        if (!row.besideInput) {
            ASSERT_TRUE(CreateDirectoryA(folder.File("out").c_str(), nullptr));
            base = folder.File("out\\piece");
        }
        Fill(input, row.besideInput ? "" : base, row.number, row.unit, row.style);

        const std::vector<SeenBox> boxes = Run();
        EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
        EXPECT_EQ(titles_->texts(), ProgressTitles(static_cast<int64_t>(row.parts.size())));
        EXPECT_TRUE(IsIdle(window_, kSplitterStates));

        std::vector<std::string> expected;
        size_t offset = 0;
        for (size_t i = 0; i < row.parts.size(); ++i) {
            const std::string name = PartName(base, row.style, static_cast<int64_t>(i + 1));
            expected.push_back(BaseName(name));
            const std::vector<uint8_t> part = ReadBytes(name);
            ASSERT_EQ(static_cast<int64_t>(part.size()), row.parts[i]) << name;
            EXPECT_TRUE(
                std::equal(part.begin(), part.end(), content.begin() + static_cast<ptrdiff_t>(offset)))
                << name << " holds the wrong slice";
            offset += part.size();
        }
        // An empty input gives no part to check, and no checksum file.
        if (!row.parts.empty()) {
            expected.push_back(BaseName(base) + ".sfv");
            EXPECT_EQ(TextOf(ReadBytes(base + ".sfv")),
                      ExpectedChecksumText(input, base, row.style, static_cast<int64_t>(row.parts.size())));
        }
        const std::string partsFolder = base.substr(0, base.find_last_of('\\'));
        std::vector<std::string> names = FolderNames(partsFolder);
        if (row.besideInput) {
            expected.push_back("movie.avi");
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << "exactly the parts and their checksum file, nothing else";
        EXPECT_EQ(ReadBytes(input), content) << "the input is only read";
    }
}

TEST_F(SplitWorker, JoinedPartsGiveTheInputBack)
{
    struct Row {
        size_t size;
        const char* number;
        SplitUnit unit;
        PartStyle style;
        int64_t parts;
    };
    // 65535 and 65536 bytes fit one 64 KB part, and 65537 need a second one of a single byte.
    // 1048575 bytes in parts of 100000 give ten full parts and one of 48575. The 4096 MB of the
    // last row are 4294967296 bytes, which would be 0 if the size were cut to 32 bits.
    const Row rows[] = {
        {1, "1", SplitUnitByte, PartStyleThreeDigit, 1},
        {7, "2", SplitUnitByte, PartStyleNumbered, 4},
        {65535, "64", SplitUnitKB, PartStyleFourDigit, 1},
        {65536, "64", SplitUnitKB, PartStyleThreeDigit, 1},
        {65537, "64", SplitUnitKB, PartStyleNumbered, 2},
        {65537, "1000", SplitUnitByte, PartStyleThreeDigit, 66},
        {1048575, "100000", SplitUnitByte, PartStyleFourDigit, 11},
        {1048577, "1", SplitUnitMB, PartStyleNumbered, 2},
        {2 * kMegabyte + 12345, "700", SplitUnitKB, PartStyleThreeDigit, 3},
        {3 * kMegabyte, "4096", SplitUnitMB, PartStyleFourDigit, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " bytes in parts of " + row.number + " unit " +
                     std::to_string(row.unit) + " style " + std::to_string(row.style));
        TempDir folder;
        const std::string input = folder.File("data.bin");
        // The seed follows the size, so that rows of different sizes ask for different patterns.
        const std::vector<uint8_t> content = PatternBytes(row.size, static_cast<uint32_t>(row.size));
        ASSERT_TRUE(WriteBytes(input, content));
        Fill(input, "", row.number, row.unit, row.style);
        const std::vector<SeenBox> boxes = Run();
        EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);

        int64_t count = 0;
        const std::vector<uint8_t> joined = JoinParts(input, row.style, &count);
        // Equal bytes alone would not show that the input was cut at the right places: one single
        // part holding everything would join to the same content.
        EXPECT_EQ(count, row.parts);
        EXPECT_TRUE(joined == content) << "the joined parts differ from the input";
    }
}

// A part of the series that already exists is named before anything is written, with Retry and
// Cancel: Retry looks at the whole series again, as often as asked, and the split goes on once
// the name is free.
TEST_F(SplitWorker, ExistingPartAsksRetryAsOftenAsWantedAndGoesOnOnceItIsGone)
{
    const std::string input = MakeInput("input.bin", 3 * kMegabyte);
    const std::string second = input + ".002";
    // The old part sits in the middle of the series. A split that looked at each name only when it
    // got there would already have written part 1.
    ASSERT_TRUE(WriteBytes(second, {'o', 'l', 'd'}));
    Fill(input, "", "1", SplitUnitMB, PartStyleThreeDigit);

    std::vector<std::string> titlesAtBoxes;
    // The first Retry finds the old part still there and brings the second box. The file is
    // deleted while that box is up, so the second Retry finds the name free and the split runs.
    const std::vector<SeenBox> boxes = Run({IDRETRY, IDRETRY}, [&](size_t index) {
        titlesAtBoxes.push_back(WindowText(window_));
        EXPECT_FALSE(FileExists(input + ".001")) << "nothing is written before the box";
        if (index == 1) {
            DeleteFileA(second.c_str());
        }
    });
    ASSERT_EQ(boxes.size(), 2u) << DescribeBoxes(boxes);
    for (const SeenBox& box : boxes) {
        EXPECT_EQ(box.caption, "Unable To Create File");
        EXPECT_EQ(box.text, second);
        EXPECT_TRUE(box.retryCancel);
        EXPECT_TRUE(box.errorIcon);
        EXPECT_TRUE(box.ownerDisabled);
    }
    // Both boxes come before any part is begun, so the window still shows the start title and no
    // part number.
    EXPECT_EQ(titlesAtBoxes, std::vector<std::string>(2, "Splitting File..."));
    EXPECT_EQ(titles_->texts(), ProgressTitles(3)) << "a retry sets no title of its own";
    int64_t count = 0;
    EXPECT_TRUE(JoinParts(input, PartStyleThreeDigit, &count) == ReadBytes(input));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(IsIdle(window_, kSplitterStates));
}

// Cancel at that box writes nothing: no new part stands beside the old one.
TEST_F(SplitWorker, ExistingPartCancelledWritesNothing)
{
    const std::string input = MakeInput("input.bin", 3 * kMegabyte);
    ASSERT_TRUE(WriteBytes(input + ".002", {'o', 'l', 'd'}));
    // The same setup as for Retry, with the old part at 2 of 3, so that an early part 1 or a late
    // part 3 would both show up.
    Fill(input, "", "1", SplitUnitMB, PartStyleThreeDigit);

    const std::vector<SeenBox> boxes = Run({IDCANCEL});
    ASSERT_EQ(boxes.size(), 1u) << DescribeBoxes(boxes);
    EXPECT_TRUE(boxes[0].retryCancel);
    EXPECT_EQ(boxes[0].text, input + ".002");
    EXPECT_FALSE(FileExists(input + ".001"));
    EXPECT_EQ(ReadBytes(input + ".002"), (std::vector<uint8_t>{'o', 'l', 'd'})) << "never overwritten";
    EXPECT_FALSE(FileExists(input + ".003"));
    // No part was begun, so no part title stands between the start and the idle one.
    const std::vector<std::string> titles = {"Splitting File...", "File Splitter"};
    EXPECT_EQ(titles_->texts(), titles);
    EXPECT_TRUE(IsIdle(window_, kSplitterStates));
}

// The checksum file's name is one of the series': a file or a folder of that name, from an
// older split, is met before the first byte with the box of a name that is taken. Cancel writes
// nothing; Retry once it is gone splits, and the new checksum file is the series'.
TEST_F(SplitWorker, OlderChecksumFileIsMetBeforeTheFirstByte)
{
    const std::string input = MakeInput("input.bin", 3 * kMegabyte + 1);
    const std::string checksumFile = input + ".sfv";
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        if (folder) {
            ASSERT_TRUE(CreateDirectoryA(checksumFile.c_str(), nullptr));
        } else {
            ASSERT_TRUE(WriteBytes(checksumFile, {'o', 'l', 'd'}));
        }
        Fill(input, "", "1", SplitUnitMB, PartStyleThreeDigit);

        const std::vector<SeenBox> cancelled = Run({IDCANCEL});

        ASSERT_EQ(cancelled.size(), 1u) << DescribeBoxes(cancelled);
        EXPECT_TRUE(cancelled[0].retryCancel);
        EXPECT_EQ(cancelled[0].caption, "Unable To Create File");
        EXPECT_EQ(cancelled[0].text, checksumFile);
        EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"input.bin", "input.bin.sfv"}));
        EXPECT_EQ(titles_->texts(), ProgressTitles(0));

        const std::vector<SeenBox> retried = Run({IDRETRY}, [&](size_t) {
            if (folder) {
                RemoveDirectoryA(checksumFile.c_str());
            } else {
                DeleteFileA(checksumFile.c_str());
            }
        });

        ASSERT_EQ(retried.size(), 1u) << DescribeBoxes(retried);
        EXPECT_EQ(retried[0].text, checksumFile);
        EXPECT_EQ(TextOf(ReadBytes(checksumFile)),
                  ExpectedChecksumText(input, input, PartStyleThreeDigit, 4));
        for (int64_t number = 1; number <= 4; ++number) {
            DeleteFileA(PartName(input, PartStyleThreeDigit, number).c_str());
        }
        DeleteFileA(checksumFile.c_str());
    }
}

// Where the writer thread cannot be had, the chunks are written and summed on the worker's
// own thread: the same checksum file.
TEST_F(SplitWorker, WithoutAWriterThreadTheChecksumFileIsTheSame)
{
    const std::string input = MakeInput("input.bin", 2 * kMegabyte + 77);
    Fill(input, "", "700", SplitUnitKB, PartStyleFourDigit);
    std::vector<SeenBox> boxes;
    {
        const NoThreads noWriter(ThreadRole::Writer);
        boxes = Run();
    }
    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    EXPECT_EQ(TextOf(ReadBytes(input + ".sfv")), ExpectedChecksumText(input, input, PartStyleFourDigit, 3));
}

TEST_F(SplitWorker, CancelSeenAtThePartsFirstTestLeavesItEmptyAndCreatesNoFurtherPart)
{
    const std::string input = MakeInput("input.bin", 3 * kMegabyte);
    Fill(input, "", "1", SplitUnitMB, PartStyleThreeDigit);
    // The user presses Cancel while the worker names part 2.
    titles_->onText = [&](const std::string& text) {
        if (text == "Splitting File...Part 2/3") {
            ClickButton(window_, IDC_TOOL_CANCEL);
        }
    };
    const std::vector<SeenBox> boxes = Run();
    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    EXPECT_EQ(FileSize(input + ".001"), kMegabyte);
    EXPECT_EQ(FileSize(input + ".002"), 0);
    EXPECT_FALSE(FileExists(input + ".003"));
    EXPECT_FALSE(FileExists(input + ".sfv")) << "a cancelled split writes no checksum file";
    const std::vector<std::string> titles = {"Splitting File...", "Splitting File...Part 1/3",
                                             "Splitting File...Part 2/3", "File Splitter"};
    EXPECT_EQ(titles_->texts(), titles);
    EXPECT_TRUE(IsIdle(window_, kSplitterStates));
}

// Presses Cancel, as the user does, once the first bytes of the split are on disk: the first
// write through the workers' write call posts the press.
HWND gCancelAfterWriteWindow = nullptr;
// Set on whichever thread writes and read by the test once the workers have ended. It goes back to
// 0 before the run, or no press would be posted.
volatile LONG gCancelPosted = 0;

BOOL WriteThenPressCancel(const WriteCall& call, const NextOf<WriteCall>& next)
{
    const BOOL ok = next(call);
    if (ok && InterlockedExchange(&gCancelPosted, 1) == 0) {
        HWND window = gCancelAfterWriteWindow;
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_TOOL_CANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_TOOL_CANCEL)));
    }
    return ok;
}

TEST_F(SplitWorker, CancelDuringAPartClosesItWithWhatItHasAndCreatesNoFurtherPart)
{
    // Parts of many chunks: the press after the first write lands while the first is written.
    const int64_t partSize = 16 * kMegabyte;
    const std::string input = dir_.File("large.bin");
    ASSERT_TRUE(MakeZeroFile(input, 4 * partSize));
    Fill(input, "", "16", SplitUnitMB, PartStyleThreeDigit);
    gCancelAfterWriteWindow = window_;
    gCancelPosted = 0;
    const ActiveFake<WriteCall> pressCancel(WriteThenPressCancel);

    const std::vector<SeenBox> boxes = Run();
    ASSERT_EQ(gCancelPosted, 1);
    EXPECT_TRUE(boxes.empty()) << "a stop shows no message: " << DescribeBoxes(boxes);

    // Every part before the stopped one is whole, the stopped one is short, none follows.
    int64_t last = 0;
    while (FileExists(PartName(input, PartStyleThreeDigit, last + 1))) {
        ++last;
    }
    ASSERT_GE(last, 1);
    for (int64_t part = 1; part < last; ++part) {
        EXPECT_EQ(FileSize(PartName(input, PartStyleThreeDigit, part)), partSize) << "part " << part;
    }
    const int64_t stopped = FileSize(PartName(input, PartStyleThreeDigit, last));
    EXPECT_LT(stopped, partSize) << "the split ran through part " << last;
    EXPECT_EQ(stopped % kChunkSize, 0) << "a part stops between whole chunks";
    EXPECT_LT(last, 4);
    EXPECT_EQ(titles_->texts().back(), "File Splitter");
    EXPECT_EQ(titles_->texts()[titles_->texts().size() - 2],
              "Splitting File...Part " + std::to_string(last) + "/4");
    EXPECT_TRUE(IsIdle(window_, kSplitterStates));
}

TEST_F(SplitWorker, RefusedSplitSizesCreateNothing)
{
    const std::string input = MakeInput("input.bin", 100);
    struct Row {
        const char* number;
        SplitUnit unit;
    };
    // Zero, no digits at all and numbers that are negative as signed 32-bit values are refused
    // alike. 2147483648 is the first one too large, one above the largest accepted number. The
    // last row is refused for its number, whatever the unit.
    const Row rows[] = {
        {"0", SplitUnitMB},
        {"", SplitUnitMB},
        {"abc", SplitUnitKB},
        {"3000000000", SplitUnitByte},
        {"2147483648", SplitUnitByte},
        {"4294967295", SplitUnitMB},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("split size '") + row.number + "'");
        Fill(input, "", row.number, row.unit, PartStyleThreeDigit);
        EXPECT_TRUE(IsOneErrorBox(Run(), "Check Split Size!"));
        EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"input.bin"});
        // The refusal comes after the start title and before any part, so the titles are those of
        // a run with 0 parts.
        EXPECT_EQ(titles_->texts(), ProgressTitles(0));
        EXPECT_TRUE(IsIdle(window_, kSplitterStates));
    }
}

TEST_F(SplitWorker, LargestAcceptedSplitSizesGiveOnePart)
{
    const std::string input = MakeInput("input.bin", 100);
    struct Row {
        const char* number;
        SplitUnit unit;
    };
    const Row rows[] = {{"2147483647", SplitUnitByte}, {"4096", SplitUnitMB}, {"2147483647", SplitUnitMB}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("split size ") + row.number);
        Fill(input, "", row.number, row.unit, PartStyleThreeDigit);
        const std::vector<SeenBox> boxes = Run();
        EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
        EXPECT_EQ(ReadBytes(input + ".001"), ReadBytes(input));
        EXPECT_FALSE(FileExists(input + ".002"));
        DeleteFileA((input + ".001").c_str());
        DeleteFileA((input + ".sfv").c_str());
    }
}

TEST_F(SplitWorker, EmptyInputFieldAsksForTheInputName)
{
    ASSERT_TRUE(CreateDirectoryA(dir_.File("out").c_str(), nullptr));
    // The output is filled in, so the missing input name is the only thing left to complain about,
    // and a part written by mistake would show up in the folder.
    Fill("", dir_.File("out\\base"), "1", SplitUnitMB, PartStyleThreeDigit);
    EXPECT_TRUE(IsOneErrorBox(Run(), "Check Input Filename"));
    EXPECT_TRUE(FolderNames(dir_.File("out")).empty());
    EXPECT_TRUE(IsIdle(window_, kSplitterStates));
}

TEST_F(SplitWorker, PartLimitOfThePaddedStylesIsCheckedBeforeAnyPartIsWritten)
{
    struct Row {
        size_t size;
        PartStyle style;
        const char* text;
    };
    // With parts of one byte the file size is the number of parts: 1000 and 10000 are one above
    // their limits. The count of 10001 is far above the three-digit limit and must still give the
    // text for 999, since the style chosen decides the message.
    const Row rows[] = {
        {1000, PartStyleThreeDigit, "Too many Part. Max 999"},
        {10000, PartStyleFourDigit, "Too many Part. Max 9999"},
        {10001, PartStyleThreeDigit, "Too many Part. Max 999"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " parts of a byte in style " + std::to_string(row.style));
        // A fresh folder for each row, so that the listing can be compared with the input's name
        // alone.
        TempDir folder;
        const std::string input = folder.File("input.bin");
        ASSERT_TRUE(WriteBytes(input, PatternBytes(row.size)));
        Fill(input, "", "1", SplitUnitByte, row.style);
        EXPECT_TRUE(IsOneErrorBox(Run(), row.text));
        EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"input.bin"}) << "no part created";
        EXPECT_EQ(titles_->texts(), ProgressTitles(0));
    }
}

// An older part of the style past the new series' last, or anywhere in it, is named before
// anything is written: a join would take it for one of the new series, or refuse a series with
// a gap. Retry looks again; after the old part has gone, the split runs.
TEST_F(SplitWorker, OlderPartPastTheSeriesIsNamedBeforeAnythingIsWritten)
{
    struct Row {
        const char* what;
        PartStyle style;
        int stale;  // the number of the older part
    };
    // The new series has three parts. Number 4 follows it directly, while 12 and 22 lie beyond a
    // gap, so looking only at the next name would miss them. Number 3 is one the split would have
    // to write itself.
    const Row rows[] = {
        {"just past the last", PartStyleThreeDigit, 4},
        {"far past the last", PartStyleFourDigit, 22},
        {"numbered, past the last", PartStyleNumbered, 12},
        {"inside the series", PartStyleThreeDigit, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir folder;
        const std::string input = folder.File("input.bin");
        ASSERT_TRUE(WriteBytes(input, PatternBytes(3 * kMegabyte, 11)));
        const std::string stale = PartName(input, row.style, row.stale);
        ASSERT_TRUE(WriteBytes(stale, {'o', 'l', 'd'}));
        // Not of the style, so no part of this series: never in the way.
        ASSERT_TRUE(WriteBytes(input + ".01", {'x'}));
        Fill(input, "", "1", SplitUnitMB, row.style);

        // As in the Retry test above, the first Retry is pressed with the old part still there and
        // the second after it has been deleted. Part 1 must be missing at both boxes.
        const std::vector<SeenBox> boxes = Run({IDRETRY, IDRETRY}, [&](size_t index) {
            EXPECT_FALSE(FileExists(PartName(input, row.style, 1))) << "nothing written before the box";
            if (index == 1) {
                DeleteFileA(stale.c_str());
            }
        });

        ASSERT_EQ(boxes.size(), 2u) << DescribeBoxes(boxes);
        EXPECT_EQ(boxes[0].text, stale);
        EXPECT_EQ(boxes[0].caption, "Unable To Create File");
        EXPECT_TRUE(boxes[0].retryCancel);
        int64_t count = 0;
        // The bytes match only if the old content is gone: the old part would otherwise be joined
        // in place of part 3, or after it as part 4.
        EXPECT_TRUE(JoinParts(input, row.style, &count) == ReadBytes(input));
        EXPECT_EQ(count, 3);
        EXPECT_FALSE(FileExists(PartName(input, row.style, 4)));
    }
}

// A drive that cannot hold a part of the split size (FAT holds files of 4 GiB less one byte at
// the most) or that lacks room for the whole input refuses the split before its first byte,
// with a box that names the first part; at the limits themselves the split runs.
TEST_F(SplitWorker, DriveThatCannotTakeTheSeriesRefusesItBeforeTheFirstByte)
{
    constexpr int64_t kInput = 5 * kMegabyte + 100;
    struct Row {
        const char* what;
        VolumeFacts volume;
        const char* caption;  // empty: the split runs
    };
    const Row rows[] = {
        {"parts larger than the largest file",
         {2 * kMegabyte - 1, INT64_MAX},
         "File Too Large For The Drive"},
        {"parts as large as the largest file", {2 * kMegabyte, INT64_MAX}, ""},
        {"less room than the input", {INT64_MAX, kInput - 1}, "Not Enough Room On The Drive"},
        {"room for the input exactly", {INT64_MAX, kInput}, ""},
    };
    const std::string input = MakeInput("drive.bin", static_cast<size_t>(kInput));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const FakeVolume volume(row.volume);
        const std::string base = dir_.File("parts");
        Fill(input, base, "2", SplitUnitMB, PartStyleThreeDigit);

        const std::vector<SeenBox> boxes = Run();

        int64_t count = 0;
        const std::vector<uint8_t> joined = JoinParts(base, PartStyleThreeDigit, &count);
        if (row.caption[0]) {
            EXPECT_TRUE(IsOneErrorBox(boxes, PartName(base, PartStyleThreeDigit, 1), row.caption));
            EXPECT_EQ(count, 0) << "nothing written";
        } else {
            EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
            EXPECT_TRUE(joined == ReadBytes(input));
        }
        for (int64_t number = 1; number <= count; ++number) {
            DeleteFileA(PartName(base, PartStyleThreeDigit, number).c_str());
        }
        DeleteFileA((base + ".sfv").c_str());
    }
}

// The room is that of the folder the parts go to: a folder quota on a file server, or a share's,
// leaves less there than on its volume, and the split is refused before its first byte.
std::wstring gQuotaFolder;
BOOL WINAPI QuotaOnTheFolder(const wchar_t* folder, ULARGE_INTEGER* available, ULARGE_INTEGER*,
                             ULARGE_INTEGER*)
{
    available->QuadPart = gQuotaFolder == folder ? 1000 : 1ull << 40;
    return TRUE;
}

TEST_F(SplitWorker, RoomIsThatOfTheFolderThePartsGoTo)
{
    const std::string input = MakeInput("quota.bin", 5000);
    CreateDirectoryW(Wide(dir_.File("quota")).c_str(), nullptr);
    gQuotaFolder = Wide(dir_.File("quota")) + L"\\";
    const ScopedHook<GetDiskFreeSpaceExWCall> quota(gGetDiskFreeSpace, QuotaOnTheFolder);
    for (const bool inQuota : {true, false}) {
        SCOPED_TRACE(inQuota ? "into the folder with a quota" : "beside it");
        const std::string base = inQuota ? dir_.File("quota\\parts") : dir_.File("parts");
        Fill(input, base, "2", SplitUnitKB, PartStyleThreeDigit);

        const std::vector<SeenBox> boxes = Run();

        int64_t count = 0;
        JoinParts(base, PartStyleThreeDigit, &count);
        if (inQuota) {
            EXPECT_TRUE(
                IsOneErrorBox(boxes, PartName(base, PartStyleThreeDigit, 1), "Not Enough Room On The Drive"));
            EXPECT_EQ(count, 0);
        } else {
            EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
            EXPECT_EQ(count, 3);
        }
        for (int64_t number = 1; number <= count; ++number) {
            DeleteFileA(PartName(base, PartStyleThreeDigit, number).c_str());
        }
    }
    RemoveDirectoryW(Wide(dir_.File("quota")).c_str());
}

// The last part and the checksum file after it are flushed to the medium before the title
// comes back, whatever the drive says it is (most USB disks say they are fixed); on a removable
// drive every part is, before the next is begun. A flush that fails is a write that failed.
TEST_F(SplitWorker, LastPartIsFlushedOnEveryDriveAndEachPartOnARemovableOne)
{
    const std::string input = MakeInput("flush.bin", static_cast<size_t>(3 * kMegabyte + 5));
    struct Row {
        UINT driveType;
        bool fails;
        int flushes;
        int64_t parts;  // left on disk
    };
    for (const Row& row :
         {Row{DRIVE_REMOVABLE, false, 5, 4}, Row{DRIVE_FIXED, false, 2, 4}, Row{DRIVE_REMOTE, false, 2, 4},
          Row{DRIVE_REMOVABLE, true, 1, 1}, Row{DRIVE_FIXED, true, 1, 4}}) {
        SCOPED_TRACE(std::to_string(row.driveType) + (row.fails ? ", failing" : ""));
        const FakeMedia medium({row.driveType, SeekPenalty::Unknown});
        const FlushCount flushes(row.fails);
        const std::string base = dir_.File("flushed");
        Fill(input, base, "1", SplitUnitMB, PartStyleThreeDigit);

        const std::vector<SeenBox> boxes = Run();

        EXPECT_EQ(flushes.count(), row.flushes);
        int64_t count = 0;
        JoinParts(base, PartStyleThreeDigit, &count);
        EXPECT_EQ(count, row.parts) << "no part after the one that could not be flushed";
        if (row.fails) {
            EXPECT_TRUE(IsOneErrorBox(boxes, PartName(base, PartStyleThreeDigit, row.parts),
                                      "Error Writing To File"));
        } else {
            EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
        }
        for (int64_t number = 1; number <= count; ++number) {
            DeleteFileA(PartName(base, PartStyleThreeDigit, number).c_str());
        }
        DeleteFileA((base + ".sfv").c_str());
    }
}

TEST_F(SplitWorker, NineHundredNinetyNinePartsFitTheThreeDigitStyle)
{
    const std::string input = MakeInput("input.bin", 999);
    Fill(input, "", "1", SplitUnitByte, PartStyleThreeDigit);
    const std::vector<SeenBox> boxes = Run();
    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    EXPECT_EQ(FolderNames(dir_.path()).size(), 1001u) << "the input, 999 parts and their checksum file";
    EXPECT_EQ(FileSize(input + ".999"), 1);
    EXPECT_EQ(titles_->texts().size(), 1001u);
    EXPECT_EQ(titles_->texts()[999], "Splitting File...Part 999/999");
    int64_t count = 0;
    EXPECT_TRUE(JoinParts(input, PartStyleThreeDigit, &count) == ReadBytes(input));
}

// Fails the name block asked for with the given number, counting from 1.
LONG gNameBlockToFail = 0;
LONG gNameBlocksAsked = 0;
void* FailingNameBlock(const BlockCall& call, const NextOf<BlockCall>& next)
{
    if (call.role == BlockRole::Name && InterlockedIncrement(&gNameBlocksAsked) == gNameBlockToFail) {
        return nullptr;
    }
    return next(call);
}

TEST_F(SplitWorker, NoCopyBufferShowsLowResourceAndWritesNoPart)
{
    const std::string input = MakeInput("input.bin", 3 * kMegabyte);
    Fill(input, "", "1", SplitUnitMB, PartStyleThreeDigit);
    std::vector<SeenBox> boxes;
    {
        const NoBlocks noBlock(BlockRole::Copy);
        boxes = Run();
    }
    EXPECT_TRUE(IsOneErrorBox(boxes, "Low Resource"));
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"input.bin"});
    EXPECT_EQ(titles_->texts(), ProgressTitles(0));
    EXPECT_TRUE(IsIdle(window_, kSplitterStates));
}

TEST_F(SplitWorker, NoNameBufferShowsLowResourceAndWritesNoPart)
{
    const std::string input = MakeInput("input.bin", 100);
    for (LONG failing : {1, 2}) {
        SCOPED_TRACE("name block " + std::to_string(failing) + " fails");
        for (const char* output : {"", "base"}) {
            Fill(input, output[0] ? dir_.File(output) : "", "1", SplitUnitMB, PartStyleNumbered);
            gNameBlocksAsked = 0;
            gNameBlockToFail = failing;
            std::vector<SeenBox> boxes;
            {
                const ActiveFake<BlockCall> failingBlock(FailingNameBlock);
                boxes = Run();
            }
            EXPECT_TRUE(IsOneErrorBox(boxes, "Low Resource"));
            EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"input.bin"});
        }
    }
}

TEST_F(SplitWorker, InputThatCannotBeOpenedIsNamedInTheBox)
{
    const std::string input = MakeInput("held.bin", 1000);
    struct Row {
        const char* what;
        std::string name;
        DWORD heldShare;  // ~0u: not held
    };
    // In Windows an open also fails when it does not share an access that another handle already
    // has. The last row shares reading, so it fails only because the worker does not allow others
    // to write to its input.
    const Row rows[] = {
        {"missing", dir_.File("missing.bin"), ~0u},
        {"held for writing, no sharing", input, 0},
        {"held for writing, reading shared", input, FILE_SHARE_READ},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (row.heldShare != ~0u) {
            held = CreateFileA(row.name.c_str(), GENERIC_WRITE, row.heldShare, nullptr, OPEN_EXISTING, 0,
                               nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        Fill(row.name, "", "100", SplitUnitByte, PartStyleThreeDigit);
        const std::vector<SeenBox> boxes = Run();
        // Closed before any check, so that the handle does not stay open into the next row or hold
        // the file when the folder is removed.
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }
        EXPECT_TRUE(IsOneErrorBox(boxes, row.name, "Unable to open file"));
        // The part must not be created before the input is open, or an empty one would be left
        // beside it.
        EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"held.bin"});
        EXPECT_TRUE(IsIdle(window_, kSplitterStates));
    }
}

TEST_F(SplitWorker, TwoWindowsSplitAtOnceEachWithItsOwnTitleAndCancel)
{
    HWND other = CreateSplitterWindow(nullptr);
    ASSERT_NE(other, nullptr);
    WindowTextLog otherTitles(other);
    const std::string first = MakeInput("first.bin", 3 * kMegabyte, 1);
    const std::string second = MakeInput("second.bin", 4 * kMegabyte, 2);
    Fill(first, "", "1", SplitUnitMB, PartStyleThreeDigit);
    SetItemText(other, IDC_FILE_FIRST, second);
    SetItemText(other, IDC_SPLIT_SIZE, "1");
    SelectComboItem(other, IDC_SPLIT_UNITS, SplitUnitMB);
    SelectComboItem(other, IDC_SPLIT_EXTENSION, PartStyleFourDigit);

    {
        AllocationGate gate(BlockRole::Copy);
        ClickButton(window_, IDC_TOOL_OK);
        ClickButton(other, IDC_TOOL_OK);
        ASSERT_TRUE(gate.PumpUntilWaiting(2));
        EXPECT_EQ(watch_.started(), 2u);
        EXPECT_EQ(WindowText(window_), "Splitting File...");
        EXPECT_EQ(WindowText(other), "Splitting File...");

        // Cancel in one window stops that window's worker alone.
        ClickButton(window_, IDC_TOOL_CANCEL);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_TOOL_CANCEL)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(other, IDC_TOOL_CANCEL)));
        gate.Open();
        std::vector<SeenBox> boxes;
        ASSERT_TRUE(AnswerBoxesUntil(
            window_, [&] { return watch_.AllEnded(); }, &boxes));
        EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    }

    const std::vector<std::string> stopped = {"Splitting File...", "Splitting File...Part 1/3",
                                              "File Splitter"};
    EXPECT_EQ(titles_->texts(), stopped);
    EXPECT_EQ(otherTitles.texts(), ProgressTitles(4));
    EXPECT_EQ(FileSize(first + ".001"), 0);
    EXPECT_FALSE(FileExists(first + ".002"));
    int64_t count = 0;
    EXPECT_TRUE(JoinParts(second, PartStyleFourDigit, &count) == ReadBytes(second));
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(IsIdle(window_, kSplitterStates));
    EXPECT_EQ(WindowText(other), "File Splitter");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(other, IDC_TOOL_CANCEL)));
}

// A read that fails, or comes back short, before the input's known end stops the split with
// "Reading From File": the parts then hold a prefix of the input, never a silent short copy, and
// no part comes after the one being filled. (What a copy keeps of its source at each kind of
// read fault is the copy run's test.)
TEST_F(SplitWorker, ReadFaultsStopTheSplitWithABoxAndLeaveAPrefix)
{
    constexpr int64_t kInputSize = 3 * kMegabyte + 5000;
    struct Case {
        int64_t offset;
        ReadFaultKind kind;
    };
    const Case cases[] = {
        {kMegabyte, ReadFaultKind::Fail},            // at a part boundary: part 2 is left empty
        {3 * kMegabyte + 10, ReadFaultKind::Short},  // inside the last part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + (c.kind == ReadFaultKind::Short ? " short" : " fail"));
        const std::string input = MakeInput("faulty.bin", static_cast<size_t>(kInputSize));
        const std::string base = dir_.File("faulty-parts");
        Fill(input, base, "1", SplitUnitMB, PartStyleThreeDigit);
        ReadFault fault(input, c.offset, c.kind);

        const std::vector<SeenBox> boxes = Run();

        ASSERT_EQ(boxes.size(), 1u) << DescribeBoxes(boxes);
        EXPECT_EQ(boxes[0].text, "Reading From File");
        EXPECT_TRUE(boxes[0].errorIcon);
        EXPECT_TRUE(fault.hit());
        int64_t count = 0;
        const std::vector<uint8_t> joined = JoinParts(base, PartStyleThreeDigit, &count);
        const std::vector<uint8_t> bytes = ReadBytes(input);
        EXPECT_LE(static_cast<int64_t>(joined.size()), c.offset);
        EXPECT_TRUE(std::equal(joined.begin(), joined.end(), bytes.begin())) << "the parts are a prefix";
        EXPECT_EQ(count, c.offset / kMegabyte + 1) << "no part after the one that failed";
        EXPECT_TRUE(IsIdle(window_, kSplitterStates));
        EXPECT_FALSE(FileExists(base + ".sfv")) << "a failed split writes no checksum file";
        for (int64_t number = 1; number <= count; ++number) {
            DeleteFileA(PartName(base, PartStyleThreeDigit, number).c_str());
        }
    }
}

// A write that fails, or puts down fewer bytes than it was given, stops the split with one box
// naming the part it was writing: the parts then hold exactly what was written, a prefix of the
// input, and no part comes after that one. 2 MiB parts, written 1 MiB at a time. (What a copy
// has written at each kind of write fault is the copy run's test.)
TEST_F(SplitWorker, WriteFaultsStopTheSplitWithABoxNamingThePart)
{
    constexpr int64_t kInputSize = 5 * kMegabyte + 5000;
    struct Case {
        const char* where;
        int64_t offset;
        WriteFaultKind kind;
        int64_t written;  // what is on disk afterwards
    };
    const Case cases[] = {
        {"at a part boundary", 2 * kMegabyte, WriteFaultKind::Fail, 2 * kMegabyte},
        {"inside the last part", 5 * kMegabyte + 10, WriteFaultKind::Short, 5 * kMegabyte + 10},
    };
    const std::string input = MakeInput("write-faults.bin", static_cast<size_t>(kInputSize));
    const std::vector<uint8_t> bytes = ReadBytes(input);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string base = dir_.File("faulty-parts");
        Fill(input, base, "2", SplitUnitMB, PartStyleThreeDigit);
        const int64_t failedPart = c.offset / (2 * kMegabyte) + 1;
        std::vector<SeenBox> boxes;
        {
            WriteFault fault(c.offset, c.kind);
            boxes = Run();
            EXPECT_TRUE(fault.hit());
        }

        EXPECT_TRUE(
            IsOneErrorBox(boxes, PartName(base, PartStyleThreeDigit, failedPart), "Error Writing To File"));
        int64_t count = 0;
        const std::vector<uint8_t> joined = JoinParts(base, PartStyleThreeDigit, &count);
        EXPECT_EQ(static_cast<int64_t>(joined.size()), c.written);
        EXPECT_TRUE(std::equal(joined.begin(), joined.end(), bytes.begin())) << "the parts are a prefix";
        EXPECT_EQ(count, failedPart) << "no part after the one that failed";
        EXPECT_TRUE(IsIdle(window_, kSplitterStates));
        EXPECT_FALSE(FileExists(base + ".sfv")) << "a failed split writes no checksum file";
        for (int64_t number = 1; number <= count; ++number) {
            DeleteFileA(PartName(base, PartStyleThreeDigit, number).c_str());
        }
    }
}

// The split moves runs where the input's medium or the parts' wants them, and writes chunks
// behind the reads where neither does, with one writer for all its parts. (How each medium is
// copied is the copy run's test.)
TEST_F(SplitWorker, MovesRunsWhereTheInputOrThePartsMediumWantsThem)
{
    const std::string input = MakeInput("film.avi", 18 * kMegabyte + 5);
    for (const CopyEnds& row : kCopyEnds) {
        SCOPED_TRACE(row.source.name);
        FakeMedia media(kSolidStateDisk);
        const TempDir out;
        media.Place(input, row.source.facts);
        media.Place(PartName(out.File("film.avi"), PartStyleThreeDigit, 1), row.target);
        Fill(input, out.File("film.avi"), "10", SplitUnitMB, PartStyleThreeDigit);
        const ThreadStarts writers(ThreadRole::Writer);
        const IoLog log;

        const auto boxes = Run();

        EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
        int64_t count = 0;
        EXPECT_EQ(JoinParts(out.File("film.avi"), PartStyleThreeDigit, &count), ReadBytes(input));
        EXPECT_EQ(count, 2);
        EXPECT_EQ(writers.count(), 1) << "one writer for every part";
        const auto mb = static_cast<DWORD>(kMegabyte);
        // The parts' chunks, then the checksum file's text in one write.
        const auto checksumFile = static_cast<DWORD>(FileSize(out.File("film.avi.sfv")));
        ExpectCopiedAsTheMediumWants(log, row.source,
                                     {4 * mb, 4 * mb, 2 * mb, 4 * mb, 4 * mb, 5, checksumFile}, 20);
    }
}

// Parts named after a device would go to the device: the split offers Retry and Cancel for
// the first part, as for any part that cannot be created, and writes nothing.
// Names typed relative are taken in the folder the program started in, once, when the run
// starts: the Open dialog of another window that moves the current folder mid-run moves no part,
// and the worker sees only full names.
std::wstring gElsewhere;
std::vector<std::string> gOpened;
HANDLE MoveCurrentFolderAtFirstCreation(const OpenCall& call, const NextOf<OpenCall>& next)
{
    gOpened.push_back(call.name);
    if (call.disposition == CREATE_NEW && !gElsewhere.empty()) {
        SetCurrentDirectoryW(gElsewhere.c_str());
        gElsewhere.clear();
    }
    return next(call);
}

TEST_F(SplitWorker, RelativeNamesMeanTheStartFolderForTheWholeRun)
{
    const std::string input = MakeInput("film.avi", static_cast<size_t>(3 * kMegabyte + 5));
    TempDir elsewhere;
    for (const char* output : {"", "parts"}) {
        SCOPED_TRACE(output);
        const StartedIn started(dir_.path());
        Fill("film.avi", output, "1", SplitUnitMB, PartStyleThreeDigit);
        const std::string base = output[0] ? dir_.File(output) : input;
        gElsewhere = Wide(elsewhere.path());
        gOpened.clear();
        std::vector<SeenBox> boxes;
        {
            const ActiveFake<OpenCall> moving(MoveCurrentFolderAtFirstCreation);
            boxes = Run();
        }

        EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
        int64_t count = 0;
        EXPECT_TRUE(JoinParts(base, PartStyleThreeDigit, &count) == ReadBytes(input));
        EXPECT_EQ(count, 4);
        EXPECT_TRUE(FolderNames(elsewhere.path()).empty()) << "no part in the folder the dialog went to";
        EXPECT_FALSE(gOpened.empty());
        for (const std::string& name : gOpened) {
            EXPECT_EQ(name.rfind(dir_.path() + "\\", 0), 0u) << name << " is full, in the start folder";
        }
        for (int64_t number = 1; number <= count; ++number) {
            DeleteFileA(PartName(base, PartStyleThreeDigit, number).c_str());
        }
    }
}

// Parts named after a legacy device ("nul.001", "aux.txt.001") would be the device before
// Windows 11 and files that Windows 10 cannot open or delete on 11: the split is refused at once,
// on every version, with a box that says why and names part 1, and nothing is made. A name that
// only starts like one is split as any other.
TEST_F(SplitWorker, PartsNamedAfterADeviceAreRefusedAtOnce)
{
    const std::string input = MakeInput("to-device.bin", 5000);
    struct Row {
        const char* base;
        PartStyle style;
        bool refused;
    };
    const Row rows[] = {
        {"NUL", PartStyleThreeDigit, true},    {"CON", PartStyleThreeDigit, true},
        {"aux.txt", PartStyleFourDigit, true}, {"com1.tar", PartStyleThreeDigit, true},
        {"Lpt9 ", PartStyleThreeDigit, true},  {"com7", PartStyleNumbered, true},
        {"com10", PartStyleThreeDigit, false}, {"console.txt", PartStyleNumbered, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.base);
        const std::string base = dir_.File(row.base);
        Fill(input, base, "1", SplitUnitKB, row.style);

        const std::vector<SeenBox> boxes = Run();

        if (row.refused) {
            EXPECT_TRUE(IsOneErrorBox(boxes, PartName(base, row.style, 1), "Name Reserved By Windows"));
            EXPECT_FALSE(boxes.empty() || boxes[0].retryCancel) << "no Retry that could never work";
            EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"to-device.bin"});
        } else {
            EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
            int64_t count = 0;
            EXPECT_TRUE(JoinParts(base, row.style, &count) == ReadBytes(input));
            EXPECT_EQ(count, 5);
            for (int64_t number = 1; number <= count; ++number) {
                DeleteFileA(PartName(base, row.style, number).c_str());
            }
        }
        EXPECT_TRUE(IsIdle(window_, kSplitterStates));
    }
}

}  // namespace
