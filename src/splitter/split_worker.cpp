#include <algorithm>
#include <cstring>

#include "common/core/device_names.h"
#include "common/text.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "fileio/write_behind.h"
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
    FileOwner input;
    MediumFacts inputMedium;
    NameBlock partName;  // the base name, with each part's number built after it in turn
    size_t baseLength;
    PartStyle style;
    int64_t partSize;
    int64_t inputSize;
    TotalText total;
    MediumFacts partsMedium;  // where the parts go: whether they are written in runs, and flushed
    DWORD chunkSize;          // one read; never more than a part, so that each chunk goes to one part
    DWORD runSize;            // read before it is written: a chunk, or a run on a seeking medium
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

// Reads the split size, the style and both names from the window and opens the input; false
// after the box that says why the split cannot start.
bool ReadSplitInputs(HWND splitter, SplitJob* job)
{
    UINT number = 0;
    if (!ReadSplitSize(splitter, &number, &job->partSize) || !SplitSizeAccepted(number)) {
        ShowError(splitter, kCheckSplitSizeText);
        return false;
    }
    job->style =
        static_cast<PartStyle>(SendDlgItemMessageW(splitter, IDC_SPLIT_EXTENSION, CB_GETCURSEL, 0, 0));
    if (job->style < PartStyleThreeDigit || job->style > PartStyleNumbered) {
        job->style = PartStyleThreeDigit;
    }
    if (FieldTextLength(splitter, IDC_FILE_FIRST) == 0) {
        ShowError(splitter, kCheckInputText);
        return false;
    }
    // Without an output name the parts lie beside the input, named after it.
    const int baseField = FieldTextLength(splitter, IDC_FILE_SECOND) == 0 ? IDC_FILE_FIRST : IDC_FILE_SECOND;
    const NameBlock inputName = ReadNameField(splitter, IDC_FILE_FIRST);
    job->partName = ReadNameField(splitter, baseField, PartSuffixRoom(job->style) - 1);
    if (!inputName || !job->partName) {
        ShowError(splitter, kLowResourceText);
        return false;
    }
    job->baseLength = strlen(job->partName.get());

    job->inputMedium = calls::QueryMedium(inputName.get());
    job->input = OpenForReading(inputName.get());
    if (!job->input.valid() || !FileSizeOf(job->input.get(), &job->inputSize)) {
        ShowError(splitter, inputName.get(), kUnableToOpenCaption);
        return false;
    }
    return true;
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

// Fills one part, or what is left of the input, a chunk at a time, with a Cancel test before
// each. The chunks read for a run are handed over together: a run of one chunk is written while
// the next is read; a longer run is written before the next is read. False when the split stops
// inside the part, after the box that says why (none for a Cancel request).
bool FillPart(SplitJob& job, WriteBehind& behind, HANDLE part, int64_t* copied)
{
    const int64_t partEnd = std::min(job.inputSize, *copied + job.partSize);
    while (*copied < partEnd) {
        // A write that failed stops the reading before it reads on.
        if (behind.failed()) {
            ShowError(job.window, job.partName.get(), kErrorWritingCaption);
            return false;
        }
        const auto run = static_cast<DWORD>(std::min<int64_t>(partEnd - *copied, job.runSize));
        unsigned char* buffer = behind.NextBuffer();
        for (DWORD filled = 0; filled < run;) {
            if (CancelButtonPressed(job.cancelButton)) {
                return false;
            }
            const DWORD chunk = std::min(run - filled, job.chunkSize);
            DWORD got = 0;
            // The input's size is known, so a read that gives fewer bytes than asked (an
            // unreadable region, or an input cut short by another program) is a failed read,
            // not its end. What was read before it still goes to the part.
            if (!ReadFromFile(job.input.get(), buffer + filled, chunk, &got) || got != chunk) {
                if (filled == 0 || behind.HandOver(part, filled)) {
                    ShowError(job.window, kReadingFromFileText);
                } else {
                    ShowError(job.window, job.partName.get(), kErrorWritingCaption);
                }
                return false;
            }
            filled += chunk;
            ReportProgress(job.progress, chunk);
        }
        if (!behind.HandOver(part, run) || (job.runSize > job.chunkSize && !behind.Drain())) {
            ShowError(job.window, job.partName.get(), kErrorWritingCaption);
            return false;
        }
        *copied += run;
    }
    return true;
}

void WriteParts(SplitJob& job)
{
    // Never a chunk larger than a part, so each chunk goes to one part.
    job.chunkSize = static_cast<DWORD>(std::min<int64_t>(job.partSize, kChunkSize));
    WriteBehind behind(kRunSize);
    if (!behind.ready()) {
        ShowError(job.window, kLowResourceText);
        return;
    }
    bool readable = true;
    job.runSize =
        CopiesInRuns(job.inputMedium, job.partsMedium, job.input.get(), behind.NextBuffer(), &readable)
            ? kRunSize
            : job.chunkSize;
    if (!readable) {
        ShowError(job.window, kReadingFromFileText);
        return;
    }
    int64_t copied = 0;
    for (int64_t number = 1; copied < job.inputSize; ++number) {
        ShowProgress(job, number);
        BuildPartName(job.partName.get(), job.baseLength, job.style, number);
        const FileOwner part = CreatePart(job);
        if (!part.valid()) {
            return;
        }
        const bool filled = FillPart(job, behind, part.get(), &copied);
        // The part is closed only once every chunk of it is written.
        if (!behind.Drain()) {
            if (filled) {
                ShowError(job.window, job.partName.get(), kErrorWritingCaption);
            }
            return;
        }
        if (!filled) {
            return;
        }
        if (!FlushIfDue(part.get(), job.partsMedium, copied == job.inputSize)) {
            ShowError(job.window, job.partName.get(), kErrorWritingCaption);
            return;
        }
    }
}

// Before the first byte is written: no part is named after a device, no part of the style
// named after the base lies in its folder (a name of the series taken, or an older part past
// its end that a join would take for one of this series), and the drive can take every part. False after the
// box that says why not; a name that is taken offers Retry, which looks again.
bool SeriesCanBeWritten(SplitJob& job)
{
    // Every part has the stem of the first: one named after a device is refused at once.
    BuildPartName(job.partName.get(), job.baseLength, job.style, 1);
    if (NamesLegacyDevice(job.partName.get())) {
        ShowError(job.window, job.partName.get(), kNameReservedCaption);
        return false;
    }
    for (;;) {
        int64_t found = 0;
        if (FindPartFrom(job.partName.get(), job.baseLength, job.style, 1, HighestPartNumber(job.style),
                         &found) != PartSearch::Found) {
            break;
        }
        BuildPartName(job.partName.get(), job.baseLength, job.style, found);
        if (!AskRetryCreate(job.window, job.partName.get())) {
            return false;
        }
    }
    BuildPartName(job.partName.get(), job.baseLength, job.style, 1);
    job.partsMedium = calls::QueryMedium(job.partName.get());
    if (job.inputSize == 0) {
        return true;  // no part to write
    }
    const VolumeFacts volume = calls::QueryVolume(job.partName.get());
    if (std::min(job.partSize, job.inputSize) > volume.largestFile) {
        ShowError(job.window, job.partName.get(), kFileTooLargeCaption);
        return false;
    }
    if (job.inputSize > volume.freeBytes) {
        ShowError(job.window, job.partName.get(), kNoRoomCaption);
        return false;
    }
    return true;
}

void RunSplit(HWND splitter)
{
    SplitJob job = {};
    job.window = splitter;
    job.cancelButton = CancelButtonOf(splitter);
    if (!ReadSplitInputs(splitter, &job)) {
        return;
    }
    BeginProgress(job.progress, splitter, job.inputSize);
    // The whole run of parts must be nameable before the first is written: a run cut short
    // at the style's limit would later join, silently, into a shorter file.
    const SplitPlan plan = PlanSplit(job.inputSize, job.partSize);
    if (plan.parts > HighestPartNumber(job.style)) {
        ShowError(splitter,
                  job.style == PartStyleFourDigit ? kTooManyPartsFourDigitText : kTooManyPartsThreeDigitText);
        return;
    }
    if (!SeriesCanBeWritten(job)) {
        return;
    }
    job.total.text[0] = '/';
    FormatInt64(plan.parts, job.total.text + 1);
    WriteParts(job);
}

}  // namespace

DWORD WINAPI SplitWorker(LPVOID splitter)
{
    HWND window = static_cast<HWND>(splitter);
    RunSplit(window);
    return EndWorker(window, kSplitterKind);
}
