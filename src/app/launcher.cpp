/*
 * Runs the launcher dialog: its buttons open tool windows, the about box or the web link, and
 * taskbar messages are passed on to the taskbar functions. Leaving takes one path, from WM_CLOSE
 * through CloseLauncher to WM_DESTROY, whose quit message ends the program's message loop.
 */
#include <windows.h>

#include "app/app.h"
#include "app/taskbar.h"
#include "checksum/checksum.h"
#include "common/messages.h"
#include "common/text.h"
#include "comparer/comparer.h"
#include "controls/about_box.h"
#include "controls/contrast.h"
#include "controls/hover_buttons.h"
#include "controls/links.h"
#include "controls/window_icons.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "settings/settings.h"
#include "splitter/splitter.h"

namespace {

void InitLauncher(HWND launcher)
{
    SetProgramIcon(launcher);
    SetItemTextOf(launcher, IDC_LAUNCH_WEB, kWebAddress);
    SetWindowTextOf(launcher, kLauncherTitle);
}

void OnLauncherCommand(HWND launcher, int id)
{
    switch (id) {
    case IDC_LAUNCH_SPLIT:
        OpenToolWindow(launcher, CreateSplitterWindow);
        break;
    case IDC_LAUNCH_JOIN:
        OpenToolWindow(launcher, CreateJoinerWindow);
        break;
    case IDC_LAUNCH_COMPARE:
        OpenToolWindow(launcher, CreateComparerWindow);
        break;
    case IDC_LAUNCH_CRC:
        OpenToolWindow(launcher, CreateCrcWindow);
        break;
    case IDC_LAUNCH_ABOUT:
        ShowAboutBox(launcher, kAboutSecondLine, kAboutThirdLine);
        break;
    case IDC_LAUNCH_EXIT:
        // Exit takes the same way as closing the window, so the position is saved here too.
        SendMessageW(launcher, WM_CLOSE, 0, 0);
        break;
    case IDC_LAUNCH_WEB:
        OpenShellLink(kWebAddress);
        break;
    default:
        break;
    }
}

void CloseLauncher(HWND launcher)
{
    // Saved first, while the window is still on screen; the WM_DESTROY handler below hides it
    // before SendMessageW returns.
    SaveWindowPos(launcher, kLauncherPosValue);
    SendMessageW(launcher, WM_DESTROY, 0, 0);
}

}  // namespace

// The launcher is handed to `create` as the owner, which is how ShowToolWork finds the windows
// whose work it sums up. Gives null once the failure has been shown, so a caller that fills in
// fields must test the result.
HWND OpenToolWindow(HWND launcher, HWND (*create)(HWND owner))
{
    HWND window = create(launcher);
    if (!window) {
        // The click changes nothing else; if even the box cannot be made, the launcher is
        // still as it was.
        ShowMessageBox(launcher, kCreateWindowFailedText, nullptr, MB_ICONERROR | MB_OK);
    }
    return window;
}

INT_PTR CALLBACK LauncherDlgProc(HWND launcher, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitLauncher(launcher);
        return TRUE;
    case WM_SYSCOLORCHANGE:
        ForwardSysColorChange(launcher, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        OnLauncherCommand(launcher, LOWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        return TRUE;
    case WM_DRAWITEM:
        return ForwardDrawItem(wParam, lParam);
    case WM_CLOSE:
        CloseLauncher(launcher);
        return TRUE;
    case WM_DESTROY:
        LeaveTaskbarButton(launcher);
        // Ending the dialog hides it; the process ends at the quit message.
        PostQuitMessage(0);
        EndDialog(launcher, 0);
        return FALSE;
    case UM_TOOLWORK:
        // A nonzero wParam asks for the flash as well as the new progress.
        ShowToolWork(launcher, wParam != 0);
        return TRUE;
    case WM_ACTIVATEAPP:
        // wParam is zero when the program goes to the back; a flash must not be stopped then.
        if (wParam) {
            StopFlashing(launcher);
        }
        return FALSE;
    default:
        // Not a constant: the shell and the program each register it by its name.
        if (message == TaskbarButtonCreatedMessage()) {
            TakeTaskbarButton(launcher);
            return TRUE;
        }
        return FALSE;
    }
}
