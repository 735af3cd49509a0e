// Settings store: window positions and the other windows' own settings, as REG_BINARY values
// under one machine-wide key. Every operation opens the key and closes it again.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/owner.h"

// Machine-wide: shared by every user and every running copy.
#define kSettingsRoot HKEY_LOCAL_MACHINE
constexpr char kSettingsKey[] = "Software\\Tarnwhistle\\Split";

// A position value: left and top of the window's outer rectangle, little-endian, in pixels
// of the screen it was saved on. A minimized or maximized window is saved where it is shown
// when restored.
constexpr DWORD kPositionValueSize = 8;

// The key, opened for writing (created when missing) or for reading; none when it cannot be.
RegistryKey OpenSettingsForWriting();
RegistryKey OpenSettingsForReading();

void WriteBinaryValue(HKEY key, const char* name, const void* data, DWORD size);
// True only when a value of exactly that size was read.
bool ReadBinaryValue(HKEY key, const char* name, void* buffer, DWORD size);
// A 4-byte value, little-endian.
void WriteInt32(HKEY key, const char* name, int32_t value);
bool ReadInt32(HKEY key, const char* name, int32_t* value);
void WriteWindowPos(HKEY key, HWND window, const char* name);
// True when the window was moved to a valid stored position.
bool ReadWindowPos(HKEY key, HWND window, const char* name);

void SaveWindowPos(HWND window, const char* name);
// Moves the window to its stored position when there is a valid one; shows it always.
void RestoreWindowPos(HWND window, const char* name);
