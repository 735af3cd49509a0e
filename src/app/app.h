// Application shell: start-up, the one message loop, shutdown and the launcher window.
#pragma once

#include <windows.h>

constexpr char kLauncherTitle[] = "Pelkaron";
constexpr char kLauncherPosValue[] = "PosMain";
constexpr char kAboutSecondLine[] = "Split";
constexpr char kAboutThirdLine[] = "Version 1.13";
// The box of a window that cannot be made: the launcher at start, a tool window later.
constexpr char kCreateWindowFailedText[] = "Unable To Create Window";
// The process always ends with this code once the launcher has closed.
constexpr UINT kExitCode = 1;
// How long the message loop waits after the system failed to give it a message, in ms.
constexpr DWORD kMessageErrorPause = 10;

// Start-up steps that come before any window: the error mode, instance, the start folder,
// WOW64, COM, hover tracking, window classes and common controls.
void InitApplication(HINSTANCE instance);
// The first of them: the system's critical-error boxes off for the whole process.
void TurnOffCriticalErrorBoxes();

// Creates the launcher hidden, as a top-level window whose parent is the desktop.
HWND CreateLauncher();

// The error box shown when the launcher cannot be created.
void ReportLauncherFailure();

// Creates and shows the launcher, opens the windows the command line names, runs the message
// loop and ends the process.
[[noreturn]] void RunLauncher();

// Opens one more tool window, owned by the launcher. When the system cannot make it (out of
// memory or window handles), "Unable To Create Window" says so and nothing of it is left.
HWND OpenToolWindow(HWND launcher, HWND (*create)(HWND owner));

// Opens a tool window for the names on the command line, each prefilled, owned by the
// launcher: first parts a joiner each, two other files one comparer, any other file a splitter.
void OpenNamedFiles(HWND launcher, const wchar_t* commandLine);

// The dialog whose keyboard handling gets a message: the message's window if it has a
// caption, else that window's parent.
HWND DialogForMessage(const MSG& msg);

// The message loop: every message of the thread to its dialog, until the quit message.
void RunMessageLoop();

// One turn of the message loop for a message already retrieved.
void DispatchAppMessage(MSG& msg);

INT_PTR CALLBACK LauncherDlgProc(HWND launcher, UINT message, WPARAM wParam, LPARAM lParam);
