#include "settings/settings.h"

namespace {

// Where the window is shown when neither minimized nor maximized, in screen coordinates.
bool NormalWindowPosition(HWND window, POINT* at)
{
    if (!IsIconic(window) && !IsZoomed(window)) {
        RECT rect;
        if (!GetWindowRect(window, &rect)) {
            return false;
        }
        *at = {rect.left, rect.top};
        return true;
    }
    // A minimized window's rectangle is its icon's (-32000, -32000 on the desktop) and a
    // maximized one's covers the screen; saving either would bring the next window of the
    // kind back there. Its normal place is kept in its placement.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(window, &placement)) {
        return false;
    }
    *at = {placement.rcNormalPosition.left, placement.rcNormalPosition.top};
    // Placements are in workspace coordinates, which leave out the room that a taskbar on
    // the top or left edge of the window's monitor takes; tool windows' are screen ones.
    if (!(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            at->x += monitor.rcWork.left - monitor.rcMonitor.left;
            at->y += monitor.rcWork.top - monitor.rcMonitor.top;
        }
    }
    return true;
}

}  // namespace

RegistryKey OpenSettingsForWriting()
{
    RegistryKey key;
    if (RegCreateKeyExA(kSettingsRoot, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        key.receive(), nullptr) != ERROR_SUCCESS) {
        key.release();
    }
    return key;
}

RegistryKey OpenSettingsForReading()
{
    RegistryKey key;
    if (RegOpenKeyExA(kSettingsRoot, kSettingsKey, 0, KEY_READ, key.receive()) != ERROR_SUCCESS) {
        key.release();
    }
    return key;
}

void WriteBinaryValue(HKEY key, const char* name, const void* data, DWORD size)
{
    RegSetValueExA(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

bool ReadBinaryValue(HKEY key, const char* name, void* buffer, DWORD size)
{
    DWORD got = size;
    return RegQueryValueExA(key, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &got) == ERROR_SUCCESS &&
           got == size;
}

void WriteWindowPos(HKEY key, HWND window, const char* name)
{
    POINT at;
    if (!NormalWindowPosition(window, &at)) {
        return;
    }
    int32_t position[2] = {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
    WriteBinaryValue(key, name, position, kPositionValueSize);
}

bool ReadWindowPos(HKEY key, HWND window, const char* name)
{
    int32_t position[2];
    static_assert(sizeof position == kPositionValueSize, "left and top, 4 bytes each");
    if (!ReadBinaryValue(key, name, position, kPositionValueSize)) {
        return false;
    }
    const int x = position[0];
    const int y = position[1];
    // Only an upper bound: a window may open partly off the left or top edge.
    if (x > GetSystemMetrics(SM_CXFULLSCREEN) || y > GetSystemMetrics(SM_CYFULLSCREEN)) {
        return false;
    }
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

void WriteInt32(HKEY key, const char* name, int32_t value)
{
    WriteBinaryValue(key, name, &value, sizeof value);
}

bool ReadInt32(HKEY key, const char* name, int32_t* value)
{
    return ReadBinaryValue(key, name, value, sizeof *value);
}

void SaveWindowPos(HWND window, const char* name)
{
    const RegistryKey key = OpenSettingsForWriting();
    if (key) {
        WriteWindowPos(key.get(), window, name);
    }
}

void RestoreWindowPos(HWND window, const char* name)
{
    const RegistryKey key = OpenSettingsForReading();
    if (key) {
        ReadWindowPos(key.get(), window, name);
    }
    ShowWindow(window, SW_SHOWDEFAULT);
}
