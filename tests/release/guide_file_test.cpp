// The user guide as released, README.txt in the zip, as Windows reads a text file: Notepad takes
// a text without a byte-order mark for UTF-16 when IsTextUnicode says so, and shows valid UTF-8
// as UTF-8. Its lines, words and line ends are the release check's (scripts/check_release.py).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"

namespace {

std::string ReleaseCheckFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1) + "..\\release-check\\";
}

TEST(ReleasedGuide, IsUtf8TextThatIsNotTakenForUtf16)
{
    // Unpacked from the zip by the release check that runs before this test.
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(ReleaseCheckFolder() + "unpacked\\README.txt");
    ASSERT_FALSE(bytes.empty());
    const int size = static_cast<int>(bytes.size());

    int tests = IS_TEXT_UNICODE_UNICODE_MASK | IS_TEXT_UNICODE_REVERSE_MASK |
                IS_TEXT_UNICODE_NOT_UNICODE_MASK | IS_TEXT_UNICODE_NOT_ASCII_MASK;
    EXPECT_FALSE(IsTextUnicode(bytes.data(), size, &tests)) << "results 0x" << std::hex << tests;

    const auto* text = reinterpret_cast<const char*>(bytes.data());
    EXPECT_GT(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, size, nullptr, 0), 0)
        << "not UTF-8, error " << GetLastError();
}

}  // namespace
