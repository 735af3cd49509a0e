// How far a tool window's run has come and whether it waits for the user, for the launcher's
// taskbar button. The worker reports the bytes it has worked through to its window, posting and
// at most about ten times a second, so that the reports cost the work nothing; the boxes of a
// run say when it waits. The window keeps the figures of its run and tells its owner, the
// launcher, whenever they change.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

// What a run is doing, as the taskbar button shows it; of several runs, the last of these that
// any of them is in shows.
enum class RunState : unsigned char {
    Running,
    Paused,  // a Retry/Cancel box waits for the user's answer
    Error,   // an error box is up
};

// A worker posts its progress at most this often.
constexpr DWORD kProgressIntervalMs = 100;

// The worker's side: one for each run, shared by every thread that reads for it.
struct RunProgress {
    HWND window = nullptr;
    std::atomic<int64_t> done{0};
    std::atomic<DWORD> nextPost{0};  // the tick count from which the next report posts
};

// Announces the bytes the run has to work through (a comparison counts both files) to the
// window, before the first report.
void BeginProgress(RunProgress& progress, HWND window, int64_t total);
// Counts `bytes` more worked through, and posts the count to the window unless it posted less
// than kProgressIntervalMs ago. Safe from several threads at once; it calls the window manager
// only when it posts.
void ReportProgress(RunProgress& progress, int64_t bytes);
// ReportProgress for a copy's chunk observer: `progress` is the run's RunProgress.
void CountProgress(void* progress, DWORD bytes);

// Whether a window of the program's, of any of its threads, is the one the user works in.
bool ProgramInFront();

// The state of the run while the box it is about to show is up: Paused for Retry and Cancel,
// Error for the error icon, Running for any other box. Posted to the window before the box,
// with `notice` when the user is not looking at the program; RunState::Running without it once
// the box is gone.
RunState StateDuringBox(UINT boxStyle);
void PostRunState(HWND window, RunState state, bool notice);

// The window's side: the figures of its run.
struct ToolWork {
    int64_t done;
    int64_t total;
    RunState state;
};

// The start step: the window's run begins, nothing done of nothing known.
void BeginToolWork(HWND window);
// The finish step: the run is over, for the user to notice unless the program is in front.
void EndToolWork(HWND window);
// A report of the window's worker (UM_RUNTOTAL, UM_RUNPROGRESS or UM_RUNSTATE), taken on the
// window's own thread; ignored when the window runs nothing.
void TakeRunReport(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The figures of the window's run; false when it runs none.
bool ToolWorkOf(HWND window, ToolWork* work);
