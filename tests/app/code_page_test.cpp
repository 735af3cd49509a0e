// Every 8-bit name the program handles is UTF-8, so names in any script work.
#include <gtest/gtest.h>

#include "common/module.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

TEST(CodePage, ManifestMakesTheAnsiCodePageUtf8)
{
    EXPECT_EQ(GetACP(), 65001u);
}

TEST(CodePage, NonLatinNameRoundTripsThroughAFieldAndCreateFile)
{
    TempDir dir;
    // Greek, Cyrillic, Chinese and an emoji outside the basic plane.
    const std::string name = dir.File(
        "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1-\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB-"
        "\xE6\x96\x87\xE4\xBB\xB6-\xF0\x9F\x93\x81.bin");
    ASSERT_TRUE(WriteBytes(name, {1, 2, 3}));

    HWND field = CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_AUTOHSCROLL, 0, 0, 300, 20, nullptr, nullptr,
                                 gAppInstance, nullptr);
    ASSERT_NE(field, nullptr);
    SetWindowTextA(field, name.c_str());
    const std::string back = WindowText(field);
    EXPECT_EQ(back, name);

    HANDLE file =
        CreateFileA(back.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(file);

    // The file system holds the same characters, not their bytes read as another code page.
    wchar_t wide[MAX_PATH] = {};
    ASSERT_GT(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.c_str(), -1, wide, MAX_PATH), 0);
    EXPECT_NE(GetFileAttributesW(wide), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
