#include <cstring>

#include "app/scope_exit.h"
#include "joiner/joiner.h"
#include "resources/resource.h"
#include "splitter/size_text.h"
#include "toolwindow/part_names.h"

namespace {

struct JoinJob {
    HWND window;
    char* partName;  // the base name, with each part's number built after it in turn
    size_t baseLength;
    PartStyle style;
    int64_t highestPart;
    const char* outputName;
    HANDLE output;
    void* buffer;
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
    BuildPartName(job.partName, job.baseLength, job.style, part);
    return job.partName;
}

HANDLE OpenPart(JoinJob& job, int64_t part)
{
    // Nobody may change a part while it is joined.
    return CreateFileA(NamePart(job, part), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_ARCHIVE,
                       nullptr);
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

HANDLE CreateOutput(const JoinJob& job)
{
    for (;;) {
        HANDLE output = CreateNewFile(job.outputName);
        if (output != INVALID_HANDLE_VALUE || !AskRetryCreate(job.window, job.outputName)) {
            return output;
        }
    }
}

// Writes the bytes the buffer holds to the output; false after an error, which it has shown.
bool WriteHeld(const JoinJob& job, DWORD held)
{
    DWORD written = 0;
    if (held > 0 && (!WriteFile(job.output, job.buffer, held, &written, nullptr) || written != held)) {
        ShowError(job.window, job.outputName, kErrorWritingCaption);
        return false;
    }
    return true;
}

// Appends the whole part to the output; false after an error, which it has shown. Every read
// asks for kCopyBufferSize bytes, and the part is done at the first read that gives less;
// the reads are gathered into writes of up to kJoinWriteSize bytes.
bool CopyPart(JoinJob& job, HANDLE part)
{
    auto* buffer = static_cast<char*>(job.buffer);
    DWORD held = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(part, buffer + held, kCopyBufferSize, &got, nullptr) &&
            GetLastError() != ERROR_HANDLE_EOF) {
            // What was read before the failure still goes to the output.
            if (WriteHeld(job, held)) {
                ShowError(job.window, job.partName, kReadErrorCaption);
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
    return gFlushJoinOutput(job.output) && GetFileSizeEx(job.output, &size) &&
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
int64_t JoinParts(JoinJob& job, HANDLE firstPart)
{
    HANDLE part = firstPart;
    ScopeExit closePart([&] { CloseFileHandle(part); });
    for (int64_t number = 1;; ++number) {
        // Tested before every part, so a stop never leaves a part half copied.
        if (CancelRequested(job.window)) {
            return 0;
        }
        if (number > 1) {
            CloseFileHandle(part);
            part = OpenPart(job, number);
            if (part == INVALID_HANDLE_VALUE) {
                if (ExplainMissingPart(job, number) == MissingPart::Error) {
                    ShowError(job.window, job.partName, kUnableToOpenCaption);
                    return 0;
                }
                return number - 1;
            }
        }
        ShowProgress(job, number);
        if (!CopyPart(job, part)) {
            return 0;
        }
        if (number == job.highestPart) {
            return number;
        }
    }
}

void RunJoin(HWND joiner)
{
    const int inputLength = GetWindowTextLengthA(GetDlgItem(joiner, IDC_FILE_FIRST));
    const int outputLength = GetWindowTextLengthA(GetDlgItem(joiner, IDC_FILE_SECOND));
    if (inputLength == 0) {
        ShowError(joiner, kCheckInputText);
        return;
    }
    JoinJob job = {};
    job.window = joiner;
    job.output = INVALID_HANDLE_VALUE;
    const bool outputIsBase = outputLength == 0;
    job.partName = static_cast<char*>(gAllocateNameBlock(static_cast<size_t>(inputLength) + kPartSuffixRoom));
    ScopeExit freePartName([&] { FreeNameBlock(job.partName); });
    auto* outputName = static_cast<char*>(
        gAllocateNameBlock(static_cast<size_t>(outputIsBase ? inputLength : outputLength) + 1));
    ScopeExit freeOutputName([&] { FreeNameBlock(outputName); });
    if (!job.partName || !outputName) {
        ShowError(joiner, kLowResourceText);
        return;
    }

    job.partName[0] = '\0';
    GetDlgItemTextA(joiner, IDC_FILE_FIRST, job.partName, inputLength + 1);
    const PartKind kind = RecognisePartName(job.partName, true);
    if (kind == PartKindNone) {
        ShowError(joiner, kNotFirstPartText);
        return;
    }
    job.style = StyleOfPartKind(kind);
    job.highestPart = HighestPartNumber(job.style);
    job.baseLength = strlen(job.partName);
    outputName[0] = '\0';
    if (outputIsBase) {
        lstrcpyA(outputName, job.partName);
    } else {
        GetDlgItemTextA(joiner, IDC_FILE_SECOND, outputName, outputLength + 1);
    }
    job.outputName = outputName;

    // Everything the join needs is had before the output exists, so a join that cannot
    // start leaves nothing behind.
    job.buffer = gAllocateCopyBuffer(kJoinWriteSize);
    ScopeExit freeBuffer([&] { FreeCopyBuffer(job.buffer); });
    if (!job.buffer) {
        ShowError(joiner, kLowResourceText);
        return;
    }
    HANDLE firstPart = OpenPart(job, 1);
    if (firstPart == INVALID_HANDLE_VALUE) {
        ShowError(joiner, job.partName, kUnableToOpenCaption);
        return;
    }
    ScopeExit closeFirstPart([&] { CloseFileHandle(firstPart); });

    job.output = CreateOutput(job);
    if (job.output == INVALID_HANDLE_VALUE) {
        return;
    }
    ScopeExit closeOutput([&] { CloseFileHandle(job.output); });

    HANDLE first = firstPart;
    firstPart = INVALID_HANDLE_VALUE;  // JoinParts closes it
    const int64_t lastJoined = JoinParts(job, first);
    if (lastJoined == 0) {
        return;
    }
    if (SendDlgItemMessageA(joiner, IDC_JOIN_DELETE_PARTS, BM_GETCHECK, 0, 0) != BST_CHECKED) {
        return;
    }
    // Users delete their parts after a join: only once the output is on disk and whole.
    if (!OutputIsSafe(job, lastJoined)) {
        ShowError(joiner, job.outputName, kErrorWritingCaption);
        return;
    }
    CloseFileHandle(job.output);
    DeleteParts(job, lastJoined);
}

}  // namespace

FileFlusher gFlushJoinOutput = FlushFileBuffers;

DWORD WINAPI JoinWorker(LPVOID joiner)
{
    HWND window = static_cast<HWND>(joiner);
    RunJoin(window);
    FinishTool(window, kJoinerKind);
}
