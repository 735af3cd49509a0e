// The program file as built and as released: a 32-bit GUI program for Windows 7 and later,
// with no time in its header, importing nothing but system DLLs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/files.h"

namespace {

// The folder of this test program, where the build puts Pelkaron.exe too.
std::string BinFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// A PE file read whole, with its headers and a way from addresses to file offsets.
class PeFile {
public:
    explicit PeFile(const std::string& name) : bytes_(testsupport::ReadBytes(name)) {}

    ::testing::AssertionResult Valid() const
    {
        if (bytes_.size() < sizeof(IMAGE_DOS_HEADER)) {
            return ::testing::AssertionFailure() << "no file";
        }
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
        if (dos->e_magic != IMAGE_DOS_SIGNATURE ||
            static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes_.size() ||
            Nt()->Signature != IMAGE_NT_SIGNATURE) {
            return ::testing::AssertionFailure() << "not a PE file";
        }
        return ::testing::AssertionSuccess();
    }

    const IMAGE_NT_HEADERS32* Nt() const
    {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
        return reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
    }

    // The bytes at a relative virtual address, or none when no section holds it.
    const uint8_t* At(DWORD rva) const
    {
        const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(Nt());
        for (WORD i = 0; i < Nt()->FileHeader.NumberOfSections; ++i, ++section) {
            const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size) {
                const size_t offset = rva - section->VirtualAddress + section->PointerToRawData;
                return offset < bytes_.size() ? bytes_.data() + offset : nullptr;
            }
        }
        return nullptr;
    }

    // The imported DLLs, each with the names of the functions taken from it.
    struct Import {
        std::string dll;
        std::vector<std::string> functions;
    };
    std::vector<Import> Imports() const
    {
        std::vector<Import> imports;
        const IMAGE_DATA_DIRECTORY& directory =
            Nt()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        const auto* descriptor =
            reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(At(directory.VirtualAddress));
        for (; descriptor && descriptor->Name; ++descriptor) {
            Import import;
            import.dll = reinterpret_cast<const char*>(At(descriptor->Name));
            const DWORD thunks =
                descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
            for (const auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA32*>(At(thunks));
                 thunk && thunk->u1.AddressOfData; ++thunk) {
                if (!(thunk->u1.Ordinal & IMAGE_ORDINAL_FLAG32)) {
                    const auto* byName =
                        reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(At(thunk->u1.AddressOfData));
                    import.functions.push_back(reinterpret_cast<const char*>(byName->Name));
                }
            }
            imports.push_back(import);
        }
        return imports;
    }

private:
    std::vector<uint8_t> bytes_;
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(toupper(c)); });
    return text;
}

// DLLs that every Windows from 7 on has.
const std::set<std::string> kSystemDlls = {"ADVAPI32.DLL", "COMCTL32.DLL", "COMDLG32.DLL",
                                           "GDI32.DLL",    "OLE32.DLL",    "KERNEL32.DLL",
                                           "MSVCRT.DLL",   "SHELL32.DLL",  "USER32.DLL"};
// Resolution calls of Windows 10 that the program looks up by name instead: imported, they
// would keep it from starting on Windows 7 and 8.1.
const std::set<std::string> kNewerThanWindows7 = {"GetDpiForWindow",
                                                  "GetSystemMetricsForDpi",
                                                  "GetDpiForSystem",
                                                  "SetThreadDpiAwarenessContext",
                                                  "SetProcessDpiAwarenessContext",
                                                  "AdjustWindowRectExForDpi",
                                                  "SystemParametersInfoForDpi"};

void ExpectProgramForWindows7(const std::string& name)
{
    SCOPED_TRACE(name);
    const PeFile pe(name);
    ASSERT_TRUE(pe.Valid());
    const IMAGE_NT_HEADERS32* nt = pe.Nt();
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(nt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_EQ(nt->OptionalHeader.MajorSubsystemVersion, 6);
    EXPECT_EQ(nt->OptionalHeader.MinorSubsystemVersion, 1);
    EXPECT_EQ(nt->OptionalHeader.MajorOperatingSystemVersion, 6);
    EXPECT_EQ(nt->OptionalHeader.MinorOperatingSystemVersion, 1);
    EXPECT_EQ(nt->FileHeader.TimeDateStamp, 0u) << "the same sources give the same bytes";
    EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE)
        << "4 GiB of address space on 64-bit Windows, not 2";

    const std::vector<PeFile::Import> imports = pe.Imports();
    EXPECT_FALSE(imports.empty());
    for (const PeFile::Import& import : imports) {
        EXPECT_EQ(kSystemDlls.count(Upper(import.dll)), 1u) << import.dll << " is not a DLL of the system";
        for (const std::string& function : import.functions) {
            EXPECT_EQ(kNewerThanWindows7.count(function), 0u) << import.dll << " " << function;
        }
    }
}

