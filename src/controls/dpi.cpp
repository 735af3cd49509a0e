#include <windows.h>

#include <commctrl.h>

#include "controls/controls.h"

namespace {

using GetDpiForWindowEntry = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiEntry = int(WINAPI*)(int, UINT);

// Looked up by name: Windows 7 and 8.1 have neither, and a program that imported them
// would not start there. Their processes are scaled for the system's resolution alone.
FARPROC User32Entry(const char* name)
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? GetProcAddress(user32, name) : nullptr;
}

GetDpiForWindowEntry DpiForWindowEntry()
{
    static const auto entry =
        reinterpret_cast<GetDpiForWindowEntry>(reinterpret_cast<void*>(User32Entry("GetDpiForWindow")));
    return entry;
}

GetSystemMetricsForDpiEntry MetricsForDpiEntry()
{
    static const auto entry = reinterpret_cast<GetSystemMetricsForDpiEntry>(
        reinterpret_cast<void*>(User32Entry("GetSystemMetricsForDpi")));
    return entry;
}

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : kBaseDpi;
}

constexpr UINT_PTR kIconSubclassId = 1;

void DestroyIconHandle(LRESULT icon)
{
    if (icon) {
        DestroyIcon(reinterpret_cast<HICON>(icon));
    }
}

// Sets both icons for the window's resolution; gives back the ones it replaced.
void ApplyWindowIcons(HWND window, int iconId, LRESULT* oldBig, LRESULT* oldSmall)
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    const int dpi = WindowDpi(window);
    HICON big = LoadIconOfSize(instance, iconId, IconSizeForDpi(SM_CXICON, dpi));
    HICON small = LoadIconOfSize(instance, iconId, IconSizeForDpi(SM_CXSMICON, dpi));
    *oldBig = SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    *oldSmall = SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// Follows the window's resolution, and destroys the icons it loaded with the window.
LRESULT CALLBACK WindowIconsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR iconId)
{
    switch (message) {
    case kDpiChangedMessage: {
        LRESULT oldBig = 0;
        LRESULT oldSmall = 0;
        ApplyWindowIcons(window, static_cast<int>(iconId), &oldBig, &oldSmall);
        DestroyIconHandle(oldBig);
        DestroyIconHandle(oldSmall);
        break;
    }
    case WM_NCDESTROY:
        DestroyIconHandle(SendMessageA(window, WM_GETICON, ICON_BIG, 0));
        DestroyIconHandle(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
        RemoveWindowSubclass(window, WindowIconsProc, kIconSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

int WindowDpi(HWND window)
{
    GetDpiForWindowEntry entry = DpiForWindowEntry();
    const int dpi = entry ? static_cast<int>(entry(window)) : 0;
    return dpi > 0 ? dpi : SystemDpi();
}

int ScaleToDpi(int pixelsAt96, int dpi)
{
    return MulDiv(pixelsAt96, dpi, kBaseDpi);
}

int IconSizeForDpi(int metric, int dpi)
{
    GetSystemMetricsForDpiEntry entry = MetricsForDpiEntry();
    if (entry) {
        return entry(metric, static_cast<UINT>(dpi));
    }
    return MulDiv(GetSystemMetrics(metric), dpi, SystemDpi());
}

HICON LoadIconOfSize(HINSTANCE instance, int iconId, int size)
{
    return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(iconId), IMAGE_ICON, size, size, 0));
}

void SetWindowIcons(HWND window, int iconId)
{
    // What the window had before is not ours to destroy.
    LRESULT oldBig = 0;
    LRESULT oldSmall = 0;
    ApplyWindowIcons(window, iconId, &oldBig, &oldSmall);
    SetWindowSubclass(window, WindowIconsProc, kIconSubclassId, static_cast<DWORD_PTR>(iconId));
}
