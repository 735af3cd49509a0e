// The program's private messages, in one place so that no number is used twice.
#pragma once

#include <windows.h>

enum PrivateMessage : UINT {
    // A dialog hands a WM_DRAWITEM to the control named in it, wParam and lParam unchanged,
    // and returns the control's answer.
    UM_DRAWITEM = WM_USER + 10,
    // A tool's worker has ended its run: the window runs its finish step.
    UM_WORKERDONE = WM_APP + 1,
    // The splitter's look at the name in its Input File field is back, with what it found in
    // the record that lParam points to, which the window frees: the window shows it if the
    // field has not changed since the look began.
    UM_INPUTEXAMINED = WM_APP + 2,
    // From a worker to its window, posted: the bytes its run has to work through (wParam the
    // low and lParam the high half), announced once at the start of the run.
    UM_RUNTOTAL = WM_APP + 3,
    // The same for the bytes worked through so far, at most about ten times a second.
    UM_RUNPROGRESS = WM_APP + 4,
    // A box of the run's is up or gone: wParam the run's state (toolwindow/progress.h),
    // lParam nonzero when the box asks for the user.
    UM_RUNSTATE = WM_APP + 5,
    // From a tool window to its owner, the launcher, posted: what the window's run shows has
    // changed; wParam nonzero when the user should notice (a box is up, or the run ended).
    UM_TOOLWORK = WM_APP + 6,
};
static_assert(UM_DRAWITEM == 1034, "stored in no file, but other programs may send it");

// Posts a thread's last word to a window: tried again while the window's queue is full, so
// that it is never lost, and not at all once the window has gone (closed, or the program is
// ending). True when it was posted: what the message carries is then the window's.
bool PostUntilTaken(HWND window, PrivateMessage message, WPARAM wParam = 0, LPARAM lParam = 0);
