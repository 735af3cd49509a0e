#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>

#include "checksum/checksum.h"
#include "checksum/crc32.h"
#include "common/text.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "resources/resource.h"

namespace {

// Stopped: another stretch failed first, so this one gave up.
enum class CrcRun { Done, Failed, Cancelled, Stopped };

// One run: the file is opened once and checksummed in stretches, each read through a handle of
// its own to that one file, into a buffer of its own, on a thread of its own; the stretches'
// checksums are combined in file order.
struct CrcJob {
    HWND cancel;  // looked up once: it is tested before every read of every stretch
    DWORD readSize;
    std::array<HANDLE, kMostStretches> files{};
    std::atomic<bool> stop{false};  // a stretch failed: the others need not go on
    PageBuffer buffers;             // one read buffer for each stretch
    std::array<uint32_t, kMostStretches> crcs{};
    std::array<CrcRun, kMostStretches> runs{};
    RunProgress progress;
};

// The finished CRC-32 of bytes [begin, end) of the file. The size is known, so a read that
// gives fewer bytes than asked is a file cut short, not its end.
CrcRun ChecksumStretch(CrcJob& job, int index, int64_t begin, int64_t end, uint32_t* crc)
{
    const HANDLE file = job.files[static_cast<size_t>(index)];
    unsigned char* buffer = job.buffers.get() + static_cast<size_t>(index) * job.readSize;
    if (!SeekFile(file, begin)) {
        return CrcRun::Failed;
    }
    uint32_t reg = kCrc32Preset;
    for (int64_t offset = begin; offset < end;) {
        if (CancelButtonPressed(job.cancel)) {
            return CrcRun::Cancelled;
        }
        if (job.stop) {
            return CrcRun::Stopped;
        }
        const auto length = static_cast<DWORD>(std::min<int64_t>(job.readSize, end - offset));
        DWORD got = 0;
        if (!ReadFromFile(file, buffer, length, &got) || got != length) {
            return CrcRun::Failed;
        }
        ReportProgress(job.progress, length);
        reg = Crc32Update(reg, buffer, length);
        offset += length;
    }
    *crc = ~reg;
    return CrcRun::Done;
}

void ChecksumStretchWork(void* context, int index, int64_t begin, int64_t end)
{
    auto& job = *static_cast<CrcJob*>(context);
    const auto at = static_cast<size_t>(index);
    job.runs[at] = ChecksumStretch(job, index, begin, end, &job.crcs[at]);
    if (job.runs[at] == CrcRun::Failed) {
        job.stop = true;
    }
}

// How a plan reads a file of `size` bytes: in how many stretches, how much at a time.
struct CrcReads {
    int count;
    DWORD readSize;
};
CrcReads ReadsOf(const ReadPlan& plan, int64_t size)
{
    const int count = plan.pattern == ReadPattern::Sequential ? 1 : StretchCount(size);
    // A buffer need not be larger than the file, rounded up to whole pages.
    const DWORD readSize = plan.readSize != 0 ? plan.readSize : kCrcReadSize;
    return {count, static_cast<DWORD>(std::min<int64_t>(readSize, (size + 4095) / 4096 * 4096))};
}
size_t BufferBytes(const ReadPlan& plan, int64_t size)
{
    const CrcReads reads = ReadsOf(plan, size);
    return static_cast<size_t>(reads.count) * reads.readSize;
}

// The CRC-32 of the whole file, `size` bytes when it was opened; false after a failure, which
// is shown, or a Cancel, which is not.
bool ChecksumFile(HWND crc, HANDLE file, const char* name, int64_t size, uint32_t* result)
{
    CrcJob job;
    job.cancel = CancelButtonOf(crc);
    BeginProgress(job.progress, crc, size);
    if (CancelButtonPressed(job.cancel)) {
        return false;
    }
    const ReadPlan asked = PlanReads(gQueryMedium(name));
    // The memory for every stretch's buffer is had before anything is read, the probe of a
    // medium that gives no answer included, enough for either way it may go.
    size_t bytes = BufferBytes(asked, size);
    if (asked.pattern == ReadPattern::Probe) {
        bytes = std::max(BufferBytes({ReadPattern::Parallel, 0}, size),
                         BufferBytes({ReadPattern::Sequential, kSequentialReadSize}, size));
    }
    job.buffers = AllocatePageBuffer(bytes);
    if (!job.buffers) {
        ShowError(crc, kLowResourceText);
        return false;
    }
    if (CancelButtonPressed(job.cancel)) {
        return false;
    }
    const ReadPlan plan =
        asked.pattern == ReadPattern::Probe ? ProbeReads(file, size, job.buffers.get()) : asked;
    const CrcReads reads = ReadsOf(plan, size);
    const int count = reads.count;
    job.readSize = reads.readSize;
    std::array<FileOwner, kMostStretches> reopened;
    if (!HandlesForStretches(file, count, reopened, job.files)) {
        ShowError(crc, kUnableToAccessText);
        return false;
    }
    RunStretches(size, count, &job, ChecksumStretchWork);

    // A Cancel seen by any stretch is the run's; otherwise the first failure in file order is
    // the one shown.
    if (CancelButtonPressed(job.cancel)) {
        return false;
    }
    for (int index = 0; index < count; ++index) {
        switch (job.runs[static_cast<size_t>(index)]) {
        case CrcRun::Done:
        case CrcRun::Stopped:
            break;
        case CrcRun::Failed:
            ShowError(crc, kUnableToAccessText);
            return false;
        case CrcRun::Cancelled:
            return false;
        }
    }
    // A file that grew while it was read is not the file whose bytes were checksummed.
    int64_t sizeAfter = 0;
    if (!FileSizeOf(file, &sizeAfter) || sizeAfter != size) {
        ShowError(crc, kUnableToAccessText);
        return false;
    }
    uint32_t combined = 0;
    for (int index = 0; index < count; ++index) {
        int64_t begin = 0;
        int64_t end = 0;
        StretchBounds(size, count, index, &begin, &end);
        combined =
            Crc32Combine(combined, job.crcs[static_cast<size_t>(index)], static_cast<uint64_t>(end - begin));
    }
    *result = combined;
    return true;
}

void RunCrc(HWND crc)
{
    if (FieldTextLength(crc, IDC_FILE_FIRST) == 0) {
        ShowError(crc, kNoFileNameText);
        return;
    }
    const NameBlock name = ReadNameField(crc, IDC_FILE_FIRST);
    if (!name) {
        ShowError(crc, kLowResourceText);
        return;
    }
    // The file is opened once: whatever its name comes to name meanwhile, the result is of
    // this file, and its share mode keeps others from writing, renaming or deleting it.
    const FileOwner file = OpenForReading(name.get());
    if (!file.valid()) {
        ShowError(crc, name.get(), kUnableToOpenCaption);
        return;
    }
    // The whole 64-bit size: the checksum covers every byte of files of any size.
    int64_t size = 0;
    if (!FileSizeOf(file.get(), &size)) {
        ShowError(crc, kUnableToAccessText);
        return;
    }
    if (size == 0) {
        SetItemTextOf(crc, IDC_FILE_SECOND, "0");
        return;
    }
    uint32_t result = 0;
    if (!ChecksumFile(crc, file.get(), name.get(), size, &result)) {
        return;
    }
    char text[9];
    snprintf(text, sizeof text, "%08x", static_cast<unsigned>(result));
    SetItemTextOf(crc, IDC_FILE_SECOND, text);
}

}  // namespace

DWORD WINAPI CrcWorker(LPVOID crc)
{
    HWND window = static_cast<HWND>(crc);
    RunCrc(window);
    return EndWorker(window, kCrcKind);
}
