// Eight tool windows, two of each kind, busy at once on large files, with Cancel pressed in
// one window of each kind at a moment drawn from a fixed seed. Every run that is not stopped
// ends with the right result, and a stopped one leaves nothing wrong behind: no box, no wrong
// checksum, and only the input's first bytes in what it wrote.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "comparer/comparer.h"
#include "faults/sparse_layout.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/test_support.h"
#include "tool_kinds.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;
using namespace faulttest;

namespace {

using faulttest::Part;

constexpr int64_t kMiB = 1 << 20;
// Feeds std::mt19937, whose sequence the C++ standard fixes for a given seed, so each run of the
// test picks the same windows and the same moments to cancel.
constexpr uint32_t kSeed = 20261222;
constexpr int64_t kReadSize = 1024 * kMiB;  // what the checksum and compare windows read
constexpr int64_t kSplitInputSize = 256 * kMiB;
constexpr int64_t kSplitPartSize = 64 * kMiB;
constexpr int64_t kJoinPartSize = 48 * kMiB;
constexpr int kJoinParts = 4;
// Used as a modulus below, so the moments drawn run from 0 to 399 ms.
constexpr DWORD kLatestCancelMs = 400;
constexpr DWORD kLoadTimeoutMs = 120000;

using faulttest::IdleTitle;
using faulttest::Kind;

// One window with its run: filled in before the start, updated by the polling loop, and judged
// once all the runs have ended.
struct ToolRun {
    Kind kind;
    // For a join this is also the base of its input parts, and the output is this name with ".out"
    // added. For the compare and checksum windows it is only a label for failure messages.
    std::string name;  // the split's part base, the join's output
    HWND window = nullptr;
    bool cancel = false;
    DWORD cancelAtMs = 0;
    bool cancelTried = false;
    bool cancelPressed = false;  // pressed while the run was still busy
    bool closed = false;         // the run ended just before the press, which then closed the window
    std::vector<std::string> boxes;
    // The box answered last. The loop may find the same box again in a later round, and this keeps
    // it from being recorded and pressed twice.
    HWND lastBox = nullptr;
};

// Counts up from part 1 and stops at the first number with no file, so parts 1, 2 and 4 give a
// list of two. With no part 1 the list is empty.
std::vector<std::string> PartsThere(const std::string& base)
{
    std::vector<std::string> parts;
    for (int number = 1; FileExists(Part(base, number)); ++number) {
        parts.push_back(Part(base, number));
    }
    return parts;
}

// A closed run is settled first, because its window handle must not be asked anything more.
// Otherwise the idle title has to be back and no box may be open, so a result nobody has answered
// yet keeps the run from counting as ended.
bool Idle(const ToolRun& run)
{
    if (run.closed) {
        return true;
    }
    return !IsToolBusy(run.window) && WindowText(run.window) == IdleTitle(run.kind) &&
           !FindMessageBox(run.window);
}

std::string Describe(const ToolRun& run)
{
    std::string text = run.name;
    if (run.cancelPressed) {
        text += ", cancelled at ";
        text += std::to_string(run.cancelAtMs);
        text += " ms";
    }
    for (const std::string& box : run.boxes) {
        text += ", box ";
        text += box;
    }
    return text;
}

TEST(Load, EightWindowsAtOnceWithSomeCancelled)
{
    DeleteSettingsKey();
    TempDir dir;
    WorkerWatch watch;

    // Both files come from one layout, so the comparison must find them equal, and the checksum
    // expected later is computed from this same layout.
    const Layout readLayout = StripedLayout(kReadSize, 256 * 1024, 1);
    const std::string readOne = dir.File("read-one.bin");
    const std::string readTwo = dir.File("read-two.bin");
    ASSERT_TRUE(MakeLayoutFile(readOne, readLayout));
    ASSERT_TRUE(MakeLayoutFile(readTwo, readLayout));
    const Layout splitLayout = StripedLayout(kSplitInputSize, 64 * 1024, 1u << 20);
    const std::string splitInput = dir.File("split-in.bin");
    ASSERT_TRUE(MakeLayoutFile(splitInput, splitLayout));
    Layout joinLayouts[2];
    for (int j = 0; j < 2; ++j) {
        std::vector<Layout> parts;
        for (int number = 1; number <= kJoinParts; ++number) {
            // The first join gets the values 1 to 4 and the second 3 to 6, each shifted left by 22
            // bits, so no two parts of the same join share a value.
            parts.push_back(
                StripedLayout(kJoinPartSize, 64 * 1024, static_cast<uint32_t>((2 * j + number) << 22)));
            ASSERT_TRUE(MakeLayoutFile(Part(dir.File(j == 0 ? "ja" : "jb"), number), parts.back()));
        }
        // The parts' layouts in joining order describe the whole output, which the digest of the
        // joined file is later checked against.
        joinLayouts[j] = Concatenated(parts);
    }

    std::vector<ToolRun> runs;
    // The two copies of a kind are pushed one after the other; the choice of windows to cancel
    // relies on these neighbouring pairs.
    for (const Kind kind : {Kind::Split, Kind::Join, Kind::Compare, Kind::Crc}) {
        for (int copy = 0; copy < 2; ++copy) {
            ToolRun run;
            run.kind = kind;
            switch (kind) {
            case Kind::Split:
                run.name = dir.File(copy == 0 ? "sa" : "sb");
                run.window = CreateSplitterWindow(nullptr);
                ASSERT_NE(run.window, nullptr);
                SetItemText(run.window, IDC_FILE_FIRST, splitInput);
                SetItemText(run.window, IDC_FILE_SECOND, run.name);
                SetItemText(run.window, IDC_SPLIT_SIZE, "64");
                SelectComboItem(run.window, IDC_SPLIT_UNITS, SplitUnitMB);
                SelectComboItem(run.window, IDC_SPLIT_EXTENSION, PartStyleThreeDigit);
                break;
            case Kind::Join:
                run.name = dir.File(copy == 0 ? "ja" : "jb");
                run.window = CreateJoinerWindow(nullptr);
                ASSERT_NE(run.window, nullptr);
                SetItemText(run.window, IDC_FILE_FIRST, Part(run.name, 1));
                SetItemText(run.window, IDC_FILE_SECOND, run.name + ".out");
                // With this checked, missing parts show later that the join ran to its end.
                CheckDlgButton(run.window, IDC_JOIN_DELETE_PARTS, BST_CHECKED);
                break;
            case Kind::Compare:
                run.name = copy == 0 ? "compare 1" : "compare 2";
                run.window = CreateComparerWindow(nullptr);
                ASSERT_NE(run.window, nullptr);
                SetItemText(run.window, IDC_FILE_FIRST, readOne);
                SetItemText(run.window, IDC_FILE_SECOND, readTwo);
                break;
            case Kind::Crc:
                run.name = copy == 0 ? "checksum 1" : "checksum 2";
                run.window = CreateCrcWindow(nullptr);
                ASSERT_NE(run.window, nullptr);
                SetItemText(run.window, IDC_FILE_FIRST, readOne);
                break;
            }
            runs.push_back(run);
        }
    }
    // One window of each kind is stopped, at a moment of its own.
    std::mt19937 random(kSeed);
    // Steps over the pairs at 0, 2, 4 and 6, and adds 0 or 1 to choose the window within the pair.
    // The window is drawn before its moment, and swapping the two draws would change what the seed
    // gives.
    for (size_t kind = 0; kind < runs.size(); kind += 2) {
        ToolRun& stopped = runs[kind + random() % 2];
        stopped.cancel = true;
        stopped.cancelAtMs = random() % kLatestCancelMs;
    }

    // Taken before the first click, so the cancel moments count from here and not from each
    // window's own start.
    const DWORD start = GetTickCount();
    for (const ToolRun& run : runs) {
        ClickButton(run.window, IDC_TOOL_OK);
    }
    bool allIdle = false;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it gives 512 ms.
    while (!allIdle && GetTickCount() - start < kLoadTimeoutMs) {
        PumpFor(2);
        // Assumed anew in each round and cleared by the first run that is not idle. The loop does
        // not wait for cancels still to come: when all runs end sooner, those are never tried and
        // their runs must be complete.
        allIdle = true;
        for (ToolRun& run : runs) {
            if (run.closed) {
                continue;
            }
            if (run.cancel && !run.cancelTried && GetTickCount() - start >= run.cancelAtMs) {
                // Set even when the run is found to have ended already, so that Cancel is pressed
                // at most once and never in an idle window on purpose.
                run.cancelTried = true;
                if (IsToolBusy(run.window)) {
                    ClickButton(run.window, IDC_TOOL_CANCEL);
                    // Whether the window outlived the press tells the two cases apart: still
                    // there, the cancel reached a busy run; gone, the run had just ended.
                    run.cancelPressed = IsWindow(run.window);
                    run.closed = !run.cancelPressed;
                }
            }
            HWND box = FindMessageBox(run.window);
            if (box && box != run.lastBox) {
                run.boxes.push_back(MessageBoxCaption(box) + ": " + MessageBoxText(box));
                run.lastBox = box;
                PressMessageBoxButton(box, IDOK);
            }
            // Idle is skipped once one run is found busy, but the cancels and boxes above are
            // still handled for every open window in each round.
            allIdle = allIdle && Idle(run);
        }
    }
    const DWORD elapsed = GetTickCount() - start;
    ASSERT_TRUE(allIdle) << "not all idle after " << elapsed << " ms";
    ASSERT_TRUE(watch.PumpUntilAllEnded());
    std::printf("eight runs ended after %lu ms\n", static_cast<unsigned long>(elapsed));

    int stoppedEarly = 0;
    for (const ToolRun& run : runs) {
        SCOPED_TRACE(Describe(run));
        bool complete = false;
        switch (run.kind) {
        case Kind::Split: {
            EXPECT_TRUE(run.boxes.empty());
            const std::vector<std::string> parts = PartsThere(run.name);
            const Digest digest = DigestOf(parts);
            ASSERT_TRUE(digest.read);
            // The expected checksum covers only as many bytes as were written: a split stopped
            // after 100 MiB is held against the first 100 MiB of the input.
            EXPECT_EQ(digest.crc, LayoutCrc(splitLayout, digest.size))
                << "the parts are the input's first bytes";
            // Every part but the last must be full; after 100 MiB that is the first, while the
            // second holds 36 MiB. Writing the bound as i + 1 also keeps an empty list from
            // wrapping below zero.
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                EXPECT_EQ(FileSize(parts[i]), kSplitPartSize) << parts[i];
            }
            complete = digest.size == kSplitInputSize;
            if (complete) {
                // A whole split gives 256 / 64 = 4 parts.
                EXPECT_EQ(parts.size(), static_cast<size_t>(kSplitInputSize / kSplitPartSize));
            }
            break;
        }
        case Kind::Join: {
            EXPECT_TRUE(run.boxes.empty());
            // The index follows the order in which the layouts were built: "ja" first, then "jb".
            const Layout& layout = joinLayouts[run.name == dir.File("ja") ? 0 : 1];
            const Digest digest = DigestOf({run.name + ".out"});
            ASSERT_TRUE(digest.read);
            EXPECT_EQ(digest.crc, LayoutCrc(layout, digest.size)) << "the output is the parts' first bytes";
            // The parts go, all of them, only once the output holds them all; a join stopped
            // after its last part keeps them.
            const size_t partsLeft = PartsThere(run.name).size();
            EXPECT_TRUE(partsLeft == 0 || partsLeft == static_cast<size_t>(kJoinParts)) << partsLeft;
            complete = partsLeft == 0;
            if (complete) {
                EXPECT_EQ(digest.size, layout.size) << "the parts were deleted from a whole join";
            }
            break;
        }
        case Kind::Compare:
            // The result box is the only trace a comparison leaves, so a run without one counts as
            // not finished.
            complete = !run.boxes.empty();
            if (complete) {
                EXPECT_EQ(run.boxes, std::vector<std::string>{"Equal: Files are equal"});
            }
            break;
        case Kind::Crc:
            EXPECT_TRUE(run.boxes.empty());
            // A closed window has no field left to read, so closed is tested first. Such a run
            // counts as complete, since it had ended before the press.
            complete = run.closed || !ItemText(run.window, IDC_FILE_SECOND).empty();
            if (!run.closed && complete) {
                EXPECT_EQ(ItemText(run.window, IDC_FILE_SECOND), CrcText(LayoutCrc(readLayout)));
            }
            break;
        }
        // A run closed by its late press falls under this check too. One that was cancelled while
        // busy but still finished is neither a failure nor counted as stopped.
        if (!run.cancelPressed) {
            EXPECT_TRUE(complete) << "a run that was not stopped finishes";
        } else if (!complete) {
            ++stoppedEarly;
        }
        DestroyWindow(run.window);
    }
    std::printf("%d of 4 cancels stopped a run before its end\n", stoppedEarly);
    // Without this the test could pass with every run finishing and no stop ever put to the proof.
    EXPECT_GT(stoppedEarly, 0) << "no cancel came in time to stop a run";
    DeleteSettingsKey();
}

}  // namespace
