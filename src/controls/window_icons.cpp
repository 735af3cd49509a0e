#include "controls/window_icons.h"

#include <commctrl.h>

#include "common/owner.h"
#include "controls/dpi.h"
#include "resources/resource.h"

namespace {

constexpr UINT_PTR kIconSubclassId = 1;

HICON AsIcon(LRESULT icon)
{
    return reinterpret_cast<HICON>(icon);
}

// Sets both icons for the window's resolution; gives back the ones it replaced.
void ApplyWindowIcons(HWND window, int iconId, HICON* oldBig, HICON* oldSmall)
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    const int dpi = WindowDpi(window);
    HICON big = LoadIconOfSize(instance, iconId, IconSizeForDpi(SM_CXICON, dpi));
    HICON small = LoadIconOfSize(instance, iconId, IconSizeForDpi(SM_CXSMICON, dpi));
    *oldBig = AsIcon(SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)));
    *oldSmall = AsIcon(SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)));
}

// The icons of the window's new resolution; the ones it replaces were loaded here.
void RefitWindowIcons(HWND window, int iconId)
{
    HICON oldBig = nullptr;
    HICON oldSmall = nullptr;
    ApplyWindowIcons(window, iconId, &oldBig, &oldSmall);
    const IconOwner big(oldBig);
    const IconOwner small(oldSmall);
}

void DestroyWindowIcons(HWND window)
{
    const IconOwner big(AsIcon(SendMessageW(window, WM_GETICON, ICON_BIG, 0)));
    const IconOwner small(AsIcon(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)));
}

// Follows the window's resolution, and destroys the icons it loaded with the window.
LRESULT CALLBACK WindowIconsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR iconId)
{
    switch (message) {
    case kDpiChangedMessage:
        RefitWindowIcons(window, static_cast<int>(iconId));
        break;
    case WM_NCDESTROY:
        DestroyWindowIcons(window);
        RemoveWindowSubclass(window, WindowIconsProc, kIconSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

HICON LoadIconOfSize(HINSTANCE instance, int iconId, int size)
{
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, size, 0));
}

void SetWindowIcons(HWND window, int iconId)
{
    // What the window had before is not ours to destroy.
    HICON oldBig = nullptr;
    HICON oldSmall = nullptr;
    ApplyWindowIcons(window, iconId, &oldBig, &oldSmall);
    SetWindowSubclass(window, WindowIconsProc, kIconSubclassId, static_cast<DWORD_PTR>(iconId));
}

void SetProgramIcon(HWND window)
{
    SetWindowIcons(window, IDI_PELKARON);
}
