// Screen resolution: the one a window is shown at, lengths scaled to it, and the icon sizes
// it asks for.
#pragma once

#include <windows.h>

// Lengths in pixels at 96 dpi; at other resolutions they are scaled (ScaleToDpi).
constexpr int kBaseDpi = 96;

// Messages of newer systems than the headers are set for.
constexpr UINT kDpiChangedMessage = 0x02E0;             // WM_DPICHANGED, top-level windows
constexpr UINT kDpiChangedAfterParentMessage = 0x02E3;  // WM_DPICHANGED_AFTERPARENT, children

// The resolution a window is shown at: its monitor's where the system scales each monitor
// on its own, the system's otherwise.
int WindowDpi(HWND window);
// A length given in pixels at 96 dpi, at the given resolution (rounded to the nearest).
int ScaleToDpi(int pixelsAt96, int dpi);
// The system's icon size (SM_CXICON or SM_CXSMICON) at the given resolution.
int IconSizeForDpi(int metric, int dpi);
