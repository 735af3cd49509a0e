// What all four tool windows do alike, once for each of them: the dialog keys, a busy window's
// refusals, Cancel on an idle window, the start step that finds no thread, a run's end handed
// back to the window while the user presses Ok or Cancel, a run whose box cannot be made, and
// runs during which memory and threads run out.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "checksum/checksum.h"
#include "common/messages.h"
#include "common/system_calls.h"
#include "comparer/comparer.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/test_support.h"
#include "support/window_faults.h"

using namespace testsupport;

namespace {

constexpr int kMegabyte = 1048576;
constexpr int64_t kInputSize = 3 * kMegabyte;
constexpr int64_t kSmallInputSize = 64 * 1024;

// One tool window: how to open it, what to type into it for a run on the test's input, and
// what a run leaves once it has ended.
struct ToolCase {
    const char* tool;
    HWND (*create)(HWND owner);
    const ToolStates* states;
    const char* input;  // the file the test makes, in a folder of its own
    void (*fill)(HWND window, const std::string& input);
    const char* endBox;  // the text of the box a run ends with; none when empty
    ::testing::AssertionResult (*ran)(HWND window, const std::string& input);
    const char* posValue;              // where its place is saved
    std::span<const int> stayEnabled;  // controls that stay usable while it works
};

// A case shows as its tool in the test's name.
void PrintTo(const ToolCase& tool, std::ostream* out)
{
    *out << tool.tool;
}

::testing::AssertionResult SizeIs(const std::string& file, int64_t size)
{
    if (FileSize(file) != size) {
        return ::testing::AssertionFailure() << file << " has " << FileSize(file) << " bytes, not " << size;
    }
    return ::testing::AssertionSuccess();
}

constexpr int kSplitterStaysEnabled[] = {IDC_SPLIT_SPIN};
constexpr int kJoinerStaysEnabled[] = {IDC_JOIN_DELETE_PARTS};

const ToolCase kToolCases[] = {
    {
        .tool = "Splitter",
        .create = CreateSplitterWindow,
        .states = &kSplitterStates,
        .input = "input.bin",
        .fill =
            [](HWND window, const std::string& input) {
                SetItemText(window, IDC_SPLIT_SIZE, "1");
                SelectComboItem(window, IDC_SPLIT_UNITS, SplitUnitMB);
                SetItemText(window, IDC_FILE_FIRST, input);
            },
        .endBox = "",
        .ran =
            [](HWND, const std::string& input) {
                return SizeIs(PartName(input, PartStyleThreeDigit, 3), kMegabyte);
            },
        .posValue = "PosSpli",
        .stayEnabled = kSplitterStaysEnabled,
    },
    {
        .tool = "Joiner",
        .create = CreateJoinerWindow,
        .states = &kJoinerStates,
        .input = "input.bin.001",
        .fill = [](HWND window, const std::string& input) { SetItemText(window, IDC_FILE_FIRST, input); },
        .endBox = "",
        .ran =
            [](HWND, const std::string& input) {
                const std::string base = input.substr(0, input.size() - 4);  // the output by default
                return SizeIs(base, kInputSize);
            },
        .posValue = "PosJoin",
        .stayEnabled = kJoinerStaysEnabled,
    },
    {
        .tool = "Comparer",
        .create = CreateComparerWindow,
        .states = &kComparerStates,
        .input = "input.bin",
        .fill =
            [](HWND window, const std::string& input) {
                SetItemText(window, IDC_FILE_FIRST, input);
                SetItemText(window, IDC_FILE_SECOND, input);
            },
        .endBox = "Files are equal",
        .ran = [](HWND, const std::string&) { return ::testing::AssertionSuccess(); },
        .posValue = "PosComp",
        .stayEnabled = {},
    },
    {
        .tool = "Crc",
        .create = CreateCrcWindow,
        .states = &kCrcStates,
        .input = "input.bin",
        .fill = [](HWND window, const std::string& input) { SetItemText(window, IDC_FILE_FIRST, input); },
        .endBox = "",
        .ran =
            [](HWND window, const std::string& input) {
                const std::string result = ItemText(window, IDC_FILE_SECOND);
                if (result != ReferenceFileCrc(input)) {
                    return ::testing::AssertionFailure() << "the result is \"" << result << "\"";
                }
                return ::testing::AssertionSuccess();
            },
        .posValue = "PosCRC",
        .stayEnabled = {},
    },
};

class EachTool : public ::testing::TestWithParam<ToolCase> {
protected:
    void SetUp() override { DeleteSettingsKey(); }
    void TearDown() override { DeleteSettingsKey(); }

