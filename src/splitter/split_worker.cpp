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
};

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

SplitOutcome WriteParts(SplitJob& job)
{
    CopyRun copy(CancelButtonPressed, job.cancelButton);
    if (!copy.ready()) {
        return {SplitFailure::LowResource, nullptr};
    }
    copy.ObserveChunks(CountProgress, &job.progress);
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
        copied += length;
    }
    return {SplitFailure::None, nullptr};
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
        return {SplitFailure::None, nullptr};  // no part to write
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
