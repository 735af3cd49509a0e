#include <algorithm>
#include <cstdio>

#include "checksum/checksum.h"
#include "checksum/crc32.h"
#include "resources/resource.h"
#include "toolwindow/file_io.h"

namespace {

enum class CrcRun { Done, Failed, Cancelled };

// The register after the first `size` bytes of the file, read into a buffer of the worker's
// own: a read error then is a box in this window, where a fault in a mapped view would end
// the whole process. Cancel is tested before the first byte and every stride after it.
CrcRun ChecksumFile(HWND crc, HANDLE file, uint64_t size, uint32_t* reg)
{
    // Tested a million times per GiB: the button is looked up once.
    HWND cancel = CancelButtonOf(crc);
    if (CancelButtonPressed(cancel)) {
        return CrcRun::Cancelled;
    }
    const PageBuffer buffer = AllocatePageBuffer(kCrcReadSize);
    if (!buffer) {
        ShowError(crc, kLowResourceText);
        return CrcRun::Failed;
    }
    for (uint64_t offset = 0; offset < size;) {
        const auto length = static_cast<DWORD>(std::min<uint64_t>(kCrcReadSize, size - offset));
        DWORD got = 0;
        // The size is known: fewer bytes before it mean a file cut short, not its end.
        if (!ReadFromFile(file, buffer.get(), length, &got) || got != length) {
            ShowError(crc, kUnableToAccessText);
            return CrcRun::Failed;
        }
        for (DWORD done = 0; done < length; done += kCrcCancelStride) {
            if (done != 0 && CancelButtonPressed(cancel)) {
                return CrcRun::Cancelled;
            }
            *reg = Crc32Update(*reg, buffer.get() + done, std::min<DWORD>(kCrcCancelStride, length - done));
        }
        offset += length;
        if (offset < size && CancelButtonPressed(cancel)) {
            return CrcRun::Cancelled;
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
    const NameBlock name = ReadNameField(crc, IDC_FILE_FIRST);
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
    uint32_t reg = kCrc32Preset;
    if (ChecksumFile(crc, file.get(), static_cast<uint64_t>(size.QuadPart), &reg) != CrcRun::Done) {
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
