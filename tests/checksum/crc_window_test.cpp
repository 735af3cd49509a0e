// The CRC32 window and its worker: results of files of every size, its error boxes, Cancel,
// drops, Enter, and the run that finds no memory.
#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "checksum/core/crc32.h"
#include "common/system_calls.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "support/caller.h"
#include "support/file_changes.h"
#include "support/media.h"
#include "support/read_fault.h"
#include "support/test_support.h"
#include "toolwindow/file_fields.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;

namespace {

class CrcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        crc_ = CreateCrcWindow(nullptr);
        ASSERT_NE(crc_, nullptr);
        ASSERT_TRUE(IsIdle(crc_, kCrcStates));
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes,
                      std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteBytes(path, bytes)) << path;
        return path;
    }

    std::string Result() const { return ItemText(crc_, IDC_FILE_SECOND); }

    // Runs to the end with every box answered; the boxes seen are returned.
    std::vector<SeenBox> RunToIdle(std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        std::vector<SeenBox> boxes;
        EXPECT_TRUE(AnswerBoxesUntil(
            crc_, [&] { return IsIdle(crc_, kCrcStates); }, &boxes, {}, nullptr, 60000));
        return boxes;
    }

    // Names the file, presses Ok and waits until the window is idle again; no box may show.
    std::string Checksum(const std::string& path,
                         std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        SetItemText(crc_, IDC_FILE_FIRST, path);
        ClickButton(crc_, IDC_TOOL_OK);
        const std::vector<SeenBox> boxes = RunToIdle(caller);
        EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
        return Result();
    }

    TempDir dir_;
    HWND crc_ = nullptr;
};

TEST_F(CrcTest, TemplateGivesTitleAndControls)
{
    EXPECT_EQ(WindowText(crc_), "File CRC32");
    EXPECT_TRUE(ControlsAre(crc_, {
                                      {-1, "Static", "Input File:"},
                                      {IDC_FILE_FIRST, "Edit", ""},
                                      {IDC_BROWSE_FIRST, "Button", "..."},
                                      {-1, "Static", "CRC32:"},
                                      {IDC_FILE_SECOND, "Edit", ""},
                                      {IDC_TOOL_OK, "Button", "Ok"},
                                      {IDC_TOOL_CANCEL, "Button", "Cancel"},
                                  }));
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(crc_, IDC_FILE_SECOND), GWL_STYLE) & ES_READONLY);
    // Only the window takes drops; a file dropped on the name field goes to the window.
    EXPECT_EQ(DropTargetFor(GetDlgItem(crc_, IDC_FILE_FIRST)), crc_);
}

