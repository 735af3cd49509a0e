// The program's settings key in this prefix, read and written as the tests arrange it.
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
void DeleteSettingsKey();
// A saved window position as the settings store writes it: left, then top.
std::vector<uint8_t> PositionBytes(int32_t left, int32_t top);

}  // namespace testsupport