    // A window of the tool, filled for a run on a new input of `size` bytes in a folder of its
    // own.
    HWND OpenFilled(const TempDir& dir, std::string* input, int64_t size = kInputSize)
    {
        const ToolCase& tool = GetParam();
        *input = dir.File(tool.input);
        EXPECT_TRUE(WriteBytes(*input, PatternBytes(static_cast<size_t>(size))));
        HWND window = tool.create(nullptr);
        EXPECT_NE(window, nullptr);
        if (window) {
            tool.fill(window, *input);
        }
        return window;
    }
};

// Runs the message loop until the tool's run has ended and the window is idle, answering its
// boxes; checks that it ended as a run of its kind does.
::testing::AssertionResult RanToItsEnd(HWND window, const std::string& input, WorkerWatch& watch)
{
    const ToolCase& tool = ::testing::TestWithParam<ToolCase>::GetParam();
    std::vector<SeenBox> boxes;
    auto done = AnswerBoxesUntil(
        window, [&] { return watch.AllEnded() && IsIdle(window, *tool.states); }, &boxes);
    if (!done) {
        return done;
    }
    const size_t wanted = tool.endBox[0] ? 1 : 0;
    if (boxes.size() != wanted || (wanted == 1 && boxes[0].text != tool.endBox)) {
        return ::testing::AssertionFailure() << "the run ended with " << DescribeBoxes(boxes);
    }
    return tool.ran(window, input);
}

using FailedThreadStart = EachTool;

TEST_P(FailedThreadStart, ShowsLowResourceAndLeavesTheWindowIdleForTheNextOkEvenAfterCancel)
{
    const ToolCase& tool = GetParam();
    TempDir dir;
    std::string input;
    HWND window = OpenFilled(dir, &input);
    ASSERT_NE(window, nullptr);
    const std::string first = ItemText(window, IDC_FILE_FIRST);
    const std::string second = ItemText(window, IDC_FILE_SECOND);

    // The box comes from the start step itself, inside the press of Ok. Cancel pressed while it
    // is up finds the window still busy, a stop request for a run that never began: it must not
    // outlive the box and stop the next run.
    std::string titleWithBox;
    auto visit = AnswerNextMessageBox(window, IDOK, [&](HWND) {
        titleWithBox = WindowText(window);
        ClickButton(window, IDC_TOOL_CANCEL);
    });
    {
        const NoThreads noThread(ThreadRole::Worker);
        ClickButton(window, IDC_TOOL_OK);
    }

    ASSERT_TRUE(visit->seen);
    EXPECT_TRUE(IsOneErrorBox({visit->box}, "Low Resource")) << "no caption of its own";
    EXPECT_EQ(titleWithBox, tool.states->busyTitle) << "the box comes first, then the idle title";
    EXPECT_TRUE(IsIdle(window, *tool.states)) << "Cancel enabled again among the rest";
    EXPECT_TRUE(IsWindow(window)) << "Cancel while busy is no close";
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{tool.input}) << "nothing written";
    EXPECT_EQ(ItemText(window, IDC_FILE_FIRST), first);
    EXPECT_EQ(ItemText(window, IDC_FILE_SECOND), second) << "no result either";

    // Idle exactly as before: the next Ok runs to its end.
    WorkerWatch watch;
    ClickButton(window, IDC_TOOL_OK);
    EXPECT_TRUE(RanToItsEnd(window, input, watch));
    EXPECT_EQ(watch.started(), 1u);
}

using DialogKeys = EachTool;

