// This program's manifest names no code page, so the system's own is the ANSI one: the tools
// it runs beside must keep every name whole without it.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(LegacyCodePage, TheAnsiCodePageIsTheSystemsOwn)
{
    EXPECT_EQ(GetACP(), 1252u);
    // The conversion the "A" calls would make of a name: best fit, a different name.
    const wchar_t name[] = L"Dvo\u0159\u00e1k";
    char narrow[16] = {};
    ASSERT_GT(WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr), 0);
    EXPECT_STREQ(narrow, "Dvor\xe1k");
}

}  // namespace
