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
};
static_assert(UM_DRAWITEM == 1034, "stored in no file, but other programs may send it");

// Posts a thread's last word to a window: tried again while the window's queue is full, so
// that it is never lost, and not at all once the window has gone (closed, or the program is
// ending). True when it was posted: what the message carries is then the window's.
bool PostUntilTaken(HWND window, PrivateMessage message, WPARAM wParam = 0, LPARAM lParam = 0);