// Esc does nothing, since no control has the id IDCANCEL; Enter in a field presses Ok.
TEST_P(DialogKeys, EscapeDoesNothingAndEnterStartsAsOk)
{
    const ToolCase& tool = GetParam();
    TempDir dir;
    std::string input;
    HWND window = OpenFilled(dir, &input);
    ASSERT_NE(window, nullptr);
    WorkerWatch watch;
    FocusControl(window, IDC_FILE_FIRST);
    ASSERT_EVENTUALLY(GetFocus() == GetDlgItem(window, IDC_FILE_FIRST));

    PressKey(VK_ESCAPE);
    ASSERT_TRUE(KeysTaken());
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(watch.started(), 0u);
    EXPECT_EQ(FindMessageBox(window), nullptr);
    EXPECT_FALSE(ReadSetting(tool.posValue).has_value()) << "Esc did not close the window";

    PressKey(VK_RETURN);
    ASSERT_TRUE(KeysTaken());
    EXPECT_EQ(watch.started(), 1u);
    EXPECT_TRUE(RanToItsEnd(window, input, watch));
    EXPECT_TRUE(IsWindow(window));
    DestroyWindow(window);
}

using BusyWindow = EachTool;

// While a worker runs: no drop is taken, the "..." commands open no chooser, the close box
// does nothing and says nothing, and only Cancel (and what the tool keeps usable) answers.
TEST_P(BusyWindow, RefusesDropsChoosersAndCloseAndKeepsCancel)
{
    const ToolCase& tool = GetParam();
    TempDir dir;
    std::string input;
    HWND window = OpenFilled(dir, &input);
    ASSERT_NE(window, nullptr);
    const std::string other = dir.File("other.bin");
    ASSERT_TRUE(WriteBytes(other, PatternBytes(100)));
    const std::string first = ItemText(window, IDC_FILE_FIRST);
    const std::string second = ItemText(window, IDC_FILE_SECOND);
    WorkerWatch watch;
    // Held before it has read a name.
    AllocationGate gate(BlockRole::Name);
    ClickButton(window, IDC_TOOL_OK);
    ASSERT_TRUE(gate.PumpUntilWaiting(1));

    EXPECT_TRUE(IsBusy(window, *tool.states));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_TOOL_CANCEL)));
    for (int id : tool.stayEnabled) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, id))) << id << " stays enabled";
    }
    EXPECT_EQ(DropFilesOn(window, {other}), nullptr) << "a busy window takes no drop";
    for (int id : tool.states->dropFields) {
        EXPECT_EQ(DropFilesOn(GetDlgItem(window, id), {other}), nullptr) << "field " << id;
    }
    // A drop already on its way when the run started is released and ignored, wherever it lands.
    std::vector<HWND> targets = {window};
    for (int id : tool.states->dropFields) {
        targets.push_back(GetDlgItem(window, id));
    }
    for (HWND target : targets) {
        HGLOBAL drop = MakeDrop({other});
        SendMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
        EXPECT_TRUE(DropReleased(drop));
    }
    // The "..." commands, sent although their buttons are disabled, open no chooser.
    for (int button : {IDC_BROWSE_FIRST, IDC_BROWSE_SECOND}) {
        if (!HasButton(window, button)) {
            continue;
        }
        auto visit = AnswerFileDialog(window, "", 200);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
        EXPECT_FALSE(visit->seen) << "button " << button;
        visit->stopped = true;
    }
    EXPECT_EQ(ItemText(window, IDC_FILE_FIRST), first);
    EXPECT_EQ(ItemText(window, IDC_FILE_SECOND), second);
    // The close box, the system menu's Close and Alt+F4 do nothing while busy.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(FindMessageBox(window), nullptr);
    EXPECT_FALSE(ReadSetting(tool.posValue).has_value()) << "a refused close saves nothing";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_TOOL_CANCEL))) << "no Cancel request either";

    gate.Open();
    EXPECT_TRUE(RanToItsEnd(window, input, watch));
    EXPECT_EQ(watch.started(), 1u);
    EXPECT_EQ(ItemText(window, IDC_FILE_FIRST), first);
    EXPECT_TRUE(TakesDrops(window)) << "drops are taken again";
    for (int id : tool.states->dropFields) {
        HWND field = GetDlgItem(window, id);
        EXPECT_EQ(DropFilesOn(field, {other}), field) << "field " << id;
    }
    DestroyWindow(window);
}

using ColourScheme = EachTool;

