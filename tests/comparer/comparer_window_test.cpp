// The comparer window: its template, its drops on the window and on each field, drops switched
// off while busy, its choosers, and its close.
#include <gtest/gtest.h>

#include "comparer/comparer_fixture.h"
#include "settings/settings.h"

using namespace testsupport;
using namespace comparertest;

namespace {

TEST_F(ComparerTest, TemplateGivesTitleAndControls)
{
    EXPECT_EQ(WindowText(comparer_), "File Comparer");
    EXPECT_TRUE(ControlsAre(comparer_, {
                                           {-1, "Static", "File One:"},
                                           {IDC_FILE_FIRST, "Edit", ""},
                                           {IDC_BROWSE_FIRST, "Button", "..."},
                                           {-1, "Static", "File Two:"},
                                           {IDC_FILE_SECOND, "Edit", ""},
                                           {IDC_BROWSE_SECOND, "Button", "..."},
                                           {IDC_TOOL_OK, "Button", "Ok"},
                                           {IDC_TOOL_CANCEL, "Button", "Cancel"},
                                       }));
    EXPECT_EQ(GetWindowLongA(GetDlgItem(comparer_, IDC_TOOL_OK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    const LONG style = GetWindowLongA(comparer_, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(ComparerTest, DropOnTheWindowFillsBothFieldsAndStartsNothing)
{
    WorkerWatch workers;
    const std::string a = dir_.File("a.bin");
    const std::string b = dir_.File("b.bin");
    const std::string c = dir_.File("c.bin");
    EXPECT_EQ(DropFilesOn(comparer_, {a, b, c}), comparer_);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), a);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), b);

    // One file fills field one and leaves field two as it was.
    const std::string d = dir_.File("d.bin");
    DropFiles(comparer_, {d});
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), d);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), b);

    PumpFor(100);
    EXPECT_EQ(workers.started(), 0u);
    EXPECT_EQ(FindMessageBox(comparer_), nullptr);
    EXPECT_TRUE(IsIdle(comparer_, kComparerStates));
}

TEST_F(ComparerTest, DropOnAFieldFillsThatFieldAlone)
{
    WorkerWatch workers;
    SetItemText(comparer_, IDC_FILE_FIRST, "first");
    SetItemText(comparer_, IDC_FILE_SECOND, "second");
    const std::string a = dir_.File("a.bin");
    const std::string b = dir_.File("b.bin");

    HWND fieldTwo = GetDlgItem(comparer_, IDC_FILE_SECOND);
    EXPECT_EQ(DropFilesOn(fieldTwo, {a, b, dir_.File("c.bin")}), fieldTwo);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), "first");
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), a);

    HWND fieldOne = GetDlgItem(comparer_, IDC_FILE_FIRST);
    EXPECT_EQ(DropFilesOn(fieldOne, {b}), fieldOne);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), b);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), a);

    PumpFor(50);
    EXPECT_EQ(workers.started(), 0u);
}

// Names up to the longest the ANSI calls take are taken whole; a longer one is not cut but
// left out, on the window and on the fields alike.
TEST_F(ComparerTest, DroppedNamesAreTakenWholeOrNotAtAll)
{
    const std::string fits = "C:\\" + std::string(kNameBufferSize - 1 - 3, 'f');
    const std::string tooLong = "C:\\" + std::string(kNameBufferSize - 3, 't');
    const std::string other = dir_.File("other.bin");

    DropFiles(comparer_, {fits, fits});
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), fits);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), fits);

    DropFiles(comparer_, {tooLong, other});
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), fits);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), other);

    for (int id : {IDC_FILE_FIRST, IDC_FILE_SECOND}) {
        SCOPED_TRACE(id);
        SetItemText(comparer_, id, "before");
        HGLOBAL drop = MakeDrop({tooLong});
        SendMessageA(GetDlgItem(comparer_, id), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_EQ(ItemText(comparer_, id), "before");
        EXPECT_TRUE(DropReleased(drop));
    }
}

TEST_F(ComparerTest, DropsAreRefusedWhileBusyAndTakenAgainAfterwards)
{
    const std::string one = Write("one.bin", PatternBytes(100));
    const std::string two = Write("two.bin", PatternBytes(100));
    AllocationGate gate(gAllocateCopyBuffer);
    ASSERT_TRUE(StartHeld(gate, one, two));

    EXPECT_TRUE(IsBusy(comparer_, kComparerStates));
    for (int id : {IDC_FILE_FIRST, IDC_FILE_SECOND}) {
        HWND field = GetDlgItem(comparer_, id);
        EXPECT_FALSE(TakesDrops(field)) << id;
        // A drop on a field has nowhere to go.
        EXPECT_EQ(DropFilesOn(field, {dir_.File("x.bin")}), nullptr) << id;
    }
    EXPECT_EQ(DropFilesOn(comparer_, {dir_.File("x.bin")}), nullptr);
    // The close box does nothing while busy.
    SendMessageA(comparer_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(comparer_));

    gate.Open();
    const Outcome outcome = TakeOutcome(comparer_);
    EXPECT_EQ(outcome.text, "Files are equal");
    ASSERT_EVENTUALLY(IsIdle(comparer_, kComparerStates));
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), one);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), two);
    HWND fieldTwo = GetDlgItem(comparer_, IDC_FILE_SECOND);
    EXPECT_EQ(DropFilesOn(fieldTwo, {one}), fieldTwo);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), one);
}

TEST_F(ComparerTest, EachChooserFillsItsOwnFieldAndStartsNothing)
{
    WorkerWatch workers;
    const std::string one = Write("one.bin", PatternBytes(10));
    const std::string two = Write("two.bin", PatternBytes(10));
    SetItemText(comparer_, IDC_FILE_SECOND, "kept");

    auto visit = AnswerFileDialog(comparer_, one);
    ClickButton(comparer_, IDC_BROWSE_FIRST);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(visit->title, "Open");
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), one);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), "kept");

    visit = AnswerFileDialog(comparer_, two);
    ClickButton(comparer_, IDC_BROWSE_SECOND);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), one);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), two);

    // Cancelled: nothing changes.
    visit = AnswerFileDialog(comparer_, "");
    ClickButton(comparer_, IDC_BROWSE_SECOND);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), two);

    PumpFor(50);
    EXPECT_EQ(workers.started(), 0u);
}

TEST_F(ComparerTest, EnterStartsTheComparison)
{
    const std::string file = Write("file.bin", PatternBytes(10));
    SetItemText(comparer_, IDC_FILE_FIRST, file);
    SetItemText(comparer_, IDC_FILE_SECOND, file);
    FocusControl(comparer_, IDC_FILE_SECOND);
    PressKey(VK_RETURN);
    const Outcome outcome = TakeOutcome(comparer_);
    EXPECT_EQ(outcome.text, "Files are equal");
    ASSERT_EVENTUALLY(IsIdle(comparer_, kComparerStates));
}

TEST_F(ComparerTest, CancelWhileIdleClosesAndSavesThePosition)
{
    SetWindowPos(comparer_, nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ClickButton(comparer_, IDC_TOOL_CANCEL);
    EXPECT_FALSE(IsWindow(comparer_)) << "a closed window is destroyed";
    EXPECT_EQ(ReadSetting("PosComp"), PositionBytes(123, 77));

    // A new window opens where the last one was.
    comparer_ = CreateComparerWindow(nullptr);
    ASSERT_NE(comparer_, nullptr);
    RECT place = {};
    GetWindowRect(comparer_, &place);
    EXPECT_EQ(place.left, 123);
    EXPECT_EQ(place.top, 77);
    DeleteSetting("PosComp");
}

}  // namespace
