#include "support/test_support.h"

#include <shlobj.h>  // DROPFILES

#include "app/app.h"
#include "settings/settings.h"

namespace testsupport {

::testing::AssertionResult PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs,
                                     const char* what)
{
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message != WM_QUIT) {
                DispatchAppMessage(msg);
            }
        }
        if (condition()) {
            return ::testing::AssertionSuccess();
        }
        if (GetTickCount() - start > timeoutMs) {
            return ::testing::AssertionFailure() << what << " did not hold within " << timeoutMs << " ms";
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void PumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    (void)PumpUntil([&] { return GetTickCount() - start >= milliseconds; }, milliseconds + 1000);
}

namespace {

std::vector<std::pair<UINT_PTR, std::function<void()>>>& ScheduledSteps()
{
    static std::vector<std::pair<UINT_PTR, std::function<void()>>> steps;
    return steps;
}

VOID CALLBACK ScheduledStepProc(HWND, UINT, UINT_PTR timerId, DWORD)
{
    KillTimer(nullptr, timerId);
    auto& steps = ScheduledSteps();
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        if (it->first == timerId) {
            std::function<void()> step = std::move(it->second);
            steps.erase(it);
            step();
            return;
        }
    }
}

}  // namespace

void ScheduleOnce(DWORD delayMs, std::function<void()> step)
{
    const UINT_PTR id = SetTimer(nullptr, 0, delayMs, ScheduledStepProc);
    ASSERT_NE(id, 0u);
    ScheduledSteps().emplace_back(id, std::move(step));
}

void FocusControl(HWND dialog, int id)
{
    SetForegroundWindow(dialog);
    SetActiveWindow(dialog);
    SetFocus(GetDlgItem(dialog, id));
}

void PressKey(UINT virtualKey)
{
    HWND target = GetFocus();
    const UINT scan = MapVirtualKeyA(virtualKey, 0);
    PostMessageA(target, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
    PostMessageA(target, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
}

std::string WindowText(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    const int got = GetWindowTextA(window, &text[0], length + 1);
    text.resize(static_cast<size_t>(got));
    return text;
}

std::string ItemText(HWND dialog, int id)
{
    return WindowText(GetDlgItem(dialog, id));
}

void SetItemText(HWND dialog, int id, const std::string& text)
{
    SetDlgItemTextA(dialog, id, text.c_str());
}

void ClickButton(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

namespace {

struct BoxSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindBoxProc(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectWindowProc(HWND window, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
    return TRUE;
}

std::vector<HWND> WindowsOfThisThread()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindowProc, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string full = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

}  // namespace

HWND FindMessageBox(HWND owner)
{
    BoxSearch search = {owner, nullptr};
    EnumWindows(FindBoxProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForMessageBox(HWND owner, DWORD timeoutMs)
{
    HWND box = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (box = FindMessageBox(owner)) != nullptr; }, timeoutMs,
                          "a message box owned by the window"));
    return box;
}

std::string MessageBoxText(HWND box)
{
    return ItemText(box, 65535);
}

std::string MessageBoxCaption(HWND box)
{
    return WindowText(box);
}

void PressMessageBoxButton(HWND box, int buttonId)
{
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, buttonId)));
}

bool HasButton(HWND dialog, int id)
{
    return GetDlgItem(dialog, id) != nullptr;
}

void DropFiles(HWND target, const std::vector<std::string>& names, POINT point)
{
    size_t chars = 1;
    for (const auto& name : names) {
        chars += name.size() + 1;
    }
    HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars);
    ASSERT_NE(drop, nullptr);
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->pt = point;
    header->fNC = FALSE;
    header->fWide = FALSE;
    char* out = reinterpret_cast<char*>(header + 1);
    for (const auto& name : names) {
        memcpy(out, name.c_str(), name.size() + 1);
        out += name.size() + 1;
    }
    *out = '\0';
    GlobalUnlock(drop);
    // The receiver releases the drop with DragFinish.
    SendMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

std::optional<std::vector<uint8_t>> ReadSetting(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(kSettingsRoot, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::vector<uint8_t>> result;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<uint8_t> bytes(size);
        if (RegQueryValueExA(key, name, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS &&
            type == REG_BINARY) {
            bytes.resize(size);
            result = bytes;
        }
    }
    RegCloseKey(key);
    return result;
}

void WriteSetting(const char* name, const std::vector<uint8_t>& bytes)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(kSettingsRoot, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteSettingInt32(const char* name, int32_t value)
{
    std::vector<uint8_t> bytes(4);
    memcpy(bytes.data(), &value, 4);
    WriteSetting(name, bytes);
}

void DeleteSetting(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(kSettingsRoot, kSettingsKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

void DeleteSettingsKey()
{
    RegDeleteKeyA(kSettingsRoot, kSettingsKey);
}

std::vector<uint8_t> PositionBytes(int32_t left, int32_t top)
{
    std::vector<uint8_t> bytes(8);
    memcpy(bytes.data(), &left, 4);
    memcpy(bytes.data() + 4, &top, 4);
    return bytes;
}

TempDir::TempDir()
{
    static int counter = 0;
    char base[MAX_PATH * 3 + 1] = {};
    GetTempPathA(sizeof base, base);
    path_ = std::string(base) + "pelkaron-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
}

TempDir::~TempDir()
{
    RemoveTree(path_);
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok = bytes.empty() ||
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        if (!bytes.empty() && (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                               got != bytes.size())) {
            bytes.clear();
        }
    }
    CloseHandle(file);
    return bytes;
}

int64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 23);
    }
    return bytes;
}

void DestroyWindowsOfThisThread()
{
    for (HWND window : WindowsOfThisThread()) {
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
    }
}

int CountWindowsOfThisThread()
{
    return static_cast<int>(WindowsOfThisThread().size());
}

}  // namespace testsupport
