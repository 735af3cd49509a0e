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
    // The labels have the id -1, which does not tell them apart, so their texts do.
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
    // The button type is a number held in the low style bits, not a flag of its own, so it is
    // masked out and compared whole.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(comparer_, IDC_TOOL_OK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    const LONG style = GetWindowLongA(comparer_, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
}

TEST_F(ComparerTest, DropOnTheWindowFillsBothFieldsAndStartsNothing)
{
    // Set up before the first drop, so the count at the end covers both drops.
    WorkerWatch workers;
    const std::string a = dir_.File("a.bin");
    const std::string b = dir_.File("b.bin");
    const std::string c = dir_.File("c.bin");
    // These paths are never written to disk: a drop has to pass on names without needing the
    // files. Of the three names the first two are taken in order and the third is left out.
    EXPECT_EQ(DropFilesOn(comparer_, {a, b, c}), comparer_);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), a);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), b);

    // One file fills field one and leaves field two as it was.
    const std::string d = dir_.File("d.bin");
    DropFiles(comparer_, {d});
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), d);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), b);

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
    // Dropped on a field, several names no longer spread over both: the field takes the first, and
    // the other field keeps its text.
    EXPECT_EQ(DropFilesOn(fieldTwo, {a, b, dir_.File("c.bin")}), fieldTwo);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), "first");
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), a);

    HWND fieldOne = GetDlgItem(comparer_, IDC_FILE_FIRST);
    EXPECT_EQ(DropFilesOn(fieldOne, {b}), fieldOne);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), b);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), a);

    EXPECT_EQ(workers.started(), 0u);
}

// Dropped names of any length are taken whole, never cut, on the window and on the fields alike.
TEST_F(ComparerTest, DroppedNamesOfAnyLengthAreTakenWhole)
{
    // 300 characters already exceed MAX_PATH, which is 260, and 2000 exceed it many times over, so
    // a fixed buffer of that size would show up as a cut name.
    const std::string one = LongName(300);
    const std::string two = LongName(2000);
    DropFiles(comparer_, {one, two});
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_FIRST), one);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), two);

    for (int id : {IDC_FILE_FIRST, IDC_FILE_SECOND}) {
        SCOPED_TRACE(id);
        // Field two still holds the long name from the drop on the window, so without this reset
        // its check would pass even if the drop on the field did nothing.
        SetItemText(comparer_, id, "before");
        // The drop is built by hand so that the test keeps its handle. The receiver of
        // WM_DROPFILES has to free it, and SendMessageA returns after the handler has run, so both
        // the text and the release can be checked at once.
        HGLOBAL drop = MakeDrop({two});
        SendMessageA(GetDlgItem(comparer_, id), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_EQ(ItemText(comparer_, id), two);
        EXPECT_TRUE(DropReleased(drop));
    }
}

TEST_F(ComparerTest, EachChooserFillsItsOwnFieldAndStartsNothing)
{
    WorkerWatch workers;
    const std::string one = Write("one.bin", PatternBytes(10));
    const std::string two = Write("two.bin", PatternBytes(10));
    // A marker in the other field, so that a chooser filling the wrong one, or both, is noticed.
    SetItemText(comparer_, IDC_FILE_SECOND, "kept");

    // The answer is arranged before the click, because the click does not return until the modal
    // dialog has closed.
    auto visit = AnswerFileDialog(comparer_, one);
    ClickButton(comparer_, IDC_BROWSE_FIRST);
    // If no dialog was seen, the remaining checks would say nothing about the chooser, so the test
    // stops here.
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
    // The empty answer stands for Cancel, and field two must keep the name from the previous
    // choice.
    ClickButton(comparer_, IDC_BROWSE_SECOND);
    ASSERT_TRUE(visit->seen);
    EXPECT_EQ(ItemText(comparer_, IDC_FILE_SECOND), two);

    EXPECT_EQ(workers.started(), 0u);
}

}  // namespace
