// The launcher's taskbar button, the program's only one (the tool windows are owned by the
// launcher and have none): the work of every busy tool window summed up as one progress bar,
// its state, and a flash when a run ends or asks for the user while the program is behind.
#pragma once

#include <windows.h>

#include <shobjidl.h>

// The message the shell sends a window once its taskbar button exists, and again after the
// shell has restarted.
UINT TaskbarButtonCreatedMessage();

// The launcher's button exists: takes the taskbar's interface and shows what runs now. Where
// there is no such interface (no shell, an older Windows), the button shows no progress and
// nothing else changes.
void TakeTaskbarButton(HWND launcher);
// The launcher is going: lets the interface go.
void LeaveTaskbarButton(HWND launcher);

// What a tool window's run shows has changed: the button shows the bytes done over the bytes
// to do of every busy tool window of the launcher's, in the most pressing state of theirs
// (an error box, then a Retry/Cancel box, then running), or no progress when all are idle.
// With `notice` (a run ended or a box came up while no window of the program was in front) the
// button flashes until the program is brought to the front.
void ShowToolWork(HWND launcher, bool notice);

// The program has come to the front: the flash ends.
void StopFlashing(HWND launcher);
