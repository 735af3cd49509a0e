// Helpers for tests that drive real windows in-process under Wine (or Windows).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

constexpr DWORD kDefaultTimeoutMs = 10000;

// Runs the program's own message loop step until the condition holds or the time is up.
::testing::AssertionResult PumpUntil(const std::function<bool()>& condition,
                                     DWORD timeoutMs = kDefaultTimeoutMs,
                                     const char* what = "condition");
// Handles whatever messages are waiting, for about the given time.
void PumpFor(DWORD milliseconds);

// Fails the calling test at the caller's line when the condition does not come true in time.
#define ASSERT_EVENTUALLY(condition) \
    ASSERT_TRUE(::testsupport::PumpUntil([&] { return static_cast<bool>(condition); }, \
                                         ::testsupport::kDefaultTimeoutMs, #condition))
#define EXPECT_EVENTUALLY(condition) \
    EXPECT_TRUE(::testsupport::PumpUntil([&] { return static_cast<bool>(condition); }, \
                                         ::testsupport::kDefaultTimeoutMs, #condition))

// Runs the step once on this thread after the delay, from whatever message loop is
// running then: the way to act inside a modal loop (the About box, a file chooser).
void ScheduleOnce(DWORD delayMs, std::function<void()> step);

// Makes the window the active one with the keyboard focus on the given control.
void FocusControl(HWND dialog, int id);
// Posts a key press (down and up) to the control that has the focus, as typing does.
void PressKey(UINT virtualKey);

std::string WindowText(HWND window);
std::string ItemText(HWND dialog, int id);
void SetItemText(HWND dialog, int id, const std::string& text);
// Presses a button the way a click does: the dialog gets its WM_COMMAND.
void ClickButton(HWND dialog, int id);

// The visible message box (a #32770 window) owned by the window, or none.
HWND FindMessageBox(HWND owner);
// Waits for that box; fails the test if none appears.
HWND WaitForMessageBox(HWND owner, DWORD timeoutMs = kDefaultTimeoutMs);
std::string MessageBoxText(HWND box);
std::string MessageBoxCaption(HWND box);
// Presses one of the box's buttons (IDOK, IDCANCEL, IDRETRY, ...).
void PressMessageBoxButton(HWND box, int buttonId);
bool HasButton(HWND dialog, int id);

// Sends the window a real shell drop (an HDROP in global memory) of the given names,
// dropped at a point in the window's client area.
void DropFiles(HWND target, const std::vector<std::string>& names, POINT point = {4, 4});

// The settings key of the program in this prefix.
std::optional<std::vector<uint8_t>> ReadSetting(const char* name);
void WriteSetting(const char* name, const std::vector<uint8_t>& bytes);
void WriteSettingInt32(const char* name, int32_t value);
void DeleteSetting(const char* name);
void DeleteSettingsKey();
std::vector<uint8_t> PositionBytes(int32_t left, int32_t top);

// A folder of the test's own, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

bool FileExists(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
int64_t FileSize(const std::string& path);
// Bytes that differ from one offset to the next, so a misplaced slice shows.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 1);

// Closes every window the test left behind, so the next test starts clean.
void DestroyWindowsOfThisThread();
int CountWindowsOfThisThread();

}  // namespace testsupport