// A scheme or high contrast switched while the window is open takes effect at once: the
// controls hear of it and are repainted.
TEST_P(ColourScheme, ReachesEveryControlAtOnce)
{
    HWND window = GetParam().create(nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(HandsColourChangesToEveryControl(window));
    DestroyWindow(window);
}

using IdleCancel = EachTool;

// Cancel on an idle window closes it, as the close box does, and saves where it was; the next
// window of the kind opens there.
TEST_P(IdleCancel, ClosesTheWindowAndSavesItsPosition)
{
    const ToolCase& tool = GetParam();
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        HWND window = tool.create(nullptr);
        ASSERT_NE(window, nullptr);
        const int left = closeBox ? 140 : 123;
        SetWindowPos(window, nullptr, left, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

        if (closeBox) {
            SendMessageA(window, WM_CLOSE, 0, 0);
        } else {
            ClickButton(window, IDC_TOOL_CANCEL);
        }

        EXPECT_FALSE(IsWindow(window)) << "a closed tool window is destroyed";
        EXPECT_EQ(ReadSetting(tool.posValue), PositionBytes(left, 77));
    }
    HWND reopened = tool.create(nullptr);
    ASSERT_NE(reopened, nullptr);
    RECT place = {};
    GetWindowRect(reopened, &place);
    EXPECT_EQ(place.left, 140);
    EXPECT_EQ(place.top, 77);
    DestroyWindow(reopened);
}

// The user's presses during the end of a run. A press is what a click on the button does,
// taken from the window's message queue as the user's input is: the button, if it is enabled
// then, sends its window the command.
enum class Press { Ok, Cancel, OkThenCancel };

const char* PressName(Press press)
{
    switch (press) {
    case Press::Ok:
        return "Ok";
    case Press::Cancel:
        return "Cancel";
    case Press::OkThenCancel:
        return "Ok, then Cancel";
    }
    return "";
}

constexpr UINT kPressMessage = WM_APP + 40;
constexpr char kPressRelayClass[] = "PelkaronTestPressRelay";

LRESULT CALLBACK PressRelayProc(HWND relay, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kPressMessage) {
        return DefWindowProcA(relay, message, wParam, lParam);
    }
    HWND window = reinterpret_cast<HWND>(lParam);
    const int id = static_cast<int>(wParam);
    HWND button = IsWindow(window) ? GetDlgItem(window, id) : nullptr;
    if (button && IsWindowEnabled(button)) {
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }
    return 0;
}

// Watches the steps by which a window is handed back after a run (its idle title, each
// control enabled, drops taken again), and at the chosen one presses the chosen buttons. The
// step's messages reach the window on its own thread; when one comes from another thread, the
// window's thread is free to take the user's input before the next step comes, and the spy
// lets it, as a message loop would.
struct FinishSpy {
    HWND window = nullptr;
    std::string idleTitle;
    int pressAt = 0;
    Press press = Press::Ok;
    HWND relay = nullptr;
    bool pressed = false;
    bool destroyed = false;
    int stepsSeen = 0;
    int stepsBeforeDestroyed = 0;
    std::vector<std::string> steps;
};
FinishSpy gSpy;

void PostPresses()
{
    const auto window = reinterpret_cast<LPARAM>(gSpy.window);
    if (gSpy.press != Press::Cancel) {
        PostMessageA(gSpy.relay, kPressMessage, IDC_TOOL_OK, window);
    }
    if (gSpy.press != Press::Ok) {
        PostMessageA(gSpy.relay, kPressMessage, IDC_TOOL_CANCEL, window);
    }
}

