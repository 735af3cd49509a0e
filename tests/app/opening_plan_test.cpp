// Which windows the names on the command line open.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "app/core/opening_plan.h"

namespace {

// One window expected to open. first and second are indices into Row::names; a tool that takes a
// single file has the same index in both, so a lone file gives {Splitter, 0, 0}.
struct Expected {
    OpeningTool tool;
    size_t first;
    size_t second;
};

// First parts don't count towards the pair: of one.bin, x.001 and two.bin, two others remain, so
// names 0 and 2 are compared and name 1 is joined. The order of the openings is checked too.
TEST(PlanOpenings, FirstPartsJoinTwoOthersCompareAnyOtherSplits)
{
    struct Row {
        const char* what;
        std::vector<const char*> names;
        std::vector<Expected> openings;
    };
    const Row rows[] = {
        {"nothing", {}, {}},
        {"one file", {"C:\\\\film.avi"}, {{OpeningTool::Splitter, 0, 0}}},
        {"a first part of each style",
         {"a.001", "b.0001", "c.1"},
         {{OpeningTool::Joiner, 0, 0}, {OpeningTool::Joiner, 1, 1}, {OpeningTool::Joiner, 2, 2}}},
        {"a later part is no first part", {"a.002"}, {{OpeningTool::Splitter, 0, 0}}},
        {"two files", {"one.bin", "two.bin"}, {{OpeningTool::Comparer, 0, 1}}},
        {"two files and a first part",
         {"one.bin", "x.001", "two.bin"},
         {{OpeningTool::Comparer, 0, 2}, {OpeningTool::Joiner, 1, 1}}},
        {"three files",
         {"a", "b", "c"},
         {{OpeningTool::Splitter, 0, 0}, {OpeningTool::Splitter, 1, 1}, {OpeningTool::Splitter, 2, 2}}},
        {"two first parts alone",
         {"a.001", "b.001"},
         {{OpeningTool::Joiner, 0, 0}, {OpeningTool::Joiner, 1, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The longest plan expected here has three openings, so eight slots leave room.
        std::array<Opening, 8> openings{};
        const size_t count = PlanOpenings(row.names, openings);
        // A wrong count ends the test here, before the loop could index past the end of
        // row.openings.
        ASSERT_EQ(count, row.openings.size());
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(openings[i].tool, row.openings[i].tool) << i;
            EXPECT_EQ(openings[i].first, row.openings[i].first) << i;
            EXPECT_EQ(openings[i].second, row.openings[i].second) << i;
        }
    }
}

}  // namespace
