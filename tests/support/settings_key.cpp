/*
 * Reads, writes and deletes the registry values behind the settings, both where they are kept now
 * and in three older stores. The public functions choose a root, path and registry view, and two
 * shared helpers do the reading and writing, so data put in an old store is looked for in the same
 * place. Deleting everything also clears the mark that old settings were carried over.
 */
#include "support/settings_key.h"

#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "support/caller.h"
#include "support/files.h"

namespace testsupport {

namespace {

struct Place {
    HKEY root;
    const wchar_t* path;
    // Added to the access rights on opening; 0 leaves the process its default registry view.
    REGSAM view;
};

Place PlaceOf(OldStore store)
{
    switch (store) {
    case OldStore::VirtualStore:
        return {HKEY_CURRENT_USER, kVirtualStoreKey, KEY_WOW64_64KEY};
    case OldStore::VirtualStoreWow:
        return {HKEY_CURRENT_USER, kVirtualStoreWowKey, KEY_WOW64_64KEY};
    case OldStore::Machine:
        return {kOldSettingsRoot, kOldSettingsKey, 0};
    }
    return {};
}

// Gives nothing when the key or value is absent or the value is not binary; an empty binary value
// gives an empty vector instead.
std::optional<std::vector<uint8_t>> ReadFrom(const Place& place, const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(place.root, place.path, 0, KEY_READ | place.view, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::optional<std::vector<uint8_t>> result;
    // The first query has no buffer and only learns the size, the second fetches the bytes.
    if (RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::vector<uint8_t> bytes(size);
        if (RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS &&
            type == REG_BINARY) {
            bytes.resize(size);
            result = bytes;
        }
    }
    RegCloseKey(key);
    return result;
}

void WriteTo(const Place& place, const char* name, const std::vector<uint8_t>& bytes)
{
    HKEY key = nullptr;
    // A failed assertion returns from this helper only, before the unopened key is used; the
    // calling function carries on.
    ASSERT_EQ(RegCreateKeyExW(place.root, place.path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE | place.view, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, Wide(name).c_str(), 0, REG_BINARY, bytes.data(),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadSetting(const char* name)
{
    return ReadFrom({kSettingsRoot, kSettingsKey, 0}, name);
}

void WriteSetting(const char* name, const std::vector<uint8_t>& bytes, std::source_location caller)
{
    CallerTrace trace(caller);
    WriteTo({kSettingsRoot, kSettingsKey, 0}, name, bytes);
}

void WriteOldSetting(OldStore store, const char* name, const std::vector<uint8_t>& bytes,
                     std::source_location caller)
{
    CallerTrace trace(caller);
    WriteTo(PlaceOf(store), name, bytes);
}

std::optional<std::vector<uint8_t>> ReadOldSetting(OldStore store, const char* name)
{
    return ReadFrom(PlaceOf(store), name);
}

void WriteSettingInt32(const char* name, int32_t value, std::source_location caller)
{
    std::vector<uint8_t> bytes(4);
    // Copied in memory order, low byte first on Windows: 258 is stored as 02 01 00 00.
    memcpy(bytes.data(), &value, 4);
    WriteSetting(name, bytes, caller);
}

// Does nothing when the key or the value is not there.
void DeleteSetting(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(kSettingsRoot, kSettingsKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, Wide(name).c_str());
        RegCloseKey(key);
    }
}

void DeleteUsersSettingsKey()
{
    RegDeleteKeyW(kSettingsRoot, kSettingsKey);
}

bool OldSettingsMarkedCarriedOver()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(kSettingsRoot, kCarriedOverKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    // Only the presence of the value counts; its type and data are not looked at.
    const bool marked =
        RegQueryValueExW(key, kCarriedOverValue, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return marked;
}

void DeleteSettingsKey()
{
    DeleteUsersSettingsKey();
    HKEY parent = nullptr;
    if (RegOpenKeyExW(kSettingsRoot, kCarriedOverKey, 0, KEY_SET_VALUE, &parent) == ERROR_SUCCESS) {
        RegDeleteValueW(parent, kCarriedOverValue);
        RegCloseKey(parent);
    }
    for (OldStore store : {OldStore::VirtualStore, OldStore::VirtualStoreWow, OldStore::Machine}) {
        const Place place = PlaceOf(store);
        // Uses the same view as the writes, so the key removed is the one they made. Results are
        // ignored, as a store may never have been written.
        RegDeleteKeyExW(place.root, place.path, place.view, 0);
    }
}

// Left fills bytes 0 to 3 and top bytes 4 to 7: 1 and 2 give 01 00 00 00 02 00 00 00.
std::vector<uint8_t> PositionBytes(int32_t left, int32_t top)
{
    std::vector<uint8_t> bytes(8);
    memcpy(bytes.data(), &left, 4);
    memcpy(bytes.data() + 4, &top, 4);
    return bytes;
}

}  // namespace testsupport
