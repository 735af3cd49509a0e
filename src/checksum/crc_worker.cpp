#include <algorithm>
#include <cstdio>

#include "app/scope_exit.h"
#include "checksum/checksum.h"
#include "checksum/crc32.h"
#include "resources/resource.h"

namespace {

enum class CrcRun { Done, Failed, Cancelled };

// The register after the whole view, testing Cancel before every stride of it.
CrcRun ChecksumView(HWND cancel, const uint8_t* view, DWORD size, uint32_t* reg)
{
    for (DWORD offset = 0; offset < size; offset += kCrcCancelStride) {
        if (CancelButtonPressed(cancel)) {
            return CrcRun::Cancelled;
        }
        *reg = Crc32Update(*reg, view + offset, std::min<DWORD>(kCrcCancelStride, size - offset));
    }
    return CrcRun::Done;
}

CrcRun ChecksumMapping(HWND crc, HANDLE mapping, uint64_t size, uint32_t* reg)
{
    // Tested a million times per GiB: the button is looked up once.
    HWND cancel = CancelButtonOf(crc);
    if (CancelButtonPressed(cancel)) {
        return CrcRun::Cancelled;
    }
    for (uint64_t offset = 0; offset < size; offset += kCrcViewSize) {
        const auto length = static_cast<DWORD>(std::min<uint64_t>(kCrcViewSize, size - offset));
        const auto* view = static_cast<const uint8_t*>(MapViewOfFile(
            mapping, FILE_MAP_READ, static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset), length));
        if (!view) {
            ShowError(crc, kUnableToAccessText);
            return CrcRun::Failed;
        }
        const CrcRun run = ChecksumView(cancel, view, length, reg);
        UnmapViewOfFile(view);
        if (run != CrcRun::Done) {
            return run;
        }
    }
    return CrcRun::Done;
}

void RunCrc(HWND crc)
{
    const int length = GetWindowTextLengthA(GetDlgItem(crc, IDC_FILE_FIRST));
    if (length == 0) {
        ShowError(crc, kNoFileNameText);
        return;
    }
    auto* name = static_cast<char*>(gAllocateNameBlock(static_cast<size_t>(length) + 1));
    if (!name) {
        ShowError(crc, kLowResourceText);
        return;
    }
    name[0] = '\0';
    GetDlgItemTextA(crc, IDC_FILE_FIRST, name, length + 1);
    HANDLE file = OpenForReading(name);
    if (file == INVALID_HANDLE_VALUE) {
        ShowError(crc, name, kUnableToOpenCaption);
        FreeNameBlock(name);
        return;
    }
    FreeNameBlock(name);

    // The whole 64-bit size: the checksum covers every byte of files of any size.
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size)) {
        CloseFileHandle(file);
        ShowError(crc, kUnableToAccessText);
        return;
    }
    if (size.QuadPart == 0) {
        CloseFileHandle(file);
        SetDlgItemTextA(crc, IDC_FILE_SECOND, "0");
        return;
    }
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    CloseFileHandle(file);  // the mapping keeps the file open
    if (!mapping) {
        ShowError(crc, kUnableToAccessText);
        return;
    }
    ScopeExit closeMapping([&] { CloseHandle(mapping); });

    uint32_t reg = kCrc32Preset;
    if (ChecksumMapping(crc, mapping, static_cast<uint64_t>(size.QuadPart), &reg) != CrcRun::Done) {
        return;
    }
    char text[9];
    snprintf(text, sizeof text, "%08x", static_cast<unsigned>(~reg));
    SetDlgItemTextA(crc, IDC_FILE_SECOND, text);
}

}  // namespace

DWORD WINAPI CrcWorker(LPVOID crc)
{
    HWND window = static_cast<HWND>(crc);
    RunCrc(window);
    FinishTool(window, kCrcKind);
}
