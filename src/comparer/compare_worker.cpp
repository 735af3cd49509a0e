#include <array>
#include <cstdint>

#include "common/text.h"
#include "comparer/comparer.h"
#include "comparer/core/compare_outcome.h"
#include "fileio/file_io.h"
#include "fileio/read_engine.h"
#include "fileio/stretches.h"
#include "resources/resource.h"
#include "toolwindow/file_fields.h"

namespace {

// The pass that decided each stretch, as the outcome table read it. Each stretch is read on a
// thread of its own and writes only its own entry; the progress of the run is shared.
struct StretchResults {
    std::array<PassResult, kMostStretches> passes;
    RunProgress progress;  // of both files
};

// A read that failed never comes here, the end of a file included where it lies before the
// size the file had: both blocks are reads that succeeded, and a file that has ended gives a
// block of fewer bytes than its partner's, or none.
bool JudgeBlocks(void* context, int stretch, int64_t, const FileBlock* blocks)
{
    auto& results = *static_cast<StretchResults*>(context);
    const PassResult result = JudgePass({true, blocks[0].count, false}, {true, blocks[1].count, false},
                                        blocks[0].bytes, blocks[1].bytes);
    results.passes[static_cast<size_t>(stretch)] = result;
    ReportProgress(results.progress, int64_t{blocks[0].count} + blocks[1].count);
    return result.outcome != CompareOutcome::NextPass;
}

CompareRunEnd EndOfPass(const PassResult& result, int64_t passStart)
{
    switch (result.outcome) {
    case CompareOutcome::Equal:
        return {CompareEnd::Equal, 0, 0};
    case CompareOutcome::Differ:
        return {CompareEnd::Differ, 0, static_cast<uint64_t>(passStart) + result.index};
    case CompareOutcome::EndOfFileOne:
        return {CompareEnd::EndOfFileOne, 0, 0};
    case CompareOutcome::EndOfFileTwo:
        return {CompareEnd::EndOfFileTwo, 0, 0};
    case CompareOutcome::ReadError:
    case CompareOutcome::NextPass:
        break;
    }
    return {CompareEnd::ReadError, 0, 0};
}

// The two files, read side by side as their media want; the earliest pass that decides in any
// stretch is the one a single reader going from the first byte would have met first.
CompareRunEnd CompareFiles(HWND comparer, std::span<const FileToRead> files)
{
    StretchResults results{};
    BeginProgress(results.progress, comparer, files[0].size + files[1].size);
    const ReadRequest request = {
        .files = files,
        .cancel = {CancelButtonOf(comparer), CancelButtonPressed},
        .pageCacheReadSize = kCompareBlockSize,
        .lastStretch = LastStretch::ReadsOnUntilDecided,
        .work = JudgeBlocks,
        .context = &results,
    };
    const ReadOutcome outcome = ReadFiles(request);
    switch (outcome.end) {
    case ReadEnd::Decided:
        return EndOfPass(results.passes[static_cast<size_t>(outcome.stretch)], outcome.offset);
    case ReadEnd::Cancelled:
        return {CompareEnd::Cancelled, 0, 0};
    case ReadEnd::NoMemory:
        return {CompareEnd::LowResource, 0, 0};
    case ReadEnd::Complete:  // the table decides at the latest where both files end
    case ReadEnd::ReadError:
        break;
    }
    return {CompareEnd::ReadError, 0, 0};
}

// The names and the files of one run, held until its box has been answered; file two is
// closed before file one.
struct CompareRun {
    std::array<NameBlock, 2> names;
    FileOwner one;
    FileOwner two;
};

CompareRunEnd RunCompare(HWND comparer, CompareRun& run)
{
    if (FieldTextLength(comparer, IDC_FILE_FIRST) == 0) {
        return {CompareEnd::NoFileOneName, 0, 0};
    }
    if (FieldTextLength(comparer, IDC_FILE_SECOND) == 0) {
        return {CompareEnd::NoFileTwoName, 0, 0};
    }
    run.names[0] = ReadNameField(comparer, IDC_FILE_FIRST);
    run.names[1] = ReadNameField(comparer, IDC_FILE_SECOND);
    if (!run.names[0] || !run.names[1]) {
        return {CompareEnd::LowResource, 0, 0};
    }
    // Each file is opened once: whatever the names come to name meanwhile, the comparison is
    // of these two files, and their share modes keep others from writing, renaming or
    // deleting them.
    run.one = OpenForReading(run.names[0].get());
    if (!run.one.valid()) {
        return {CompareEnd::CannotOpen, 0, 0};
    }
    run.two = OpenForReading(run.names[1].get());
    if (!run.two.valid()) {
        return {CompareEnd::CannotOpen, 1, 0};
    }
    int64_t sizeOne = 0;
    int64_t sizeTwo = 0;
    if (!FileSizeOf(run.one.get(), &sizeOne) || !FileSizeOf(run.two.get(), &sizeTwo)) {
        return {CompareEnd::ReadError, 0, 0};
    }
    // The two files may lie on different media: one stream when either wants it.
    const FileToRead files[] = {{run.one.get(), run.names[0].get(), sizeOne},
                                {run.two.get(), run.names[1].get(), sizeTwo}};
    return CompareFiles(comparer, files);
}

void ShowCompareEnd(HWND comparer, const CompareRunEnd& end, const CompareRun& run)
{
    char offset[kOffsetTextSize];
    FormatOffsetText(end.offset, offset);
    ShowOutcomeBox(comparer, CompareBoxOf(end.end), run.names[static_cast<size_t>(end.file)].get(), offset);
}

}  // namespace

DWORD WINAPI CompareWorker(LPVOID comparer)
{
    HWND window = static_cast<HWND>(comparer);
    {
        CompareRun run;
        ShowCompareEnd(window, RunCompare(window, run), run);
    }
    return EndWorker(window, kComparerKind);
}
