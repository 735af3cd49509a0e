#include <algorithm>
#include <cstdio>

#include "checksum/checksum.h"
#include "checksum/crc32.h"
#include "resources/resource.h"
#include "toolwindow/file_io.h"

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

// Opens the file that field 100 names; shows why it cannot be.
FileHandle OpenNamedFile(HWND crc)
{
    if (FieldTextLength(crc, IDC_FILE_FIRST) == 0) {
        ShowError(crc, kNoFileNameText);
        return FileHandle();
    }
    const NameBlock name = NameBlock::FromField(crc, IDC_FILE_FIRST);
    if (!name) {
        ShowError(crc, kLowResourceText);
        return FileHandle();
    }
    FileHandle file = OpenForReading(name.get());
    if (!file.valid()) {
        ShowError(crc, name.get(), kUnableToOpenCaption);
    }
    return file;
}

void RunCrc(HWND crc)
{
    FileHandle file = OpenNamedFile(crc);
    if (!file.valid()) {
        return;
    }
    // The whole 64-bit size: the checksum covers every byte of files of any size.
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size)) {
        file.Close();
        ShowError(crc, kUnableToAccessText);
        return;
    }
    if (size.QuadPart == 0) {
        file.Close();
        SetDlgItemTextA(crc, IDC_FILE_SECOND, "0");
        return;
    }
    FileHandle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    file.Close();  // the mapping keeps the file open
    if (!mapping.get()) {
        mapping.release();
        ShowError(crc, kUnableToAccessText);
        return;
    }
    uint32_t reg = kCrc32Preset;
    const CrcRun run = ChecksumMapping(crc, mapping.get(), static_cast<uint64_t>(size.QuadPart), &reg);
    mapping.Close();
    if (run != CrcRun::Done) {
        return;
    }
    char text[9];
    snprintf(text, sizeof text, "%08x", static_cast<unsigned>(~reg));
    SetDlgItemTextA(crc, IDC_FILE_SECOND, text);
}

}  // namespace

// Nothing with a destructor may live in this frame: FinishTool ends the thread, so the run
// and everything it owns must be over before it is called.
DWORD WINAPI CrcWorker(LPVOID crc)
{
    HWND window = static_cast<HWND>(crc);
    RunCrc(window);
    FinishTool(window, kCrcKind);
}
