#include "app/scope_exit.h"
#include "comparer/compare_outcome.h"
#include "comparer/comparer.h"
#include "resources/resource.h"

namespace {

BlockRead ReadBlock(HANDLE file, void* block)
{
    DWORD got = 0;
    BlockRead read = {};
    read.succeeded = ReadFile(file, block, kCompareBlockSize, &got, nullptr) != 0;
    read.count = got;
    read.atEnd = !read.succeeded && GetLastError() == ERROR_HANDLE_EOF;
    return read;
}

// Opens the file named by one field through the shared name buffer; shows why it could not.
HANDLE OpenNamedFile(HWND comparer, int fieldId, char* name, int size)
{
    GetDlgItemTextA(comparer, fieldId, name, size);
    HANDLE file = OpenForReading(name);
    if (file == INVALID_HANDLE_VALUE) {
        ShowError(comparer, name, kUnableToOpenCaption);
    }
    return file;
}

void ShowOutcome(HWND comparer, const PassResult& result, uint64_t passStart)
{
    switch (result.outcome) {
    case CompareOutcome::Equal:
        MessageBoxA(comparer, kFilesEqualText, kFilesEqualCaption, MB_OK);
        break;
    case CompareOutcome::ReadError:
        ShowError(comparer, kReadingFromFileText);
        break;
    case CompareOutcome::Differ: {
        char text[kOffsetTextSize];
        FormatOffsetText(passStart + result.index, text);
        ShowError(comparer, text, kFilesDifferCaption);
        break;
    }
    case CompareOutcome::EndOfFileOne:
        ShowError(comparer, kEndOfFileOneText, kEqualUntilCaption);
        break;
    case CompareOutcome::EndOfFileTwo:
        ShowError(comparer, kEndOfFileTwoText, kEqualUntilCaption);
        break;
    case CompareOutcome::NextPass:
        break;
    }
}

void CompareFiles(HWND comparer, HANDLE fileOne, HANDLE fileTwo)
{
    // Both blocks in one page-aligned allocation; a block just past a page boundary makes
    // reads out of the page cache several times slower.
    auto* blocks = static_cast<uint8_t*>(gAllocateCopyBuffer(2 * kCompareBlockSize));
    if (!blocks) {
        ShowError(comparer, kLowResourceText);
        return;
    }
    ScopeExit freeBlocks([&] { FreeCopyBuffer(blocks); });
    uint8_t* blockOne = blocks;
    uint8_t* blockTwo = blocks + kCompareBlockSize;

    // Every earlier pass read the same count from both files, so this is where the blocks
    // start in both of them.
    uint64_t passStart = 0;
    // Tested once per pass: the button is looked up once.
    HWND cancel = CancelButtonOf(comparer);
    for (;;) {
        if (CancelButtonPressed(cancel)) {
            return;
        }
        const BlockRead one = ReadBlock(fileOne, blockOne);
        const BlockRead two = ReadBlock(fileTwo, blockTwo);
        const PassResult result = JudgePass(one, two, blockOne, blockTwo);
        if (result.outcome != CompareOutcome::NextPass) {
            ShowOutcome(comparer, result, passStart);
            return;
        }
        passStart += one.count;
    }
}

void RunCompare(HWND comparer)
{
    const int lengthOne = GetWindowTextLengthA(GetDlgItem(comparer, IDC_FILE_FIRST));
    const int lengthTwo = GetWindowTextLengthA(GetDlgItem(comparer, IDC_FILE_SECOND));
    if (lengthOne == 0) {
        ShowError(comparer, kCheckInputText);
        return;
    }
    if (lengthTwo == 0) {
        ShowError(comparer, kCheckOutputText);
        return;
    }
    const int size = (lengthOne > lengthTwo ? lengthOne : lengthTwo) + 1;
    auto* name = static_cast<char*>(gAllocateNameBlock(static_cast<size_t>(size)));
    if (!name) {
        ShowError(comparer, kLowResourceText);
        return;
    }
    HANDLE fileOne = OpenNamedFile(comparer, IDC_FILE_FIRST, name, size);
    HANDLE fileTwo = INVALID_HANDLE_VALUE;
    if (fileOne != INVALID_HANDLE_VALUE) {
        fileTwo = OpenNamedFile(comparer, IDC_FILE_SECOND, name, size);
    }
    FreeNameBlock(name);
    ScopeExit closeFiles([&] {
        CloseFileHandle(fileTwo);
        CloseFileHandle(fileOne);
    });
    if (fileOne != INVALID_HANDLE_VALUE && fileTwo != INVALID_HANDLE_VALUE) {
        CompareFiles(comparer, fileOne, fileTwo);
    }
}

}  // namespace

DWORD WINAPI CompareWorker(LPVOID comparer)
{
    HWND window = static_cast<HWND>(comparer);
    RunCompare(window);
    FinishTool(window, kComparerKind);
}
