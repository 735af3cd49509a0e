#include <array>
#include <cstdio>

#include "checksum/checksum.h"
#include "checksum/core/crc32.h"
#include "checksum/core/crc_outcome.h"
#include "common/text.h"
#include "fileio/file_io.h"
#include "fileio/read_engine.h"
#include "fileio/stretches.h"
#include "resources/resource.h"
#include "toolwindow/file_fields.h"

namespace {

// What each stretch of the file has checksummed so far: its running register and its length.
// Each stretch is read on a thread of its own and touches only its own entries.
struct CrcStretches {
    std::array<uint32_t, kMostStretches> registers;
    std::array<uint64_t, kMostStretches> lengths{};
    RunProgress progress;
};

bool ChecksumBlock(void* context, int stretch, int64_t, const FileBlock* blocks)
{
    auto& stretches = *static_cast<CrcStretches*>(context);
    const auto at = static_cast<size_t>(stretch);
    stretches.registers[at] = Crc32Update(stretches.registers[at], blocks[0].bytes, blocks[0].count);
    stretches.lengths[at] += blocks[0].count;
    ReportProgress(stretches.progress, blocks[0].count);
    return false;  // every byte counts: nothing is decided before the end
}

// The CRC-32 of the whole file, `size` bytes when it was opened, read as its medium wants.
CrcEnd ChecksumFile(HWND crc, HANDLE file, const char* name, int64_t size, uint32_t* result)
{
    CrcStretches stretches;
    stretches.registers.fill(kCrc32Preset);
    BeginProgress(stretches.progress, crc, size);
    const FileToRead files[] = {{file, name, size}};
    const ReadRequest request = {
        .files = files,
        .cancel = {CancelButtonOf(crc), CancelButtonPressed},
        .pageCacheReadSize = kCrcReadSize,
        .lastStretch = LastStretch::EndsWithShortest,
        .work = ChecksumBlock,
        .context = &stretches,
    };
    const ReadOutcome outcome = ReadFiles(request);
    switch (outcome.end) {
    case ReadEnd::Complete:
        break;
    case ReadEnd::Cancelled:
        return CrcEnd::Cancelled;
    case ReadEnd::NoMemory:
        return CrcEnd::LowResource;
    case ReadEnd::Decided:
    case ReadEnd::ReadError:
        return CrcEnd::CannotAccess;
    }
    // The stretches' checksums, joined in file order.
    uint32_t combined = 0;
    for (int index = 0; index < outcome.stretches; ++index) {
        const auto at = static_cast<size_t>(index);
        combined = Crc32Combine(combined, ~stretches.registers[at], stretches.lengths[at]);
    }
    *result = combined;
    return CrcEnd::Done;
}

// The name and the file of one run, held until its box has been answered.
struct CrcRun {
    NameBlock name;
    FileOwner file;
};

CrcEnd RunCrc(HWND crc, CrcRun& run)
{
    if (FieldTextLength(crc, IDC_FILE_FIRST) == 0) {
        return CrcEnd::NoFileName;
    }
    run.name = ReadNameField(crc, IDC_FILE_FIRST);
    if (!run.name) {
        return CrcEnd::LowResource;
    }
    // The file is opened once: whatever its name comes to name meanwhile, the result is of
    // this file, and its share mode keeps others from writing, renaming or deleting it.
    run.file = OpenForReading(run.name.get());
    if (!run.file.valid()) {
        return CrcEnd::CannotOpen;
    }
    // The whole 64-bit size: the checksum covers every byte of files of any size.
    int64_t size = 0;
    if (!FileSizeOf(run.file.get(), &size)) {
        return CrcEnd::CannotAccess;
    }
    if (size == 0) {
        SetItemTextOf(crc, IDC_FILE_SECOND, "0");
        return CrcEnd::Done;
    }
    uint32_t result = 0;
    const CrcEnd end = ChecksumFile(crc, run.file.get(), run.name.get(), size, &result);
    if (end == CrcEnd::Done) {
        char text[9];
        snprintf(text, sizeof text, "%08x", static_cast<unsigned>(result));
        SetItemTextOf(crc, IDC_FILE_SECOND, text);
    }
    return end;
}

}  // namespace

DWORD WINAPI CrcWorker(LPVOID crc)
{
    HWND window = static_cast<HWND>(crc);
    {
        CrcRun run;
        const CrcEnd end = RunCrc(window, run);
        ShowOutcomeBox(window, CrcBoxOf(end), run.name.get());
    }
    return EndWorker(window, kCrcKind);
}
