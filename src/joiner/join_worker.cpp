#include <cstring>

#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/size_text.h"
#include "toolwindow/file_io.h"
#include "toolwindow/part_names.h"

namespace {

struct JoinJob {
    HWND window;
    NameBlock partName;  // the base name, with each part's number built after it in turn
    size_t baseLength;
    PartStyle style;
    int64_t highestPart;
    NameBlock outputName;
    FileHandle output;
    PageBuffer buffer;
};

// How a part that could not be opened ends the join.
enum class MissingPart { EndsTheSeries, Error };

void ShowProgress(const JoinJob& job, int64_t part)
{
    char title[sizeof kJoinProgressTitle + kInt64TextSize];
    lstrcpyA(title, kJoinProgressTitle);
    FormatInt64(part, title + lstrlenA(title));
    SetWindowTextA(job.window, title);
}

const char* NamePart(JoinJob& job, int64_t part)
{
    BuildPartName(job.partName.get(), job.baseLength, job.style, part);
    return job.partName.get();
}

FileHandle OpenPart(JoinJob& job, int64_t part)
{
    // Nobody may change a part while it is joined.
    return FileHandle(CreateFileA(NamePart(job, part), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_ARCHIVE, nullptr));
}

bool PartExists(JoinJob& job, int64_t part)
{
    return GetFileAttributesA(NamePart(job, part)) != INVALID_FILE_ATTRIBUTES;
}

// Only a part that does not exist, with no later part after it, ends the series. A part
// that exists but cannot be opened, or a gap before a later part, would make the output a
// silently shorter file.
MissingPart ExplainMissingPart(JoinJob& job, int64_t part)
{
    if (PartExists(job, part)) {
        return MissingPart::Error;
    }
    if (part < job.highestPart && PartExists(job, part + 1)) {
        NamePart(job, part);
        return MissingPart::Error;
    }
    return MissingPart::EndsTheSeries;
}

// Reads both names from the window and recognises the first part; false after the box that
// says why the join cannot start.
bool ReadJoinInputs(HWND joiner, JoinJob* job)
{
    if (FieldTextLength(joiner, IDC_FILE_FIRST) == 0) {
        ShowError(joiner, kCheckInputText);
        return false;
    }
    // Without an output name the file is rebuilt under the parts' base name.
    const int outputField = FieldTextLength(joiner, IDC_FILE_SECOND) == 0 ? IDC_FILE_FIRST : IDC_FILE_SECOND;
    job->partName = NameBlock::FromField(joiner, IDC_FILE_FIRST, kPartSuffixRoom - 1);
    job->outputName = NameBlock::FromField(joiner, outputField);
    if (!job->partName || !job->outputName) {
        ShowError(joiner, kLowResourceText);
        return false;
    }
    const PartKind kind = RecognisePartName(job->partName.get(), true);
    if (kind == PartKindNone) {
        ShowError(joiner, kNotFirstPartText);
        return false;
    }
    job->style = StyleOfPartKind(kind);
    job->highestPart = HighestPartNumber(job->style);
    job->baseLength = strlen(job->partName.get());
    if (outputField == IDC_FILE_FIRST) {
        lstrcpyA(job->outputName.get(), job->partName.get());
    }
    return true;
}

FileHandle CreateOutput(const JoinJob& job)
{
    for (;;) {
        FileHandle output = CreateNewFile(job.outputName.get());
        if (output.valid() || !AskRetryCreate(job.window, job.outputName.get())) {
            return output;
        }
    }
}

// Writes the bytes the buffer holds to the output; false after an error, which it has shown.
bool WriteHeld(const JoinJob& job, DWORD held)
{
    DWORD written = 0;
    if (held > 0 &&
        (!WriteFile(job.output.get(), job.buffer.get(), held, &written, nullptr) || written != held)) {
        ShowError(job.window, job.outputName.get(), kErrorWritingCaption);
        return false;
    }
    return true;
}

// Appends the whole part to the output; false after an error, which it has shown. Every read
// asks for kCopyBufferSize bytes, and the part is done at the first read that gives less;
// the reads are gathered into writes of up to kJoinWriteSize bytes.
bool CopyPart(JoinJob& job, HANDLE part)
{
    unsigned char* buffer = job.buffer.get();
    DWORD held = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(part, buffer + held, kCopyBufferSize, &got, nullptr) &&
            GetLastError() != ERROR_HANDLE_EOF) {
            // What was read before the failure still goes to the output.
            if (WriteHeld(job, held)) {
                ShowError(job.window, job.partName.get(), kReadErrorCaption);
            }
            return false;
        }
        held += got;
        const bool partDone = got < kCopyBufferSize;
        if (partDone || held == kJoinWriteSize) {
            if (!WriteHeld(job, held)) {
                return false;
            }
            held = 0;
        }
        if (partDone) {
            return true;
        }
    }
}

