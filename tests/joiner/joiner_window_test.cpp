// The File Joiner window: its choosers, its drops and its "Delete Parts" box while a join runs,
// through the real window, the real Open and Save As dialogs and real files.
#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <vector>

#include "joiner/joiner.h"
#include "joiner/joiner_fixture.h"
#include "support/caller.h"
#include "support/test_support.h"

using namespace testsupport;
using namespace jointest;

namespace {

class JoinerWindow : public JoinerTest {
protected:
    // Chooses the name in the Open dialog of the "..." button of the input.
    void ChooseInput(const std::string& name, std::source_location caller = std::source_location::current())
    {
        CallerTrace trace(caller);
        auto visit = AnswerFileDialog(joiner_, name);
        ClickButton(joiner_, IDC_BROWSE_FIRST);
        EXPECT_TRUE(visit->seen) << "no dialog came";
        EXPECT_EQ(visit->title, "Open");
        EXPECT_EQ(visit->refusal, "");
        EXPECT_EQ(FindMessageBox(joiner_), nullptr) << "the dialog has closed";
    }

    ::testing::AssertionResult FieldsAre(const std::string& input, const std::string& output) const
    {
        const std::string shownInput = ItemText(joiner_, IDC_FILE_FIRST);
        const std::string shownOutput = ItemText(joiner_, IDC_FILE_SECOND);
        if (shownInput != input || shownOutput != output) {
            return ::testing::AssertionFailure()
                   << "the fields hold \"" << shownInput << "\" and \"" << shownOutput << "\" instead of \""
                   << input << "\" and \"" << output << "\"";
        }
        return ::testing::AssertionSuccess();
    }

    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(joiner_, id)) != FALSE; }
};

TEST_F(JoinerWindow, ChoosingAFirstPartFillsAnEmptyOutputWithItsBase)
{
    const struct {
        const char* file;   // the file there is
        const char* typed;  // what is typed into the dialog
        const char* base;
    } rows[] = {
        {"film.avi.001", "film.avi.001", "film.avi"},
        {"film.avi.0001", "film.avi.0001", "film.avi"},
        {"film.avi.1", "film.avi.1", "film.avi"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ASSERT_TRUE(WriteBytes(dir_.File(row.file), {1}));
        SetItemText(joiner_, IDC_FILE_SECOND, "");

        ChooseInput(dir_.File(row.typed));

        EXPECT_TRUE(FieldsAre(dir_.File(row.file), dir_.File(row.base)));
    }
}

TEST_F(JoinerWindow, OutputFieldThatHoldsTextIsLeftAlone)
{
    for (const char* file : {"film.avi.001", "other.avi.0001", "film.avi.002"}) {
        ASSERT_TRUE(WriteBytes(dir_.File(file), {1}));
    }
    ChooseInput(dir_.File("film.avi.001"));
    EXPECT_TRUE(FieldsAre(dir_.File("film.avi.001"), dir_.File("film.avi")));

    // A second choice keeps the base name of the first.
    ChooseInput(dir_.File("other.avi.0001"));
    EXPECT_TRUE(FieldsAre(dir_.File("other.avi.0001"), dir_.File("film.avi")));

    // A name that is not a first part fills the input alone, also when the output is empty.
    SetItemText(joiner_, IDC_FILE_SECOND, "");
    ChooseInput(dir_.File("film.avi.002"));
    EXPECT_TRUE(FieldsAre(dir_.File("film.avi.002"), ""));

    // A cancelled choice changes nothing.
    SetItemText(joiner_, IDC_FILE_SECOND, "kept");
    auto visit = AnswerFileDialog(joiner_, "");
    ClickButton(joiner_, IDC_BROWSE_FIRST);
    EXPECT_TRUE(visit->seen);
    EXPECT_TRUE(FieldsAre(dir_.File("film.avi.002"), "kept"));

    // So does a name that the dialog refuses, since no such file exists.
    visit = AnswerFileDialog(joiner_, dir_.File("absent.avi.001"));
    ClickButton(joiner_, IDC_BROWSE_FIRST);
    EXPECT_NE(visit->refusal, "");
    EXPECT_TRUE(FieldsAre(dir_.File("film.avi.002"), "kept"));
}

TEST_F(JoinerWindow, SaveAsChoiceFillsTheOutputUnchanged)
{
    SetItemText(joiner_, IDC_FILE_FIRST, "in.001");
    SetItemText(joiner_, IDC_FILE_SECOND, "before");
    const std::string chosen = dir_.File("rebuilt.avi.001");

    auto visit = AnswerFileDialog(joiner_, chosen);
    ClickButton(joiner_, IDC_BROWSE_SECOND);

    EXPECT_TRUE(visit->seen);
    EXPECT_EQ(visit->title, "Save As");
    EXPECT_TRUE(FieldsAre("in.001", chosen));
    EXPECT_FALSE(FileExists(chosen)) << "choosing creates nothing";
}

TEST_F(JoinerWindow, DropTakesTheFirstPartOfTheDroppedPartsSeries)
{
    const struct {
        std::string dropped;
        std::string shown;
    } rows[] = {
        {"d:\\x\\film.avi.017", "d:\\x\\film.avi.001"},
        {"d:\\x\\film.avi.0123", "d:\\x\\film.avi.0001"},
        {"d:\\x\\film.avi.1", "d:\\x\\film.avi.1"},
        {"d:\\x\\film.avi.12", "d:\\x\\film.avi.12"},
        {"d:\\x\\film.avi.12345", "d:\\x\\film.avi.12345"},
        {"d:\\x\\data.7", "d:\\x\\data.7"},
        {"backup.2023", "backup.0001"},
        {".999", ".001"},
        {"a.1", "a.1"},
        {"123", "123"},
    };
    SetItemText(joiner_, IDC_FILE_SECOND, "kept");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dropped);
        HGLOBAL drop = MakeDrop({row.dropped});
        SendMessageA(joiner_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_TRUE(FieldsAre(row.shown, "kept"));
        EXPECT_TRUE(DropReleased(drop));
    }

    // Several files: the first one only.
    DropFiles(joiner_, {"d:\\x\\a.005", "d:\\x\\b.006", "d:\\x\\c.007"});
    EXPECT_TRUE(FieldsAre("d:\\x\\a.001", "kept"));
}

