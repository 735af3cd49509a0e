// A list of files held open together: it holds as many as it has room for, gives them back the
// last first, and closes whatever it still holds when it ends, moved or not.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/owner.h"
#include "common/system_calls.h"
#include "fileio/file_io.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

// Fills lists with files opened alone and judges from outside who owns them: Free() asks for each
// of the three files, in the order of names_, whether nobody has it open. A handle that leaked
// shows as false there, and one closed too early as true. The inner blocks matter, since a list
// must have ended before the last check can expect its files to be free.
class FileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
            names_.push_back(dir_.File(name));
            ASSERT_TRUE(WriteBytes(names_.back(), PatternBytes(10)));
        }
    }

    std::vector<bool> Free() const
    {
        std::vector<bool> free;
        for (const std::string& name : names_) {
            free.push_back(NobodyHoldsOpen(name));
        }
        return free;
    }

    TempDir dir_;
    std::vector<std::string> names_;
};

TEST_F(FileListTest, HoldsWhatItHasRoomForAndClosesTheRestWhenItEnds)
{
    {
        FileList list = AllocateHandleList(2);
        ASSERT_TRUE(list.valid());
        EXPECT_TRUE(list.Hold(OpenAlone(names_[0].c_str())));
        EXPECT_TRUE(list.Hold(OpenAlone(names_[1].c_str())));
        EXPECT_FALSE(list.Hold(OpenAlone(names_[2].c_str()))) << "no room for a third";
        EXPECT_EQ(list.count(), 2u);
        EXPECT_EQ(Free(), (std::vector<bool>{false, false, true})) << "the one refused is closed";

        // Moved, the list keeps its files; the list moved from holds none.
        FileList moved = std::move(list);
        EXPECT_EQ(list.count(), 0u);
        EXPECT_EQ(moved.count(), 2u);
        EXPECT_EQ(Free(), (std::vector<bool>{false, false, true}));

        // The file now belongs to `last` and no longer to the list; both end with this block,
        // which frees the second and the first file.
        const FileOwner last = moved.TakeLast();
        FileIdentity taken{};
        ASSERT_TRUE(IdentityOf(last.get(), &taken));
        EXPECT_TRUE(NameStillNames(names_[1].c_str(), taken)) << "the last held comes back first";
        EXPECT_EQ(moved.count(), 1u);
    }
    EXPECT_EQ(Free(), (std::vector<bool>{true, true, true}));
}

TEST_F(FileListTest, AssignedOverClosesWhatItHeld)
{
    FileList list = AllocateHandleList(1);
    ASSERT_TRUE(list.Hold(OpenAlone(names_[0].c_str())));
    FileList other = AllocateHandleList(1);
    ASSERT_TRUE(other.Hold(OpenAlone(names_[1].c_str())));
    // The first file is closed by the assignment itself, while the second changes lists without
    // being closed.
    list = std::move(other);
    EXPECT_EQ(Free(), (std::vector<bool>{true, false, true}));
    // The file taken is a temporary that closes at the end of this statement, so the last check
    // finds the second file free.
    EXPECT_EQ(list.TakeLast().valid(), true);
    EXPECT_FALSE(list.TakeLast().valid()) << "an empty list gives none";
    EXPECT_EQ(Free(), (std::vector<bool>{true, true, true}));
}

TEST_F(FileListTest, NoRoomIsNoListAndHoldsNothing)
{
    {
        NoBlocks noRoom(BlockRole::HandleList);
        FileList list = AllocateHandleList(3);
        EXPECT_FALSE(list.valid());
        // A list without room still takes the file it is handed and closes it, as the check at the
        // end shows.
        EXPECT_FALSE(list.Hold(OpenAlone(names_[0].c_str())));
    }
    {
        BlockWatch blocks(BlockRole::HandleList);
        // At 8 bytes a handle this count needs about four times what a size_t can hold.
        const FileList list = AllocateHandleList(SIZE_MAX / 2);
        EXPECT_FALSE(list.valid());
        EXPECT_EQ(blocks.asked(), 0u) << "a count whose bytes overflow is not asked for";
    }
    EXPECT_EQ(Free(), (std::vector<bool>{true, true, true}));
}

}  // namespace