// The sizes of the joined parts as they are on disk now, so that a part that has changed
// since it was joined is not taken for one that the output holds.
bool SumPartSizes(JoinJob& job, int64_t lastJoined, int64_t* total)
{
    *total = 0;
    for (int64_t part = 1; part <= lastJoined; ++part) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(NamePart(job, part), GetFileExInfoStandard, &data)) {
            return false;
        }
        *total += (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return true;
}

// The output on disk, whole, before any part may go.
bool OutputIsSafe(JoinJob& job, int64_t lastJoined)
{
    LARGE_INTEGER size = {};
    int64_t partBytes = 0;
    return FlushFile(job.output.get()) && GetFileSizeEx(job.output.get(), &size) &&
           SumPartSizes(job, lastJoined, &partBytes) && size.QuadPart == partBytes;
}

void DeleteParts(JoinJob& job, int64_t lastJoined)
{
    for (int64_t part = lastJoined; part >= 1; --part) {
        DeleteFileA(NamePart(job, part));
    }
}

// Joins parts 1, 2, ... with the first already open. Gives the last part joined, or 0 when
// the join did not complete.
int64_t JoinParts(JoinJob& job, FileHandle firstPart)
{
    FileHandle part = std::move(firstPart);
    for (int64_t number = 1;; ++number) {
        // Tested before every part, so a stop never leaves a part half copied.
        if (CancelRequested(job.window)) {
            return 0;
        }
        if (number > 1) {
            part = OpenPart(job, number);
            if (!part.valid()) {
                if (ExplainMissingPart(job, number) == MissingPart::Error) {
                    ShowError(job.window, job.partName.get(), kUnableToOpenCaption);
                    return 0;
                }
                return number - 1;
            }
        }
        ShowProgress(job, number);
        if (!CopyPart(job, part.get())) {
            return 0;
        }
        if (number == job.highestPart) {
            return number;
        }
    }
}

void RunJoin(HWND joiner)
{
    JoinJob job = {};
    job.window = joiner;
    if (!ReadJoinInputs(joiner, &job)) {
        return;
    }
    // Everything the join needs is had before the output exists, so a join that cannot
    // start leaves nothing behind.
    job.buffer = PageBuffer::Allocate(kJoinWriteSize);
    if (!job.buffer) {
        ShowError(joiner, kLowResourceText);
        return;
    }
    FileHandle firstPart = OpenPart(job, 1);
    if (!firstPart.valid()) {
        ShowError(joiner, job.partName.get(), kUnableToOpenCaption);
        return;
    }
    job.output = CreateOutput(job);
    if (!job.output.valid()) {
        return;
    }
    const int64_t lastJoined = JoinParts(job, std::move(firstPart));
    if (lastJoined == 0) {
        return;
    }
    if (SendDlgItemMessageA(joiner, IDC_JOIN_DELETE_PARTS, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        return;
    }
    // Users delete their parts after a join: only once the output is on disk and whole.
    if (!OutputIsSafe(job, lastJoined)) {
        ShowError(joiner, job.outputName.get(), kErrorWritingCaption);
        return;
    }
    job.output.Close();
    DeleteParts(job, lastJoined);
}

}  // namespace

// Nothing with a destructor may live in this frame: FinishTool ends the thread, so the run
// and everything it owns must be over before it is called.
DWORD WINAPI JoinWorker(LPVOID joiner)
{
    HWND window = static_cast<HWND>(joiner);
    RunJoin(window);
    FinishTool(window, kJoinerKind);
}