void TakePosted()
{
    MSG msg;
    while (PeekMessageA(&msg, gSpy.relay, kPressMessage, kPressMessage, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

// The name of a hand-back step, or empty for any other message.
std::string FinishStep(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = gSpy.window;
    if (target == window && message == WM_SETTEXT && lParam &&
        Wide(gSpy.idleTitle) == reinterpret_cast<const wchar_t*>(lParam)) {
        return "idle title";
    }
    if (message == WM_ENABLE && wParam && target != window) {
        return "enable " + std::to_string(GetDlgCtrlID(target));
    }
    if (message == WM_STYLECHANGED && wParam == static_cast<WPARAM>(GWL_EXSTYLE)) {
        const auto* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
        if (!(change->styleOld & WS_EX_ACCEPTFILES) && (change->styleNew & WS_EX_ACCEPTFILES)) {
            return target == window ? "drops on" : "drops on " + std::to_string(GetDlgCtrlID(target));
        }
    }
    return "";
}

constexpr UINT_PTR kSpySubclassId = 40;

// On the window and each of its controls.
LRESULT CALLBACK FinishSpyProc(HWND target, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (target == gSpy.window && message == WM_DESTROY && !gSpy.destroyed) {
        gSpy.destroyed = true;
        gSpy.stepsBeforeDestroyed = gSpy.stepsSeen;
    }
    const std::string step = FinishStep(target, message, wParam, lParam);
    if (!step.empty()) {
        if (!gSpy.pressed) {
            gSpy.steps.push_back(step);
            if (gSpy.stepsSeen == gSpy.pressAt) {
                gSpy.pressed = true;
                PostPresses();
                if (InSendMessage()) {
                    TakePosted();
                }
            }
        }
        ++gSpy.stepsSeen;
    }
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(target, FinishSpyProc, kSpySubclassId);
    }
    return DefSubclassProc(target, message, wParam, lParam);
}

BOOL CALLBACK SpyOnControl(HWND control, LPARAM)
{
    SetWindowSubclass(control, FinishSpyProc, kSpySubclassId, 0);
    return TRUE;
}

void SpyOn(HWND window)
{
    SetWindowSubclass(window, FinishSpyProc, kSpySubclassId, 0);
    EnumChildWindows(window, SpyOnControl, 0);
}

// Every run after the first starts held: its worker's thread is created suspended.
int gStartsSeen = 0;
HANDLE HoldLaterStarts(const ThreadCall& call, const NextOf<ThreadCall>& next)
{
    ThreadCall held = call;
    if (call.role == ThreadRole::Worker && ++gStartsSeen > 1) {
        held.flags |= CREATE_SUSPENDED;
    }
    return next(held);
}

class FinishRace : public EachTool {
protected:
    void SetUp() override
    {
        EachTool::SetUp();
        WNDCLASSA cls = {};
        cls.lpfnWndProc = PressRelayProc;
        cls.hInstance = GetModuleHandleA(nullptr);
        cls.lpszClassName = kPressRelayClass;
        RegisterClassA(&cls);
        relay_ = CreateWindowExA(0, kPressRelayClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(relay_, nullptr);
    }
    void TearDown() override
    {
        gSpy = {};
        if (relay_) {
            DestroyWindow(relay_);
        }
        EachTool::TearDown();
    }

    // The number of hand-back steps of a run: the idle title, each input enabled, and drops
    // taken again by each drop field and the window.
    size_t StepCount() const
    {
        const ToolStates& states = *GetParam().states;
        return 1 + states.inputs.size() + states.dropFields.size() + 1;
    }

    // One run, with the presses made at hand-back step `pressAt`.
    void RunWithPressesAt(Press press, int pressAt);

    HWND relay_ = nullptr;
};

void FinishRace::RunWithPressesAt(Press press, int pressAt)
{
    const ToolCase& tool = GetParam();
    TempDir dir;
    std::string input;
    // Small: what matters here is how a run ends.
    HWND window = OpenFilled(dir, &input, kSmallInputSize);
    ASSERT_NE(window, nullptr);

    WorkerWatch watch;
    gStartsSeen = 0;
    const ActiveFake<ThreadCall> hold(HoldLaterStarts);
    gSpy = {};
    gSpy.window = window;
    gSpy.idleTitle = tool.states->idleTitle;
    gSpy.pressAt = pressAt;
    gSpy.press = press;
    gSpy.relay = relay_;
    SpyOn(window);

    ClickButton(window, IDC_TOOL_OK);
    std::vector<SeenBox> boxes;
    // The first run over: its thread has ended, its window has taken it back, and the presses
    // made meanwhile have been taken as well.
    MSG pending;
    ASSERT_TRUE(AnswerBoxesUntil(
        window,
        [&] {
            return watch.started() >= 1 && WaitForSingleObject(watch.thread(0), 0) == WAIT_OBJECT_0 &&
                   gSpy.pressed &&
                   !PeekMessageA(&pending, nullptr, UM_WORKERDONE, UM_WORKERDONE, PM_NOREMOVE) &&
                   !PeekMessageA(&pending, relay_, kPressMessage, kPressMessage, PM_NOREMOVE);
        },
        &boxes));

    if (!IsWindow(window)) {
        // Cancel found the window idle and closed it: only after the whole hand-back.
        EXPECT_GE(static_cast<size_t>(gSpy.stepsBeforeDestroyed), StepCount())
            << "the window was closed with steps of the run's end still to come";
        EXPECT_EQ(watch.started(), 1u);
        return;
    }
    if (watch.started() == 1) {
        EXPECT_TRUE(IsIdle(window, *tool.states));
    } else {
        // Ok started a second run: busy as a start leaves it, whatever of the first run's end
        // came after the press.
        EXPECT_EQ(watch.started(), 2u);
        EXPECT_TRUE(IsBusy(window, *tool.states));
        if (press == Press::OkThenCancel) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_TOOL_CANCEL)))
                << "the second run's Cancel is kept";
        }
        ResumeThread(watch.thread(1));
        // The second run meets the first run's output (the splitter's parts, the joiner's file)
        // and may ask; Cancel ends it.
        ASSERT_TRUE(AnswerBoxesUntil(
            window, [&] { return watch.AllEnded(); }, &boxes, std::vector<int>(8, IDCANCEL)));
        EXPECT_TRUE(IsIdle(window, *tool.states));
    }
    DestroyWindow(window);
}

