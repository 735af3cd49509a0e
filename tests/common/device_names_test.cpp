// Which names older Windows take for a device in any folder.
#include <gtest/gtest.h>

#include "common/core/device_names.h"

namespace {

TEST(DeviceNames, StemOfTheLastComponentDecides)
{
    struct Row {
        const char* name;
        bool device;
    };
    const Row rows[] = {
        {"con", true},
        {"C:\\films\\CON.mp4", true},
        {"C:\\films\\aux.txt.001", true},
        {"C:\\films\\Nul", true},
        {"prn.", true},
        {"C:con.txt", true},
        {"\\\\server\\share\\com1.tar.gz", true},
        {"lpt9", true},
        {"D:/x/LpT1 .log", true},  // spaces before the dot are left out
        {"C:\\x\\com\xc2\xb9.bin", true},
        {"C:\\x\\LPT\xc2\xb3", true},
        {"C:\\x\\nul:stream", true},
        {"C:\\con\\film.mp4", false},  // a folder's name is no file's
        {"C:\\x\\console.txt", false},
        {"C:\\x\\com10", false},
        {"C:\\x\\com0", false},
        {"C:\\x\\lpt", false},
        {"C:\\x\\com\xc2\xb2x", false},
        {"C:\\x\\com\xc2\xbc", false},  // one quarter is no digit
        {"C:\\x\\ con", false},
        {"C:\\x\\connect.mp4", false},
        {"C:\\x\\.con", false},
        {"C:\\x\\", false},
        {"", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(NamesLegacyDevice(row.name), row.device) << row.name;
    }
}

TEST(DeviceNames, LastComponentStartsAfterTheFolderOrDrive)
{
    EXPECT_EQ(LastComponentStart("film.avi"), 0u);
    EXPECT_EQ(LastComponentStart("C:film.avi"), 2u);
    EXPECT_EQ(LastComponentStart("C:\\a\\film.avi"), 5u);
    EXPECT_EQ(LastComponentStart("a/b/film.avi"), 4u);
    EXPECT_EQ(LastComponentStart("C:\\a\\"), 5u);
}

}  // namespace
