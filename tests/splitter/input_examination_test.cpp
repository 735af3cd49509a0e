// The splitter's look at its input off the window's thread: a name that is slow to open holds
// up no window, a look at an older text never shows, the window has one look at a time, and
// what it holds is given back however the window or the look ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "common/system_calls.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

// Drives real splitter windows while a gate holds the open of one file, so that the steps between
// typing a name and showing its size can be stopped and looked at. Typing a name starts a thread
// that opens the file and posts its result back; the window then shows the size and part count, or
// looks again if the text changed meanwhile. The windows belong to the test's own thread, so a
// posted result arrives only when the test pumps messages. Hooks and watches go in before the step
// they observe.
constexpr size_t kSlowSize = 3 * 1048576;
// 3 * 1,048,576 bytes are exactly three 1 MB parts with nothing over, which the window shows as
// "Perfect".
constexpr char kSlowSizeText[] = "3.00 MB - 3,145,728 Bytes";
// Long enough for a window whose thread is free, short against an open that waits on a drive.
constexpr DWORD kAnswerWithinMs = 100;

class InputExamination : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        slow_ = dir_.File("slow.bin");
        fast_ = dir_.File("fast.bin");
        ASSERT_TRUE(WriteBytes(slow_, PatternBytes(kSlowSize)));
        ASSERT_TRUE(WriteBytes(fast_, PatternBytes(100)));
    }
    void TearDown() override { DeleteSettingsKey(); }

    // A new splitter window splitting in 1 MB parts named "001".
    static HWND NewSplitter()
    {
        // The fields are filled before a name is typed, so the first size found can be turned into
        // a part count. Null when the window could not be made; the caller checks.
        HWND window = CreateSplitterWindow(nullptr);
        if (window) {
            SetItemText(window, IDC_SPLIT_SIZE, "1");
            SelectComboItem(window, IDC_SPLIT_UNITS, SplitUnitMB);
            SelectComboItem(window, IDC_SPLIT_EXTENSION, PartStyleThreeDigit);
        }
        return window;
    }

    TempDir dir_;
    std::string slow_;
    std::string fast_;
};

// A thread of the test that, once the slow open has come to the gate, asks each window
// whether it answers within kAnswerWithinMs, and then opens the gate.
struct Probe {
    OpenGate* gate;
    std::vector<HWND> windows;
    // In the order of `windows`. Stays empty when no open reaches the gate in time, and the test's
    // comparison then fails too.
    std::vector<bool> answered;
};

DWORD WINAPI ProbeWindows(LPVOID parameter)
{
    auto* probe = static_cast<Probe*>(parameter);
    if (WaitForSingleObject(probe->gate->firstArrived(), kDefaultTimeoutMs) == WAIT_OBJECT_0) {
        for (HWND window : probe->windows) {
            DWORD_PTR result = 0;
            // WM_NULL does nothing, but the window's thread must take it, so zero means no answer
            // came in time.
            probe->answered.push_back(
                SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerWithinMs, &result) != 0);
        }
    }
    // Opened after a timeout as well, so that the look is not left held.
    probe->gate->Open();
    return 0;
}

TEST_F(InputExamination, WindowsAnswerWhileANameIsSlowToOpen)
{
    HWND window = NewSplitter();
    HWND other = NewSplitter();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(other, nullptr);
    OpenGate gate(slow_);
    Probe probe{&gate, {other, window}, {}};
    HANDLE thread = CreateThread(nullptr, 0, ProbeWindows, &probe, 0, nullptr);
    ASSERT_NE(thread, nullptr);

    WindowTextLog shown(GetDlgItem(window, IDC_SPLIT_FILE_SIZE));
    SetItemText(window, IDC_FILE_FIRST, slow_);
    // Polled with no wait: the windows live on this thread, and blocking here would itself keep
    // them from answering the probe.
    EXPECT_EVENTUALLY(WaitForSingleObject(thread, 0) == WAIT_OBJECT_0);
    // Late or not, the thread is done with the probe and the gate before they go.
    WaitForSingleObject(thread, 2 * kDefaultTimeoutMs);
    CloseHandle(thread);
    EXPECT_EQ(probe.answered, (std::vector<bool>{true, true})) << "the other window, then the window itself";

    ASSERT_EVENTUALLY(!shown.texts().empty());
    EXPECT_EQ(shown.texts(), std::vector<std::string>{kSlowSizeText});
    EXPECT_EQ(ItemText(window, IDC_SPLIT_PARTS), "3");
    EXPECT_EQ(ItemText(window, IDC_SPLIT_LAST_PART), "Perfect");
    EXPECT_EQ(gate.opens(), 1);
}