TEST_P(FinishRace, PressesDuringTheEndOfARunNeverLeaveABusyWindowWithInputsOrLoseACancel)
{
    for (Press press : {Press::Ok, Press::Cancel, Press::OkThenCancel}) {
        for (int step = 0; step < static_cast<int>(StepCount()); ++step) {
            SCOPED_TRACE(std::string(PressName(press)) + " pressed at hand-back step " +
                         std::to_string(step));
            RunWithPressesAt(press, step);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

using UnbuiltBox = EachTool;

// A worker whose box the system cannot make (no memory for its window) still ends its run:
// the window comes back idle, with no box left open, and the next run goes as ever.
TEST_P(UnbuiltBox, StillEndsTheRunAndLeavesTheWindowIdle)
{
    const ToolCase& tool = GetParam();
    TempDir dir;
    std::string input;
    HWND window = OpenFilled(dir, &input);
    ASSERT_NE(window, nullptr);
    const std::string missing = dir.File("missing.bin");
    SetItemText(window, IDC_FILE_FIRST, missing);
    if (tool.states->dropFields.size() > 1) {
        SetItemText(window, IDC_FILE_SECOND, missing);
    }

    WorkerWatch watch;
    int boxesRefused = 0;
    {
        // Created held, so that its window creations fail from its first.
        gStartsSeen = 1;
        const ActiveFake<ThreadCall> hold(HoldLaterStarts);
        ClickButton(window, IDC_TOOL_OK);
        ASSERT_EQ(watch.started(), 1u);
        FailingWindowCreations fail(1, false, GetThreadId(watch.thread(0)));
        ASSERT_TRUE(fail.installed());
        ResumeThread(watch.thread(0));
        ASSERT_TRUE(watch.PumpUntilAllEnded());
        boxesRefused = fail.boxesRefused();
    }
    EXPECT_GE(boxesRefused, 1) << "the run's box was tried";
    EXPECT_TRUE(IsIdle(window, *tool.states));
    EXPECT_EQ(FindMessageBox(window), nullptr);

    tool.fill(window, input);
    ClickButton(window, IDC_TOOL_OK);
    EXPECT_TRUE(RanToItsEnd(window, input, watch));
    DestroyWindow(window);
}

// The memory and thread requests of the program, counted together; from the n-th on, all of
// them fail, as when the address space has run out.
struct Exhaustion {
    int firstFailing = 0;
    int calls = 0;
    int refused = 0;
    bool Refuses()
    {
        ++calls;
        if (calls >= firstFailing) {
            ++refused;
            return true;
        }
        return false;
    }
};
Exhaustion gExhaustion;
// The window whose start finds no thread: its box comes up inside the press of Ok, on this
// thread, and is answered from there.
HWND gExhaustedWindow = nullptr;
std::shared_ptr<MessageBoxVisit> gStartBox;

// Every request for memory or a thread, whoever asks, counts towards the limit.
class ExhaustedSeams {
public:
    explicit ExhaustedSeams(int firstFailing) { gExhaustion = {firstFailing, 0, 0}; }

private:
    ActiveFake<BlockCall> blocks_{[](const BlockCall& call, const NextOf<BlockCall>& next) -> void* {
        return gExhaustion.Refuses() ? nullptr : next(call);
    }};
    ActiveFake<ThreadCall> threads_{[](const ThreadCall& call, const NextOf<ThreadCall>& next) -> HANDLE {
        if (gExhaustion.Refuses()) {
            if (call.role == ThreadRole::Worker) {
                gStartBox = AnswerNextMessageBox(gExhaustedWindow, IDOK);
            }
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        return next(call);
    }};
};

using AtTheLimit = EachTool;

// A run during which memory and threads run out at its n-th request, for every n that a run
// makes: whatever it shows, it ends, the window is idle, and once there is room again the next
// run on the same window is right.
TEST_P(AtTheLimit, ARunThatRunsOutAtAnyRequestEndsAndTheNextOneIsRight)
{
    const ToolCase& tool = GetParam();
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(::testing::Message() << "requests fail from the " << failing << "th on");
        ASSERT_LT(failing, 60) << "a run that never gets to its end";
        TempDir dir;
        std::string input;
        HWND window = OpenFilled(dir, &input);
        ASSERT_NE(window, nullptr);
        std::vector<SeenBox> boxes;
        int refused = 0;
        {
            WorkerWatch watch;
            ExhaustedSeams exhausted(failing);
            gExhaustedWindow = window;
            gStartBox = nullptr;
            ClickButton(window, IDC_TOOL_OK);
            if (gStartBox) {
                ASSERT_TRUE(gStartBox->seen);
                boxes.push_back(gStartBox->box);
            }
            // Retry and Cancel are answered with Cancel, the others closed.
            ASSERT_TRUE(AnswerBoxesUntil(
                window, [&] { return watch.AllEnded() && IsIdle(window, *tool.states); }, &boxes,
                std::vector<int>(8, IDCANCEL)));
            refused = gExhaustion.refused;
        }
        // Any box but the tool's own result is an error box.
        for (const SeenBox& box : boxes) {
            EXPECT_TRUE(box.errorIcon || box.text == tool.endBox) << DescribeBoxes(boxes);
        }
        // What a cut-short run left (parts, an output) goes, so the next run starts afresh.
        for (const std::string& name : FolderNames(dir.path())) {
            if (name != tool.input) {
                DeleteFileA(dir.File(name).c_str());
            }
        }
        tool.fill(window, input);
        WorkerWatch watch;
        ClickButton(window, IDC_TOOL_OK);
        EXPECT_TRUE(RanToItsEnd(window, input, watch));
        DestroyWindow(window);
        if (refused == 0 || HasFailure()) {
            break;  // the run made fewer requests: every one of them has failed once
        }
    }
}

auto ToolName = [](const ::testing::TestParamInfo<ToolCase>& row) { return std::string(row.param.tool); };

INSTANTIATE_TEST_SUITE_P(EachTool, DialogKeys, ::testing::ValuesIn(kToolCases), ToolName);
INSTANTIATE_TEST_SUITE_P(EachTool, BusyWindow, ::testing::ValuesIn(kToolCases), ToolName);
INSTANTIATE_TEST_SUITE_P(EachTool, IdleCancel, ::testing::ValuesIn(kToolCases), ToolName);
INSTANTIATE_TEST_SUITE_P(EachTool, FailedThreadStart, ::testing::ValuesIn(kToolCases), ToolName);
INSTANTIATE_TEST_SUITE_P(EachTool, FinishRace, ::testing::ValuesIn(kToolCases), ToolName);
INSTANTIATE_TEST_SUITE_P(EachTool, ColourScheme, ::testing::ValuesIn(kToolCases), ToolName);
INSTANTIATE_TEST_SUITE_P(EachTool, UnbuiltBox, ::testing::ValuesIn(kToolCases), ToolName);
INSTANTIATE_TEST_SUITE_P(EachTool, AtTheLimit, ::testing::ValuesIn(kToolCases), ToolName);

}  // namespace
