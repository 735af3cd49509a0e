// The system's form of the names the user gives: full, long, any characters, and the file named
// even in the system folder of 64-bit Windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/owner.h"
#include "common/system_calls.h"
#include "fileio/file_io.h"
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
        // Names that are devices before Windows 11 name the file, on every version.
        {"C:\\data\\con.mp4", L"\\\\?\\C:\\data\\con.mp4"},
        {"C:\\data\\sub\\..\\AUX.txt.001", L"\\\\?\\C:\\data\\AUX.txt.001"},
        {"C:\\data\\nul", L"\\\\?\\C:\\data\\nul"},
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
// the one of the same name in the 32-bit folder, however the name is spelled; the workers' opens
// turn that off and read the file named.
TEST(SystemNames, TheSystemFolderIsTheOneNamed)
{
    if (!calls::UnderWow64()) {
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
    const std::string folder = Narrow(windows) + "\\System32\\pelkaron-probe.bin";
    const std::string lower = Narrow(windows) + "\\system32\\pelkaron-probe.bin";
    for (const std::string& named : {folder, "\\\\?\\" + folder, "\\\\?\\" + lower}) {
        SCOPED_TRACE(named);
        // Closed before the probes are deleted.
        const FileOwner file = OpenForReading(named.c_str());
        ASSERT_TRUE(file) << GetLastError();
        char byte = 0;
        DWORD got = 0;
        ASSERT_TRUE(ReadFile(file.get(), &byte, 1, &got, nullptr));
        EXPECT_EQ(byte, 'n') << "the 64-bit system folder's file";
    }
}

// Redirection goes off around each of the workers' own opens and back on after it, on the
// thread that opens, and never stays off on any thread.
thread_local int tOffNow = 0;
LONG gTurnsOff = 0;
LONG gTurnsBack = 0;
LONG gMismatched = 0;
BOOL WINAPI RecordedDisable(void** old)
{
    ++tOffNow;
    InterlockedIncrement(&gTurnsOff);
    return Wow64DisableWow64FsRedirection(old);
}
BOOL WINAPI RecordedRevert(void* old)
{
    if (--tOffNow != 0) {
        InterlockedIncrement(&gMismatched);
    }
    InterlockedIncrement(&gTurnsBack);
    return Wow64RevertWow64FsRedirection(old);
}
BOOL WINAPI SaysWow64(HANDLE, BOOL* wow64)
{
    *wow64 = TRUE;
    return TRUE;
}

TEST(SystemNames, RedirectionIsOffForEachOpenAndBackAfter)
{
    TempDir dir;
    const std::string file = dir.File("probe.bin");
    ASSERT_TRUE(WriteBytes(file, {1, 2, 3}));
    ScopedHook<IsWow64Process2Call> noSecond(gIsWow64Process2, nullptr);
    ScopedHook<IsWow64ProcessCall> wow64(gIsWow64Process, SaysWow64);
    calls::DetectWow64();
    gTurnsOff = gTurnsBack = gMismatched = 0;
    {
        ScopedHook<DisableRedirectionCall> off(gDisableRedirection, RecordedDisable);
        ScopedHook<RevertRedirectionCall> back(gRevertRedirection, RecordedRevert);
        EXPECT_TRUE(OpenForReading(file.c_str()));
        EXPECT_TRUE(CreateNewFile(dir.File("made.bin").c_str()));
        EXPECT_FALSE(OpenForReading(dir.File("missing.bin").c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << "the open's own error";
        int64_t size = 0;
        EXPECT_TRUE(FileSizeByName(file.c_str(), &size));
        EXPECT_TRUE(SettledNameOf(file.c_str()));
    }
    calls::FindIsWow64Process2();
    calls::DetectWow64();
    EXPECT_GE(gTurnsOff, 5);
    EXPECT_EQ(gTurnsBack, gTurnsOff);
    EXPECT_EQ(gMismatched, 0);
    EXPECT_EQ(tOffNow, 0);
}

// IsWow64Process2 decides where the platform has it; else IsWow64Process. Off WOW64 nothing is
// turned off.
USHORT gProcessMachine = 0;
BOOL gSecondAnswers = TRUE;
BOOL gFirstSays = FALSE;
BOOL WINAPI FakeSecond(HANDLE, USHORT* process, USHORT* native)
{
    *process = gProcessMachine;
    *native = IMAGE_FILE_MACHINE_ARM64;
    return gSecondAnswers;
}
BOOL WINAPI FakeFirst(HANDLE, BOOL* wow64)
{
    *wow64 = gFirstSays;
    return TRUE;
}

TEST(SystemNames, Wow64IsToldByTheNewerCallWhereItIsThere)
{
    struct Row {
        const char* what;
        bool second;  // IsWow64Process2 is there
        BOOL secondAnswers;
        USHORT processMachine;
        BOOL firstSays;
        bool wow64;
    };
    const Row rows[] = {
        {"x86 guest, the older call says no", true, TRUE, IMAGE_FILE_MACHINE_I386, FALSE, true},
        {"no guest, the older call says yes", true, TRUE, IMAGE_FILE_MACHINE_UNKNOWN, TRUE, false},
        {"newer call fails", true, FALSE, IMAGE_FILE_MACHINE_I386, TRUE, true},
        {"no newer call, WOW64", false, TRUE, 0, TRUE, true},
        {"no newer call, 32-bit Windows", false, TRUE, 0, FALSE, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        gSecondAnswers = row.secondAnswers;
        gProcessMachine = row.processMachine;
        gFirstSays = row.firstSays;
        ScopedHook<IsWow64Process2Call> second(gIsWow64Process2, row.second ? FakeSecond : nullptr);
        ScopedHook<IsWow64ProcessCall> first(gIsWow64Process, FakeFirst);
        calls::DetectWow64();
        EXPECT_EQ(calls::UnderWow64(), row.wow64);
        gTurnsOff = 0;
        {
            ScopedHook<DisableRedirectionCall> off(gDisableRedirection, RecordedDisable);
            ScopedHook<RevertRedirectionCall> back(gRevertRedirection, RecordedRevert);
            const RedirectionOff redirection;
        }
        EXPECT_EQ(gTurnsOff, row.wow64 ? 1 : 0);
    }
    calls::FindIsWow64Process2();
    calls::DetectWow64();
}

// A name is made full once against the folder the program started in, whatever the current
// folder is by then; a drive-relative name is taken there on the start folder's drive.
TEST(SettledNames, RelativeNamesAreTakenInTheStartFolder)
{
    TempDir dir;
    TempDir elsewhere;
    const std::string start = dir.path();
    const std::string drive = start.substr(0, 2);
    // A drive letter other than the start folder's, with no current folder of its own.
    const std::string other = drive == "Y:" ? "X:" : "Y:";
    SetEnvironmentVariableA(("=" + other).c_str(), nullptr);
    struct Row {
        std::string given;
        std::string settled;
    };
    const Row rows[] = {
        {"film.avi", start + "\\film.avi"},
        {"sub\\..\\film.avi", start + "\\film.avi"},
        {"./film.avi", start + "\\film.avi"},
        {drive + "film.avi", start + "\\film.avi"},
        {other + "film.avi", other + "\\film.avi"},
        {"\\film.avi", drive + "\\film.avi"},
        {"con.mp4", start + "\\con.mp4"},
        {drive + "\\data\\film.avi", drive + "\\data\\film.avi"},
        {"\\\\server\\share\\film.avi", "\\\\server\\share\\film.avi"},
        {"\\\\?\\" + drive + "\\as it is", "\\\\?\\" + drive + "\\as it is"},
    };
    const StartedIn started(start);
    // The dialogs of any window move the current folder while the user browses.
    ASSERT_TRUE(SetCurrentDirectoryW(Wide(elsewhere.path()).c_str()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        const NameBlock settled = SettledNameOf(row.given.c_str(), 4);
        ASSERT_TRUE(settled);
        EXPECT_EQ(std::string(settled.get()), row.settled);
    }
}

// The long form of a name is the one a part name is built or recognised from: an 8.3 alias is
// written out, and so is the folder of a file not made yet. Wine makes no aliases, so the
// system's answer comes from a fake of its own.
std::wstring gAliasFolder;
DWORD WINAPI LongFormOfAliases(const wchar_t* shortName, wchar_t* longName, DWORD room)
{
    std::wstring asked = shortName;
    if (asked.back() == L'\\') {
        asked.pop_back();  // a folder, asked with its backslash
    }
    std::wstring found;
    if (asked == gAliasFolder + L"\\HOLIDA~2.001") {
        found = gAliasFolder + L"\\Holiday pictures.001";
    } else if (asked == gAliasFolder + L"\\PICTUR~1") {
        found = gAliasFolder + L"\\Pictures of 2026";
    } else if (asked == gAliasFolder) {
        found = asked;
    } else {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (room <= found.size()) {
        return static_cast<DWORD>(found.size() + 1);
    }
    wcscpy(longName, found.c_str());
    return static_cast<DWORD>(found.size());
}

TEST(SettledNames, AliasesAreWrittenOutAndThoseThatCannotBeAreTold)
{
    TempDir dir;
    gAliasFolder = L"\\\\?\\" + Wide(dir.path());
    const ScopedHook<GetLongPathNameWCall> aliases(gGetLongPathName, LongFormOfAliases);
    struct Row {
        std::string given;
        std::string settled;
        bool aliasNotLengthened;
    };
    const Row rows[] = {
        {dir.File("HOLIDA~2.001"), dir.File("Holiday pictures.001"), false},
        {dir.File("PICTUR~1\\new.bin"), dir.File("Pictures of 2026\\new.bin"), false},
        {dir.File("new.bin"), dir.File("new.bin"), false},
        {dir.File("HOLIDA~3.001"), dir.File("HOLIDA~3.001"), true},
        {dir.File("PICTUR~1\\new~1.bin"), dir.File("Pictures of 2026\\new~1.bin"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        const NameBlock settled = SettledNameOf(row.given.c_str());
        ASSERT_TRUE(settled);
        EXPECT_EQ(std::string(settled.get()), row.settled);
        EXPECT_EQ(HoldsAliasNotLengthened(settled.get()), row.aliasNotLengthened);
    }
}

}  // namespace
