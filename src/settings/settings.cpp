#include "settings/settings.h"

#include <iterator>

#include "common/owner.h"
#include "common/system_calls.h"
#include "common/text.h"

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
    if (!(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            at->x += monitor.rcWork.left - monitor.rcMonitor.left;
            at->y += monitor.rcWork.top - monitor.rcMonitor.top;
        }
    }
    return true;
}

void OpenKeyForReading(HKEY root, const wchar_t* path, REGSAM view, RegistryKey* key)
{
    if (RegOpenKeyExW(root, path, 0, KEY_READ | view, key->receive()) != ERROR_SUCCESS) {
        key->release();
    }
}

// The old keys in the order a value is looked for in them.
struct OldKey {
    HKEY root;
    const wchar_t* path;
    REGSAM view;
};
// The virtual store is the user's own, shared by both views of the registry.
const OldKey kOldKeys[] = {
    {HKEY_CURRENT_USER, kVirtualStoreWowKey, KEY_WOW64_64KEY},
    {HKEY_CURRENT_USER, kVirtualStoreKey, KEY_WOW64_64KEY},
    {kOldSettingsRoot, kOldSettingsKey, 0},
};

bool OldSettingsCarriedOver()
{
    RegistryKey key;
    if (RegOpenKeyExW(kSettingsRoot, kCarriedOverKey, 0, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
        key.release();
        return false;
    }
    return RegQueryValueExW(key.get(), kCarriedOverValue, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// Copies every value of the old key that the user's key lacks; false when one could not be
// copied, so that the next save tries again.
bool CopyMissingValues(HKEY from, HKEY to)
{
    bool copiedAll = true;
    for (DWORD index = 0;; ++index) {
        wchar_t name[kLongestCarriedName];
        DWORD nameLength = kLongestCarriedName;
        BYTE data[kLargestCarriedValue];
        DWORD size = kLargestCarriedValue;
        DWORD type = 0;
        const LSTATUS status = RegEnumValueW(from, index, name, &nameLength, nullptr, &type, data, &size);
        if (status == ERROR_NO_MORE_ITEMS) {
            break;
        }
        if (status != ERROR_SUCCESS) {
            // Too long a name or too large a value is none of the program's.
            continue;
        }
        if (RegQueryValueExW(to, name, nullptr, nullptr, nullptr, nullptr) != ERROR_FILE_NOT_FOUND) {
            continue;
        }
        if (RegSetValueExW(to, name, 0, type, data, size) != ERROR_SUCCESS) {
            copiedAll = false;
        }
    }
    return copiedAll;
}

// Brings the old keys' values into the user's key, the first key's before the next's, and
// records that it is done.
void CarryOverOldSettings(HKEY user)
{
    bool copiedAll = true;
    for (const OldKey& old : kOldKeys) {
        RegistryKey key;
        OpenKeyForReading(old.root, old.path, old.view, &key);
        if (key && !CopyMissingValues(key.get(), user)) {
            copiedAll = false;
        }
    }
    if (!copiedAll) {
        return;
    }
    RegistryKey parent;
    if (RegOpenKeyExW(kSettingsRoot, kCarriedOverKey, 0, KEY_SET_VALUE, parent.receive()) != ERROR_SUCCESS) {
        parent.release();
        return;
    }
    const BYTE done[4] = {1, 0, 0, 0};
    RegSetValueExW(parent.get(), kCarriedOverValue, 0, REG_BINARY, done, sizeof done);
}

// Moves the window to the rectangle, brought wholly onto a monitor that is there.
bool MoveOntoMonitors(HWND window, const ScreenRect& wanted)
{
    std::array<Monitor, kMostMonitors> monitors{};
    const size_t count = calls::ListMonitors(monitors);
    const ScreenRect placed = PlaceOnMonitors(wanted, std::span<const Monitor>(monitors.data(), count));
    return SetWindowPos(window, nullptr, placed.left, placed.top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

ScreenRect RectOf(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

bool MoveTo(HWND window, const ScreenRect& place)
{
    return SetWindowPos(window, nullptr, place.left, place.top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

// The height of the window's caption: what lies above its client area beyond the frame.
int32_t CaptionHeight(HWND window)
{
    RECT rect;
    POINT client = {0, 0};
    if (GetWindowRect(window, &rect) && ClientToScreen(window, &client)) {
        const LONG height = (client.y - rect.top) - (client.x - rect.left);
        if (height > 0) {
            return height;
        }
    }
    return GetSystemMetrics(SM_CYCAPTION);
}

void MoveBesideOwner(HWND window, std::span<const Monitor> monitors)
{
    HWND owner = GetWindow(window, GW_OWNER);
    if (!owner || !IsWindowVisible(owner) || IsIconic(owner)) {
        return;
    }
    const ScreenRect beside = RectOf(owner);
    const Monitor* monitor = MonitorOf(beside, monitors);
    if (monitor) {
        MoveTo(window, BesideWindow(RectOf(window), beside, monitor->work));
    }
}

// The program's other visible windows, counted first and then listed into memory had for
// them: a list that cannot be had leaves the window where it is, and never ends the program.
struct OtherWindows {
    HWND window;
    ScreenRect* places;  // none while counting
    size_t room;
    size_t count;
};

BOOL CALLBACK AddOtherWindow(HWND other, LPARAM list)
{
    auto& windows = *reinterpret_cast<OtherWindows*>(list);
    DWORD process = 0;
    GetWindowThreadProcessId(other, &process);
    if (other != windows.window && process == GetCurrentProcessId() && IsWindowVisible(other) &&
        !IsIconic(other)) {
        if (windows.places == nullptr) {
            ++windows.count;
        } else if (windows.count < windows.room) {
            windows.places[windows.count++] = RectOf(other);
        }
    }
    return TRUE;
}

void MoveOffOtherWindows(HWND window, std::span<const Monitor> monitors)
{
    OtherWindows others = {window, nullptr, 0, 0};
    EnumWindows(AddOtherWindow, reinterpret_cast<LPARAM>(&others));
    if (others.count == 0) {
        return;
    }
    const Owner<GlobalMemoryTraits<ScreenRect>> places(
        static_cast<ScreenRect*>(GlobalAlloc(GMEM_FIXED, others.count * sizeof(ScreenRect))));
    if (!places) {
        return;
    }
    others = {window, places.get(), others.count, 0};
    EnumWindows(AddOtherWindow, reinterpret_cast<LPARAM>(&others));
    const ScreenRect place = RectOf(window);
    const Monitor* monitor = MonitorOf(place, monitors);
    if (monitor) {
        MoveTo(window, OffFromOthers(place, std::span<const ScreenRect>(places.get(), others.count),
                                     CaptionHeight(window), monitor->work));
    }
}

}  // namespace

RegistryKey OpenSettingsForWriting()
{
    RegistryKey key;
    // Queried too, for the values the carrying over finds there already.
    if (RegCreateKeyExW(kSettingsRoot, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE | KEY_QUERY_VALUE, nullptr, key.receive(), nullptr) != ERROR_SUCCESS) {
        key.release();
        return key;
    }
    if (!OldSettingsCarriedOver()) {
        CarryOverOldSettings(key.get());
    }
    return key;
}

SettingsReader OpenSettingsForReading()
{
    SettingsReader reader;
    OpenKeyForReading(kSettingsRoot, kSettingsKey, 0, &reader.keys[0]);
    if (OldSettingsCarriedOver()) {
        return reader;
    }
    for (size_t i = 0; i < std::size(kOldKeys); ++i) {
        OpenKeyForReading(kOldKeys[i].root, kOldKeys[i].path, kOldKeys[i].view, &reader.keys[i + 1]);
    }
    return reader;
}

void WriteBinaryValue(HKEY key, const char* name, const void* data, DWORD size)
{
    const WideText wideName = WideOf(name);
    if (wideName) {
        RegSetValueExW(key, wideName.get(), 0, REG_BINARY, static_cast<const BYTE*>(data), size);
    }
}

bool ReadBinaryValue(const SettingsReader& reader, const char* name, void* buffer, DWORD size)
{
    const WideText wideName = WideOf(name);
    if (!wideName) {
        return false;
    }
    for (const RegistryKey& key : reader.keys) {
        if (!key) {
            continue;
        }
        DWORD got = size;
        const LSTATUS status =
            RegQueryValueExW(key.get(), wideName.get(), nullptr, nullptr, static_cast<BYTE*>(buffer), &got);
        if (status != ERROR_FILE_NOT_FOUND) {
            return status == ERROR_SUCCESS && got == size;
        }
    }
    return false;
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

bool ReadWindowPos(const SettingsReader& reader, HWND window, const char* name)
{
    int32_t position[2];
    static_assert(sizeof position == kPositionValueSize, "left and top, 4 bytes each");
    if (!ReadBinaryValue(reader, name, position, kPositionValueSize)) {
        return false;
    }
    RECT rect;
    if (!GetWindowRect(window, &rect)) {
        return false;
    }
    const ScreenRect saved = {position[0], position[1], position[0] + (rect.right - rect.left),
                              position[1] + (rect.bottom - rect.top)};
    if (!MoveOntoMonitors(window, saved)) {
        return false;
    }
    // On a monitor of another resolution the window has been scaled on the way: once more at
    // its new size.
    if (GetWindowRect(window, &rect)) {
        MoveOntoMonitors(window, {rect.left, rect.top, rect.right, rect.bottom});
    }
    return true;
}

void WriteInt32(HKEY key, const char* name, int32_t value)
{
    WriteBinaryValue(key, name, &value, sizeof value);
}

bool ReadInt32(const SettingsReader& reader, const char* name, int32_t* value)
{
    return ReadBinaryValue(reader, name, value, sizeof *value);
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
    ReadWindowPos(OpenSettingsForReading(), window, name);
    ShowWindow(window, SW_SHOWDEFAULT);
}

bool PlaceToolWindow(const SettingsReader& reader, HWND window, const char* name)
{
    std::array<Monitor, kMostMonitors> monitors{};
    const std::span<const Monitor> present(monitors.data(), calls::ListMonitors(monitors));
    const bool stored = ReadWindowPos(reader, window, name);
    if (!stored) {
        MoveBesideOwner(window, present);
    }
    MoveOffOtherWindows(window, present);
    return stored;
}

void RestoreToolWindowPos(HWND window, const char* name)
{
    PlaceToolWindow(OpenSettingsForReading(), window, name);
    ShowWindow(window, SW_SHOWDEFAULT);
}
