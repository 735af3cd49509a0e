#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "common/text.h"
#include "comparer/compare_outcome.h"
#include "comparer/comparer.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"
#include "resources/resource.h"

namespace {

// Opens the file named by one field; shows why it could not.
FileOwner OpenNamedFile(HWND comparer, const NameBlock& name)
{
    FileOwner file = OpenForReading(name.get());
    if (!file.valid()) {
        ShowError(comparer, name.get(), kUnableToOpenCaption);
    }
    return file;
}

void ShowOutcome(HWND comparer, const PassResult& result, uint64_t passStart)
{
    switch (result.outcome) {
    case CompareOutcome::Equal:
        ShowOutcomeBox(comparer, {true, BoxText::Fixed, kFilesEqualText, kFilesEqualCaption, BoxIcon::None});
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

// What one stretch found: the pass that decided the comparison there, if any.
struct StretchFinding {
    bool cancelled;
    bool found;
    PassResult result;
    int64_t passStart;
};

// Both files of one run, each opened once, and the handles every stretch reads them through.
struct CompareJob {
    HWND cancel;      // looked up once: it is tested before every read of every stretch
    int64_t sizeOne;  // as the files were when the comparison began
    int64_t sizeTwo;
    int stretchCount;
    DWORD blockSize;  // of each file per pass
    DWORD readSize;   // per read
    std::array<HANDLE, kMostStretches> ones{};
    std::array<HANDLE, kMostStretches> twos{};
    PageBuffer blocks;  // two blocks for each stretch
    // Where the earliest finding so far starts: stretches after it need not go on.
    std::atomic<int64_t> earliest{INT64_MAX};
    std::array<StretchFinding, kMostStretches> findings{};
    RunProgress progress;  // of both files
};

// Reads the block at `offset` of a file known to hold `knownSize` bytes, job.readSize bytes
// at a time with the Cancel request tested before each read, until the block is full or a read
// ends short. Bytes read before a read fails are the block, as one read would have given them
// (the next pass meets the failure). A block that ends before the known end, short or at "end
// of file", met no end of the file but a region the platform could not read: it is a failed
// read. False on a Cancel request.
bool ReadBlock(const CompareJob& job, HANDLE file, uint8_t* block, DWORD size, int64_t offset,
               int64_t knownSize, BlockRead* read)
{
    *read = {true, 0, false};
    while (read->count < size) {
        if (CancelButtonPressed(job.cancel)) {
            return false;
        }
        const DWORD asked = std::min(job.readSize, size - read->count);
        DWORD got = 0;
        if (!ReadFromFile(file, block + read->count, asked, &got)) {
            if (read->count == 0) {
                read->succeeded = false;
                read->atEnd = GetLastError() == ERROR_HANDLE_EOF;
            }
            break;
        }
        read->count += got;
        if (got < asked) {
            break;
        }
    }
    const bool ended = read->succeeded ? read->count < size : read->atEnd;
    if (ended && offset + read->count < knownSize) {
        read->succeeded = false;
        read->atEnd = false;
    }
    return true;
}

// Passes over both files from `start`, as the outcome table reads them, until a pass decides
// or `end` is reached. Gives false on a Cancel request.
bool ComparePasses(CompareJob& job, HANDLE one, HANDLE two, uint8_t* blocks, int64_t start, int64_t end,
                   StretchFinding* finding)
{
    uint8_t* blockOne = blocks;
    uint8_t* blockTwo = blocks + job.blockSize;
    // Every earlier pass read the same count from both files, so this is where the blocks
    // start in both of them.
    for (int64_t passStart = start; passStart < end;) {
        if (job.earliest < passStart) {
            return true;  // an earlier stretch has decided
        }
        const auto size = static_cast<DWORD>(std::min<int64_t>(job.blockSize, end - passStart));
        BlockRead readOne = {};
        BlockRead readTwo = {};
        if (!ReadBlock(job, one, blockOne, size, passStart, job.sizeOne, &readOne) ||
            !ReadBlock(job, two, blockTwo, size, passStart, job.sizeTwo, &readTwo)) {
            return false;
        }
        ReportProgress(job.progress, int64_t{readOne.count} + readTwo.count);
        const PassResult result = JudgePass(readOne, readTwo, blockOne, blockTwo);
        if (result.outcome != CompareOutcome::NextPass) {
            *finding = {false, true, result, passStart};
            int64_t earliest = job.earliest;
            while (passStart < earliest && !job.earliest.compare_exchange_weak(earliest, passStart)) {
            }
            return true;
        }
        passStart += readOne.count;
    }
    return true;
}

// One stretch, through handles and blocks of its own. The last stretch reads on past the
// common length until the outcome table decides: which file ends first, or both together.
void CompareStretch(void* context, int index, int64_t begin, int64_t end)
{
    auto& job = *static_cast<CompareJob*>(context);
    if (index == job.stretchCount - 1) {
        end = INT64_MAX;
    }
    StretchFinding& finding = job.findings[static_cast<size_t>(index)];
    const HANDLE one = job.ones[static_cast<size_t>(index)];
    const HANDLE two = job.twos[static_cast<size_t>(index)];
    if (!SeekFile(one, begin) || !SeekFile(two, begin)) {
        // Read as the table sees it: a failed read at the stretch's start.
        finding = {false, true, {CompareOutcome::ReadError, 0}, begin};
        return;
    }
    uint8_t* blocks = job.blocks.get() + static_cast<size_t>(index) * 2 * job.blockSize;
    finding.cancelled = !ComparePasses(job, one, two, blocks, begin, end, &finding);
}

// Whether a file still has the size it had when the comparison began.
bool SizeUnchanged(HANDLE file, int64_t size)
{
    int64_t now = 0;
    return FileSizeOf(file, &now) && now == size;
}

// How a plan reads two files whose common length is `commonLength` and the longer of which
// holds `longest` bytes: in how many stretches, how much of each file at a time.
struct CompareReads {
    int count;
    DWORD blockSize;
    DWORD readSize;
};
CompareReads ReadsOf(const ReadPlan& plan, int64_t commonLength, int64_t longest)
{
    // One stream reads long runs of each file in turn; stretches read a block in one read.
    const bool oneStream = plan.pattern == ReadPattern::Sequential;
    const int count = oneStream ? 1 : StretchCount(commonLength);
    const DWORD readSize = plan.readSize != 0 ? plan.readSize : kCompareBlockSize;
    const DWORD blockSize = oneStream ? std::max(kSequentialRunSize, readSize) : readSize;
    // A block need not be larger than the longer file, rounded up to whole pages.
    const int64_t room = (std::max<int64_t>(longest, 1) + 4095) / 4096 * 4096;
    const auto block = static_cast<DWORD>(std::min<int64_t>(blockSize, room));
    return {count, block, std::min(readSize, block)};
}
size_t BlockBytes(const ReadPlan& plan, int64_t commonLength, int64_t longest)
{
    const CompareReads reads = ReadsOf(plan, commonLength, longest);
    return static_cast<size_t>(reads.count) * 2 * reads.blockSize;
}

void CompareFiles(HWND comparer, HANDLE one, HANDLE two, const ReadPlan& planOne, const ReadPlan& planTwo,
                  int64_t sizeOne, int64_t sizeTwo)
{
    CompareJob job;
    job.cancel = CancelButtonOf(comparer);
    BeginProgress(job.progress, comparer, sizeOne + sizeTwo);
    job.sizeOne = sizeOne;
    job.sizeTwo = sizeTwo;
    // The files are compared in stretches side by side; the earliest pass that decides in
    // any of them is the one a single reader would have met first. The memory for every
    // stretch's blocks is had before anything is read, the probe of a medium that gives no
    // answer included, enough for either way it may go.
    const int64_t commonLength = std::min(sizeOne, sizeTwo);
    const int64_t longest = std::max(sizeOne, sizeTwo);
    const bool probes = planOne.pattern == ReadPattern::Probe || planTwo.pattern == ReadPattern::Probe;
    ReadPlan plan = CombineReadPlans(planOne, planTwo);
    size_t bytes = BlockBytes(plan, commonLength, longest);
    if (probes) {
        bytes = std::max(BlockBytes({ReadPattern::Parallel, 0}, commonLength, longest),
                         BlockBytes({ReadPattern::Sequential, kSequentialReadSize}, commonLength, longest));
    }
    job.blocks = AllocatePageBuffer(bytes);
    if (!job.blocks) {
        ShowError(comparer, kLowResourceText);
        return;
    }
    // A file on a medium that gives no answer is probed; a file that wants one stream makes
    // the run one stream, and its partner need not be probed.
    if (probes && plan.pattern != ReadPattern::Sequential) {
        if (CancelButtonPressed(job.cancel)) {
            return;
        }
        ReadPlan probedOne = planOne;
        if (planOne.pattern == ReadPattern::Probe) {
            probedOne = ProbeReads(one, commonLength, job.blocks.get());
        }
        ReadPlan probedTwo = planTwo;
        if (planTwo.pattern == ReadPattern::Probe && probedOne.pattern != ReadPattern::Sequential) {
            if (CancelButtonPressed(job.cancel)) {
                return;
            }
            probedTwo = ProbeReads(two, commonLength, job.blocks.get());
        }
        plan = CombineReadPlans(probedOne, probedTwo);
    }
    const CompareReads reads = ReadsOf(plan, commonLength, longest);
    job.stretchCount = reads.count;
    job.blockSize = reads.blockSize;
    job.readSize = reads.readSize;
    std::array<FileOwner, kMostStretches> reopenedOne;
    std::array<FileOwner, kMostStretches> reopenedTwo;
    if (!HandlesForStretches(one, job.stretchCount, reopenedOne, job.ones) ||
        !HandlesForStretches(two, job.stretchCount, reopenedTwo, job.twos)) {
        ShowError(comparer, kReadingFromFileText);
        return;
    }
    RunStretches(commonLength, job.stretchCount, &job, CompareStretch);
    for (int index = 0; index < job.stretchCount; ++index) {
        const StretchFinding& finding = job.findings[static_cast<size_t>(index)];
        if (finding.cancelled) {
            return;
        }
        if (finding.found) {
            // A file that grew or shrank meanwhile is not the one that was compared.
            if (!SizeUnchanged(one, sizeOne) || !SizeUnchanged(two, sizeTwo)) {
                ShowError(comparer, kReadingFromFileText);
                return;
            }
            ShowOutcome(comparer, finding.result, static_cast<uint64_t>(finding.passStart));
            return;
        }
    }
}

void RunCompare(HWND comparer)
{
    if (FieldTextLength(comparer, IDC_FILE_FIRST) == 0) {
        ShowError(comparer, kCheckInputText);
        return;
    }
    if (FieldTextLength(comparer, IDC_FILE_SECOND) == 0) {
        ShowError(comparer, kCheckOutputText);
        return;
    }
    const NameBlock nameOne = ReadNameField(comparer, IDC_FILE_FIRST);
    const NameBlock nameTwo = ReadNameField(comparer, IDC_FILE_SECOND);
    if (!nameOne || !nameTwo) {
        ShowError(comparer, kLowResourceText);
        return;
    }
    // Each file is opened once: whatever the names come to name meanwhile, the comparison is
    // of these two files, and their share modes keep others from writing, renaming or
    // deleting them.
    const FileOwner one = OpenNamedFile(comparer, nameOne);
    if (!one.valid()) {
        return;
    }
    const FileOwner two = OpenNamedFile(comparer, nameTwo);
    if (!two.valid()) {
        return;
    }
    int64_t sizeOne = 0;
    int64_t sizeTwo = 0;
    if (!FileSizeOf(one.get(), &sizeOne) || !FileSizeOf(two.get(), &sizeTwo)) {
        ShowError(comparer, kReadingFromFileText);
        return;
    }
    // The two files may lie on different media: one stream when either wants it.
    CompareFiles(comparer, one.get(), two.get(), PlanReads(gQueryMedium(nameOne.get())),
                 PlanReads(gQueryMedium(nameTwo.get())), sizeOne, sizeTwo);
}

}  // namespace

DWORD WINAPI CompareWorker(LPVOID comparer)
{
    HWND window = static_cast<HWND>(comparer);
    RunCompare(window);
    return EndWorker(window, kComparerKind);
}
