#include <algorithm>
#include <cstring>

#include "app/scope_exit.h"
#include "resources/resource.h"
#include "splitter/size_text.h"
#include "splitter/split_plan.h"
#include "splitter/splitter.h"
#include "toolwindow/part_names.h"

namespace {

// "/" and the number of parts, as the end of every progress title.
struct TotalText {
    char text[1 + kInt64TextSize];
};

struct SplitJob {
    HWND window;
    HWND cancelButton;  // looked up once: finding it again before every chunk doubled a split's time
    HANDLE input;
    char* partName;  // the base name, with each part's number built after it in turn
    size_t baseLength;
    PartStyle style;
    int64_t partSize;
    int64_t inputSize;
    TotalText total;
};

void ShowProgress(const SplitJob& job, int64_t part)
{
    char title[sizeof kSplitProgressTitle + kInt64TextSize + sizeof job.total.text];
    lstrcpyA(title, kSplitProgressTitle);
    FormatInt64(part, title + lstrlenA(title));
    lstrcatA(title, job.total.text);
    SetWindowTextA(job.window, title);
}

// The part, created new; asks Retry or Cancel as long as that fails.
HANDLE CreatePart(const SplitJob& job)
{
    for (;;) {
        HANDLE part = CreateNewFile(job.partName);
        if (part != INVALID_HANDLE_VALUE || !AskRetryCreate(job.window, job.partName)) {
            return part;
        }
    }
}

// Moves up to `size` bytes from the input to the part. False when the split must stop; the
// part is closed then, and the reason shown unless the input simply ended.
bool CopyChunk(const SplitJob& job, void* buffer, HANDLE& part, DWORD size)
{
    DWORD got = 0;
    if (!ReadFile(job.input, buffer, size, &got, nullptr)) {
        CloseFileHandle(part);
        ShowError(job.window, kReadingFromFileText);
        return false;
    }
    DWORD written = 0;
    if (got > 0 && (!WriteFile(part, buffer, got, &written, nullptr) || written != got)) {
        CloseFileHandle(part);
        ShowError(job.window, job.partName, kErrorWritingCaption);
        return false;
    }
    if (got < size) {
        CloseFileHandle(part);
        return false;
    }
    return true;
}

// Fills one part; false when the split stops inside it.
bool FillPart(const SplitJob& job, void* buffer, DWORD bufferSize, HANDLE& part, int64_t* copied)
{
    int64_t toGo = job.partSize;
    while (toGo != 0) {
        if (CancelButtonPressed(job.cancelButton)) {
            CloseFileHandle(part);
            return false;
        }
        const auto chunk = static_cast<DWORD>(std::min<int64_t>(toGo, bufferSize));
        if (!CopyChunk(job, buffer, part, chunk)) {
            return false;
        }
        toGo -= chunk;
        *copied += chunk;
    }
    CloseFileHandle(part);
    return true;
}

void WriteParts(const SplitJob& job)
{
    const auto bufferSize = static_cast<DWORD>(std::min<int64_t>(job.partSize, kCopyBufferSize));
    void* buffer = gAllocateCopyBuffer(bufferSize);
    if (!buffer) {
        ShowError(job.window, kLowResourceText);
        return;
    }
    ScopeExit freeBuffer([&] { FreeCopyBuffer(buffer); });

    int64_t copied = 0;
    for (int64_t part = 1; copied < job.inputSize; ++part) {
        ShowProgress(job, part);
        BuildPartName(job.partName, job.baseLength, job.style, part);
        HANDLE file = CreatePart(job);
        if (file == INVALID_HANDLE_VALUE) {
            return;
        }
        if (!FillPart(job, buffer, bufferSize, file, &copied)) {
            return;
        }
    }
}

void RunSplit(HWND splitter)
{
    UINT number = 0;
    SplitJob job = {};
    job.window = splitter;
    job.cancelButton = CancelButtonOf(splitter);
    job.input = INVALID_HANDLE_VALUE;
    if (!ReadSplitSize(splitter, &number, &job.partSize) || !SplitSizeAccepted(number)) {
        ShowError(splitter, kCheckSplitSizeText);
        return;
    }
    job.style =
        static_cast<PartStyle>(SendDlgItemMessageA(splitter, IDC_SPLIT_EXTENSION, CB_GETCURSEL, 0, 0));
    if (job.style < PartStyleThreeDigit || job.style > PartStyleNumbered) {
        job.style = PartStyleThreeDigit;
    }

    const int inputLength = GetWindowTextLengthA(GetDlgItem(splitter, IDC_FILE_FIRST));
    const int outputLength = GetWindowTextLengthA(GetDlgItem(splitter, IDC_FILE_SECOND));
    if (inputLength == 0) {
        ShowError(splitter, kCheckInputText);
        return;
    }
    const bool baseIsInput = outputLength == 0;
    const int baseLength = baseIsInput ? inputLength : outputLength;
    auto* inputName = static_cast<char*>(gAllocateNameBlock(static_cast<size_t>(inputLength) + 1));
    ScopeExit freeInputName([&] { FreeNameBlock(inputName); });
    job.partName =
        static_cast<char*>(gAllocateNameBlock(static_cast<size_t>(baseLength) + PartSuffixRoom(job.style)));
    ScopeExit freePartName([&] { FreeNameBlock(job.partName); });
    if (!inputName || !job.partName) {
        ShowError(splitter, kLowResourceText);
        return;
    }

    inputName[0] = '\0';
    job.partName[0] = '\0';
    GetDlgItemTextA(splitter, IDC_FILE_FIRST, inputName, inputLength + 1);
    if (baseIsInput) {
        lstrcpyA(job.partName, inputName);
    } else {
        GetDlgItemTextA(splitter, IDC_FILE_SECOND, job.partName, outputLength + 1);
    }
    job.baseLength = strlen(job.partName);

    job.input = OpenForReading(inputName);
    ScopeExit closeInput([&] { CloseFileHandle(job.input); });
    LARGE_INTEGER size = {};
    if (job.input == INVALID_HANDLE_VALUE || !GetFileSizeEx(job.input, &size)) {
        ShowError(splitter, inputName, kUnableToOpenCaption);
        return;
    }
    job.inputSize = size.QuadPart;

    // The whole run of parts must be nameable before the first is written: a run cut short
    // at the style's limit would later join, silently, into a shorter file.
    const SplitPlan plan = PlanSplit(job.inputSize, job.partSize);
    if (plan.parts > HighestPartNumber(job.style)) {
        ShowError(splitter,
                  job.style == PartStyleFourDigit ? kTooManyPartsFourDigitText : kTooManyPartsThreeDigitText);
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
    FinishTool(window, kSplitterKind);
}
