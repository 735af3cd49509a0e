// The stacks of the program's threads: each kind reserves a stack sized to what it needs, not
// the default of megabytes, and its deepest use, measured over runs that go down its deepest
// paths (a message box on a worker, stretches, writing behind, a look at the splitter's input),
// leaves a wide margin in that reservation.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "common/system_calls.h"
#include "comparer/comparer.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/call_fakes.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

// The program's thread kinds, one seam each.
enum StackKind { Worker, Stretch, Writer, Summer, Examination, kStackKinds };
const char* const kKindNames[] = {"worker", "stretch", "writer", "summer", "examination"};

// What each kind asked for and the deepest any of its threads went.
struct StackRecord {
    SIZE_T reserved = 0;
    DWORD flags = 0;
    std::atomic<SIZE_T> deepest = 0;
    std::atomic<LONG> started = 0;
    std::atomic<LONG> ended = 0;
};
std::array<StackRecord, kStackKinds> gStacks;

// A byte that no stack holds by chance in a whole row.
constexpr unsigned char kPaint = 0xA7;
// Left alone at the bottom of the stack: the guard pages, which a write there would hit.
constexpr SIZE_T kUnpainted = 16 * 1024;

struct MeasuredStart {
    StackKind kind;
    LPTHREAD_START_ROUTINE routine;
    LPVOID parameter;
};

// The stack's lowest address and its top, as the system made it: the bottom of the whole
// reservation, and the end of the committed pages this frame lies in.
void StackBounds(ULONG_PTR* low, ULONG_PTR* high)
{
    MEMORY_BASIC_INFORMATION region = {};
    VirtualQuery(&region, &region, sizeof region);
    *low = reinterpret_cast<ULONG_PTR>(region.AllocationBase);
    *high = reinterpret_cast<ULONG_PTR>(region.BaseAddress) + region.RegionSize;
}

// Paints the stack below this frame down to the guard pages, one page after the other from the
// top, so that on Windows each touch commits the next page as the stack grows.
__attribute__((noinline)) void PaintStackBelow(ULONG_PTR low)
{
    volatile unsigned char here = 0;
    auto* top = const_cast<unsigned char*>(&here) - 256;
    for (unsigned char* p = top; reinterpret_cast<ULONG_PTR>(p) >= low + kUnpainted; --p) {
        *reinterpret_cast<volatile unsigned char*>(p) = kPaint;
    }
}

// How far down the thread's work reached: the first byte above the guard that is no longer paint.
SIZE_T DeepestUse(ULONG_PTR low, ULONG_PTR high)
{
    const auto* p = reinterpret_cast<const volatile unsigned char*>(low + kUnpainted);
    while (reinterpret_cast<ULONG_PTR>(p) < high && *p == kPaint) {
        ++p;
    }
    return high - reinterpret_cast<ULONG_PTR>(p);
}

DWORD WINAPI MeasuredThread(LPVOID parameter)
{
    const MeasuredStart start = *static_cast<MeasuredStart*>(parameter);
    delete static_cast<MeasuredStart*>(parameter);
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    StackBounds(&low, &high);
    PaintStackBelow(low);
    const DWORD code = start.routine(start.parameter);
    const SIZE_T used = DeepestUse(low, high);
    StackRecord& record = gStacks[start.kind];
    // Threads of one kind may end at once.
    SIZE_T seen = record.deepest;
    while (used > seen && !record.deepest.compare_exchange_weak(seen, used)) {
    }
    ++record.ended;
    return code;
}

StackKind KindOf(ThreadRole role)
{
    switch (role) {
    case ThreadRole::Worker:
        return Worker;
    case ThreadRole::Stretch:
        return Stretch;
    case ThreadRole::Writer:
        return Writer;
    case ThreadRole::Summer:
        return Summer;
    case ThreadRole::Examination:
        break;
    }
    return Examination;
}

HANDLE StartMeasured(const ThreadCall& call, const NextOf<ThreadCall>& next)
{
    const StackKind kind = KindOf(call.role);
    StackRecord& record = gStacks[kind];
    record.reserved = call.stack;
    record.flags = call.flags;
    auto* start = new MeasuredStart{kind, call.routine, call.parameter};
    // The thread gets exactly the stack the program asked for.
    ThreadCall measured = call;
    measured.routine = MeasuredThread;
    measured.parameter = start;
    HANDLE thread = next(measured);
    if (thread) {
        ++record.started;
    } else {
        delete start;
    }
    return thread;
}

bool AllMeasuredEnded()
{
    for (const StackRecord& record : gStacks) {
        if (record.ended != record.started) {
            return false;
        }
    }
    return true;
}

// More than the stretches' smallest file, so the checksum and the comparison read in stretches.
constexpr size_t kStretchedSize = 17 * 1048576;

class ThreadStacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        for (StackRecord& record : gStacks) {
            record.reserved = 0;
            record.flags = 0;
            record.deepest = 0;
            record.started = 0;
            record.ended = 0;
        }
    }
    void TearDown() override { DeleteSettingsKey(); }

    // One run of a window, answered box by box, until its worker and every thread it started
    // have ended.
    void Run(HWND window, const ToolStates& states, size_t boxes, const std::vector<int>& answers = {})
    {
        std::vector<SeenBox> seen;
        WorkerWatch watch;
        ClickButton(window, IDC_TOOL_OK);
        ASSERT_TRUE(AnswerBoxesUntil(
            window, [&] { return watch.AllEnded() && AllMeasuredEnded() && IsIdle(window, states); }, &seen,
            answers));
        EXPECT_EQ(seen.size(), boxes) << DescribeBoxes(seen);
    }

    ActiveFake<ThreadCall> measured_{StartMeasured};
};

// The reservation of each kind's stack, and the deepest use over every run of the four tools,
// each with a box shown by its worker: the boxes, run on the worker's own thread, take the
// most. A reservation of the default size (0) or one with too thin a margin fails.
TEST_F(ThreadStacks, EachKindReservesWhatItNeedsWithAWideMargin)
{
    TempDir dir;
    const std::string big = dir.File("big.bin");
    ASSERT_TRUE(WriteBytes(big, PatternBytes(kStretchedSize)));
    const std::string missing = dir.File("missing.bin");

    HWND crc = CreateCrcWindow(nullptr);
    ASSERT_NE(crc, nullptr);
    SetItemText(crc, IDC_FILE_FIRST, big);
    Run(crc, kCrcStates, 0);
    EXPECT_EQ(ItemText(crc, IDC_FILE_SECOND), ReferenceFileCrc(big));
    SetItemText(crc, IDC_FILE_FIRST, missing);
    Run(crc, kCrcStates, 1);
    DestroyWindow(crc);

    HWND comparer = CreateComparerWindow(nullptr);
    ASSERT_NE(comparer, nullptr);
    SetItemText(comparer, IDC_FILE_FIRST, big);
    SetItemText(comparer, IDC_FILE_SECOND, big);
    Run(comparer, kComparerStates, 1);  // "Files are equal"
    DestroyWindow(comparer);

    HWND splitter = CreateSplitterWindow(nullptr);
    ASSERT_NE(splitter, nullptr);
    SetItemText(splitter, IDC_SPLIT_SIZE, "8");
    SelectComboItem(splitter, IDC_SPLIT_UNITS, SplitUnitMB);
    SetInputAndAwait(splitter, big);
    Run(splitter, kSplitterStates, 0);
    EXPECT_EQ(FileSize(PartName(big, PartStyleThreeDigit, 3)), 1048576);
    SetInputAndAwait(splitter, missing);
    Run(splitter, kSplitterStates, 1);
    DestroyWindow(splitter);

    // The parts just made, joined into a file of a name of its own.
    HWND joiner = CreateJoinerWindow(nullptr);
    ASSERT_NE(joiner, nullptr);
    SetItemText(joiner, IDC_FILE_FIRST, PartName(big, PartStyleThreeDigit, 1));
    const std::string joined = dir.File("joined.bin");
    SetItemText(joiner, IDC_FILE_SECOND, joined);
    Run(joiner, kJoinerStates, 0);
    EXPECT_EQ(FileSize(joined), static_cast<int64_t>(kStretchedSize));
    Run(joiner, kJoinerStates, 1, {IDCANCEL});  // the output is there now: "Unable To Create File", Cancel
    DestroyWindow(joiner);

    // Wider than the deepest use seen here: the system's own code (boxes, hooks that other
    // programs put into every window thread) may take more on another Windows.
    constexpr SIZE_T kMargin = 4;
    constexpr SIZE_T kMostReserved = 512 * 1024;
    for (int kind = 0; kind < kStackKinds; ++kind) {
        const StackRecord& record = gStacks[static_cast<size_t>(kind)];
        SCOPED_TRACE(kKindNames[kind]);
        ASSERT_GT(record.started, 0) << "no thread of the kind ran";
        EXPECT_TRUE(record.flags & STACK_SIZE_PARAM_IS_A_RESERVATION);
        EXPECT_GT(record.reserved, 0u) << "the default reservation";
        EXPECT_LE(record.reserved, kMostReserved);
        EXPECT_GT(record.deepest, 0u);
        EXPECT_GE(record.reserved, kMargin * record.deepest)
            << "deepest use " << record.deepest.load() << " bytes of " << record.reserved;
        std::printf("%s: deepest use %lu bytes, reserved %lu\n", kKindNames[kind],
                    static_cast<unsigned long>(record.deepest.load()),
                    static_cast<unsigned long>(record.reserved));
    }
}

}  // namespace
