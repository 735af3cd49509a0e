// The system's form of the names the user gives: full, long, any characters, and the file named
// even in the system folder of 64-bit Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/owner.h"
#include "fileio/system_names.h"
#include "support/test_support.h"

using namespace testsupport;

namespace {

TEST(SystemNames, FullPathInTheFormWithoutLimits)
{
    wchar_t current[MAX_PATH + 1];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH + 1, current), 0u);
    std::wstring here = current;
    if (here.back() != L'\\') {
        here += L'\\';
    }
    struct Row {
        const char* name;
        std::wstring system;
    };
    const Row rows[] = {
        {"C:\\data\\film.avi", L"\\\\?\\C:\\data\\film.avi"},
        {"C:/data/./sub/../film.avi", L"\\\\?\\C:\\data\\film.avi"},
        {"film.avi", L"\\\\?\\" + here + L"film.avi"},
        {"\\\\server\\share\\film.avi", L"\\\\?\\UNC\\server\\share\\film.avi"},
        {"\\\\?\\C:\\as it is", L"\\\\?\\C:\\as it is"},
        {"\\\\.\\pipe\\a pipe", L"\\\\.\\pipe\\a pipe"},
        {"C:\\data\\Dvo\xc5\x99\xc3\xa1k.avi", L"\\\\?\\C:\\data\\Dvo\u0159\u00e1k.avi"},
        {"C:\\data\\\xf0\x9f\x8e\xac.avi", L"\\\\?\\C:\\data\\\U0001F3AC.avi"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const WideText system = SystemNameOf(row.name);
        ASSERT_TRUE(system);
        EXPECT_EQ(std::wstring(system.get()), row.system);
    }
    EXPECT_FALSE(SystemNameOf("\xff\xfe not UTF-8")) << "a name that is no UTF-8 names no file";
}

// A 32-bit program that asks for a file in the system folder of 64-bit Windows is quietly given
// the one of the same name in the 32-bit folder; the file named is the one read.
TEST(SystemNames, TheSystemFolderIsTheOneNamed)
{
    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    if (!wow64) {
        GTEST_SKIP() << "not a 32-bit process on 64-bit Windows: no redirection";
    }
    wchar_t windows[MAX_PATH + 1];
    ASSERT_GT(GetSystemWindowsDirectoryW(windows, MAX_PATH + 1), 0u);
    const std::wstring native = std::wstring(L"\\\\?\\") + windows + L"\\Sysnative\\pelkaron-probe.bin";
    const std::wstring wow = std::wstring(L"\\\\?\\") + windows + L"\\SysWOW64\\pelkaron-probe.bin";
    // Both go again however the test ends: they lie in the prefix's system folders.
    struct Probes {
        const std::wstring& native;
        const std::wstring& wow;
        ~Probes()
        {
            DeleteFileW(native.c_str());
            DeleteFileW(wow.c_str());
        }
    } probes{native, wow};
    for (const auto& [path, byte] : {std::pair{native, 'n'}, std::pair{wow, 'w'}}) {
        const FileOwner file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file) << GetLastError();
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), &byte, 1, &written, nullptr));
    }
    char windowsUtf8[MAX_PATH * 3 + 1];
    WideCharToMultiByte(CP_UTF8, 0, windows, -1, windowsUtf8, sizeof windowsUtf8, nullptr, nullptr);
    const std::string named = std::string(windowsUtf8) + "\\System32\\pelkaron-probe.bin";
    const WideText system = SystemNameOf(named.c_str());
    ASSERT_TRUE(system);
    // Closed before the probes are deleted.
    const FileOwner file(
        CreateFileW(system.get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file) << GetLastError();
    char byte = 0;
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file.get(), &byte, 1, &got, nullptr));
    EXPECT_EQ(byte, 'n') << "the 64-bit system folder's file";
}

}  // namespace
