// What every tool window shares, on the real File Splitter window: the Cancel request while busy
// and that a closed window is gone; and the file-name fields that take drops of their own. What
// each of the four windows does alike is in each_tool_test.cpp.
#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <vector>

#include "common/system_calls.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/caller.h"
#include "support/test_support.h"
#include "toolwindow/file_fields.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;

namespace {

constexpr int kMegabyte = 1048576;

class ToolWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        input_ = dir_.File("input.bin");
        ASSERT_TRUE(WriteBytes(input_, PatternBytes(3 * kMegabyte)));
        window_ = CreateSplitterWindow(nullptr);
        ASSERT_NE(window_, nullptr);
        SetItemText(window_, IDC_SPLIT_SIZE, "1");
        SelectComboItem(window_, IDC_SPLIT_UNITS, SplitUnitMB);
        SetItemText(window_, IDC_FILE_FIRST, input_);
    }
    void TearDown() override { DeleteSettingsKey(); }

    // Presses Ok and waits until the worker is held at the gate, before its first part.
    void StartHeld(AllocationGate& gate, std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        ClickButton(window_, IDC_TOOL_OK);
        ASSERT_TRUE(gate.PumpUntilWaiting(1));
    }

    std::string Part(int number) const { return PartName(input_, PartStyleThreeDigit, number); }

    TempDir dir_;
    std::string input_;
    HWND window_ = nullptr;
};

TEST_F(ToolWindow, CancelWhileBusyOnlyDisablesCancelAndTheRunStopsAtTheWorkersNextTest)
{
    WorkerWatch watch;
    AllocationGate gate(BlockRole::Copy);
    StartHeld(gate);

    ClickButton(window_, IDC_TOOL_CANCEL);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window_, IDC_TOOL_CANCEL)));
    EXPECT_TRUE(IsWindow(window_)) << "Cancel while busy does not close";
    EXPECT_TRUE(IsBusy(window_, kSplitterStates));

    gate.Open();
    std::vector<SeenBox> boxes;
    ASSERT_TRUE(AnswerBoxesUntil(
        window_, [&] { return watch.AllEnded(); }, &boxes));
    EXPECT_TRUE(boxes.empty()) << "a stop shows no message: " << boxes.front().text;
    EXPECT_TRUE(IsIdle(window_, kSplitterStates));
    // The worker's next test was before the first chunk of part 1.
    EXPECT_EQ(FileSize(Part(1)), 0);
    EXPECT_FALSE(FileExists(Part(2)));
}

TEST_F(ToolWindow, OpeningAndClosingManyTimesLeavesNoWindowBehind)
{
    DestroyWindow(window_);
    // The first window of a kind may leave helpers of the platform's own; count after it.
    HWND first = CreateSplitterWindow(nullptr);
    ASSERT_NE(first, nullptr);
    ClickButton(first, IDC_TOOL_CANCEL);
    PumpFor(0);
    const int before = CountWindowsOfThisThread();

    for (int round = 0; round < 30; ++round) {
        HWND window = CreateSplitterWindow(nullptr);
        ASSERT_NE(window, nullptr);
        if (round % 3 == 0) {
            ClickButton(window, IDC_TOOL_CANCEL);
        } else if (round % 3 == 1) {
            SendMessageA(window, WM_CLOSE, 0, 0);
        } else {
            SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        PumpFor(0);
        ASSERT_FALSE(IsWindow(window)) << "round " << round;
    }
    EXPECT_EQ(CountWindowsOfThisThread(), before);
}

// A plain dialog with two file-name fields, as the comparer has them; it logs what reaches it.
constexpr int kFieldIds[] = {100, 101};
struct FieldsLog {
    int windowDrops = 0;
    std::vector<int> changedFields;
};
FieldsLog gFieldsLog;

INT_PTR CALLBACK FieldsDlgProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_DROPFILES:
        ++gFieldsLog.windowDrops;
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) == EN_CHANGE) {
            gFieldsLog.changedFields.push_back(LOWORD(wParam));
        }
        return TRUE;
    default:
        return FALSE;
    }
}

class FileNameFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFieldsLog = {};
        DialogTemplate dialog(L"Fields", 200, 60);
        dialog.AddControl(DialogTemplate::kEdit, 100, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 2, 2, 150, 12);
        dialog.AddControl(DialogTemplate::kEdit, 101, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 2, 16, 150,
                          12);
        dialog.AddControl(DialogTemplate::kButton, 1001, WS_TABSTOP | BS_DEFPUSHBUTTON, 2, 32, 50, 14);
        window_ = dialog.CreateModeless(FieldsDlgProc);
        ASSERT_NE(window_, nullptr);
        first_ = GetDlgItem(window_, 100);
        second_ = GetDlgItem(window_, 101);
        InstallFileNameEditProc(window_, 100);
        InstallFileNameEditProc(window_, 101);
        AcceptDrops(window_, kFieldIds, TRUE);
    }

    // Drops the names on the control; answers whether the drop was released there.
    bool DropOn(HWND control, const std::vector<std::string>& names,
                std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        HGLOBAL drop = MakeDrop(names);
        EXPECT_EQ(SendMessageA(control, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
        return DropReleased(drop);
    }

    HWND window_ = nullptr;
    HWND first_ = nullptr;
    HWND second_ = nullptr;
};

TEST_F(FileNameFields, DropOnAFieldFillsThatFieldAloneWithTheFirstName)
{
    SetItemText(window_, 100, "one");
    SetItemText(window_, 101, "two");
    gFieldsLog = {};

    // Where the shell delivers it: to the field itself, which accepts drops of its own.
    EXPECT_EQ(DropFilesOn(second_, {"C:\\a\\first.bin", "C:\\b\\second.bin", "C:\\c\\third.bin"}), second_);
    EXPECT_EQ(ItemText(window_, 101), "C:\\a\\first.bin");
    EXPECT_EQ(ItemText(window_, 100), "one");
    EXPECT_EQ(gFieldsLog.windowDrops, 0);
    EXPECT_EQ(gFieldsLog.changedFields, std::vector<int>{101})
        << "the field tells its window, as typing does";

    EXPECT_TRUE(DropOn(first_, {"C:\\x.001"}));
    EXPECT_EQ(ItemText(window_, 100), "C:\\x.001");
    EXPECT_EQ(ItemText(window_, 101), "C:\\a\\first.bin");
}

// A dropped name is taken whole, however long: past the 259 characters of the old calls, and
// up to the longest path the system stores. A cut name would name another file.
TEST_F(FileNameFields, NamesOfAnyLengthAreTakenWhole)
{
    for (size_t length : {size_t{259}, size_t{300}, size_t{1000}, size_t{30000}}) {
        SetItemText(window_, 101, "before");
        const std::string name = LongName(length);
        EXPECT_TRUE(DropOn(second_, {name})) << "every drop is released, length " << length;
        EXPECT_EQ(ItemText(window_, 101), name) << "length " << length;
    }
    SetItemText(window_, 101, "before");
    EXPECT_TRUE(DropOn(second_, {}));
    EXPECT_EQ(ItemText(window_, 101), "before") << "a drop with no name";
}

TEST_F(FileNameFields, FieldsStillWorkAsEditsForEverythingElse)
{
    SetItemText(window_, 100, "abc");
    SendMessageA(first_, EM_SETSEL, 3, 3);
    SendMessageA(first_, WM_CHAR, 'd', 1);
    EXPECT_EQ(ItemText(window_, 100), "abcd");
    EXPECT_EQ(SendMessageA(first_, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_EQ(SendMessageA(first_, EM_GETLIMITTEXT, 0, 0), SendMessageA(second_, EM_GETLIMITTEXT, 0, 0));

    // A second window with the same fields: the procedure they replace is the same edit one.
    HWND other = nullptr;
    {
        DialogTemplate dialog(L"Fields", 200, 60);
        dialog.AddControl(DialogTemplate::kEdit, 100, WS_BORDER | ES_AUTOHSCROLL, 2, 2, 150, 12);
        dialog.AddControl(DialogTemplate::kEdit, 101, WS_BORDER | ES_AUTOHSCROLL, 2, 16, 150, 12);
        other = dialog.CreateModeless(FieldsDlgProc);
    }
    ASSERT_NE(other, nullptr);
    InstallFileNameEditProc(other, 100);
    InstallFileNameEditProc(other, 101);
    AcceptDrops(other, kFieldIds, TRUE);
    EXPECT_TRUE(DropOn(GetDlgItem(other, 100), {"C:\\other.bin"}));
    EXPECT_EQ(ItemText(other, 100), "C:\\other.bin");
    SendMessageA(GetDlgItem(other, 100), WM_CHAR, 'x', 1);
    EXPECT_EQ(ItemText(other, 100).size(), std::string("C:\\other.bin").size() + 1);
}

TEST_F(FileNameFields, DropsSwitchedOffAndOnTogetherForBothFieldsAndTheWindow)
{
    EXPECT_TRUE(TakesDrops(first_));
    EXPECT_TRUE(TakesDrops(second_));
    EXPECT_TRUE(TakesDrops(window_));

    AcceptDrops(window_, kFieldIds, FALSE);
    EXPECT_FALSE(TakesDrops(first_));
    EXPECT_FALSE(TakesDrops(second_));
    EXPECT_FALSE(TakesDrops(window_));
    SetItemText(window_, 100, "kept");
    EXPECT_EQ(DropFilesOn(first_, {"C:\\dropped.bin"}), nullptr) << "nothing in the window takes a drop";
    EXPECT_EQ(ItemText(window_, 100), "kept");

    AcceptDrops(window_, kFieldIds, TRUE);
    EXPECT_TRUE(TakesDrops(first_));
    EXPECT_TRUE(TakesDrops(second_));
    EXPECT_TRUE(TakesDrops(window_));
    // A drop beside the fields goes to the window.
    EXPECT_EQ(DropFilesOn(GetDlgItem(window_, 1001), {"C:\\dropped.bin"}), window_);
    EXPECT_EQ(gFieldsLog.windowDrops, 1);
    EXPECT_EQ(ItemText(window_, 100), "kept");
}

}  // namespace
