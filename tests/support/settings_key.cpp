#include "support/settings_key.h"

#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "support/caller.h"

namespace testsupport {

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

void WriteSetting(const char* name, const std::vector<uint8_t>& bytes, std::source_location caller)
{
    CallerTrace trace(caller);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(kSettingsRoot, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void WriteSettingInt32(const char* name, int32_t value, std::source_location caller)
{
    std::vector<uint8_t> bytes(4);
    memcpy(bytes.data(), &value, 4);
    WriteSetting(name, bytes, caller);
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

}  // namespace testsupport
