/*
 * Tells whether the last component of a path is a DOS device name. NamesLegacyDevice finds the
 * component, cuts it down to its stem and has IsDeviceStem compare that with the tables; the
 * string is only read, and no state is kept.
 */
#include "common/core/device_names.h"

#include <cstring>

namespace {

// The names with no number, and those that take one digit after them.
constexpr const char* kPlainDevices[] = {"CON", "PRN", "AUX", "NUL"};
constexpr const char* kNumberedDevices[] = {"COM", "LPT"};
// Windows counts the superscript digits of Latin-1 as digits there too: "COM¹" is a port. In
// UTF-8 each is two bytes.
constexpr const char* kSuperscriptDigits[] = {"\xc2\xb9", "\xc2\xb2", "\xc2\xb3"};

// Changes ASCII letters only, whatever the locale, so the bytes of longer UTF-8 characters pass
// unaltered.
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only text is raised to upper case, so start must already be upper case.
bool StartsWithIgnoringCase(const char* text, size_t length, const char* start)
{
    const size_t startLength = strlen(start);
    if (length < startLength) {
        return false;
    }
    for (size_t k = 0; k < startLength; ++k) {
        if (Upper(text[k]) != start[k]) {
            return false;
        }
    }
    return true;
}

bool IsDeviceStem(const char* stem, size_t length)
{
    for (const char* device : kPlainDevices) {
        // The lengths must agree too: "CONSOLE" starts with "CON" but has 7 characters, not 3.
        if (length == strlen(device) && StartsWithIgnoringCase(stem, length, device)) {
            return true;
        }
    }
    for (const char* device : kNumberedDevices) {
        if (!StartsWithIgnoringCase(stem, length, device)) {
            continue;
        }
        const char* number = stem + strlen(device);
        // Cannot wrap below zero, as the prefix test has shown that length covers the device's
        // name.
        const size_t numberLength = length - strlen(device);
        // "COM1" leaves "1" and matches; "COM0" and "COM10" do not.
        if (numberLength == 1 && number[0] >= '1' && number[0] <= '9') {
            return true;
        }
        for (const char* digit : kSuperscriptDigits) {
            if (numberLength == strlen(digit) && memcmp(number, digit, numberLength) == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

size_t LastComponentStart(const char* name)
{
    size_t start = 0;
    for (size_t k = 0; name[k] != '\0'; ++k) {
        // A colon counts only at index 1, so "C:con" gives 2.
        if (name[k] == '\\' || name[k] == '/' || (k == 1 && name[k] == ':')) {
            start = k + 1;
        }
    }
    return start;
}

bool NamesLegacyDevice(const char* name)
{
    const char* component = name + LastComponentStart(name);
    size_t length = strcspn(component, ".:");
    // For "con .txt" the length goes from 4 to 3. An empty component stays at 0 and matches no
    // device.
    while (length > 0 && component[length - 1] == ' ') {
        --length;
    }
    return IsDeviceStem(component, length);
}