TEST(ProgramFile, AsBuiltIsForWindows7AndLater)
{
    ExpectProgramForWindows7(BinFolder() + "Pelkaron.exe");
}

TEST(ProgramFile, AsReleasedIsForWindows7AndLaterAndStripped)
{
    // Unpacked from the zip by the release check that runs before this test.
    const std::string name = BinFolder() + "..\\release-check\\unpacked\\Pelkaron.exe";
    ExpectProgramForWindows7(name);
    const PeFile pe(name);
    ASSERT_TRUE(pe.Valid());
    EXPECT_EQ(pe.Nt()->FileHeader.NumberOfSymbols, 0u);
    EXPECT_LT(testsupport::ReadBytes(name).size(),
              testsupport::ReadBytes(BinFolder() + "Pelkaron.exe").size());
}

// The program's manifest as Windows reads it.
std::string ProgramManifest()
{
    HMODULE program =
        LoadLibraryExA((BinFolder() + "Pelkaron.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!program) {
        return "";
    }
    std::string manifest;
    if (HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        const auto* text = static_cast<const char*>(LockResource(LoadResource(program, found)));
        manifest.assign(text, SizeofResource(program, found));
    }
    FreeLibrary(program);
    return manifest;
}

TEST(ProgramFile, ManifestAsksForPerMonitorScalingWithTheSystemsAsFallback)
{
    // Wine scales every program alike, so only the manifest itself shows what Windows will do.
    const std::string manifest = ProgramManifest();
    ASSERT_FALSE(manifest.empty());
    // Windows 10 from 1703 on takes the first entry; 1607 knows only the second; Windows 7
    // to 8.1 read dpiAware alone.
    EXPECT_NE(manifest.find(">PerMonitorV2, System</dpiAwareness>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</dpiAware>"), std::string::npos) << manifest;
}

// Without a requested level Windows virtualizes a 32-bit program's writes to the machine-wide
// registry and to Program Files for a standard user; with "asInvoker" it does not, and asks for
// no elevation either. Wine does neither, so the manifest shows it.
TEST(ProgramFile, ManifestRunsAsTheInvokerWithoutVirtualization)
{
    const std::string manifest = ProgramManifest();
    EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
              std::string::npos)
        << manifest;
}

// Names past 259 characters: the tools give the system every name in its long form, and the
// manifest lets the calls that take none (the current folder, relative names) go past it too
// on Windows 10 1607 and later, where the system's LongPathsEnabled policy allows it.
TEST(ProgramFile, ManifestIsAwareOfLongPaths)
{
    const std::string manifest = ProgramManifest();
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
}

// Without the compatibility section Windows 8 and later treat the program as one written for
// Vista, and give it that version's behaviour (and version answers). The identity's version
// is the program's own assembly version, which does not follow the release's.
TEST(ProgramFile, ManifestNamesEveryWindowsItSupportsAndKeepsItsIdentity)
{
    const std::string manifest = ProgramManifest();
    ASSERT_FALSE(manifest.empty());
    const size_t section =
        manifest.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">");
    ASSERT_NE(section, std::string::npos) << manifest;
    const size_t end = manifest.find("</compatibility>", section);
    ASSERT_NE(end, std::string::npos) << manifest;
    const std::string compatibility = manifest.substr(section, end - section);
    const struct {
        const char* windows;
        const char* id;
    } rows[] = {
        {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
        {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
        {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
    };
    for (const auto& row : rows) {
        EXPECT_NE(compatibility.find(std::string("<supportedOS Id=\"") + row.id + "\"/>"), std::string::npos)
            << "Windows " << row.windows;
    }
    EXPECT_NE(manifest.find("<assemblyIdentity type=\"win32\" name=\"Pelkaron.exe\" version=\"5.1.0.0\""),
              std::string::npos)
        << manifest;
}

}  // namespace
