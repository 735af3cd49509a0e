// Three hundred tool windows busy at once on small files: a hundred checksums, a hundred
// comparisons, fifty splits and fifty joins. Each run is held at a read until all of them are
// busy, then let go. Every result is right, every window is idle again afterwards, and each one
// closes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "comparer/comparer.h"
#include "faults/sparse_layout.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/address_space.h"
#include "support/test_support.h"
#include "tool_kinds.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;
using namespace faulttest;

namespace {

using faulttest::Part;

constexpr int64_t kMiB = 1024 * 1024;
// Larger than the longest block a run of the checksum or the comparison reads, so that every
// run reads twice at least.
constexpr int64_t kFileSize = 6 * kMiB;
// This must agree with the "1" and SplitUnitMB entered in each split window. With kFileSize it
// gives the expected number of parts: 6 MiB / 1 MiB = 6.
constexpr int64_t kSplitPartSize = kMiB;
// Each part is kFileSize long, so a join writes 2 * 6 MiB = 12 MiB.
constexpr int kJoinParts = 2;
// Every run has read its first block by then, and waits at a later read.
constexpr int64_t kHoldFrom = 4 * kMiB;
// The wait for every window to be busy and the wait for every window to be idle both count from
// the same start, so a slow first phase leaves less time for the second.
constexpr DWORD kScaleTimeoutMs = 120000;

using faulttest::IdleTitle;
using faulttest::Kind;

struct Mix {
    Kind kind;
    int windows;
};
// Windows are created and later checked in this order, so run indexes 0 to 99 are checksums, 100
// to 199 comparisons, 200 to 249 splits and 250 to 299 joins.
constexpr Mix kMix[] = {{Kind::Crc, 100}, {Kind::Compare, 100}, {Kind::Split, 50}, {Kind::Join, 50}};

struct WindowRun {
    Kind kind;
    std::string output;  // the split's part base, the join's output file
    HWND window = nullptr;
    std::vector<std::string> boxes;
    // The box answered last. A box can still be found on the pass after its button was pressed,
    // and comparing handles keeps it from being recorded twice.
    HWND lastBox = nullptr;
};

// All three conditions are needed: a window whose title is back but which still shows a message
// box is not counted as idle.
bool Idle(const WindowRun& run)
{
    return !IsToolBusy(run.window) && WindowText(run.window) == IdleTitle(run.kind) &&
           !FindMessageBox(run.window);
}

// How many windows of each kind are busy, and which boxes they show, for a failure message.
std::string Describe(const std::vector<WindowRun>& runs)
{
    std::string text;
    for (const Mix& mix : kMix) {
        int busy = 0;
        for (const WindowRun& run : runs) {
            busy += run.kind == mix.kind && IsToolBusy(run.window) ? 1 : 0;
        }
        text += std::string(text.empty() ? "" : ", ") + IdleTitle(mix.kind) + ": " + std::to_string(busy) +
                " of " + std::to_string(mix.windows) + " busy";
    }
    for (const WindowRun& run : runs) {
        // Only the first box found is quoted, which keeps the message short when many windows fail
        // alike.
        if (HWND box = FindMessageBox(run.window)) {
            text += "; a box " + MessageBoxCaption(box) + ": " + MessageBoxText(box);
            break;
        }
    }
    return text;
}

TEST(ManyWindows, ThreeHundredBusyAtOnceAllEndRightAndClose)
{
    DeleteSettingsKey();
    TempDir dir;
    WorkerWatch watch;
    // Both files are made from this one layout, so the comparisons must find them equal. Every
    // 4096-byte step but the last holds a 61-byte stripe, and the last 100 bytes hold another
    // stretch.
    const Layout layout = StripedLayout(kFileSize, 4096, 11);
    const std::string one = dir.File("one.bin");
    const std::string two = dir.File("two.bin");
    ASSERT_TRUE(MakeLayoutFile(one, layout));
    ASSERT_TRUE(MakeLayoutFile(two, layout));
    std::vector<Layout> parts;
    for (int number = 1; number <= kJoinParts; ++number) {
        // Stripes take consecutive seeds, about 1,500 to a part. Starting part 1 at 1048576 and
        // part 2 at 2097152 keeps the ranges apart, so that parts joined in the wrong order would
        // not pass for the right ones.
        parts.push_back(StripedLayout(kFileSize, 4096, static_cast<uint32_t>(number) << 20));
    }
    const Layout joined = Concatenated(parts);

    std::vector<WindowRun> runs;
    for (const Mix& mix : kMix) {
        for (int copy = 0; copy < mix.windows; ++copy) {
            WindowRun run;
            run.kind = mix.kind;
            switch (mix.kind) {
            case Kind::Crc:
                run.window = CreateCrcWindow(nullptr);
                ASSERT_NE(run.window, nullptr) << "checksum window " << copy;
                SetItemText(run.window, IDC_FILE_FIRST, one);
                break;
            case Kind::Compare:
                run.window = CreateComparerWindow(nullptr);
                ASSERT_NE(run.window, nullptr) << "compare window " << copy;
                SetItemText(run.window, IDC_FILE_FIRST, one);
                SetItemText(run.window, IDC_FILE_SECOND, two);
                break;
            case Kind::Split:
                // All splits read the same input, so each needs a base name of its own to keep its
                // parts apart from the others'.
                run.output = dir.File("split-" + std::to_string(copy));
                run.window = CreateSplitterWindow(nullptr);
                ASSERT_NE(run.window, nullptr) << "split window " << copy;
                SetItemText(run.window, IDC_FILE_FIRST, one);
                SetItemText(run.window, IDC_FILE_SECOND, run.output);
                SetItemText(run.window, IDC_SPLIT_SIZE, "1");
                SelectComboItem(run.window, IDC_SPLIT_UNITS, SplitUnitMB);
                // The checks below look for the parts under the names Part() builds, ".001" and so
                // on, so this style has to match it.
                SelectComboItem(run.window, IDC_SPLIT_EXTENSION, PartStyleThreeDigit);
                break;
            case Kind::Join:
                // A join holds its parts open for itself alone: each join has parts of its own.
                run.output = dir.File("joined-" + std::to_string(copy));
                for (int number = 1; number <= kJoinParts; ++number) {
                    ASSERT_TRUE(MakeLayoutFile(Part(run.output + "-part", number),
                                               parts[static_cast<size_t>(number - 1)]));
                }
                run.window = CreateJoinerWindow(nullptr);
                ASSERT_NE(run.window, nullptr) << "join window " << copy;
                SetItemText(run.window, IDC_FILE_FIRST, Part(run.output + "-part", 1));
                SetItemText(run.window, IDC_FILE_SECOND, run.output);
                break;
            }
            runs.push_back(run);
        }
    }

    const DWORD start = GetTickCount();
    {
        // The hold lasts until the end of this block. It must exist before the first click, or
        // early runs could finish before the last ones start.
        ReadHold hold(kHoldFrom);
        for (const WindowRun& run : runs) {
            ClickButton(run.window, IDC_TOOL_OK);
        }
        ASSERT_TRUE(PumpUntil(
            [&] {
                // Being busy is not enough, since a window can be busy before its run reaches the
                // held read. The count of waiting reads must also come up to the number of
                // windows, 300.
                for (const WindowRun& run : runs) {
                    if (!IsToolBusy(run.window)) {
                        return false;
                    }
                }
                return hold.waiting() >= static_cast<long>(runs.size());
            },
            kScaleTimeoutMs, "every window busy, its run waiting at a read"))
            << Describe(runs) << ", " << hold.waiting() << " reads waiting";
        // Taken while the hold still keeps the runs waiting, so the figures show the address space
        // with all windows busy. They are printed only, not checked.
        const AddressSpace space = AddressSpaceNow();
        std::printf("%zu windows busy after %lu ms; %zu MiB still free, the largest region %zu MiB\n",
                    runs.size(), static_cast<unsigned long>(GetTickCount() - start), space.freeBytes >> 20,
                    space.largestFree >> 20);
    }
    bool allIdle = false;
    while (!allIdle && GetTickCount() - start < kScaleTimeoutMs) {
        PumpFor(2);
        allIdle = true;
        // The pass goes through every window even after one proves not idle, because a later
        // window may show a box that has to be answered before its run can end.
        for (WindowRun& run : runs) {
            HWND box = FindMessageBox(run.window);
            if (box && box != run.lastBox) {
                // The caption and text are joined as "Equal: Files are equal", the form the
                // comparison check expects.
                run.boxes.push_back(MessageBoxCaption(box) + ": " + MessageBoxText(box));
                run.lastBox = box;
                PressMessageBoxButton(box, IDOK);
            }
            allIdle = allIdle && Idle(run);
        }
    }
    ASSERT_TRUE(allIdle) << "not all idle after " << GetTickCount() - start << " ms";
    ASSERT_TRUE(watch.PumpUntilAllEnded(kScaleTimeoutMs));
    std::printf("all idle after %lu ms\n", static_cast<unsigned long>(GetTickCount() - start));

    // Worked out from the layout rather than read from the file, so the expected value does not
    // depend on the reading code under test.
    const std::string crc = CrcText(LayoutCrc(layout));
    for (size_t index = 0; index < runs.size(); ++index) {
        // From here on the checks are EXPECTs, so one wrong result does not keep the remaining
        // windows from being checked and closed.
        const WindowRun& run = runs[index];
        SCOPED_TRACE(std::string(IdleTitle(run.kind)) + " window " + std::to_string(index));
        switch (run.kind) {
        case Kind::Crc:
            EXPECT_TRUE(run.boxes.empty());
            EXPECT_EQ(ItemText(run.window, IDC_FILE_SECOND), crc);
            break;
        case Kind::Compare:
            // Comparing the whole list also fails a window that showed no box, or more than one.
            EXPECT_EQ(run.boxes, std::vector<std::string>{"Equal: Files are equal"});
            break;
        case Kind::Split: {
            EXPECT_TRUE(run.boxes.empty());
            const int count = static_cast<int>(kFileSize / kSplitPartSize);
            std::vector<std::string> written;
            for (int number = 1; number <= count; ++number) {
                written.push_back(Part(run.output, number));
                EXPECT_EQ(FileSize(written.back()), kSplitPartSize) << number;
            }
            // A seventh part would mean that the split went on past the end of the input.
            EXPECT_FALSE(FileExists(Part(run.output, count + 1)));
            // The parts are read in order as one stream, so the CRC matches the input's only if
            // each part holds the right bytes in the right place.
            const Digest digest = DigestOf(written);
            EXPECT_TRUE(digest.read);
            EXPECT_EQ(digest.size, kFileSize);
            EXPECT_EQ(digest.crc, LayoutCrc(layout));
            break;
        }
        case Kind::Join: {
            EXPECT_TRUE(run.boxes.empty());
            const Digest digest = DigestOf({run.output});
            EXPECT_TRUE(digest.read);
            EXPECT_EQ(digest.size, joined.size);
            EXPECT_EQ(digest.crc, LayoutCrc(joined));
            break;
        }
        }
        // Closed as the user closes it, from its system menu.
        SendMessageA(run.window, WM_CLOSE, 0, 0);
        // SendMessageA returns only once the window has handled WM_CLOSE, so the handle can be
        // tested at once without pumping messages.
        EXPECT_FALSE(IsWindow(run.window)) << "the window closes";
    }
    DeleteSettingsKey();
}

}  // namespace
