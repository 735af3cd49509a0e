// The program's settings key in this prefix, and the old keys of earlier versions, read and
// written as the tests arrange them.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <vector>

namespace testsupport {

std::optional<std::vector<uint8_t>> ReadSetting(const char* name);
void WriteSetting(const char* name, const std::vector<uint8_t>& bytes,
                  std::source_location caller = std::source_location::current());
void WriteSettingInt32(const char* name, int32_t value,
                       std::source_location caller = std::source_location::current());
void DeleteSetting(const char* name);
// Removes the user's key, the mark that the old values were carried over and the old keys
// earlier versions kept, so that a test starts clean.
void DeleteSettingsKey();
// Removes the user's key alone, as a user resets the settings.
void DeleteUsersSettingsKey();
// Whether the mark that the old keys' values have been carried over is there.
bool OldSettingsMarkedCarriedOver();

// The keys earlier versions kept the settings in, read for a value the user's key lacks.
enum class OldStore { VirtualStore, VirtualStoreWow, Machine };
void WriteOldSetting(OldStore store, const char* name, const std::vector<uint8_t>& bytes,
                     std::source_location caller = std::source_location::current());
std::optional<std::vector<uint8_t>> ReadOldSetting(OldStore store, const char* name);
// A saved window position as the settings store writes it: left, then top.
std::vector<uint8_t> PositionBytes(int32_t left, int32_t top);

}  // namespace testsupport