// A dropped part's name of any length is taken whole, with its number turned into the first
// part's.
TEST_F(JoinerWindow, DroppedNamesOfAnyLengthAreTakenWhole)
{
    for (size_t length : {size_t{300}, size_t{2000}}) {
        const std::string name = LongName(length - 4) + ".005";
        HGLOBAL drop = MakeDrop({name});
        SendMessageA(joiner_, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_TRUE(DropReleased(drop));
        EXPECT_EQ(ItemText(joiner_, IDC_FILE_FIRST), name.substr(0, name.size() - 3) + "001") << length;
    }
}

// "Delete Parts" stays usable while the join runs; checked while part 2 is copied, its state
// after the last part decides.
TEST_F(JoinerWindow, DeletePartsCheckedDuringTheJoinDeletesTheParts)
{
    EXPECT_EQ(IsDlgButtonChecked(joiner_, IDC_JOIN_DELETE_PARTS), BST_UNCHECKED) << "as a new window has it";
    const auto joined = MakeParts(dir_.File("w.bin"), Form::ThreeDigit, {100, 200, 300});
    Fill(dir_.File("w.bin.001"), "", false);
    WindowTextLog titles(joiner_);
    bool looked = false;
    titles.onText = [&](const std::string& title) {
        if (title != "Joining File...Part 2") {
            return;
        }
        looked = true;
        EXPECT_TRUE(Enabled(IDC_JOIN_DELETE_PARTS));
        SendDlgItemMessageA(joiner_, IDC_JOIN_DELETE_PARTS, BM_CLICK, 0, 0);
    };

    const auto seen = RunJoin();

    EXPECT_TRUE(looked);
    EXPECT_TRUE(seen.empty()) << seen[0].text;
    EXPECT_EQ(ReadBytes(dir_.File("w.bin")), joined);
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"w.bin"}) << "checked during the join";
}

TEST_F(JoinerWindow, DeletePartsUncheckedDuringTheJoinKeepsTheParts)
{
    MakeParts(dir_.File("u.bin"), Form::Numbered, {100, 200, 300});
    Fill(dir_.File("u.bin.1"), "", true);
    WindowTextLog titles(joiner_);
    titles.onText = [&](const std::string& title) {
        if (title == "Joining File...Part 3") {
            SendDlgItemMessageA(joiner_, IDC_JOIN_DELETE_PARTS, BM_CLICK, 0, 0);
        }
    };

    const auto seen = RunJoin();

    EXPECT_TRUE(seen.empty()) << seen[0].text;
    EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"u.bin", "u.bin.1", "u.bin.2", "u.bin.3"}));
}

}  // namespace
