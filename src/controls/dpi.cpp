/*
 * Finds a window's resolution through the system's per-window entry where it exists, and through
 * the screen's device context otherwise. Lengths and icon sizes are then scaled from that figure.
 */
#include "controls/dpi.h"

#include "common/owner.h"

namespace {

using GetDpiForWindowEntry = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiEntry = int(WINAPI*)(int, UINT);

// Looked up by name: Windows 7 and 8.1 have neither, and a program that imported them
// would not start there. Their processes are scaled for the system's resolution alone.
FARPROC User32Entry(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? GetProcAddress(user32, name) : nullptr;
}

GetDpiForWindowEntry DpiForWindowEntry()
{
    // Looked up on the first call only; a missing entry is remembered as null too.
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
    const WindowDcOwner screen = TakeWindowDc(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.get().dc, LOGPIXELSY) : kBaseDpi;
    // Kept above zero, since IconSizeForDpi divides by it.
    return dpi > 0 ? dpi : kBaseDpi;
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
    // 1 pixel is 1.25 at 120 dpi, rounded to 1, and 1.5 at 144 dpi, rounded to 2.
    return MulDiv(pixelsAt96, dpi, kBaseDpi);
}

int IconSizeForDpi(int metric, int dpi)
{
    GetSystemMetricsForDpiEntry entry = MetricsForDpiEntry();
    if (entry) {
        return entry(metric, static_cast<UINT>(dpi));
    }
    // GetSystemMetrics answers for the system's resolution, hence the divisor: 32 at 96 dpi
    // becomes 48 at 144.
    return MulDiv(GetSystemMetrics(metric), dpi, SystemDpi());
}
