// Split then join gives the input back byte for byte, over cases drawn from a fixed seed:
// sizes from nothing to 4 MiB, exact multiples of the split size among them, split sizes in
// bytes, KB and MB, and all three part styles. The real splitter and joiner windows do the
// work; the join deletes the parts and their checksum file, so only the input and the file
// joined back remain.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/test_support.h"
#include "toolwindow/core/part_names.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;

namespace {

constexpr uint32_t kSeed = 8675309;
constexpr int kCases = 32;
constexpr int64_t kLargestInput = 4 << 20;
constexpr int64_t kMostParts = 60;

struct Case {
    int64_t size;
    uint32_t number;  // the split size as typed, in `unit`
    SplitUnit unit;
    PartStyle style;
    int64_t partSize() const { return number * kSplitUnitFactors[unit]; }
};

std::string Describe(const Case& c)
{
    const char* units[] = {"bytes", "KB", "MB"};
    const char* styles[] = {".001", ".0001", ".1"};
    return std::to_string(c.size) + " bytes in parts of " + std::to_string(c.number) + " " + units[c.unit] +
           ", style " + styles[c.style];
}

// A split size near the edges that matter more often than chance would give it: one byte,
// around the copy buffer, and whole KB and MB.
Case DrawCase(std::mt19937& random)
{
    Case c = {};
    c.style = static_cast<PartStyle>(random() % 3);
    c.unit = static_cast<SplitUnit>(random() % 3);
    switch (c.unit) {
    case SplitUnitByte: {
        const uint32_t edges[] = {1, 2, 3, 1000, 4096, 65535, 65536, 65537};
        c.number = random() % 2 ? edges[random() % 8] : 1 + random() % 300000;
        break;
    }
    case SplitUnitKB:
        c.number = 1 + random() % 1500;
        break;
    default:
        c.number = 1 + random() % 3;
        break;
    }
    const int64_t part = c.partSize();
    const int64_t mostWhole = std::max<int64_t>(1, std::min(kMostParts - 1, kLargestInput / part));
    const int64_t whole = random() % (mostWhole + 1);
    int64_t rest = 0;
    if (part > 1) {
        switch (random() % 4) {
        case 0:  // an exact multiple of the split size
            break;
        case 1:
            rest = 1;
            break;
        case 2:
            rest = part - 1;
            break;
        default:
            rest = 1 + static_cast<int64_t>(random() % static_cast<uint32_t>(part - 1));
            break;
        }
    }
    c.size = random() % 16 == 0 ? 0 : whole * part + rest;
    return c;
}

TEST(RoundTripProperty, SplitThenJoinGivesTheInputBack)
{
    DeleteSettingsKey();
    TempDir dir;
    HWND splitter = CreateSplitterWindow(nullptr);
    HWND joiner = CreateJoinerWindow(nullptr);
    ASSERT_NE(splitter, nullptr);
    ASSERT_NE(joiner, nullptr);
    const std::string input = dir.File("in.bin");
    const std::string output = dir.File("back.bin");
    const std::string base = dir.File("p");
    std::mt19937 random(kSeed);
    int exactMultiples = 0;
    int empty = 0;
    for (int i = 0; i < kCases; ++i) {
        const Case c = DrawCase(random);
        SCOPED_TRACE("case " + std::to_string(i) + " of seed " + std::to_string(kSeed) + ": " + Describe(c));
        const int64_t part = c.partSize();
        const int64_t parts = (c.size + part - 1) / part;
        exactMultiples += c.size > 0 && c.size % part == 0;
        empty += c.size == 0;
        std::printf("case %d: %s, %d parts\n", i, Describe(c).c_str(), static_cast<int>(parts));
        const std::vector<uint8_t> bytes =
            PatternBytes(static_cast<size_t>(c.size), static_cast<uint32_t>(i + 1));
        ASSERT_TRUE(WriteBytes(input, bytes));

        SetItemText(splitter, IDC_FILE_FIRST, input);
        SetItemText(splitter, IDC_FILE_SECOND, base);
        SetItemText(splitter, IDC_SPLIT_SIZE, std::to_string(c.number));
        SelectComboItem(splitter, IDC_SPLIT_UNITS, c.unit);
        SelectComboItem(splitter, IDC_SPLIT_EXTENSION, c.style);
        std::vector<SeenBox> seen;
        ClickButton(splitter, IDC_TOOL_OK);
        ASSERT_TRUE(AnswerBoxesUntil(
            splitter, [&] { return IsIdle(splitter, kSplitterStates); }, &seen));
        ASSERT_TRUE(seen.empty()) << seen[0].caption << ": " << seen[0].text;
        // The parts, their checksum file (none for an empty input, which gives no part) and the
        // input.
        ASSERT_EQ(FolderNames(dir.path()).size(), static_cast<size_t>(parts) + (parts > 0 ? 2 : 1))
            << "the parts, their checksum file and the input";
        for (int64_t number = 1; number <= parts; ++number) {
            ASSERT_EQ(FileSize(PartName(base, c.style, number)),
                      number < parts ? part : c.size - part * (parts - 1))
                << "part " << number;
        }

        if (parts > 0) {
            SetItemText(joiner, IDC_FILE_FIRST, PartName(base, c.style, 1));
            SetItemText(joiner, IDC_FILE_SECOND, output);
            CheckDlgButton(joiner, IDC_JOIN_DELETE_PARTS, BST_CHECKED);
            ClickButton(joiner, IDC_TOOL_OK);
            ASSERT_TRUE(AnswerBoxesUntil(
                joiner, [&] { return IsIdle(joiner, kJoinerStates); }, &seen));
            ASSERT_TRUE(seen.empty()) << seen[0].caption << ": " << seen[0].text;
            ASSERT_TRUE(ReadBytes(output) == bytes) << "the file joined back differs from the input";
            ASSERT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"back.bin", "in.bin"}));
        }
        DeleteFileA(input.c_str());
        DeleteFileA(output.c_str());
    }
    // The seed is fixed; these hold for it, and tell when a change to the drawing loses them.
    EXPECT_GT(exactMultiples, 0) << "no exact multiple of the split size was drawn";
    EXPECT_GT(empty, 0) << "no empty input was drawn";
    DestroyWindow(splitter);
    DestroyWindow(joiner);
    DeleteSettingsKey();
}

}  // namespace
