#include "comparer/compare_outcome.h"
#include "comparer/comparer.h"
#include "resources/resource.h"
#include "toolwindow/file_io.h"

namespace {

BlockRead ReadBlock(HANDLE file, void* block)
{
    DWORD got = 0;
    BlockRead read = {};
    read.succeeded = ReadFromFile(file, block, kCompareBlockSize, &got);
    read.count = got;
    read.atEnd = !read.succeeded && GetLastError() == ERROR_HANDLE_EOF;
    return read;
}

// Opens the file named by one field through the shared name block; shows why it could not.
FileHandle OpenNamedFile(HWND comparer, int fieldId, const NameBlock& name, int size)
{
    GetDlgItemTextA(comparer, fieldId, name.get(), size);
    FileHandle file = OpenForReading(name.get());
    if (!file.valid()) {
        ShowError(comparer, name.get(), kUnableToOpenCaption);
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
    const PageBuffer blocks = AllocatePageBuffer(2 * kCompareBlockSize);
    if (!blocks) {
        ShowError(comparer, kLowResourceText);
        return;
    }
    uint8_t* blockOne = blocks.get();
    uint8_t* blockTwo = blocks.get() + kCompareBlockSize;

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
    const int lengthOne = FieldTextLength(comparer, IDC_FILE_FIRST);
    const int lengthTwo = FieldTextLength(comparer, IDC_FILE_SECOND);
    if (lengthOne == 0) {
        ShowError(comparer, kCheckInputText);
        return;
    }
    if (lengthTwo == 0) {
        ShowError(comparer, kCheckOutputText);
        return;
    }
    // One block for both names, in turn.
    const int size = (lengthOne > lengthTwo ? lengthOne : lengthTwo) + 1;
    FileHandle fileOne;
    FileHandle fileTwo;
    {
        const NameBlock name = AllocateNameBlock(static_cast<size_t>(size));
        if (!name) {
            ShowError(comparer, kLowResourceText);
            return;
        }
        fileOne = OpenNamedFile(comparer, IDC_FILE_FIRST, name, size);
        if (!fileOne.valid()) {
            return;
        }
        fileTwo = OpenNamedFile(comparer, IDC_FILE_SECOND, name, size);
        if (!fileTwo.valid()) {
            return;
        }
    }
    CompareFiles(comparer, fileOne.get(), fileTwo.get());
}

}  // namespace

// Nothing with a destructor may live in this frame: FinishTool ends the thread, so the run
// and everything it owns must be over before it is called.
DWORD WINAPI CompareWorker(LPVOID comparer)
{
    HWND window = static_cast<HWND>(comparer);
    RunCompare(window);
    FinishTool(window, kComparerKind);
}