TEST_F(CrcTest, KnownFilesGiveTheStandardCrc)
{
    EXPECT_EQ(Checksum(Write("check.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'})), "cbf43926");
    EXPECT_EQ(Checksum(Write("a.txt", {'a'})), "e8b7be43");
    // An empty file shows a single 0, not eight.
    EXPECT_EQ(Checksum(Write("empty.bin", {})), "0");
    // A CRC with leading zero digits keeps all eight.
    const std::vector<uint8_t> zeros(4, 0);
    EXPECT_EQ(Checksum(Write("zeros.bin", zeros)), "2144df1c");
}

// A file named after a legacy device ("con.mp4", made on Windows 11, on Linux or by a camera) is
// the file, not the console, on every version of Windows; so is one given by a relative name,
// taken in the folder the program started in. Before Windows 11 (and under Wine) the system
// parses such a name as the device unless told not to.
TEST_F(CrcTest, FilesNamedAfterDevicesAreReadAsFiles)
{
    const std::vector<uint8_t> bytes = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    for (const char* name : {"con.mp4", "AUX.txt.001", "nul", "com1.bin", "lpt2 .log"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteBytes("\\\\?\\" + dir_.File(name), bytes));
        EXPECT_EQ(Checksum(dir_.File(name)), "cbf43926");
        {
            const StartedIn started(dir_.path());
            EXPECT_EQ(Checksum(name), "cbf43926");
        }
        ASSERT_TRUE(DeleteFileW(Wide("\\\\?\\" + dir_.File(name)).c_str()));
    }
}

// Sizes around the 1024-byte steps of the Cancel test and around the reads, on a medium read
// in stretches and on one read as a single stream of larger reads, all checked against a
// reference computed here.
TEST_F(CrcTest, ResultIsTheCrcOfEveryByteAtAnySize)
{
    const struct {
        const char* medium;
        MediumFacts facts;
        size_t read;
    } media[] = {
        {"stretches", kSolidStateDisk, kCrcReadSize},
        {"one stream", kUsbStick, kSequentialReadSize},
    };
    uint32_t seed = 10;
    for (const auto& medium : media) {
        const FakeMedia fake(medium.facts);
        const size_t read = medium.read;
        const size_t sizes[] = {1,     7,       1023,     1024, 1025,     4096 + 5,
                                65536, 1000003, read - 1, read, read + 3, 2 * read + 1};
        for (size_t size : sizes) {
            SCOPED_TRACE(std::string(medium.medium) + ", " + std::to_string(size));
            const std::vector<uint8_t> bytes = PatternBytes(size, ++seed);
            const std::string file = Write("random.bin", bytes);
            const std::string expected =
                CrcText(~Crc32UpdateBytewise(kCrc32Preset, bytes.data(), bytes.size()));
            EXPECT_EQ(Checksum(file), expected);
            EXPECT_TRUE(NobodyHoldsOpen(file)) << "the file is closed";
        }
    }
}

// Large files are checksummed in stretches side by side and the stretches' CRCs joined: the
// result is the CRC of the whole file at every size around the cuts.
TEST_F(CrcTest, ResultIsTheCrcOfTheWholeFileAtSizesAroundTheCuts)
{
    const FakeMedia stretches(kSolidStateDisk);
    const auto smallest = static_cast<size_t>(kSmallestSplitFile);
    const size_t sizes[] = {smallest - 1, smallest, smallest + 1, 3 * smallest + 65535, 4 * smallest + 12345};
    uint32_t seed = 40;
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> bytes = PatternBytes(size, ++seed);
        const std::string file = Write("stretched.bin", bytes);
        const std::string expected = CrcText(~Crc32UpdateBytewise(kCrc32Preset, bytes.data(), bytes.size()));
        EXPECT_EQ(Checksum(file), expected);
        EXPECT_TRUE(NobodyHoldsOpen(file)) << "every stretch closed the file";
    }
}

// Another program changes the file while it is read, as the platform lets it here (SharedOpens):
// the result is the CRC of the file opened, or the access box and the earlier result.
TEST_F(CrcTest, AFileChangedWhileItIsReadGivesItsOwnCrcOrTheAccessBox)
{
    const SharedOpens sharedOpens;
    const FakeMedia oneStream(kUsbStick);
    const std::string file = dir_.File("changed.bin");
    for (FileChange change : {FileChange::Replaced, FileChange::CutShort, FileChange::Grown}) {
        SCOPED_TRACE(DescribeChange(change));
        DeleteFileA((file + ".replaced").c_str());
        ASSERT_TRUE(WriteBytes(file, PatternBytes(3 * kSequentialReadSize + 5, 7)));
        const std::string own = ReferenceFileCrc(file);
        SetItemText(crc_, IDC_FILE_SECOND, "earlier");
        bool changed = false;
        ActionAtRead action(file, kSequentialReadSize, [&] { changed = ChangeFile(file, change); });
        SetItemText(crc_, IDC_FILE_FIRST, file);
        ClickButton(crc_, IDC_TOOL_OK);
        const std::vector<SeenBox> boxes = RunToIdle();
        ASSERT_TRUE(changed) << "the platform refused the change";
        if (change == FileChange::Replaced) {
            EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
            EXPECT_EQ(Result(), own);
        } else {
            EXPECT_TRUE(IsOneErrorBox(boxes, "Unable To access file"));
            EXPECT_EQ(Result(), "earlier");
        }
        EXPECT_TRUE(NobodyHoldsOpen(file));
    }
}

TEST_F(CrcTest, EmptyFieldGivesItsBoxAndNoResult)
{
    SetItemText(crc_, IDC_FILE_SECOND, "earlier");
    ClickButton(crc_, IDC_TOOL_OK);
    EXPECT_TRUE(IsOneErrorBox(RunToIdle(), "No FileName entered\r\nCheck Filename"));
    EXPECT_EQ(Result(), "earlier");
}

// The worker shares read access only: a file that anyone holds open for writing is refused,
// whatever that handle shares; one held by a reader is not.
TEST_F(CrcTest, FileThatCannotBeOpenedIsNamedInItsBox)
{
    const std::string file = Write("held.bin", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    const std::string missing = dir_.File("missing.bin");
    const struct {
        const char* what;
        DWORD access;
        DWORD share;
        bool opens;
    } rows[] = {
        {"writer sharing nothing", GENERIC_WRITE, 0, false},
        {"writer sharing writes", GENERIC_WRITE, FILE_SHARE_WRITE, false},
        {"writer sharing reads and writes", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"reader sharing reads", GENERIC_READ, FILE_SHARE_READ, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        HANDLE holder = CreateFileA(file.c_str(), row.access, row.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        SetItemText(crc_, IDC_FILE_SECOND, "earlier");
        SetItemText(crc_, IDC_FILE_FIRST, file);
        ClickButton(crc_, IDC_TOOL_OK);
        const std::vector<SeenBox> boxes = RunToIdle();
        CloseHandle(holder);
        if (row.opens) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(Result(), "cbf43926");
            continue;
        }
        EXPECT_TRUE(IsOneErrorBox(boxes, file, "Unable to open file"));
        EXPECT_EQ(Result(), "earlier");
    }

    SetItemText(crc_, IDC_FILE_FIRST, missing);
    ClickButton(crc_, IDC_TOOL_OK);
    EXPECT_TRUE(IsOneErrorBox(RunToIdle(), missing, "Unable to open file"));
}

TEST_F(CrcTest, CancelDuringALongFileKeepsTheEarlierResult)
{
    EXPECT_EQ(Checksum(Write("check.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'})), "cbf43926");
    // Large enough to take seconds, and sparse, so it takes no room.
    const std::string big = dir_.File("big.bin");
    ASSERT_TRUE(MakeZeroFile(big, 12ll << 30));
    SetItemText(crc_, IDC_FILE_FIRST, big);
    ReadWatch watch;
    ClickButton(crc_, IDC_TOOL_OK);
    ASSERT_TRUE(IsBusy(crc_, kCrcStates));
    ASSERT_EVENTUALLY(watch.reads() > 0);
    ClickButton(crc_, IDC_TOOL_CANCEL);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(crc_, IDC_TOOL_CANCEL)));
    const std::vector<SeenBox> boxes = RunToIdle();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Result(), "cbf43926");
    EXPECT_TRUE(IsWindow(crc_));
    EXPECT_TRUE(NobodyHoldsOpen(big));
}

TEST_F(CrcTest, CancelBeforeTheFirstByteGivesNoResult)
{
    const std::string file = Write("check.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    SetItemText(crc_, IDC_FILE_SECOND, "earlier");
    AllocationGate gate(BlockRole::Name);
    SetItemText(crc_, IDC_FILE_FIRST, file);
    ClickButton(crc_, IDC_TOOL_OK);
    ASSERT_EVENTUALLY(gate.waiting() == 1);
    ClickButton(crc_, IDC_TOOL_CANCEL);
    gate.Open();
    EXPECT_TRUE(RunToIdle().empty());
    EXPECT_EQ(Result(), "earlier");
    EXPECT_TRUE(NobodyHoldsOpen(file));
}

TEST_F(CrcTest, DropOfSeveralFilesStartsOnTheFirst)
{
    WorkerWatch workers;
    const std::string first = Write("first.txt", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    const std::string second = Write("second.txt", {'a'});
    // Dropped on the name field, it reaches the window.
    EXPECT_EQ(DropFilesOn(GetDlgItem(crc_, IDC_FILE_FIRST), {first, second}), crc_);
    EXPECT_EQ(ItemText(crc_, IDC_FILE_FIRST), first);
    EXPECT_TRUE(RunToIdle().empty());
    EXPECT_EQ(Result(), "cbf43926");
    EXPECT_EQ(workers.started(), 1u);
}

// A dropped name is taken whole however long, and the run starts on it.
TEST_F(CrcTest, DroppedLongNameIsTakenWholeAndStarts)
{
    WorkerWatch workers;
    const std::string name = LongName(1000);
    DropFiles(crc_, {name});
    EXPECT_EQ(ItemText(crc_, IDC_FILE_FIRST), name);
    EXPECT_TRUE(IsOneErrorBox(RunToIdle(), name, "Unable to open file")) << "no such file";
    EXPECT_EQ(workers.started(), 1u);
}

// The Open dialog as Windows runs it: the chosen file's folder becomes the current one.
GetOpenFileNameWCall gRealOpenDialog = nullptr;
BOOL WINAPI OpenDialogThatMovesTheCurrentFolder(LPOPENFILENAMEW chooser)
{
    const BOOL chosen = gRealOpenDialog(chooser);
    if (chosen) {
        std::wstring folder = chooser->lpstrFile;
        SetCurrentDirectoryW(folder.substr(0, folder.find_last_of(L'\\')).c_str());
    }
    return chosen;
}

// The chooser fills the field and starts nothing; the process's current folder stays where it
// was, not in the chosen file's folder (which would keep a stick from being ejected).
TEST_F(CrcTest, ChooserFillsTheNameAndStartsNothing)
{
    WorkerWatch workers;
    const std::string file = Write("check.txt", {'1'});
    char before[MAX_PATH * 3 + 1] = "";
    ASSERT_GT(GetCurrentDirectoryA(sizeof before, before), 0u);
    TempDir elsewhere;
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.path().c_str()));
    ScopedHook<GetOpenFileNameWCall> dialog(gOpenDialog, OpenDialogThatMovesTheCurrentFolder);
    gRealOpenDialog = dialog.previous();
    auto visit = AnswerFileDialog(crc_, file);
    ClickButton(crc_, IDC_BROWSE_FIRST);
    char current[MAX_PATH * 3 + 1] = "";
    GetCurrentDirectoryA(sizeof current, current);
    EXPECT_EQ(lstrcmpiA(current, elsewhere.path().c_str()), 0) << current;
    // Out of the folder before it goes, back where the test found it.
    SetCurrentDirectoryA(before);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(visit->title, "Open");
    EXPECT_EQ(ItemText(crc_, IDC_FILE_FIRST), file);
    EXPECT_EQ(workers.started(), 0u);
    EXPECT_EQ(Result(), "");
}

TEST_F(CrcTest, NoMemoryForTheNameOrTheBuffersGivesLowResource)
{
    // Large enough to be read in several stretches, whose buffers are had all at once.
    const std::string file = Write("check.bin", PatternBytes(static_cast<size_t>(kSmallestSplitFile) + 1, 8));
    for (BlockRole role : {BlockRole::Name, BlockRole::Copy}) {
        SCOPED_TRACE(role == BlockRole::Name ? "name" : "buffers");
        const NoBlocks noMemory(role);
        SetItemText(crc_, IDC_FILE_FIRST, file);
        ClickButton(crc_, IDC_TOOL_OK);
        EXPECT_TRUE(IsOneErrorBox(RunToIdle(), "Low Resource"));
        EXPECT_EQ(Result(), "");
        EXPECT_TRUE(NobodyHoldsOpen(file));
    }
}

// A file that cannot be read to its end, or that another program cuts short while it is
// read, gives the failure box in this window alone; no result is written.
TEST_F(CrcTest, ReadFaultsGiveTheAccessBoxAndNoResult)
{
    const std::string file = Write("faulty.bin", PatternBytes(3 << 20, 4));
    for (ReadFaultKind kind : {ReadFaultKind::Fail, ReadFaultKind::Short}) {
        for (int64_t offset : {int64_t{0}, int64_t{kCrcReadSize}, int64_t{(2 << 20) + 12345}}) {
            SCOPED_TRACE(std::to_string(offset) + (kind == ReadFaultKind::Short ? " short" : " fail"));
            SetDlgItemTextA(crc_, IDC_FILE_SECOND, "earlier");
            ReadFault fault(file, offset, kind);
            SetItemText(crc_, IDC_FILE_FIRST, file);
            ClickButton(crc_, IDC_TOOL_OK);

            EXPECT_TRUE(IsOneErrorBox(RunToIdle(), "Unable To access file"));
            EXPECT_TRUE(fault.hit());
            EXPECT_EQ(Result(), "earlier");
            EXPECT_TRUE(NobodyHoldsOpen(file));
        }
    }
}

}  // namespace