TEST_F(InputExamination, ChangesWhileANameIsSlowToOpenAreLookedAtWhenItIsBack)
{
    const std::string missing = dir_.File("missing.bin");
    struct Row {
        const char* what;
        std::vector<std::string> typedMeanwhile;
        const char* fileSize;
        const char* parts;
        const char* lastPart;
        const char* partsInKb;  // after the unit changes to KB
        long slowOpens;
    };
    const Row rows[] = {
        {"another file", {fast_}, "100 Bytes", "1", "100 Bytes", "1", 1},
        {"a name that does not open", {missing}, "Unable to open file", "", "", "", 1},
        {"the field emptied", {""}, "Unable to open file", "", "", "", 1},
        {"keystrokes back to the slow name",
         {fast_, "x", slow_},
         kSlowSizeText,
         "3",
         "Perfect",
         "3072 - To Many",
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND window = NewSplitter();
        ASSERT_NE(window, nullptr);
        ThreadStarts starts(ThreadRole::Examination);
        BlockWatch blocks(BlockRole::Name);
        OpenGate gate(slow_);
        WindowTextLog shown(GetDlgItem(window, IDC_SPLIT_FILE_SIZE));
        SetItemText(window, IDC_FILE_FIRST, slow_);
        ASSERT_TRUE(gate.PumpUntilOpens(1));
        for (const std::string& text : row.typedMeanwhile) {
            SetItemText(window, IDC_FILE_FIRST, text);
        }
        EXPECT_EQ(starts.count(), 1) << "one look at a time, however many changes";

        gate.Open();
        ASSERT_EVENTUALLY(!shown.texts().empty());
        EXPECT_EQ(shown.texts(), std::vector<std::string>{row.fileSize}) << "the slow look is not shown";
        EXPECT_EQ(ItemText(window, IDC_SPLIT_PARTS), row.parts);
        EXPECT_EQ(ItemText(window, IDC_SPLIT_LAST_PART), row.lastPart);
        EXPECT_EQ(starts.count(), 2) << "the latest text looked at once more";
        EXPECT_EQ(gate.opens(), row.slowOpens);
        EXPECT_EQ(blocks.asked(), 2u);
        EXPECT_EQ(blocks.held(), 0u) << "the out-of-date result freed with the latest";

        // The size found is the one the part count goes on with.
        SelectComboItem(window, IDC_SPLIT_UNITS, SplitUnitKB);
        EXPECT_EQ(ItemText(window, IDC_SPLIT_PARTS), row.partsInKb);
        DestroyWindow(window);
    }
}

TEST_F(InputExamination, EachWindowLooksOnItsOwn)
{
    HWND held = NewSplitter();
    HWND other = NewSplitter();
    ASSERT_NE(held, nullptr);
    ASSERT_NE(other, nullptr);
    ThreadStarts starts(ThreadRole::Examination);
    OpenGate gate(slow_);
    SetItemText(held, IDC_FILE_FIRST, slow_);
    ASSERT_TRUE(gate.PumpUntilOpens(1));

    SetInputAndAwait(other, fast_);
    EXPECT_EQ(ItemText(other, IDC_SPLIT_FILE_SIZE), "100 Bytes");
    EXPECT_EQ(ItemText(other, IDC_SPLIT_PARTS), "1");
    EXPECT_EQ(ItemText(held, IDC_SPLIT_FILE_SIZE), "") << "still being looked at";
    EXPECT_EQ(starts.count(), 2);

    gate.Open();
    ASSERT_EVENTUALLY(ItemText(held, IDC_SPLIT_FILE_SIZE) == kSlowSizeText);
    EXPECT_EQ(ItemText(held, IDC_SPLIT_PARTS), "3");
    EXPECT_EQ(ItemText(other, IDC_SPLIT_FILE_SIZE), "100 Bytes");
}

// Runs until a message is waiting in this thread's queue for the window, without taking it.
::testing::AssertionResult WaitUntilPosted(HWND window, UINT message)
{
    const DWORD start = GetTickCount();
    MSG msg;
    // PM_NOREMOVE leaves the result in the queue, so the window can be destroyed before it is
    // delivered.
    while (!PeekMessageA(&msg, window, message, message, PM_NOREMOVE)) {
        // Unsigned subtraction gives the time passed even when the tick count wraps.
        if (GetTickCount() - start > kDefaultTimeoutMs) {
            return ::testing::AssertionFailure() << "no message " << message << " posted";
        }
        // The 5 ms limit is needed because a message already seen by a peek does not wake this
        // wait again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_POSTMESSAGE);
    }
    return ::testing::AssertionSuccess();
}

TEST_F(InputExamination, WindowGoneWhileItsInputIsLookedAtGivesEverythingBack)
{
    enum class End { ClosedWhileHeld, ClosedWithAChangeDue, DestroyedWithTheResultPosted };
    struct Row {
        const char* what;
        End end;
    };
    const Row rows[] = {
        {"closed while the open is held", End::ClosedWhileHeld},
        {"closed with a change due", End::ClosedWithAChangeDue},
        {"destroyed with the result posted and not taken", End::DestroyedWithTheResultPosted},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HWND window = NewSplitter();
        ASSERT_NE(window, nullptr);
        BlockWatch blocks(BlockRole::Name);
        OpenGate gate(slow_);
        SetItemText(window, IDC_FILE_FIRST, slow_);
        ASSERT_TRUE(gate.PumpUntilOpens(1));
        EXPECT_EQ(blocks.held(), 1u) << "the look holds the name";

        if (row.end == End::DestroyedWithTheResultPosted) {
            gate.Open();
            ASSERT_TRUE(WaitUntilPosted(window, UM_INPUTEXAMINED));
            DestroyWindow(window);
        } else {
            if (row.end == End::ClosedWithAChangeDue) {
                SetItemText(window, IDC_FILE_FIRST, fast_);
            }
            ClickButton(window, IDC_TOOL_CANCEL);
            ASSERT_FALSE(IsWindow(window));
            EXPECT_EQ(blocks.held(), 1u) << "the name still in use by the open under way";
            gate.Open();
        }
        EXPECT_EVENTUALLY(blocks.held() == 0u) << "the name given back";
        EXPECT_EQ(blocks.asked(), 1u) << "nothing looked at after the window has gone";
        EXPECT_EVENTUALLY(NobodyHoldsOpen(slow_));
        EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
    }

    // The next window looks as the first did.
    HWND next = NewSplitter();
    ASSERT_NE(next, nullptr);
    SetInputAndAwait(next, slow_);
    EXPECT_EQ(ItemText(next, IDC_SPLIT_FILE_SIZE), kSlowSizeText);
}

// Any program may post any message to a window: one that is not the window's own look coming
// back is passed over, its parameters untouched, whether a look is under way or not.
TEST_F(InputExamination, ForeignResultMessagesArePassedOver)
{
    HWND window = NewSplitter();
    ASSERT_NE(window, nullptr);
    BlockWatch blocks(BlockRole::Name);
    const auto postForeign = [&] {
        // No record of the window's: a sequence number a first look would have, and addresses
        // that would crash a window that took them.
        for (LPARAM bogus : {LPARAM{0}, LPARAM{0x10}, reinterpret_cast<LPARAM>(&blocks)}) {
            ASSERT_TRUE(PostMessageW(window, UM_INPUTEXAMINED, 1, bogus));
        }
        MSG waiting;
        ASSERT_EVENTUALLY(!PeekMessageW(&waiting, window, UM_INPUTEXAMINED, UM_INPUTEXAMINED, PM_NOREMOVE));
    };
    postForeign();
    EXPECT_EQ(ItemText(window, IDC_SPLIT_FILE_SIZE), "") << "nothing looked at, nothing shown";

    OpenGate gate(slow_);
    WindowTextLog shown(GetDlgItem(window, IDC_SPLIT_FILE_SIZE));
    SetItemText(window, IDC_FILE_FIRST, slow_);
    ASSERT_TRUE(gate.PumpUntilOpens(1));
    postForeign();
    EXPECT_TRUE(shown.texts().empty()) << "the look under way is not taken for done";
    EXPECT_EQ(blocks.held(), 1u);

    gate.Open();
    ASSERT_EVENTUALLY(!shown.texts().empty());
    EXPECT_EQ(shown.texts(), std::vector<std::string>{kSlowSizeText});
    EXPECT_EQ(blocks.held(), 0u);
    EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
    DestroyWindow(window);
}

TEST_F(InputExamination, WithoutAThreadTheWindowLooksItself)
{
    HWND window = NewSplitter();
    ASSERT_NE(window, nullptr);
    {
        BlockWatch blocks(BlockRole::Name);
        const NoThreads noThread(ThreadRole::Examination);
        SetItemText(window, IDC_FILE_FIRST, slow_);
        EXPECT_EQ(ItemText(window, IDC_SPLIT_FILE_SIZE), kSlowSizeText) << "at once, as the text changed";
        EXPECT_EQ(ItemText(window, IDC_SPLIT_PARTS), "3");
        EXPECT_EQ(ItemText(window, IDC_SPLIT_LAST_PART), "Perfect");
        SetItemText(window, IDC_FILE_FIRST, "");
        EXPECT_EQ(ItemText(window, IDC_SPLIT_FILE_SIZE), "Unable to open file");
        EXPECT_EQ(ItemText(window, IDC_SPLIT_PARTS), "");
        EXPECT_EQ(blocks.asked(), 2u);
        EXPECT_EQ(blocks.held(), 0u);
    }

    // A change made during a look that had a thread is looked at without one when none is left.
    ThreadStarts starts(ThreadRole::Examination);
    OpenGate gate(slow_);
    SetItemText(window, IDC_FILE_FIRST, slow_);
    ASSERT_TRUE(gate.PumpUntilOpens(1));
    SetItemText(window, IDC_FILE_FIRST, fast_);
    WindowTextLog shown(GetDlgItem(window, IDC_SPLIT_FILE_SIZE));
    const NoThreads noThread(ThreadRole::Examination);
    gate.Open();
    ASSERT_EVENTUALLY(!shown.texts().empty());
    EXPECT_EQ(shown.texts(), std::vector<std::string>{"100 Bytes"});
    EXPECT_EQ(ItemText(window, IDC_SPLIT_PARTS), "1");
    EXPECT_EQ(starts.count(), 1);
}

TEST_F(InputExamination, OkDuringALookSplitsAsUsual)
{
    HWND window = NewSplitter();
    ASSERT_NE(window, nullptr);
    WorkerWatch workers;
    OpenGate gate(slow_);  // holds the look's open; the worker's own open goes through
    SetItemText(window, IDC_FILE_FIRST, slow_);
    ASSERT_TRUE(gate.PumpUntilOpens(1));

    ClickButton(window, IDC_TOOL_OK);
    EXPECT_EQ(workers.started(), 1u);
    std::vector<SeenBox> boxes;
    EXPECT_TRUE(AnswerBoxesUntil(
        window, [&] { return workers.AllEnded(); }, &boxes));
    EXPECT_TRUE(boxes.empty()) << DescribeBoxes(boxes);
    EXPECT_EQ(gate.opens(), 2);
    EXPECT_EQ(FolderNames(dir_.path()),
              (std::vector<std::string>{"fast.bin", "slow.bin", "slow.bin.001", "slow.bin.002",
                                        "slow.bin.003", "slow.bin.sfv"}));
    EXPECT_TRUE(IsIdle(window, kSplitterStates));
    EXPECT_EQ(ItemText(window, IDC_SPLIT_FILE_SIZE), "") << "the look is still held";

    gate.Open();
    ASSERT_EVENTUALLY(ItemText(window, IDC_SPLIT_FILE_SIZE) == kSlowSizeText);
    EXPECT_EQ(ItemText(window, IDC_SPLIT_PARTS), "3");
    EXPECT_TRUE(IsIdle(window, kSplitterStates));
}

}  // namespace
