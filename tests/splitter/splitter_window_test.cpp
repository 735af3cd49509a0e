// The File Splitter window: live information about the input as the user types, drops and
// chooses; the settings it restores and saves; its drops and its "..." buttons.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <source_location>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "settings/settings.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/caller.h"
#include "support/test_support.h"
#include "toolwindow/file_fields.h"

using namespace testsupport;

namespace {

// It is 64 bits wide, like the sizes MakeFile takes, so 3 * kMegabyte is worked out in 64 bits and
// gives 3,145,728.
constexpr int64_t kMegabyte = 1048576;

// googletest builds a new object of this class for each test, so a test gets its own temporary
// folder and its own window. The settings are wiped on both sides of the test because a window
// reads them when it is created: a split size left by one test would otherwise turn up as the
// starting value of the next.
class SplitterWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to come before CreateSplitterWindow, which reads the stored values. Wiped
        // afterwards, they would already be in the fields.
        DeleteSettingsKey();
        // The file dialogs may change the current folder; it must not stay in the test's own.
        char folder[MAX_PATH * 3 + 1] = {};
        GetCurrentDirectoryA(sizeof folder, folder);
        startFolder_ = folder;
        window_ = CreateSplitterWindow(nullptr);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // window_ without checking it again. TearDown still runs.
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        // Windows does not remove a folder that is some process's current one. Going back here,
        // before dir_ is destroyed, keeps the temporary folder removable.
        SetCurrentDirectoryA(startFolder_.c_str());
        DeleteSettingsKey();
    }

    // The default argument is evaluated where MakeFile is called, so the trace names the line in
    // the test and not a line in this helper. An existing name may be given again, as the table
    // test does with input.bin for its rows.
    std::string MakeFile(const std::string& name, int64_t size,
                         std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        const std::string path = dir_.File(name);
        EXPECT_TRUE(MakeZeroFile(path, size)) << path;
        return path;
    }

    // The enumerators double as positions in the two lists, so their order must match the order of
    // the entries: KB is 1 and Numbered is 2. With an input already examined, the figures may pass
    // through intermediate values here, and only those after the last step count.
    void SetSplit(const char* number, SplitUnit unit, PartStyle style)
    {
        SetItemText(window_, IDC_SPLIT_SIZE, number);
        SelectComboItem(window_, IDC_SPLIT_UNITS, unit);
        SelectComboItem(window_, IDC_SPLIT_EXTENSION, style);
    }

    // These three read the text of the controls themselves. An empty string means that nothing is
    // shown, which is different from the "0" parts given for an empty file.
    std::string FileSizeText() const { return ItemText(window_, IDC_SPLIT_FILE_SIZE); }
    std::string PartsText() const { return ItemText(window_, IDC_SPLIT_PARTS); }
    std::string LastPartText() const { return ItemText(window_, IDC_SPLIT_LAST_PART); }

    // Members are destroyed after TearDown has run, so the files made in this folder last for the
    // whole test.
    TempDir dir_;
    std::string startFolder_;
    // SplitterSettings leaves this null, and its tests hold their windows in local variables.
    HWND window_ = nullptr;
};

