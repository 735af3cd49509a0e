// The address space one busy window adds, as VirtualQuery tells it inside the process: each
// tool's run is held at a read with its buffers and threads in place, on files of the page
// cache (a drive that says nothing of its seeks, read fast), and what it took is within the
// tool's goal. Three hundred checksum or compare windows fit into the address space left.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "comparer/comparer.h"
#include "faults/sparse_layout.h"
#include "fileio/stretches.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/address_space.h"
#include "support/media.h"
#include "support/test_support.h"
#include "tool_kinds.h"
#include "toolwindow/tool_window.h"

using namespace testsupport;
using namespace faulttest;

namespace {

using faulttest::Part;

constexpr int64_t kMiB = 1 << 20;
constexpr int64_t kFileSize = 64 * kMiB;
constexpr int64_t kPartSize = 16 * kMiB;
// Every run reads its first bytes, then waits at the hold: stretches start far past it.
constexpr int64_t kHoldFrom = 2 * kMiB;
constexpr int kWindowsThatFit = 300;

enum class Tool { Crc, Compare, Split, Join };

struct ToolGoal {
    const char* name;
    Tool tool;
    const char* idleTitle;
    int64_t mostBytes;
};

const ToolGoal kGoals[] = {
    {"CRC-32", Tool::Crc, kCrcTitle, 6 * kMiB},
    {"compare", Tool::Compare, kComparerTitle, 10 * kMiB},
    {"split", Tool::Split, kSplitterTitle, 10 * kMiB},
    {"join", Tool::Join, kJoinerTitle, 10 * kMiB},
};

class AddressSpaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        const Layout layout = StripedLayout(kFileSize, 64 * 1024, 3);
        one_ = dir_.File("one.bin");
        two_ = dir_.File("two.bin");
        ASSERT_TRUE(MakeLayoutFile(one_, layout));
        ASSERT_TRUE(MakeLayoutFile(two_, layout));
        joinBase_ = dir_.File("join");
        for (int number = 1; number <= kFileSize / kPartSize; ++number) {
            ASSERT_TRUE(MakeLayoutFile(Part(joinBase_, number),
                                       StripedLayout(kPartSize, 64 * 1024, static_cast<uint32_t>(number))));
        }
    }
    void TearDown() override { DeleteSettingsKey(); }

    // A window of the tool with its fields filled in for a run of the files above.
    HWND Open(Tool tool)
    {
        HWND window = nullptr;
        switch (tool) {
        case Tool::Crc:
            window = CreateCrcWindow(nullptr);
            SetItemText(window, IDC_FILE_FIRST, one_);
            break;
        case Tool::Compare:
            window = CreateComparerWindow(nullptr);
            SetItemText(window, IDC_FILE_FIRST, one_);
            SetItemText(window, IDC_FILE_SECOND, two_);
            break;
        case Tool::Split:
            window = CreateSplitterWindow(nullptr);
            SetItemText(window, IDC_FILE_FIRST, one_);
            SetItemText(window, IDC_FILE_SECOND, dir_.File("split"));
            SetItemText(window, IDC_SPLIT_SIZE, "16");
            SelectComboItem(window, IDC_SPLIT_UNITS, SplitUnitMB);
            SelectComboItem(window, IDC_SPLIT_EXTENSION, PartStyleThreeDigit);
            break;
        case Tool::Join:
            window = CreateJoinerWindow(nullptr);
            SetItemText(window, IDC_FILE_FIRST, Part(joinBase_, 1));
            SetItemText(window, IDC_FILE_SECOND, dir_.File("joined.bin"));
            break;
        }
        return window;
    }

    TempDir dir_;
    std::string one_;
    std::string two_;
    std::string joinBase_;
};

// Presses Ok and answers every box (the comparer's result, a splitter's or joiner's question
// whether to replace what the run before wrote) until the window is idle again.
::testing::AssertionResult RunToTheEnd(HWND window, const char* idleTitle)
{
    std::vector<SeenBox> boxes;
    ClickButton(window, IDC_TOOL_OK);
    return AnswerBoxesUntil(window, [&] { return !IsToolBusy(window) && WindowText(window) == idleTitle; },
                            &boxes, {IDYES, IDOK});
}

// The stacks asked for by the threads started while it lives.
class StackLog {
public:
    StackLog()
        : fake_([this](const ThreadCall& call, const NextOf<ThreadCall>& next) {
              AcquireSRWLockExclusive(&lock_);
              stacks_.push_back(call.stack);
              ReleaseSRWLockExclusive(&lock_);
              return next(call);
          })
    {
    }
    std::vector<SIZE_T> stacks() const
    {
        AcquireSRWLockShared(&lock_);
        std::vector<SIZE_T> copy = stacks_;
        ReleaseSRWLockShared(&lock_);
        return copy;
    }

private:
    mutable SRWLOCK lock_ = SRWLOCK_INIT;
    std::vector<SIZE_T> stacks_;
    ActiveFake<ThreadCall> fake_;
};

// What a run took, held at a read with all its threads started: as this platform reserves, and
// with each thread at the stack it asked for, as Windows reserves.
struct Taken {
    int64_t measured;
    int64_t atStacks;
    size_t threads;
};

