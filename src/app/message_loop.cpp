#include "app/app.h"

#include <commctrl.h>
#include <objbase.h>

#include "common/module.h"
#include "common/system_calls.h"
#include "common/text.h"
#include "controls/about_box.h"
#include "controls/hover_buttons.h"
#include "fileio/system_names.h"
#include "resources/resource.h"
#include "settings/settings.h"

void TurnOffCriticalErrorBoxes()
{
    // An open on an empty card reader or DVD drive then fails like any other open instead of
    // raising the system's "No Disk" box, whose wait would hold up the program. Flags the
    // process was started with stay.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);
}

void InitApplication(HINSTANCE instance)
{
    // Before any window and any thread.
    TurnOffCriticalErrorBoxes();
    gAppInstance = instance;
    // Every relative name is taken against this folder, whatever the dialogs do to the
    // current one later.
    SaveStartFolder();
    calls::FindIsWow64Process2();
    calls::DetectWow64();
    // The shell's "open" verb behind the links may use COM, which wants the window thread
    // initialised for it first.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    InitHoverTracking();
    RegisterButtonClasses(instance);
    RegisterBoldTextClass(instance);
    InitCommonControls();
}

HWND CreateLauncher()
{
    return CreateDialogParamW(gAppInstance, MAKEINTRESOURCEW(IDD_LAUNCHER), GetDesktopWindow(),
                              LauncherDlgProc, 0);
}

HWND DialogForMessage(const MSG& msg)
{
    const LONG style = GetWindowLongW(msg.hwnd, GWL_STYLE);
    if (style & WS_CAPTION) {
        return msg.hwnd;
    }
    return GetParent(msg.hwnd);
}

void DispatchAppMessage(MSG& msg)
{
    // Every message goes past its own dialog first, so Tab, Enter and the other dialog
    // keys work in all modeless windows at once.
    if (IsDialogMessageW(DialogForMessage(msg), &msg)) {
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void RunMessageLoop()
{
    MSG msg;
    for (;;) {
        const BOOL got = calls::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            return;
        }
        // An error, as when the system has no memory left for the message, is no quit: only the
        // user's Exit ends the program. A short pause keeps a lasting error from taking a whole
        // processor while the workers free what they hold.
        if (got == -1) {
            Sleep(kMessageErrorPause);
            continue;
        }
        DispatchAppMessage(msg);
    }
}

void ReportLauncherFailure()
{
    ShowMessageBox(nullptr, kCreateWindowFailedText, nullptr, MB_ICONERROR | MB_OK);
}

void RunLauncher()
{
    HWND launcher = CreateLauncher();
    if (!launcher) {
        // Without the launcher no window could ever post the quit message.
        ReportLauncherFailure();
        ExitProcess(kExitCode);
    }
    RestoreWindowPos(launcher, kLauncherPosValue);
    UpdateWindow(launcher);
    OpenNamedFiles(launcher, GetCommandLineW());

    RunMessageLoop();
    ExitProcess(kExitCode);
}
