/*
 * Makes, reads, measures and removes files for the tests, taking UTF-8 names and calling the
 * system's wide functions. Most helpers turn the name into its long form through Long, which rests
 * on Wide, open a handle of their own and close it before they return. Failure comes back as a
 * plain value (false, -1, 0 or something empty), so a caller has to check it. TempDir and
 * StartedIn undo their work in their destructors, and StartedIn changes the current folder of the
 * whole process, which relative names depend on.
 */
#include "support/files.h"

#include <windows.h>

#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "checksum/core/crc32.h"
#include "fileio/system_names.h"

namespace testsupport {

std::wstring Wide(const std::string& text)
{
    // With -1 as the input length the count includes the terminator, so the buffer has room for it
    // and the resize below drops it. A failed conversion gives 0, and the one-character buffer
    // then ends as an empty text.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

StartedIn::StartedIn(const std::string& folder)
{
    wchar_t current[32768];
    if (GetCurrentDirectoryW(32768, current) > 0) {
        previous_ = current;
    }
    // The folder has to change before SaveStartFolder runs; the destructor keeps the same order.
    SetCurrentDirectoryW(Wide(folder).c_str());
    SaveStartFolder();
}

StartedIn::~StartedIn()
{
    SetCurrentDirectoryW(previous_.c_str());
    SaveStartFolder();
}

std::string CurrentFolder()
{
    wchar_t current[32768];
    const DWORD length = GetCurrentDirectoryW(32768, current);
    std::wstring folder(current, length);
    // The system ends only a root with a backslash, so "C:\" comes back as "C:" and other folders
    // stay as they are.
    if (!folder.empty() && folder.back() == L'\\') {
        folder.pop_back();
    }
    return Narrow(folder);
}

std::string OwnFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A buffer that is too small is filled and its full size returned, so only a smaller
        // length means the whole path fitted; otherwise the size doubles, 260 to 520 and on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return Narrow(path.substr(0, path.find_last_of(L'\\') + 1));
}

namespace {

// The test's own form of a name for the wide calls: the full path with "\\?\\" before it, so
// that names of any length and any script are made, read and removed as they are.
std::wstring Long(const std::string& path)
{
    const std::wstring given = Wide(path);
    // A name already in the long or the device form is kept, since a second prefix would spoil it.
    if (given.rfind(L"\\\\?\\", 0) == 0 || given.rfind(L"\\\\.\\", 0) == 0) {
        return given;
    }
    // Asked with no buffer, the call answers the size needed; the second call answers the length
    // written, which trims the text.
    std::wstring full(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr) + 1, L'\0');
    full.resize(GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    // A device name such as NUL resolves to the "\\.\" form and must not get the long prefix.
    if (full.rfind(L"\\\\.\\", 0) == 0) {
        return full;
    }
    if (full.rfind(L"\\\\", 0) == 0) {
        // A share needs UNC in place of its two leading backslashes: "\\server\share" becomes
        // "\\?\UNC\server\share".
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    return L"\\\\?\\" + full;
}

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            // Following these two entries would lead back into this folder or out to its parent.
            if (name == L"." || name == L"..") {
                continue;
            }
            const std::wstring full = path + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                // A read-only file cannot be deleted until that attribute is gone.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(find, &entry));
        // An open search holds the folder, so it is closed before the folder is removed.
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

}  // namespace

TempDir::TempDir()
{
    static int counter = 0;
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, base);
    path_ = Narrow(base) + "pelkaron-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(++counter);
    // Process ids are reused, so a folder left by an earlier run may bear this name; it is cleared
    // first.
    RemoveTree(Long(path_));
    CreateDirectoryW(Long(path_).c_str(), nullptr);
}

TempDir::~TempDir()
{
    RemoveTree(Long(path_));
}

std::string TempDir::Deep(size_t fullLength) const
{
    // Folders of 100 characters each, and the last of what is left, made one by one.
    std::string folder = path_;
    // From a 40-character path to 300: 100 characters and a backslash give 141, then 242, and the
    // last folder takes the remaining 57. The condition leaves at least one character for each
    // name.
    while (folder.size() + 1 < fullLength) {
        const size_t left = fullLength - folder.size() - 1;
        folder.append("\\").append(std::min<size_t>(left, 100), 'd');
        CreateDirectoryW(Long(folder).c_str(), nullptr);
    }
    return folder;
}

std::string Narrow(const std::wstring& text)
{
    // Mirrors Wide: the count includes the terminator, and a failed conversion ends as an empty
    // text.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(strlen(narrow.c_str()));
    return narrow;
}

std::string LongName(size_t length)
{
    std::string name = "C:";
    while (name.size() < length) {
        // For 150 characters: "C:" grows to 103 with the first folder, and a backslash and 46 more
        // reach 150.
        name.append("\\").append(std::min<size_t>(length - name.size() - 1, 100), 'n');
    }
    name.resize(length);
    // When just one character was left, the loop added a lone backslash; a letter takes its place
    // so that the name does not end in a separator.
    if (name.back() == '\\') {
        name.back() = 'n';
    }
    return name;
}

bool FileExists(const std::string& path)
{
    // A folder counts as existing too.
    return GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MakeZeroFile(const std::string& path, int64_t size)
{
    HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD returned = 0;
    // Not every file system keeps sparse files; the size is what counts.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the end sets the size without writing data, and it comes after the sparse mark so
    // that the new range need not take room.
    const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

std::vector<std::string> FolderNames(const std::string& path)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((Long(path) + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = Narrow(entry.cFileName);
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    // The order in which a search lists names depends on the file system.
    std::sort(names.begin(), names.end());
    return names;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL ok =
        bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // For no bytes the write is skipped and 0 equals 0, so an empty file counts as success.
    return ok && written == bytes.size();
}

bool WriteBytesAt(const std::string& path, int64_t offset, const std::vector<uint8_t>& bytes)
{
    // Sharing nothing, this fails while another handle to the file is open; a missing file is not
    // created.
    HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD written = 0;
    const bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file =
        CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        if (!bytes.empty() &&
            (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
             got != bytes.size())) {
            // A short or failed read gives nothing rather than part of the file, so an empty
            // result can mean either an empty file or a failure.
            bytes.clear();
        }
    }
    CloseHandle(file);
    return bytes;
}

int64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Long(path).c_str(), GetFileExInfoStandard, &data)) {
        return -1;
    }
    // The size comes in two halves: high 1 and low 5 make 4294967301.
    return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string PartName(const std::string& base, PartStyle style, int64_t number)
{
    std::string digits = std::to_string(number);
    // Pads but never cuts: in the three-digit style 7 becomes "007" and 1234 stays "1234". Width 0
    // leaves the number as it is.
    const size_t width = style == PartStyleThreeDigit ? 3 : style == PartStyleFourDigit ? 4 : 0;
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return base + "." + digits;
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 23 to 30, because the low bits of such a generator repeat after few steps.
        // The same seed gives the same bytes, and a shorter run is the beginning of a longer one.
        byte = static_cast<uint8_t>(state >> 23);
    }
    return bytes;
}

bool NobodyHoldsOpen(const std::string& path)
{
    HANDLE file =
        CreateFileW(Long(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A missing file, or one that refuses writing, also answers false.
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

uint64_t FreeBytesAt(const std::string& path)
{
    ULARGE_INTEGER available = {};
    if (!GetDiskFreeSpaceExW(Long(path).c_str(), &available, nullptr, nullptr)) {
        return 0;
    }
    return available.QuadPart;
}

std::string ReferenceFileCrc(const std::string& path)
{
    HANDLE file =
        CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::string();
    }
    std::vector<uint8_t> piece(1 << 20);
    uint32_t reg = kCrc32Preset;
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) {
            break;
        }
        // The register carries over from piece to piece, so the result does not depend on where
        // the pieces end; it is inverted once, after the last.
        reg = Crc32UpdateSlicing8(reg, piece.data(), got);
    }
    CloseHandle(file);
    if (!ok) {
        return std::string();
    }
    return CrcText(~reg);
}

std::string CrcText(uint32_t crc)
{
    // Eight digits and the terminator; 0xab becomes "000000ab".
    char text[9];
    wsprintfA(text, "%08x", crc);
    return text;
}

}  // namespace testsupport
