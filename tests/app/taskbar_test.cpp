// The launcher's taskbar button: the work of every busy tool window summed up, the state each
// box of a run gives it, the flash at an end the user is not looking at, and a system without
// the taskbar's interface. Real tool windows owned by a real launcher; the taskbar is a fake
// that keeps what it was told, as the shell's own shows it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/taskbar.h"
#include "checksum/checksum.h"
#include "common/system_calls.h"
#include "comparer/comparer.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "support/call_fakes.h"
#include "support/media.h"
#include "support/read_log.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

constexpr int64_t kKiB = 1024;
constexpr int64_t kMiB = 1024 * 1024;

// What the shell's taskbar shows for one button, from what it is told: a value turns no
// progress into normal progress and keeps a paused or an error state.
class FakeTaskbar final : public ITaskbarList3 {
public:
    TBPFLAG state = TBPF_NOPROGRESS;
    ULONGLONG completed = 0;
    ULONGLONG total = 0;
    HWND window = nullptr;  // the window the last call was about
    int progressCalls = 0;
    bool initialised = false;
    HRESULT initResult = S_OK;

    LONG references() const { return references_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_ITaskbarList || iid == IID_ITaskbarList2 ||
            iid == IID_ITaskbarList3) {
            *out = static_cast<ITaskbarList3*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE HrInit() override
    {
        initialised = true;
        return initResult;
    }
    HRESULT STDMETHODCALLTYPE SetProgressValue(HWND hwnd, ULONGLONG done, ULONGLONG all) override
    {
        window = hwnd;
        completed = done;
        total = all;
        ++progressCalls;
        if (state == TBPF_NOPROGRESS || state == TBPF_INDETERMINATE) {
            state = TBPF_NORMAL;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetProgressState(HWND hwnd, TBPFLAG flags) override
    {
        window = hwnd;
        state = flags;
        ++progressCalls;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return E_NOTIMPL; }

private:
    std::atomic<LONG> references_{1};
};

// What the test's CoCreateInstance gives for the taskbar, and how often it was asked.
FakeTaskbar* gTaskbar = nullptr;
HRESULT gCreateResult = S_OK;
int gTaskbarsAsked = 0;
CoCreateInstanceCall gRealCreate = nullptr;

HRESULT WINAPI CreateFakeTaskbar(REFCLSID classId, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* out)
{
    if (classId != CLSID_TaskbarList) {
        return gRealCreate(classId, outer, context, iid, out);
    }
    ++gTaskbarsAsked;
    if (FAILED(gCreateResult)) {
        *out = nullptr;
        return gCreateResult;
    }
    return gTaskbar->QueryInterface(iid, out);
}

struct FlashCall {
    HWND window;
    DWORD flags;
};
std::vector<FlashCall> gFlashes;

BOOL WINAPI RecordFlash(PFLASHWINFO flash)
{
    gFlashes.push_back({flash->hwnd, flash->dwFlags});
    return TRUE;
}

int FlashesStarted(HWND window)
{
    int started = 0;
    for (const FlashCall& call : gFlashes) {
        started += call.window == window && call.flags == (FLASHW_TRAY | FLASHW_TIMERNOFG) ? 1 : 0;
    }
    return started;
}
// The last flash of the window's button that was started has been stopped.
bool FlashStopped(HWND window)
{
    bool stopped = false;
    for (const FlashCall& call : gFlashes) {
        if (call.window == window) {
            stopped = call.flags == FLASHW_STOP;
        }
    }
    return stopped;
}

// Holds every read of the workers of a chosen file that starts at or past a chosen offset,
// until released: each run is then busy at a known count of bytes read.
struct HeldFile {
    FileKey file;
    int64_t offset;
};
std::vector<HeldFile> gHeldFiles;
std::atomic<long> gReadsHeld{0};
HANDLE gReleaseReads = nullptr;
BOOL HoldingRead(const ReadCall& call, const NextOf<ReadCall>& next)
{
    const HANDLE file = call.file;
    LARGE_INTEGER position = {};
    const LARGE_INTEGER zero = {};
    if (!call.overlapped && SetFilePointerEx(file, zero, &position, FILE_CURRENT)) {
        const FileKey key = KeyOfHandle(file);
        for (const HeldFile& held : gHeldFiles) {
            if (held.file == key && position.QuadPart >= held.offset) {
                ++gReadsHeld;
                WaitForSingleObject(gReleaseReads, kDefaultTimeoutMs);
                --gReadsHeld;
                break;
            }
        }
    }
    return next(call);
}

class ReadHold {
public:
    ReadHold() : hook_(HoldingRead)
    {
        gHeldFiles.clear();
        gReleaseReads = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~ReadHold()
    {
        Release();
        PumpUntil([] { return gReadsHeld == 0; });
        CloseHandle(gReleaseReads);
    }
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;
    void Add(const std::string& path, int64_t offset) { gHeldFiles.push_back({KeyOf(path), offset}); }
    static long held() { return gReadsHeld; }
    void Release() { SetEvent(gReleaseReads); }

private:
    ActiveFake<ReadCall> hook_;
};

// A read of the workers that takes a while, as a slow drive's would.
BOOL SlowRead(const ReadCall& call, const NextOf<ReadCall>& next)
{
    Sleep(5);
    return next(call);
}

class TaskbarButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteSettingsKey();
        gRealCreate = create_.previous();
        gTaskbar = new FakeTaskbar;
        gCreateResult = S_OK;
        gTaskbarsAsked = 0;
        gFlashes.clear();
        launcher_ = CreateLauncher();
        ASSERT_NE(launcher_, nullptr);
    }
    void TearDown() override
    {
        ASSERT_TRUE(watch_.PumpUntilAllEnded());
        DestroyWindow(launcher_);
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        // The launcher let its reference go when it went: the test's own is the last.
        EXPECT_EQ(gTaskbar->references(), 1);
        gTaskbar->Release();
        DeleteSettingsKey();
    }

    // What the shell does once the launcher's button exists.
    void ButtonCreated() const
    {
        SendMessageW(launcher_, RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0);
    }

    std::string Write(const std::string& name, int64_t size, uint32_t seed = 3)
    {
        const std::string path = dir_.File(name);
        EXPECT_TRUE(WriteBytes(path, PatternBytes(static_cast<size_t>(size), seed))) << path;
        return path;
    }

    HWND StartSplit(const std::string& input, const char* megabytes)
    {
        HWND splitter = CreateSplitterWindow(launcher_);
        SetItemText(splitter, IDC_FILE_FIRST, input);
        SetItemText(splitter, IDC_SPLIT_SIZE, megabytes);
        SelectComboItem(splitter, IDC_SPLIT_UNITS, SplitUnitMB);
        SelectComboItem(splitter, IDC_SPLIT_EXTENSION, PartStyleThreeDigit);
        ClickButton(splitter, IDC_TOOL_OK);
        return splitter;
    }
    HWND StartCrc(const std::string& file)
    {
        HWND crc = CreateCrcWindow(launcher_);
        SetItemText(crc, IDC_FILE_FIRST, file);
        ClickButton(crc, IDC_TOOL_OK);
        return crc;
    }
    HWND StartTwoFiles(HWND window, const std::string& first, const std::string& second)
    {
        SetItemText(window, IDC_FILE_FIRST, first);
        SetItemText(window, IDC_FILE_SECOND, second);
        ClickButton(window, IDC_TOOL_OK);
        return window;
    }

    // Brings a window of another process to the front: the user has turned to something else.
    static void TurnAway()
    {
        SetForegroundWindow(GetDesktopWindow());
        ASSERT_EVENTUALLY(!InFront());
    }
    static bool InFront()
    {
        DWORD process = 0;
        HWND front = GetForegroundWindow();
        return front && GetWindowThreadProcessId(front, &process) && process == GetCurrentProcessId();
    }

    bool Shows(TBPFLAG state, int64_t done, int64_t total) const
    {
        return gTaskbar->state == state && gTaskbar->completed == static_cast<ULONGLONG>(done) &&
               gTaskbar->total == static_cast<ULONGLONG>(total) && gTaskbar->window == launcher_;
    }

    ScopedHook<CoCreateInstanceCall> create_{gCreateComObject, CreateFakeTaskbar};
    ScopedHook<FlashWindowExCall> flash_{gFlashWindow, RecordFlash};
    FakeMedia media_{kSolidStateDisk};  // no probe reads: every run reads as planned
    WorkerWatch watch_;
    TempDir dir_;
    HWND launcher_ = nullptr;
};

// Every tool at once, each held at a known read: the button shows the bytes read of all four
// over all their bytes, a comparison counting both its files; once all have ended, no progress.
TEST_F(TaskbarButton, SumsTheWorkOfEveryBusyWindow)
{
    ButtonCreated();
    ASSERT_TRUE(gTaskbar->initialised);
    const std::string input = Write("film.avi", 3 * kMiB);
    const std::string checked = Write("disc.iso", 2 * kMiB);
    const std::string one = Write("backup-a.bin", 2 * kMiB, 5);
    const std::string two = Write("backup-b.bin", 2 * kMiB, 5);
    const std::string part1 = Write("song.mp3.001", kMiB);
    const std::string part2 = Write("song.mp3.002", kMiB);
    Write("song.mp3.003", kMiB / 2);

    ReadHold hold;
    hold.Add(input, kMiB);          // the second part: one chunk of 1 MiB read
    hold.Add(checked, 256 * kKiB);  // the second read of 256 KiB
    hold.Add(one, 512 * kKiB);      // the second pass: one block of each file read
    hold.Add(part2, 0);             // part 1 joined
    const HWND splitter = StartSplit(input, "1");
    const HWND crc = StartCrc(checked);
    const HWND comparer = StartTwoFiles(CreateComparerWindow(launcher_), one, two);
    const HWND joiner = StartTwoFiles(CreateJoinerWindow(launcher_), part1, dir_.File("song.mp3"));
    ASSERT_EVENTUALLY(ReadHold::held() == 4);

    const int64_t done = kMiB + 256 * kKiB + 2 * 512 * kKiB + kMiB;
    const int64_t total = 3 * kMiB + 2 * kMiB + 2 * 2 * kMiB + 5 * kMiB / 2;
    EXPECT_EVENTUALLY(Shows(TBPF_NORMAL, done, total));
    for (HWND window : {splitter, crc, comparer, joiner}) {
        EXPECT_EQ(BusyFlag(window), 1);
    }

    hold.Release();
    std::vector<SeenBox> boxes;
    EXPECT_TRUE(AnswerBoxesUntil(
        comparer, [&] { return watch_.AllEnded(); }, &boxes));
    ASSERT_EQ(boxes.size(), 1u) << DescribeBoxes(boxes);
    EXPECT_EQ(boxes[0].text, "Files are equal");
    EXPECT_EVENTUALLY(gTaskbar->state == TBPF_NOPROGRESS);
    EXPECT_EQ(FileSize(dir_.File("song.mp3")), 5 * kMiB / 2);
    EXPECT_TRUE(FileExists(input + ".003"));
}

// Each box of a run turns the button while it is up: yellow for Retry/Cancel, red for an
// error; the most pressing state of all busy windows shows, and the run that goes on after
// the box is back to normal.
TEST_F(TaskbarButton, BoxesPauseOrRedTheButtonWhileTheyAreUp)
{
    ButtonCreated();
    // A join runs on, held after its first part, to be shown beside the boxes of the others.
    const std::string part1 = Write("movie.mkv.001", kMiB);
    const std::string part2 = Write("movie.mkv.002", kMiB);
    const std::string output = Write("movie.mkv", 10);
    ReadHold hold;
    hold.Add(part2, 0);
    const HWND joiner = StartTwoFiles(CreateJoinerWindow(launcher_), part1, output);
    // Its output exists: Retry/Cancel, paused.
    const HWND joinBox = WaitForMessageBox(joiner);
    ASSERT_NE(joinBox, nullptr);
    EXPECT_EQ(MessageBoxCaption(joinBox), "Unable To Create File");
    EXPECT_EVENTUALLY(Shows(TBPF_PAUSED, 0, 2 * kMiB));

    // A checksum of a file that is not there: an error box, which outranks the pause.
    const HWND crc = StartCrc(dir_.File("gone.iso"));
    const HWND crcBox = WaitForMessageBox(crc);
    ASSERT_NE(crcBox, nullptr);
    EXPECT_EQ(MessageBoxCaption(crcBox), "Unable to open file");
    EXPECT_EVENTUALLY(gTaskbar->state == TBPF_ERROR);

    // The error box answered: that run has ended, the pause shows again.
    PressMessageBoxButton(crcBox, IDOK);
    EXPECT_EVENTUALLY(IsIdle(crc, kCrcStates));
    EXPECT_EVENTUALLY(Shows(TBPF_PAUSED, 0, 2 * kMiB));

    // Retry once the name is free: the join goes on, normal again, and shows its first part.
    ASSERT_TRUE(DeleteFileW(Wide(output).c_str()));
    PressMessageBoxButton(joinBox, IDRETRY);
    ASSERT_EVENTUALLY(ReadHold::held() == 1);
    EXPECT_EVENTUALLY(Shows(TBPF_NORMAL, kMiB, 2 * kMiB));

    hold.Release();
    ASSERT_TRUE(watch_.PumpUntilAllEnded());
    EXPECT_EVENTUALLY(gTaskbar->state == TBPF_NOPROGRESS);
    EXPECT_EQ(FileSize(output), 2 * kMiB);
}

// Cancel on a held run, and a Retry/Cancel box answered Cancel: both end the run, and the
// button shows no progress.
TEST_F(TaskbarButton, CancelEndsTheProgress)
{
    ButtonCreated();
    const std::string input = Write("video.mp4", 3 * kMiB);
    ReadHold hold;
    hold.Add(input, kMiB);
    const HWND splitter = StartSplit(input, "1");
    ASSERT_EVENTUALLY(ReadHold::held() == 1);
    EXPECT_EVENTUALLY(Shows(TBPF_NORMAL, kMiB, 3 * kMiB));
    ClickButton(splitter, IDC_TOOL_CANCEL);
    hold.Release();
    ASSERT_TRUE(watch_.PumpUntilAllEnded());
    EXPECT_TRUE(IsIdle(splitter, kSplitterStates));
    EXPECT_EVENTUALLY(gTaskbar->state == TBPF_NOPROGRESS);

    // The first part's name is taken: the box waits, paused, and Cancel ends the run.
    const std::string taken = Write("taken.bin", 2 * kMiB);
    Write("taken.bin.001", 1);
    const HWND second = StartSplit(taken, "1");
    const HWND box = WaitForMessageBox(second);
    ASSERT_NE(box, nullptr);
    EXPECT_EVENTUALLY(Shows(TBPF_PAUSED, 0, 2 * kMiB));
    PressMessageBoxButton(box, IDCANCEL);
    ASSERT_TRUE(watch_.PumpUntilAllEnded());
    EXPECT_EVENTUALLY(gTaskbar->state == TBPF_NOPROGRESS);
}

// The button flashes at the end of a run, or at a box, only while no window of the program is
// in front; it stops when the program comes to the front.
TEST_F(TaskbarButton, FlashesOnlyWhileTheProgramIsBehind)
{
    ButtonCreated();
    const std::string file = Write("image.iso", kMiB);

    // In front: a run that ends and a run that shows a box flash nothing.
    const HWND crc = CreateCrcWindow(launcher_);
    SetForegroundWindow(crc);
    ASSERT_EVENTUALLY(InFront());
    SetItemText(crc, IDC_FILE_FIRST, file);
    ClickButton(crc, IDC_TOOL_OK);
    ASSERT_TRUE(watch_.PumpUntilAllEnded());
    EXPECT_EQ(ItemText(crc, IDC_FILE_SECOND), ReferenceFileCrc(file));
    std::vector<SeenBox> boxes;
    SetItemText(crc, IDC_FILE_FIRST, dir_.File("missing.iso"));
    ClickButton(crc, IDC_TOOL_OK);
    EXPECT_TRUE(AnswerBoxesUntil(
        crc, [&] { return watch_.AllEnded(); }, &boxes));
    EXPECT_EQ(boxes.size(), 1u);
    PumpFor(50);
    EXPECT_EQ(FlashesStarted(launcher_), 0);

    // Behind: the end of a run flashes the launcher's button, until a window of the program is
    // brought to the front.
    const HWND comparer = CreateComparerWindow(launcher_);
    TurnAway();
    SetItemText(crc, IDC_FILE_FIRST, file);
    ClickButton(crc, IDC_TOOL_OK);
    ASSERT_TRUE(watch_.PumpUntilAllEnded());
    EXPECT_EVENTUALLY(FlashesStarted(launcher_) == 1);
    PumpFor(50);
    EXPECT_FALSE(FlashStopped(launcher_));
    SetForegroundWindow(crc);
    EXPECT_EVENTUALLY(FlashStopped(launcher_));

    // A box that comes up behind flashes it too, while it waits for the user.
    TurnAway();
    StartTwoFiles(comparer, file, file);
    const HWND box = WaitForMessageBox(comparer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), "Files are equal");
    EXPECT_EVENTUALLY(FlashesStarted(launcher_) == 2);
    PressMessageBoxButton(box, IDOK);
    ASSERT_TRUE(watch_.PumpUntilAllEnded());
}

// Where the taskbar has no such interface, or it cannot start, the button shows nothing and the
// runs go on as before.
TEST_F(TaskbarButton, WithoutTheInterfaceNothingChanges)
{
    struct Case {
        const char* what;
        HRESULT create;
        HRESULT init;
    };
    const Case cases[] = {
        {"no taskbar class", REGDB_E_CLASSNOTREG, S_OK},
        {"no ITaskbarList3", E_NOINTERFACE, S_OK},
        {"HrInit fails", S_OK, E_FAIL},
    };
    const std::string file = Write("data.bin", 3 * kMiB);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        gCreateResult = row.create;
        gTaskbar->initResult = row.init;
        gTaskbarsAsked = 0;
        ButtonCreated();
        EXPECT_EQ(gTaskbarsAsked, 1);
        EXPECT_EQ(gTaskbar->references(), 1) << "no reference kept";

        const HWND crc = StartCrc(file);
        const HWND splitter = StartSplit(file, "1");
        ASSERT_TRUE(watch_.PumpUntilAllEnded());
        EXPECT_EQ(ItemText(crc, IDC_FILE_SECOND), ReferenceFileCrc(file));
        EXPECT_EQ(FileSize(file + ".003"), kMiB);
        EXPECT_TRUE(IsIdle(splitter, kSplitterStates));
        EXPECT_EQ(gTaskbar->progressCalls, 0);
        for (int number = 1; number <= 3; ++number) {
            DeleteFileW(Wide(PartName(file, PartStyleThreeDigit, number)).c_str());
        }
        DeleteFileW(Wide(file + ".sfv").c_str());
        DestroyWindow(crc);
        DestroyWindow(splitter);
    }
}

// Reports come at most about ten times a second, however many reads and stretches a run makes:
// a checksum read in stretches side by side, slowly, 5 ms a read.
TEST_F(TaskbarButton, ReportsAtMostTenTimesASecond)
{
    ButtonCreated();
    const std::string file = Write("slow.iso", 64 * kMiB);
    const ActiveFake<ReadCall> slow(SlowRead);
    const int before = gTaskbar->progressCalls;
    const DWORD start = GetTickCount();
    const HWND crc = StartCrc(file);
    ASSERT_TRUE(watch_.PumpUntilAllEnded(60000));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_EQ(ItemText(crc, IDC_FILE_SECOND), ReferenceFileCrc(file));
    const int calls = gTaskbar->progressCalls - before;
    // Each report is one value; the start, the total and the end add a few calls more.
    EXPECT_LE(calls, static_cast<int>(elapsed / kProgressIntervalMs) + 6) << elapsed << " ms";
    EXPECT_GE(elapsed, 250u) << "the reads were slow enough to report along the way";
    EXPECT_GE(calls, 3) << "it reported along the way";
}

}  // namespace