TEST_F(SplitterWindow, NewWindowHasItsDefaultsAndEmptyInformation)
{
    EXPECT_EQ(WindowText(window_), "File Splitter");
    EXPECT_EQ(ItemText(window_, IDC_SPLIT_SIZE), "1048576");
    const char* units[] = {"Byte", "KB", "MB"};
    const char* styles[] = {"001", "0001", "Numbered"};
    for (int index = 0; index < 3; ++index) {
        // CB_GETLBTEXT is told no buffer size, so the buffer must hold the longest entry. That is
        // "Numbered", 8 characters and the terminating zero.
        char text[16] = {};
        SendDlgItemMessageA(window_, IDC_SPLIT_UNITS, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, units[index]);
        SendDlgItemMessageA(window_, IDC_SPLIT_EXTENSION, CB_GETLBTEXT, index,
                            reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, styles[index]);
    }
    // The loop looks at the first three entries only; the counts show that there is no fourth.
    EXPECT_EQ(SendDlgItemMessageA(window_, IDC_SPLIT_UNITS, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageA(window_, IDC_SPLIT_EXTENSION, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ComboText(window_, IDC_SPLIT_UNITS), "Byte");
    EXPECT_EQ(ComboText(window_, IDC_SPLIT_EXTENSION), "001");
    EXPECT_EQ(FileSizeText(), "");
    EXPECT_EQ(PartsText(), "");
    EXPECT_EQ(LastPartText(), "");

    // Starting from -1 makes an unanswered message fail the test, since neither expected limit is
    // -1.
    int low = -1;
    int high = -1;
    SendDlgItemMessageA(window_, IDC_SPLIT_SPIN, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                        reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 2147483647);
    // The buddy is the control whose number the spin control changes. Without this link the arrows
    // would not step the split size.
    EXPECT_EQ(reinterpret_cast<HWND>(SendDlgItemMessageA(window_, IDC_SPLIT_SPIN, UDM_GETBUDDY, 0, 0)),
              GetDlgItem(window_, IDC_SPLIT_SIZE));
    EXPECT_NE(SendMessageA(window_, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_TRUE(IsWindowVisible(window_));
    // Only the window itself may carry this style. If a field had it too, a drop on that field
    // would go to the field and the window would not hear of it.
    EXPECT_TRUE(GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(window_, IDC_FILE_FIRST), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongA(GetDlgItem(window_, IDC_FILE_SECOND), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    // Nothing examined yet: changing the size, the unit or the style shows nothing.
    SetSplit("3", SplitUnitKB, PartStyleNumbered);
    EXPECT_EQ(PartsText(), "");
    EXPECT_EQ(LastPartText(), "");
}

// The part count is the input size divided by the part size, rounded up, and the last part is the
// remainder. For 5000 bytes in 3 KB parts, one part of 3,072 leaves 1,928, so there are 2 parts
// and the last shows 1.88 KB. A remainder of zero reads "Perfect", which also covers the empty
// file with its 0 parts.
TEST_F(SplitterWindow, InformationForTypedInput)
{
    struct Row {
        int64_t size;
        const char* number;
        SplitUnit unit;
        PartStyle style;
        const char* fileSize;
        const char* parts;
        const char* lastPart;
    };
    // The rows sit on both sides of the limits. Three digits number at most 999 parts and four
    // digits at most 9999, so one part more adds the "To Many" mark, while Numbered takes 10000
    // without it. Sizes change unit above a boundary and not on it: 1,048,576 bytes still reads
    // 1024.00 KB. A count of 1000 bytes is shown plain, without a scaled figure or a comma.
    const Row rows[] = {
        {10485760, "1", SplitUnitMB, PartStyleThreeDigit, "10.00 MB - 10,485,760 Bytes", "10", "Perfect"},
        {10485760, "3", SplitUnitMB, PartStyleThreeDigit, "10.00 MB - 10,485,760 Bytes", "4",
         "1024.00 KB - 1,048,576 Bytes"},
        {10485761, "1", SplitUnitMB, PartStyleThreeDigit, "10.00 MB - 10,485,761 Bytes", "11", "1 Bytes"},
        {0, "1", SplitUnitMB, PartStyleThreeDigit, "0 Bytes", "0", "Perfect"},
        {100, "1", SplitUnitMB, PartStyleThreeDigit, "100 Bytes", "1", "100 Bytes"},
        {5000, "3", SplitUnitKB, PartStyleThreeDigit, "4.88 KB - 5,000 Bytes", "2", "1.88 KB - 1,928 Bytes"},
        {999, "1", SplitUnitByte, PartStyleThreeDigit, "999 Bytes", "999", "Perfect"},
        {1000, "1", SplitUnitByte, PartStyleThreeDigit, "1000 Bytes", "1000 - To Many", "Perfect"},
        {1000, "1", SplitUnitByte, PartStyleFourDigit, "1000 Bytes", "1000", "Perfect"},
        {1000, "1", SplitUnitByte, PartStyleNumbered, "1000 Bytes", "1000", "Perfect"},
        {9999, "1", SplitUnitByte, PartStyleFourDigit, "9.76 KB - 9,999 Bytes", "9999", "Perfect"},
        {10000, "1", SplitUnitByte, PartStyleFourDigit, "9.77 KB - 10,000 Bytes", "10000 - To Many",
         "Perfect"},
        {10000, "1", SplitUnitByte, PartStyleThreeDigit, "9.77 KB - 10,000 Bytes", "10000 - To Many",
         "Perfect"},
        {10000, "1", SplitUnitByte, PartStyleNumbered, "9.77 KB - 10,000 Bytes", "10000", "Perfect"},
        // Taken as it is typed, even above what the worker accepts.
        {10000, "4294967295", SplitUnitByte, PartStyleThreeDigit, "9.77 KB - 10,000 Bytes", "1",
         "9.77 KB - 10,000 Bytes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " bytes, " + row.number + " unit " +
                     std::to_string(row.unit) + " style " + std::to_string(row.style));
        const std::string input = MakeFile("input.bin", row.size);
        // The rows share one path. Clearing the field first makes the later assignment a real
        // change of text and takes the previous row's figures away, so they cannot pass for this
        // row's.
        SetInputAndAwait(window_, "");
        SetSplit(row.number, row.unit, row.style);
        SetInputAndAwait(window_, input);
        EXPECT_EQ(FileSizeText(), row.fileSize);
        EXPECT_EQ(PartsText(), row.parts);
        EXPECT_EQ(LastPartText(), row.lastPart);
    }
}

// Both part sizes here need more than 32 signed bits. 4096 MB is 4,294,967,296 bytes, which a
// 32-bit product would wrap to 0. Two such parts take 8,589,934,592 bytes and leave 2,147,483,648
// for the third.
TEST_F(SplitterWindow, TenGigabyteInputIn4096MegabyteParts)
{
    const int64_t size = 10737418240;
    ULARGE_INTEGER freeBytes = {};
    // The second argument receives the space available to the calling user, which a quota can make
    // smaller than the free space of the disk.
    ASSERT_TRUE(GetDiskFreeSpaceExA(dir_.path().c_str(), &freeBytes, nullptr, nullptr));
    if (freeBytes.QuadPart < static_cast<ULONGLONG>(size) * 2) {
        // A file system that cannot keep the file sparse would fill the disk.
        GTEST_SKIP() << "not room enough for a 10 GiB file";
    }
    const std::string input = MakeFile("large.bin", size);
    // The expected figures hold for exactly this size, so the test stops here if the file came out
    // different.
    ASSERT_EQ(FileSize(input), size);

    SetSplit("4096", SplitUnitMB, PartStyleThreeDigit);
    SetInputAndAwait(window_, input);
    EXPECT_EQ(FileSizeText(), "10.00 GB - 10,737,418,240 Bytes");
    EXPECT_EQ(PartsText(), "3");
    EXPECT_EQ(LastPartText(), "2.00 GB - 2,147,483,648 Bytes");

    // The 64-bit product of a number above the signed range and the unit.
    SetSplit("3000000000", SplitUnitByte, PartStyleThreeDigit);
    EXPECT_EQ(PartsText(), "4");
    EXPECT_EQ(LastPartText(), "1.62 GB - 1,737,418,240 Bytes");
    DeleteFileA(input.c_str());
}

TEST_F(SplitterWindow, InformationFollowsEveryChangeAsTheUserTypes)
{
    const std::string input = MakeFile("typed.bin", 10485761);
    SetSplit("1", SplitUnitMB, PartStyleThreeDigit);

    // Each keystroke is examined: the name is not a file until it is complete.
    SetInputAndAwait(window_, input.substr(0, input.size() - 1));
    EXPECT_EQ(FileSizeText(), "Unable to open file");
    EXPECT_EQ(PartsText(), "");
    EXPECT_EQ(LastPartText(), "");
    FocusControl(window_, IDC_FILE_FIRST);
    // WM_CHAR inserts at the caret and replaces a selection. An empty selection at the end makes
    // the letter complete the name and not overwrite it.
    SendDlgItemMessageA(window_, IDC_FILE_FIRST, EM_SETSEL, input.size() - 1, input.size() - 1);
    ChangeInputAndAwait(window_, [&] {
        SendDlgItemMessageA(window_, IDC_FILE_FIRST, WM_CHAR, static_cast<WPARAM>(input.back()), 1);
    });
    // This makes sure the letter landed at the end before the figures are judged.
    ASSERT_EQ(ItemText(window_, IDC_FILE_FIRST), input);
    EXPECT_EQ(FileSizeText(), "10.00 MB - 10,485,761 Bytes");
    EXPECT_EQ(PartsText(), "11");
    EXPECT_EQ(LastPartText(), "1 Bytes");

    // The new figures are expected as soon as the call returns; only a change of the input has to
    // be awaited. Three parts of 3,145,728 bytes take 9,437,184 of the 10,485,761 and leave
    // 1,048,577.
    SetItemText(window_, IDC_SPLIT_SIZE, "3");
    EXPECT_EQ(PartsText(), "4");
    EXPECT_EQ(LastPartText(), "1.00 MB - 1,048,577 Bytes");
    // The same number now means 3,072 bytes: 3413 parts take 10,484,736 bytes and leave 1,025,
    // which makes 3414 parts, too many for three digits.
    SelectComboItem(window_, IDC_SPLIT_UNITS, SplitUnitKB);
    EXPECT_EQ(PartsText(), "3414 - To Many");
    EXPECT_EQ(LastPartText(), "1.00 KB - 1,025 Bytes");

    // A size that gives no number, or 0, leaves the last figures standing.
    for (const char* refused : {"0", "abc", ""}) {
        SetItemText(window_, IDC_SPLIT_SIZE, refused);
        EXPECT_EQ(PartsText(), "3414 - To Many") << "split size '" << refused << "'";
        EXPECT_EQ(LastPartText(), "1.00 KB - 1,025 Bytes") << "split size '" << refused << "'";
    }
    EXPECT_EQ(FileSizeText(), "10.00 MB - 10,485,761 Bytes");

    // The style flags the count and leaves Last Part alone.
    SetItemText(window_, IDC_SPLIT_SIZE, "3");
    // The marker must be written after the split size is put back, because that change writes Last
    // Part itself. From here on, a style change that rewrote Last Part would wipe the marker out.
    SetItemText(window_, IDC_SPLIT_LAST_PART, "left alone");
    SelectComboItem(window_, IDC_SPLIT_EXTENSION, PartStyleNumbered);
    EXPECT_EQ(PartsText(), "3414");
    EXPECT_EQ(LastPartText(), "left alone");
    SelectComboItem(window_, IDC_SPLIT_EXTENSION, PartStyleFourDigit);
    EXPECT_EQ(PartsText(), "3414");
    SelectComboItem(window_, IDC_SPLIT_EXTENSION, PartStyleThreeDigit);
    EXPECT_EQ(PartsText(), "3414 - To Many");
    EXPECT_EQ(LastPartText(), "left alone");

    // Emptying the field: nothing to open, and the information freezes.
    SetInputAndAwait(window_, "");
    EXPECT_EQ(FileSizeText(), "Unable to open file");
    EXPECT_EQ(PartsText(), "");
    EXPECT_EQ(LastPartText(), "");
    // This would be a valid split size, but after the failed examination there is no input size to
    // divide, so both figures stay empty.
    SetItemText(window_, IDC_SPLIT_SIZE, "1");
    SelectComboItem(window_, IDC_SPLIT_UNITS, SplitUnitMB);
    EXPECT_EQ(PartsText(), "");
    EXPECT_EQ(LastPartText(), "");
}

// Windows lets a second open through only if each side shares the access the other has. The middle
// row turns on this: the holder allows reading, yet the examination fails because it does not
// itself allow others to write.
TEST_F(SplitterWindow, InputHeldByAnotherProgramIsExaminedIfItMayBeRead)
{
    const std::string input = MakeFile("held.bin", 100);
    struct Row {
        const char* what;
        DWORD access;
        DWORD share;
        const char* fileSize;
    };
    const Row rows[] = {
        {"read by another program", GENERIC_READ, FILE_SHARE_READ, "100 Bytes"},
        {"written with reading shared", GENERIC_WRITE, FILE_SHARE_READ, "Unable to open file"},
        {"written with no sharing", GENERIC_WRITE, 0, "Unable to open file"},
    };
    SetSplit("1", SplitUnitByte, PartStyleNumbered);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The handle must stay open until the examination is over, and must be closed before the
        // next row opens the same file with other rights.
        HANDLE held = CreateFileA(input.c_str(), row.access, row.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        SetInputAndAwait(window_, "");
        SetInputAndAwait(window_, input);
        CloseHandle(held);
        EXPECT_EQ(FileSizeText(), row.fileSize);
    }
    // Never held between events: the file can be written as soon as the examination is over.
    HANDLE writer = CreateFileA(input.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
}

TEST_F(SplitterWindow, ArrowKeysStepTheSplitSizeAndRefreshTheInformation)
{
    const std::string input = MakeFile("steps.bin", 10485760);
    SetSplit("3", SplitUnitMB, PartStyleThreeDigit);
    SetInputAndAwait(window_, input);
    ASSERT_EQ(PartsText(), "4");

    FocusControl(window_, IDC_SPLIT_SIZE);
    // Keys go to whatever has the focus, so the test waits for the field to have it before
    // pressing any.
    ASSERT_EVENTUALLY(GetFocus() == GetDlgItem(window_, IDC_SPLIT_SIZE));
    PressKey(VK_UP);
    // The field's text is waited for because the key press takes effect later. The arrow steps the
    // number and not the unit: 3 MB becomes 4 MB, two full parts take 8,388,608 bytes and
    // 2,097,152 are left for the third.
    ASSERT_EVENTUALLY(ItemText(window_, IDC_SPLIT_SIZE) == "4");
    EXPECT_EQ(PartsText(), "3");
    EXPECT_EQ(LastPartText(), "2.00 MB - 2,097,152 Bytes");
    PressKey(VK_DOWN);
    PressKey(VK_DOWN);
    // Only the end of the two steps is waited for, not the 3 between them. At 2 MB the input
    // divides evenly into 5 parts.
    ASSERT_EVENTUALLY(ItemText(window_, IDC_SPLIT_SIZE) == "2");
    EXPECT_EQ(PartsText(), "5");
    EXPECT_EQ(LastPartText(), "Perfect");
}

TEST_F(SplitterWindow, DroppedFileBecomesTheInputWhereverItLands)
{
    const std::string first = MakeFile("first.bin", 3 * kMegabyte);
    const std::string second = MakeFile("second.bin", 100);
    SetSplit("1", SplitUnitMB, PartStyleThreeDigit);
    // A path in the output field would show at once if the drop changed the wrong field.
    SetItemText(window_, IDC_FILE_SECOND, "C:\\out\\base");

    // The fields take no drops of their own: a drop on the output field goes to the window.
    ChangeInputAndAwait(window_, [&] {
        // Two files are dropped together, and the first of them becomes the input.
        EXPECT_EQ(DropFilesOn(GetDlgItem(window_, IDC_FILE_SECOND), {first, second}), window_);
    });
    EXPECT_EQ(ItemText(window_, IDC_FILE_FIRST), first);
    EXPECT_EQ(ItemText(window_, IDC_FILE_SECOND), "C:\\out\\base");
    EXPECT_EQ(FileSizeText(), "3.00 MB - 3,145,728 Bytes");
    EXPECT_EQ(PartsText(), "3");
    EXPECT_EQ(LastPartText(), "Perfect");

    ChangeInputAndAwait(
        window_, [&] { EXPECT_EQ(DropFilesOn(GetDlgItem(window_, IDC_SPLIT_PARTS), {second}), window_); });
    EXPECT_EQ(ItemText(window_, IDC_FILE_FIRST), second);
    EXPECT_EQ(FileSizeText(), "100 Bytes");

    // Released whether used or not; a long name is taken whole.
    const std::string longName = LongName(1000);
    // The message is sent directly with a handle made here. Its receiver must release it, so the
    // test does not free it but checks that the window did.
    HGLOBAL drop = MakeDrop({longName});
    ChangeInputAndAwait(window_,
                        [&] { SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0); });
    EXPECT_TRUE(DropReleased(drop));
    EXPECT_EQ(ItemText(window_, IDC_FILE_FIRST), longName);
    drop = MakeDrop({first});
    // The field has its new text when SendMessageA returns. The examination is not awaited, so
    // only the text and the release are checked.
    SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    EXPECT_TRUE(DropReleased(drop));
    EXPECT_EQ(ItemText(window_, IDC_FILE_FIRST), first);
}

TEST_F(SplitterWindow, ChoosingTheInputFillsTheEmptyOutputToo)
{
    const std::string input = MakeFile("chosen.bin", 3 * kMegabyte);
    SetSplit("1", SplitUnitMB, PartStyleThreeDigit);
    // The answer has to be arranged before the click, because a file dialog is modal and holds the
    // click until it is closed. The seen flag then proves that a dialog really appeared.
    auto visit = AnswerFileDialog(window_, input);
    ChangeInputAndAwait(window_, [&] { ClickButton(window_, IDC_BROWSE_FIRST); });
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(visit->title, "Open");
    EXPECT_EQ(ItemText(window_, IDC_FILE_FIRST), input);
    // The output field was empty, so it takes the input's own path as the base name for the parts.
    EXPECT_EQ(ItemText(window_, IDC_FILE_SECOND), input);
    EXPECT_EQ(FileSizeText(), "3.00 MB - 3,145,728 Bytes");
    EXPECT_EQ(PartsText(), "3");
}

TEST_F(SplitterWindow, ChoosingTheInputLeavesAFilledOutputAlone)
{
    const std::string input = MakeFile("chosen.bin", 100);
    // Text already in the input field gives no protection: the choice replaces it, while the
    // filled output stays.
    SetItemText(window_, IDC_FILE_FIRST, "typed before");
    SetItemText(window_, IDC_FILE_SECOND, "C:\\parts\\base");
    auto visit = AnswerFileDialog(window_, input);
    ChangeInputAndAwait(window_, [&] { ClickButton(window_, IDC_BROWSE_FIRST); });
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(ItemText(window_, IDC_FILE_FIRST), input);
    EXPECT_EQ(ItemText(window_, IDC_FILE_SECOND), "C:\\parts\\base");
    EXPECT_EQ(FileSizeText(), "100 Bytes");
}

TEST_F(SplitterWindow, CancelledOpenDialogLeavesBothFields)
{
    SetItemText(window_, IDC_FILE_FIRST, "C:\\in.bin");
    // An empty output is the case in which a chosen input would be copied to it, so this shows
    // that cancelling skips the copy too.
    SetItemText(window_, IDC_FILE_SECOND, "");
    auto visit = AnswerFileDialog(window_, "");
    ClickButton(window_, IDC_BROWSE_FIRST);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(visit->title, "Open");
    EXPECT_EQ(ItemText(window_, IDC_FILE_FIRST), "C:\\in.bin");
    EXPECT_EQ(ItemText(window_, IDC_FILE_SECOND), "");

    visit = AnswerFileDialog(window_, "");
    ClickButton(window_, IDC_BROWSE_SECOND);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(ItemText(window_, IDC_FILE_SECOND), "");
}

TEST_F(SplitterWindow, SaveAsDialogNamesTheOutputOnly)
{
    const std::string input = MakeFile("in.bin", 100);
    SetItemText(window_, IDC_FILE_FIRST, input);
    const std::string base = dir_.File("parts-base");
    auto visit = AnswerFileDialog(window_, base);
    ClickButton(window_, IDC_BROWSE_SECOND);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(visit->title, "Save As");
    EXPECT_EQ(ItemText(window_, IDC_FILE_SECOND), base);
    // The copying goes one way: choosing an output must not touch the input.
    EXPECT_EQ(ItemText(window_, IDC_FILE_FIRST), input);

    // An existing name is returned without a question.
    visit = AnswerFileDialog(window_, input);
    ClickButton(window_, IDC_BROWSE_SECOND);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(ItemText(window_, IDC_FILE_SECOND), input);
}

// Stored values are read when a window is created, so this SetUp makes no window. Each test writes
// its values first and then creates the windows it needs. Wiping the key afterwards is left to the
// inherited TearDown.
class SplitterSettings : public SplitterWindow {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        window_ = nullptr;
    }

    // This gives the four bytes of a number in the order memory holds them, low byte first on
    // Windows: 5000, hexadecimal 1388, becomes 88 13 00 00. The unsigned parameter lets amounts
    // above 2147483647 be written as well.
    static std::vector<uint8_t> Int32Bytes(uint32_t value)
    {
        std::vector<uint8_t> bytes(4);
        memcpy(bytes.data(), &value, 4);
        return bytes;
    }
};

TEST_F(SplitterSettings, StoredSettingsAppliedWhenValid)
{
    struct Row {
        const char* what;
        std::vector<uint8_t> amount;  // empty: no value
        int32_t units;
        int32_t style;
        const char* sizeText;
        const char* unitText;
        const char* styleText;
    };
    // Each value is judged by itself, and a refused one falls back to its own default. The amount
    // must be four bytes long and lie between 1 and 2147483647: the two-byte row gets 1048576 but
    // keeps its MB and Numbered. A unit or style outside 0 to 2, such as 3 or -1, gives the first
    // entry of its list.
    const Row rows[] = {
        {"all taken", Int32Bytes(5000), 2, 2, "5000", "MB", "Numbered"},
        {"KB and 0001", Int32Bytes(2147483647), 1, 1, "2147483647", "KB", "0001"},
        {"zero amount", Int32Bytes(0), 0, 0, "1048576", "Byte", "001"},
        {"amount above the signed range", Int32Bytes(2147483648u), 3, 3, "1048576", "Byte", "001"},
        {"largest amount", Int32Bytes(4294967295u), -1, -1, "1048576", "Byte", "001"},
        {"amount of two bytes", {0x10, 0x00}, 2, 2, "1048576", "MB", "Numbered"},
        {"no amount", {}, 1, 2, "1048576", "KB", "Numbered"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this, the row that writes no amount would find the one stored for the row before
        // it.
        DeleteSettingsKey();
        // A missing value and a stored 0 are different cases: an amount of 0 still has four bytes
        // and is written.
        if (!row.amount.empty()) {
            WriteSetting(kSplitAmountValue, row.amount);
        }
        WriteSettingInt32(kByteKbMbValue, row.units);
        WriteSettingInt32(kSplitExtValue, row.style);
        HWND window = CreateSplitterWindow(nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(ItemText(window, IDC_SPLIT_SIZE), row.sizeText);
        EXPECT_EQ(ComboText(window, IDC_SPLIT_UNITS), row.unitText);
        EXPECT_EQ(ComboText(window, IDC_SPLIT_EXTENSION), row.styleText);
        DestroyWindow(window);
    }
}

TEST_F(SplitterSettings, PositionRestoredFromPosSpli)
{
    WriteSetting("PosSpli", PositionBytes(210, 130));
    HWND window = CreateSplitterWindow(nullptr);
    ASSERT_NE(window, nullptr);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 210);
    EXPECT_EQ(rect.top, 130);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(SplitterSettings, CloseSavesPositionAndSettingsForTheNextWindow)
{
    HWND window = CreateSplitterWindow(nullptr);
    ASSERT_NE(window, nullptr);
    // SWP_NOSIZE makes Windows ignore the two zeros given as width and height, so the window moves
    // and keeps its size.
    SetWindowPos(window, nullptr, 95, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetItemText(window, IDC_SPLIT_SIZE, "12345");
    SelectComboItem(window, IDC_SPLIT_UNITS, SplitUnitKB);
    SelectComboItem(window, IDC_SPLIT_EXTENSION, PartStyleNumbered);
    // SendMessageA returns after the message has been handled, so the window is gone and its
    // settings can be read straight away.
    SendMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(window));

    EXPECT_EQ(ReadSetting("PosSpli"), PositionBytes(95, 45));
    EXPECT_EQ(ReadSetting(kSplitAmountValue), Int32Bytes(12345));
    // The unit and the style are stored as four-byte positions in their lists: 1 for KB and,
    // below, 2 for Numbered.
    EXPECT_EQ(ReadSetting(kByteKbMbValue), Int32Bytes(1));
    EXPECT_EQ(ReadSetting(kSplitExtValue), Int32Bytes(2));

    // A second window shows that what was written is also accepted when read back.
    HWND next = CreateSplitterWindow(nullptr);
    ASSERT_NE(next, nullptr);
    RECT rect;
    GetWindowRect(next, &rect);
    EXPECT_EQ(rect.left, 95);
    EXPECT_EQ(rect.top, 45);
    EXPECT_EQ(ItemText(next, IDC_SPLIT_SIZE), "12345");
    EXPECT_EQ(ComboText(next, IDC_SPLIT_UNITS), "KB");
    EXPECT_EQ(ComboText(next, IDC_SPLIT_EXTENSION), "Numbered");

    // A number the field holds but a new window refuses is stored all the same.
    SetItemText(next, IDC_SPLIT_SIZE, "4294967295");
    // The Cancel button saves as well, just as WM_CLOSE does. The number fits the four unsigned
    // bytes of the stored value, but it lies above 2147483647, so the third window falls back to
    // 1048576.
    ClickButton(next, IDC_TOOL_CANCEL);
    EXPECT_EQ(ReadSetting(kSplitAmountValue), Int32Bytes(4294967295u));
    HWND third = CreateSplitterWindow(nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(ItemText(third, IDC_SPLIT_SIZE), "1048576");
}

// The text "MB" gives no number to store, so the 777 written beforehand must survive the close.
// The position, the unit and the style are saved all the same, so one unusable field does not hold
// back the others.
TEST_F(SplitterSettings, SplitSizeThatIsNoNumberLeavesSplitAmountAsItWas)
{
    WriteSetting(kSplitAmountValue, Int32Bytes(777));
    HWND window = CreateSplitterWindow(nullptr);
    ASSERT_NE(window, nullptr);
    // Seeing 777 in the field first proves that the stored amount was valid and loaded, so the
    // later check is about the close alone.
    ASSERT_EQ(ItemText(window, IDC_SPLIT_SIZE), "777");
    SetWindowPos(window, nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetItemText(window, IDC_SPLIT_SIZE, "MB");
    SelectComboItem(window, IDC_SPLIT_UNITS, SplitUnitMB);
    SelectComboItem(window, IDC_SPLIT_EXTENSION, PartStyleFourDigit);
    SendMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(window));

    EXPECT_EQ(ReadSetting(kSplitAmountValue), Int32Bytes(777));
    EXPECT_EQ(ReadSetting("PosSpli"), PositionBytes(60, 70));
    EXPECT_EQ(ReadSetting(kByteKbMbValue), Int32Bytes(2));
    EXPECT_EQ(ReadSetting(kSplitExtValue), Int32Bytes(1));
}

}  // namespace
