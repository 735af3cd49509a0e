#include "toolwindow/progress.h"

#include <algorithm>

#include "common/messages.h"
#include "common/owner.h"

namespace {

// The window property that holds the figures of the window's run while it has one.
constexpr wchar_t kToolWorkProperty[] = L"PelkaronToolWork";

using ToolWorkOwner = Owner<GlobalMemoryTraits<ToolWork>>;

// A 64-bit count travels in a message's two 32-bit words.
WPARAM LowHalf(int64_t count)
{
    return static_cast<WPARAM>(static_cast<uint64_t>(count) & 0xFFFFFFFFu);
}
LPARAM HighHalf(int64_t count)
{
    return static_cast<LPARAM>(static_cast<uint64_t>(count) >> 32);
}
int64_t CountOf(WPARAM low, LPARAM high)
{
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

ToolWork* RecordOf(HWND window)
{
    return static_cast<ToolWork*>(GetPropW(window, kToolWorkProperty));
}

// The launcher is every tool window's owner; a window of no owner tells nobody.
void TellOwner(HWND window, bool notice)
{
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner) {
        PostMessageW(owner, UM_TOOLWORK, notice ? 1 : 0, 0);
    }
}

}  // namespace

void BeginProgress(RunProgress& progress, HWND window, int64_t total)
{
    progress.window = window;
    progress.done = 0;
    // The first report posts at once, so the button shows the run from its first bytes.
    progress.nextPost = GetTickCount();
    PostMessageW(window, UM_RUNTOTAL, LowHalf(total), HighHalf(total));
}

void ReportProgress(RunProgress& progress, int64_t bytes)
{
    const int64_t done = progress.done.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    const DWORD now = GetTickCount();
    DWORD due = progress.nextPost.load(std::memory_order_relaxed);
    // Only the thread that moves the time of the next post on posts, so that the stretches of
    // a file read side by side post no more often than one reader would.
    if (static_cast<LONG>(now - due) < 0 ||
        !progress.nextPost.compare_exchange_strong(due, now + kProgressIntervalMs)) {
        return;
    }
    // A report lost to a full queue only leaves the button behind until the next one.
    PostMessageW(progress.window, UM_RUNPROGRESS, LowHalf(done), HighHalf(done));
}

void CountProgress(void* progress, DWORD bytes)
{
    ReportProgress(*static_cast<RunProgress*>(progress), bytes);
}

bool ProgramInFront()
{
    HWND front = GetForegroundWindow();
    DWORD process = 0;
    return front && GetWindowThreadProcessId(front, &process) && process == GetCurrentProcessId();
}

RunState StateDuringBox(UINT boxStyle)
{
    if ((boxStyle & MB_TYPEMASK) == MB_RETRYCANCEL) {
        return RunState::Paused;
    }
    if ((boxStyle & MB_ICONMASK) == MB_ICONERROR) {
        return RunState::Error;
    }
    return RunState::Running;
}

void PostRunState(HWND window, RunState state, bool notice)
{
    PostMessageW(window, UM_RUNSTATE, static_cast<WPARAM>(state), notice ? 1 : 0);
}

void BeginToolWork(HWND window)
{
    ToolWorkOwner work(static_cast<ToolWork*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(ToolWork))));
    // Without the memory the run goes on all the same, unseen on the taskbar.
    if (!work || !SetPropW(window, kToolWorkProperty, work.get())) {
        return;
    }
    work.release()->state = RunState::Running;
    TellOwner(window, false);
}

void EndToolWork(HWND window)
{
    const ToolWorkOwner work(static_cast<ToolWork*>(RemovePropW(window, kToolWorkProperty)));
    TellOwner(window, !ProgramInFront());
}

void TakeRunReport(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ToolWork* work = RecordOf(window);
    if (!work) {
        return;
    }
    bool notice = false;
    switch (message) {
    case UM_RUNTOTAL:
        work->total = CountOf(wParam, lParam);
        break;
    case UM_RUNPROGRESS:
        // Reports of threads that read side by side may come out of order.
        work->done = std::max(work->done, CountOf(wParam, lParam));
        break;
    case UM_RUNSTATE:
        work->state = static_cast<RunState>(wParam);
        notice = lParam != 0;
        break;
    default:
        return;
    }
    TellOwner(window, notice);
}

bool ToolWorkOf(HWND window, ToolWork* work)
{
    const ToolWork* record = RecordOf(window);
    if (!record) {
        return false;
    }
    *work = *record;
    return true;
}
