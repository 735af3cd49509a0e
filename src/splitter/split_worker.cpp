#include <algorithm>
#include <cstring>

#include "common/core/device_names.h"
#include "common/system_calls.h"
#include "common/text.h"
#include "fileio/copy_run.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "resources/resource.h"
#include "splitter/core/size_text.h"
#include "splitter/core/split_plan.h"
#include "splitter/splitter.h"
#include "toolwindow/core/checksum_file.h"
#include "toolwindow/core/part_names.h"
#include "toolwindow/file_fields.h"
#include "toolwindow/part_series.h"

namespace {

// "/" and the number of parts, as the end of every progress title.
struct TotalText {
    char text[1 + kInt64TextSize];
};

struct SplitJob {
    HWND window;
    HWND cancelButton;  // looked up once: finding a control costs far more than the test itself
    NameBlock inputName;
    FileOwner input;
    MediumFacts inputMedium;
    NameBlock partName;  // the base name, with each part's number built after it in turn
    size_t baseLength;
    PartStyle style;
    int64_t partSize;
    int64_t inputSize;
    TotalText total;
    MediumFacts partsMedium;  // where the parts go: whether they are written in runs, and flushed
    RunProgress progress;
    int64_t parts;
    NameBlock checksumName;  // the base name and ".sfv": the checksum file beside the parts
    PageBuffer partCrcs;     // the CRC-32 of each part written, in part order
    NameBlock checksumText;  // room for the checksum file's whole text, had before the first part
};

// The CRC-32 of part `number` (from 1), kept as it was written.
uint32_t& PartCrc(SplitJob& job, int64_t number)
{
    return reinterpret_cast<uint32_t*>(job.partCrcs.get())[number - 1];
}

void ShowProgress(const SplitJob& job, int64_t part)
{
    char title[sizeof kSplitProgressTitle + kInt64TextSize + sizeof job.total.text];
    lstrcpyA(title, kSplitProgressTitle);
    FormatInt64(part, title + lstrlenA(title));
    lstrcatA(title, job.total.text);
    SetWindowTextOf(job.window, title);
}

// Reads the split size, the style and both names from the window and opens the input; an
// outcome of None when the split can start.
SplitOutcome ReadSplitInputs(HWND splitter, SplitJob* job)
{
    UINT number = 0;
    if (!ReadSplitSize(splitter, &number, &job->partSize) || !SplitSizeAccepted(number)) {
        return {SplitFailure::BadSplitSize, nullptr};
    }
    job->style =
        static_cast<PartStyle>(SendDlgItemMessageW(splitter, IDC_SPLIT_EXTENSION, CB_GETCURSEL, 0, 0));
    if (job->style < PartStyleThreeDigit || job->style > PartStyleNumbered) {
        job->style = PartStyleThreeDigit;
    }
    if (FieldTextLength(splitter, IDC_FILE_FIRST) == 0) {
        return {SplitFailure::NoInputName, nullptr};
    }
    // Without an output name the parts lie beside the input, named after it.
    const int baseField = FieldTextLength(splitter, IDC_FILE_SECOND) == 0 ? IDC_FILE_FIRST : IDC_FILE_SECOND;
    job->inputName = ReadNameField(splitter, IDC_FILE_FIRST);
    job->partName = ReadNameField(splitter, baseField, PartSuffixRoom(job->style) - 1);
    if (!job->inputName || !job->partName) {
        return {SplitFailure::LowResource, nullptr};
    }
    job->baseLength = strlen(job->partName.get());
    job->checksumName = AllocateNameBlock(job->baseLength + sizeof kChecksumFileEnding);
    if (!job->checksumName) {
        return {SplitFailure::LowResource, nullptr};
    }
    lstrcpyA(job->checksumName.get(), job->partName.get());
    lstrcatA(job->checksumName.get(), kChecksumFileEnding);

    job->inputMedium = calls::QueryMedium(job->inputName.get());
    job->input = OpenForReading(job->inputName.get());
    if (!job->input.valid() || !FileSizeOf(job->input.get(), &job->inputSize)) {
        return {SplitFailure::InputNotOpened, job->inputName.get()};
    }
    return {SplitFailure::None, nullptr};
}

// The part, created new; asks Retry or Cancel as long as that fails.
FileOwner CreatePart(const SplitJob& job)
{
    for (;;) {
        FileOwner part = CreateNewFile(job.partName.get());
        if (part.valid() || !AskRetryCreate(job.window, job.partName.get())) {
            return part;
        }
    }
}

// What the copy of a part comes to; the box of a failed write names the part.
constexpr CopyFailures<SplitFailure> kPartCopy = {SplitFailure::None, SplitFailure::Cancelled,
                                                  SplitFailure::ReadFailed, SplitFailure::WriteFailed};

// Fills the part with the next `length` bytes of the input, every chunk of them written
// before the part is closed; flushed to the medium when it is the last part, and on a
// removable drive before the next part is begun.
CopyEnd FillPart(const SplitJob& job, CopyRun& copy, HANDLE part, int64_t length, bool last)
{
    CopyEnd end = copy.Copy(job.input.get(), part, length, CopyExtent::Exactly);
    if (!copy.Drain() && end == CopyEnd::Done) {
        end = CopyEnd::WriteFailed;
    }
    if (end == CopyEnd::Done && !FlushIfDue(part, job.partsMedium, last)) {
        end = CopyEnd::WriteFailed;
    }
    return end;
}

// The room the checksum file's text takes: the comment, a line per part and the whole file's.
// Zero when it cannot be counted in this process's memory.
size_t ChecksumTextRoom(const SplitJob& job)
{
    const std::string_view base(job.partName.get(), job.baseLength);
    const std::string_view input(job.inputName.get());
    const size_t partLine = ChecksumLineRoom(base.substr(FileNameStart(base))) + PartSuffixRoom(job.style);
    const size_t fixed = sizeof kChecksumComment + input.size() + 2 + ChecksumLineRoom(base);
    if (job.parts < 0 || static_cast<uint64_t>(job.parts) > (SIZE_MAX - fixed) / partLine) {
        return 0;
    }
    return fixed + static_cast<size_t>(job.parts) * partLine;
}

// The memory for the parts' checksums and the checksum file's text, had before the first part,
// so that a split that could not write its checksum file never begins.
bool HaveChecksumRoom(SplitJob& job)
{
    if (job.parts == 0) {
        return true;  // an empty input: no part, and nothing to check
    }
    const size_t room = ChecksumTextRoom(job);
    if (room == 0 || static_cast<uint64_t>(job.parts) > SIZE_MAX / sizeof(uint32_t)) {
        return false;
    }
    job.partCrcs = AllocatePageBuffer(static_cast<size_t>(job.parts) * sizeof(uint32_t));
    job.checksumText = AllocateNameBlock(room);
    return job.partCrcs && job.checksumText;
}

// The checksum file's text: the comment naming the input, a line for each part and one for the
// whole file under the base name, which a join gives it. Its length, or 0 when a name could not
// be read back from such a line (one that starts with ';').
size_t FormatChecksumText(SplitJob& job)
{
    const size_t room = ChecksumTextRoom(job);
    char* text = job.checksumText.get();
    const std::string_view input(job.inputName.get());
    lstrcpyA(text, kChecksumComment);
    lstrcatA(text, job.inputName.get() + FileNameStart(input));
    lstrcatA(text, "\r\n");
    size_t length = strlen(text);
    const size_t nameStart = FileNameStart(std::string_view(job.partName.get(), job.baseLength));
    WriteBehind::Sum whole = {0, 0};
    for (int64_t number = 1; number <= job.parts; ++number) {
        const size_t nameLength = BuildPartName(job.partName.get(), job.baseLength, job.style, number);
        const std::string_view name(job.partName.get() + nameStart, nameLength - nameStart);
        const size_t line = FormatChecksumLine(name, PartCrc(job, number), text + length, room - length);
        if (line == 0) {
            return 0;
        }
        length += line;
        const int64_t partLength = std::min(job.partSize, job.inputSize - (number - 1) * job.partSize);
        whole = SumOfBoth(whole, {PartCrc(job, number), partLength});
    }
    const std::string_view base(job.partName.get() + nameStart, job.baseLength - nameStart);
    const size_t line = FormatChecksumLine(base, whole.crc, text + length, room - length);
    return line == 0 ? 0 : length + line;
}

// Written once every part is whole, so that a checksum file always speaks for a whole series;
// the last file of the run, it is flushed on every drive, as the last part is.
SplitOutcome WriteChecksumFile(SplitJob& job)
{
    const size_t length = job.parts == 0 ? 0 : FormatChecksumText(job);
    if (length == 0) {
        return {SplitFailure::None, nullptr};  // a series whose names no such file can hold
    }
    FileOwner file;
    for (;;) {
        file = CreateNewFile(job.checksumName.get());
        if (file.valid()) {
            break;
        }
        if (!AskRetryCreate(job.window, job.checksumName.get())) {
            return {SplitFailure::Cancelled, nullptr};
        }
    }
    if (!WriteToFile(file.get(), job.checksumText.get(), static_cast<DWORD>(length)) ||
        !FlushIfDue(file.get(), job.partsMedium, true)) {
        return {SplitFailure::WriteFailed, job.checksumName.get()};
    }
    return {SplitFailure::None, nullptr};
}

SplitOutcome WriteParts(SplitJob& job)
{
    CopyRun copy(CancelButtonPressed, job.cancelButton);
    if (!copy.ready()) {
        return {SplitFailure::LowResource, nullptr};
    }
    if (!HaveChecksumRoom(job)) {
        return {SplitFailure::LowResource, nullptr};
    }
    copy.ObserveChunks(CountProgress, &job.progress);
    copy.SumCopies();
    if (!copy.ChooseReads(job.inputMedium, job.partsMedium, job.input.get())) {
        return {SplitFailure::ReadFailed, nullptr};
    }
    for (int64_t number = 1, copied = 0; copied < job.inputSize; ++number) {
        ShowProgress(job, number);
        BuildPartName(job.partName.get(), job.baseLength, job.style, number);
        const FileOwner part = CreatePart(job);
        if (!part.valid()) {
            return {SplitFailure::Cancelled, nullptr};
        }
        const int64_t length = std::min(job.partSize, job.inputSize - copied);
        const CopyEnd end = FillPart(job, copy, part.get(), length, copied + length == job.inputSize);
        if (end != CopyEnd::Done) {
            return {FailureOf(end, kPartCopy), job.partName.get()};
        }
        PartCrc(job, number) = copy.TakeSum().crc;
        copied += length;
    }
    return WriteChecksumFile(job);
}

// Before the first byte is written: no part is named after a device, no part of the style
// named after the base lies in its folder (a name of the series taken, or an older part past
// its end that a join would take for one of this series), and the drive can take every part.
// A name that is taken offers Retry, which looks again.
SplitOutcome CheckSeries(SplitJob& job)
{
    // Every part has the stem of the first: one named after a device is refused at once.
    BuildPartName(job.partName.get(), job.baseLength, job.style, 1);
    if (NamesLegacyDevice(job.partName.get())) {
        return {SplitFailure::NameReserved, job.partName.get()};
    }
    for (;;) {
        int64_t found = 0;
        if (FindPartFrom(job.partName.get(), job.baseLength, job.style, 1, HighestPartNumber(job.style),
                         &found) != PartSearch::Found) {
            break;
        }
        BuildPartName(job.partName.get(), job.baseLength, job.style, found);
        if (!AskRetryCreate(job.window, job.partName.get())) {
            return {SplitFailure::Cancelled, nullptr};
        }
    }
    BuildPartName(job.partName.get(), job.baseLength, job.style, 1);
    job.partsMedium = calls::QueryMedium(job.partName.get());
    if (job.inputSize == 0) {
        return {SplitFailure::None, nullptr};  // no part to write, and no checksum file
    }
    // The checksum file is one of the series' names: an older one would be taken for this
    // series' by a join.
    while (NameTaken(job.checksumName.get())) {
        if (!AskRetryCreate(job.window, job.checksumName.get())) {
            return {SplitFailure::Cancelled, nullptr};
        }
    }
    const TargetRoom room =
        RoomOnVolumeOf(job.partName.get(), std::min(job.partSize, job.inputSize), job.inputSize);
    if (room != TargetRoom::Enough) {
        return {room == TargetRoom::FileTooLarge ? SplitFailure::PartTooLarge : SplitFailure::NoRoom,
                job.partName.get()};
    }
    return {SplitFailure::None, nullptr};
}

SplitOutcome Split(SplitJob& job)
{
    const SplitOutcome inputs = ReadSplitInputs(job.window, &job);
    if (inputs.failure != SplitFailure::None) {
        return inputs;
    }
    BeginProgress(job.progress, job.window, job.inputSize);
    // The whole run of parts must be nameable before the first is written: a run cut short
    // at the style's limit would later join, silently, into a shorter file.
    const SplitPlan plan = PlanSplit(job.inputSize, job.partSize);
    if (plan.parts > HighestPartNumber(job.style)) {
        return {job.style == PartStyleFourDigit ? SplitFailure::TooManyPartsFourDigit
                                                : SplitFailure::TooManyPartsThreeDigit,
                nullptr};
    }
    const SplitOutcome series = CheckSeries(job);
    if (series.failure != SplitFailure::None) {
        return series;
    }
    job.parts = plan.parts;
    job.total.text[0] = '/';
    FormatInt64(plan.parts, job.total.text + 1);
    return WriteParts(job);
}

// The split, and the box its outcome asks for while the names it shows are still held.
void RunSplit(HWND splitter)
{
    SplitJob job = {};
    job.window = splitter;
    job.cancelButton = CancelButtonOf(splitter);
    const SplitOutcome outcome = Split(job);
    ShowOutcomeBox(splitter, SplitBox(outcome.failure), outcome.file);
}

}  // namespace

DWORD WINAPI SplitWorker(LPVOID splitter)
{
    HWND window = static_cast<HWND>(splitter);
    RunSplit(window);
    return EndWorker(window, kSplitterKind);
}
