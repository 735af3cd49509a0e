#include "settings/settings.h"

#include <cstdint>

#include "common/scope_exit.h"
#include "resources/resource.h"

namespace {

HKEY OpenSettingsForWriting()
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(kSettingsRoot, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

HKEY OpenSettingsForReading()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(kSettingsRoot, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

void WriteInt32(HKEY key, const char* name, int32_t value)
{
    WriteBinaryValue(key, name, &value, sizeof value);
}

bool ReadInt32(HKEY key, const char* name, int32_t* value)
{
    return ReadBinaryValue(key, name, value, sizeof *value);
}

// Applies a stored combo selection; only 1 and 2 change the default index 0.
void ApplyStoredSelection(HKEY key, HWND splitter, const char* name, int comboId)
{
    int32_t index = 0;
    if (ReadInt32(key, name, &index) && (index == 1 || index == 2)) {
        SendDlgItemMessageA(splitter, comboId, CB_SETCURSEL, index, 0);
    }
}

}  // namespace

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

void SaveWindowPos(HWND window, const char* name)
{
    HKEY key = OpenSettingsForWriting();
    if (!key) {
        return;
    }
    WriteWindowPos(key, window, name);
    RegCloseKey(key);
}

void RestoreWindowPos(HWND window, const char* name)
{
    HKEY key = OpenSettingsForReading();
    if (!key) {
        ShowWindow(window, SW_SHOWDEFAULT);
        return;
    }
    ReadWindowPos(key, window, name);
    ShowWindow(window, SW_SHOWDEFAULT);
    RegCloseKey(key);
}

void SaveSplitSettings(HWND splitter, const char* name)
{
    HKEY key = OpenSettingsForWriting();
    if (!key) {
        return;
    }
    ScopeExit closeKey([&] { RegCloseKey(key); });
    WriteWindowPos(key, splitter, name);

    BOOL isNumber = FALSE;
    const UINT amount = GetDlgItemInt(splitter, IDC_SPLIT_SIZE, &isNumber, FALSE);
    if (isNumber) {
        WriteBinaryValue(key, kSplitAmountValue, &amount, sizeof amount);
    }
    WriteInt32(key, kByteKbMbValue,
               static_cast<int32_t>(SendDlgItemMessageA(splitter, IDC_SPLIT_UNITS, CB_GETCURSEL, 0, 0)));
    WriteInt32(key, kSplitExtValue,
               static_cast<int32_t>(SendDlgItemMessageA(splitter, IDC_SPLIT_EXTENSION, CB_GETCURSEL, 0, 0)));
}

void LoadSplitSettings(HWND splitter, const char* name)
{
    HKEY key = OpenSettingsForReading();
    if (!key) {
        ShowWindow(splitter, SW_SHOWDEFAULT);
        return;
    }
    ScopeExit closeKey([&] { RegCloseKey(key); });
    ReadWindowPos(key, splitter, name);
    ShowWindow(splitter, SW_SHOWDEFAULT);

    int32_t amount = 0;
    if (ReadInt32(key, kSplitAmountValue, &amount) && amount > 0) {
        SetDlgItemInt(splitter, IDC_SPLIT_SIZE, static_cast<UINT>(amount), TRUE);
    }
    ApplyStoredSelection(key, splitter, kByteKbMbValue, IDC_SPLIT_UNITS);
    ApplyStoredSelection(key, splitter, kSplitExtValue, IDC_SPLIT_EXTENSION);
}
