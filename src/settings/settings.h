// Settings store: window positions and the other windows' own settings, as REG_BINARY values
// under one key of the user's. Every operation opens the key and closes it again.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "common/owner.h"
#include "settings/core/placement.h"

// The user's own: saved for a standard user too, and never virtualized.
#define kSettingsRoot HKEY_CURRENT_USER
constexpr wchar_t kSettingsKey[] = L"Software\\Tarnwhistle\\Split";

// Where earlier versions kept the settings: the user's virtualized copy of the machine-wide key
// (the store Windows kept for a 32-bit program, on 64-bit Windows under WOW6432Node), then that
// key itself. Until their values have been carried over, a value the user's key does not hold
// yet is read from them; the first save copies them into the user's key.
#define kOldSettingsRoot HKEY_LOCAL_MACHINE
constexpr wchar_t kOldSettingsKey[] = L"Software\\Tarnwhistle\\Split";
constexpr wchar_t kVirtualStoreKey[] =
    L"Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\Tarnwhistle\\Split";
constexpr wchar_t kVirtualStoreWowKey[] =
    L"Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Tarnwhistle\\Split";

// Set once the old keys' values have been carried over; from then on the old keys are never
// read again. It lies beside the settings key, not in it, so that deleting the settings key
// resets everything for good instead of bringing the old values back.
constexpr wchar_t kCarriedOverKey[] = L"Software\\Tarnwhistle";
constexpr wchar_t kCarriedOverValue[] = L"SplitSettingsCarriedOver";
// The largest old value carried over; the program's own values are 8 bytes at most.
constexpr DWORD kLargestCarriedValue = 256;
// The longest old value name carried over, terminator included.
constexpr DWORD kLongestCarriedName = 64;

// A position value: left and top of the window's outer rectangle, little-endian, in pixels
// of the screen it was saved on. A minimized or maximized window is saved where it is shown
// when restored.
constexpr DWORD kPositionValueSize = 8;

// The keys a value is read from, in turn: the user's, then the old ones until their values have
// been carried over. A value is taken from the first key that holds it.
struct SettingsReader {
    std::array<RegistryKey, 4> keys;
};

// The user's key, opened for writing (created when missing); none when it cannot be. The first
// time, the old keys' values that the user's key lacks are copied into it.
RegistryKey OpenSettingsForWriting();
// Whichever of the keys can be opened for reading; none is created.
SettingsReader OpenSettingsForReading();

void WriteBinaryValue(HKEY key, const char* name, const void* data, DWORD size);
// True only when a value of exactly that size was read from the first key that holds it.
bool ReadBinaryValue(const SettingsReader& reader, const char* name, void* buffer, DWORD size);
// A 4-byte value, little-endian.
void WriteInt32(HKEY key, const char* name, int32_t value);
bool ReadInt32(const SettingsReader& reader, const char* name, int32_t* value);
void WriteWindowPos(HKEY key, HWND window, const char* name);
// True when the window was moved to a stored position, brought wholly onto a monitor that is
// there.
bool ReadWindowPos(const SettingsReader& reader, HWND window, const char* name);

// A new tool window's place: the stored one, or beside its owner (the launcher) when none is
// stored; either moved off any other visible window of the program at the same spot, by a
// caption's height down and right, staying wholly on its monitor. Answers whether a stored
// place was taken.
bool PlaceToolWindow(const SettingsReader& reader, HWND window, const char* name);

void SaveWindowPos(HWND window, const char* name);
// Moves the window to its stored position when there is one; shows it always.
void RestoreWindowPos(HWND window, const char* name);
// The same for a new tool window, placed as PlaceToolWindow places it.
void RestoreToolWindowPos(HWND window, const char* name);

// The most monitors a window is brought back onto.
constexpr size_t kMostMonitors = 16;