// Runs the window's tool up to the hold, measures, and lets it end. A split or a join writes
// where no run wrote before, so that it asks nothing.
Taken HeldRun(HWND window, const char* idleTitle, const std::string& output)
{
    Taken taken = {0, 0, 0};
    if (idleTitle == kSplitterTitle || idleTitle == kJoinerTitle) {
        SetItemText(window, IDC_FILE_SECOND, output);
    }
    const size_t before = AddressSpaceNow().privateBytes;
    {
        ReadHold hold(kHoldFrom);
        const ThreadStarts stretches(ThreadRole::Stretch);
        const StackLog stacks;
        ClickButton(window, IDC_TOOL_OK);
        // Every stretch waits at the hold: the worker's own, once it has started all others.
        EXPECT_EVENTUALLY(hold.waiting() > 0 && hold.waiting() == 1 + stretches.count());
        taken.measured = static_cast<int64_t>(AddressSpaceNow().privateBytes) - static_cast<int64_t>(before);
        taken.atStacks = taken.measured;
        for (SIZE_T stack : stacks.stacks()) {
            taken.atStacks -= ThreadSurplus(stack);
            ++taken.threads;
        }
        hold.Open();
        std::vector<SeenBox> boxes;
        EXPECT_TRUE(AnswerBoxesUntil(window,
                                     [&] { return !IsToolBusy(window) && WindowText(window) == idleTitle; },
                                     &boxes, {IDYES, IDOK}));
    }
    return taken;
}

double MiB(int64_t bytes)
{
    return static_cast<double>(bytes) / static_cast<double>(kMiB);
}

// A window alone has the process's budget for further stretches to itself; among many, the budget
// is spent and the window reads with its own worker and small buffers. Both are within the
// tool's goal where each thread takes the stack it asks for. This platform may take more for a
// thread; the checksum and the comparison are within their goals even so, among many windows,
// which is what three hundred of them take.
TEST_F(AddressSpaceTest, OneBusyWindowOfEachToolTakesNoMoreThanItsGoal)
{
    const FakeMedia pageCache(kSilentDisk);
    const ProbeTime fast(kFastProbeMicroseconds);
    std::printf("%-8s %-29s %-29s\n", "", "alone: measured, at stacks", "among many: measured, at stacks");
    int64_t mostAmongMany = 0;
    int64_t mostShared = 0;
    for (const ToolGoal& goal : kGoals) {
        SCOPED_TRACE(goal.name);
        HWND window = Open(goal.tool);
        ASSERT_NE(window, nullptr);
        // A run first, so that what the process makes once (its heaps growing, what the system
        // loads on a first use) is not counted as the window's.
        ASSERT_TRUE(RunToTheEnd(window, goal.idleTitle));
        WorkerWatch watch;
        const Taken alone = HeldRun(window, goal.idleTitle, dir_.File(std::string(goal.name) + "-alone"));
        Taken amongMany = {};
        {
            ReadBudget& budget = ProcessReadBudget();
            const int64_t threads = TakeUpTo(budget.threads, budget.threads.left);
            const int64_t bytes = TakeUpTo(budget.bytes, budget.bytes.left);
            amongMany = HeldRun(window, goal.idleTitle, dir_.File(std::string(goal.name) + "-among-many"));
            GiveBack(budget.threads, threads);
            GiveBack(budget.bytes, bytes);
        }
        EXPECT_TRUE(watch.PumpUntilAllEnded());
        DestroyWindow(window);
        std::printf("%-8s %6.2f, %6.2f MiB, %zu threads   %6.2f, %6.2f MiB, %zu threads   (goal %.0f MiB)\n",
                    goal.name, MiB(alone.measured), MiB(alone.atStacks), alone.threads,
                    MiB(amongMany.measured), MiB(amongMany.atStacks), amongMany.threads, MiB(goal.mostBytes));
        EXPECT_GT(alone.measured, 0) << "a busy window takes something: the measure saw nothing";
        EXPECT_LE(alone.atStacks, goal.mostBytes);
        EXPECT_LE(amongMany.atStacks, goal.mostBytes);
        if (goal.tool == Tool::Crc || goal.tool == Tool::Compare) {
            EXPECT_LE(amongMany.measured, goal.mostBytes);
            EXPECT_LT(amongMany.threads, alone.threads) << "the spent budget gave no stretch threads";
            mostAmongMany = std::max(mostAmongMany, amongMany.measured);
            mostShared = std::max(mostShared, alone.measured - amongMany.measured);
        }
    }
    // Three hundred windows at once, and the budget's stretches and blocks on top.
    const AddressSpace space = AddressSpaceNow();
    const int64_t needed = kWindowsThatFit * mostAmongMany + mostShared;
    std::printf("free %.0f MiB, the largest region %.0f MiB; %d checksum or compare windows take %.0f MiB\n",
                MiB(static_cast<int64_t>(space.freeBytes)), MiB(static_cast<int64_t>(space.largestFree)),
                kWindowsThatFit, MiB(needed));
    EXPECT_GE(static_cast<int64_t>(space.freeBytes), needed);
}

}  // namespace
