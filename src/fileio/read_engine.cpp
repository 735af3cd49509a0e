#include "fileio/read_engine.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "common/system_calls.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "fileio/stretches.h"

namespace {

// How a plan reads the files: in how many stretches, how much of each file per pass, how much
// per read.
struct ReadShape {
    int stretches;
    DWORD blockSize;
    DWORD readSize;
};

struct Sizes {
    int64_t shortest;
    int64_t longest;
};

Sizes SizesOf(std::span<const FileToRead> files)
{
    Sizes sizes = {INT64_MAX, 0};
    for (const FileToRead& file : files) {
        sizes.shortest = std::min(sizes.shortest, file.size);
        sizes.longest = std::max(sizes.longest, file.size);
    }
    return sizes;
}

bool Cancelled(const ReadRequest& request)
{
    return request.cancel.pressed(request.cancel.button);
}

// The shape of a plan read in `stretches` stretches (one where the plan is one stream).
ReadShape ShapeOf(const ReadPlan& plan, const ReadRequest& request, int stretches)
{
    const Sizes sizes = SizesOf(request.files);
    const bool oneStream = plan.pattern == ReadPattern::Sequential;
    const DWORD readSize = plan.readSize != 0 ? plan.readSize : request.pageCacheReadSize;
    // Two files in one stream are read in long runs of each in turn, so that a spinning disk
    // pays a seek for every run, not for every request the system splits the reads into.
    const bool runs = oneStream && request.files.size() > 1;
    const DWORD blockSize = runs ? std::max(kSequentialRunSize, readSize) : readSize;
    // A block need not be larger than the longest file, rounded up to whole pages.
    const int64_t room = (std::max<int64_t>(sizes.longest, 1) + 4095) / 4096 * 4096;
    const auto block = static_cast<DWORD>(std::min<int64_t>(blockSize, room));
    return {oneStream ? 1 : stretches, block, std::min(readSize, block)};
}

size_t BytesOf(const ReadShape& shape, size_t files)
{
    return static_cast<size_t>(shape.stretches) * files * shape.blockSize;
}

// One stream in blocks of the tool's own size for the page cache: what a run reads in when the
// process's budget has nothing more for it, and the least any run needs.
ReadShape LeastShape(const ReadRequest& request)
{
    return ShapeOf({ReadPattern::Parallel, 0}, request, 1);
}

// One stream as the plan wants it, where its larger blocks can be had from the budget.
ReadShape OneStream(const ReadPlan& plan, const ReadRequest& request, BudgetShare& share)
{
    const size_t files = request.files.size();
    const ReadShape least = LeastShape(request);
    const ReadShape wanted = ShapeOf(plan, request, 1);
    const size_t beyond = BytesOf(wanted, files) - std::min(BytesOf(wanted, files), BytesOf(least, files));
    return share.TakeBytes(beyond) ? wanted : least;
}

// Stretches side by side, as many as the budget has threads and blocks for; one stream in the
// least blocks when it has none.
ReadShape SideBySide(const ReadRequest& request, int64_t shortest, BudgetShare& share)
{
    ReadShape shape = ShapeOf({ReadPattern::Parallel, 0}, request, StretchCount(shortest));
    const size_t perStretch = request.files.size() * shape.blockSize;
    shape.stretches = 1 + share.TakeStretches(shape.stretches - 1, perStretch);
    return shape;
}

ReadPlan Combined(const ReadPlan* plans, size_t count)
{
    ReadPlan plan = plans[0];
    for (size_t k = 1; k < count; ++k) {
        plan = CombineReadPlans(plan, plans[k]);
    }
    return plan;
}

// How a medium that gives no answer is read: the files are probed, in file order, until one
// wants one stream (its partners then need no probe). The probe reads into the stretches'
// blocks, had for it at its size at least, which a fast medium keeps; a slow one lets them go
// for a stream's. Without threads to read stretches with, nothing is probed. False on a Cancel
// request.
bool ProbedShape(const ReadRequest& request, const ReadPlan* asked, int64_t shortest, BudgetShare& share,
                 ReadShape* shape, PageBuffer* blocks)
{
    const size_t files = request.files.size();
    if (StretchCount(shortest) == 1) {
        *shape = OneStream({ReadPattern::Sequential, kSequentialReadSize}, request, share);
        return true;
    }
    *shape = SideBySide(request, shortest, share);
    if (shape->stretches == 1) {
        return true;
    }
    *blocks = AllocatePageBuffer(std::max<size_t>(BytesOf(*shape, files), kProbeReadSize));
    if (!*blocks) {
        share.GiveBackAll();
        *shape = LeastShape(request);
        return true;
    }
    std::array<ReadPlan, kMostReadFiles> probed{};
    bool oneStream = false;
    for (size_t k = 0; k < files; ++k) {
        probed[k] = asked[k];
        if (probed[k].pattern != ReadPattern::Probe || oneStream) {
            continue;
        }
        if (Cancelled(request)) {
            return false;
        }
        probed[k] = ProbeReads(request.files[k].file, shortest, blocks->get());
        oneStream = probed[k].pattern == ReadPattern::Sequential;
    }
    const ReadPlan plan = Combined(probed.data(), files);
    if (plan.pattern == ReadPattern::Sequential) {
        blocks->reset();
        share.GiveBackAll();
        *shape = OneStream(plan, request, share);
    }
    return true;
}

// The shape the files are read in, decided before their blocks are had (but for a probe's),
// and what the run takes of the process's budget for it. False on a Cancel request.
bool ShapeFor(const ReadRequest& request, int64_t shortest, BudgetShare& share, ReadShape* shape,
              PageBuffer* blocks)
{
    std::array<ReadPlan, kMostReadFiles> asked{};
    for (size_t k = 0; k < request.files.size(); ++k) {
        asked[k] = PlanReads(calls::QueryMedium(request.files[k].name));
    }
    const ReadPlan plan = Combined(asked.data(), request.files.size());
    switch (plan.pattern) {
    case ReadPattern::Sequential:
        *shape = OneStream(plan, request, share);
        return true;
    case ReadPattern::Parallel:
        *shape = SideBySide(request, shortest, share);
        return true;
    case ReadPattern::Probe:
        break;
    }
    return ProbedShape(request, asked.data(), shortest, share, shape, blocks);
}

// What ended one stretch, and where.
enum class StretchEnd { Read, Decided, ReadError, Cancelled };
struct StretchFinding {
    StretchEnd end;
    int64_t offset;
};

struct EngineJob {
    const ReadRequest* request;
    size_t files;
    int64_t shortest;
    ReadShape shape;
    PageBuffer blocks;  // a block of each file for each stretch
    std::array<std::array<HANDLE, kMostStretches>, kMostReadFiles> handles{};
    // Where the earliest finding so far starts: stretches after it need not go on.
    std::atomic<int64_t> earliest{INT64_MAX};
    std::array<StretchFinding, kMostStretches> findings{};
};

enum class BlockEnd { Read, Failed, Cancelled };

// Reads the block at `offset` of a file known to hold `knownSize` bytes, shape.readSize bytes
// at a time with Cancel tested before each read, until the block is full or a read ends short.
// Bytes read before a read fails are the block, as one read would have given them (the next
// pass meets the failure). The sizes are known, so a block that ends before the known end met
// no end of the file but a region the platform could not read, or a file cut short: it failed.
BlockEnd ReadBlock(const EngineJob& job, HANDLE file, unsigned char* block, DWORD size, int64_t offset,
                   int64_t knownSize, DWORD* count)
{
    *count = 0;
    bool failed = false;
    while (*count < size) {
        if (Cancelled(*job.request)) {
            return BlockEnd::Cancelled;
        }
        const DWORD asked = std::min(job.shape.readSize, size - *count);
        DWORD got = 0;
        if (!ReadFromFile(file, block + *count, asked, &got)) {
            // A read may report the end of the file as an error rather than as no bytes.
            failed = *count == 0 && GetLastError() != ERROR_HANDLE_EOF;
            break;
        }
        *count += got;
        if (got < asked) {
            break;
        }
    }
    if (failed || (*count < size && offset + *count < knownSize)) {
        return BlockEnd::Failed;
    }
    return BlockEnd::Read;
}

void Record(EngineJob& job, int index, StretchEnd end, int64_t offset)
{
    job.findings[static_cast<size_t>(index)] = {end, offset};
    int64_t earliest = job.earliest;
    while (offset < earliest && !job.earliest.compare_exchange_weak(earliest, offset)) {
    }
}

// Passes over every file from `begin`, a block of each per pass, until a pass decides, a read
// fails or `end` is reached.
void ReadPasses(EngineJob& job, int index, int64_t begin, int64_t end)
{
    const ReadRequest& request = *job.request;
    std::array<FileBlock, kMostReadFiles> blocks{};
    unsigned char* first = job.blocks.get() + static_cast<size_t>(index) * job.files * job.shape.blockSize;
    for (int64_t passStart = begin; passStart < end;) {
        if (job.earliest < passStart) {
            return;  // an earlier stretch has found what ends the run
        }
        const auto size = static_cast<DWORD>(std::min<int64_t>(job.shape.blockSize, end - passStart));
        bool failed = false;
        // Every block of the pass is read before it is judged, as a single reader would.
        for (size_t k = 0; k < job.files; ++k) {
            unsigned char* block = first + k * job.shape.blockSize;
            DWORD count = 0;
            const BlockEnd read = ReadBlock(job, job.handles[k][static_cast<size_t>(index)], block, size,
                                            passStart, request.files[k].size, &count);
            if (read == BlockEnd::Cancelled) {
                Record(job, index, StretchEnd::Cancelled, passStart);
                return;
            }
            failed = failed || read == BlockEnd::Failed;
            blocks[k] = {block, count};
        }
        if (failed) {
            Record(job, index, StretchEnd::ReadError, passStart);
            return;
        }
        if (request.work(request.context, index, passStart, blocks.data())) {
            Record(job, index, StretchEnd::Decided, passStart);
            return;
        }
        bool allEnded = true;
        for (size_t k = 0; k < job.files; ++k) {
            allEnded = allEnded && blocks[k].count == 0;
        }
        if (allEnded) {
            return;  // every file has ended, and the work decided nothing
        }
        passStart += blocks[0].count;
    }
}

void ReadStretch(void* context, int index, int64_t begin, int64_t end)
{
    auto& job = *static_cast<EngineJob*>(context);
    if (index == job.shape.stretches - 1 && job.request->lastStretch == LastStretch::ReadsOnUntilDecided) {
        end = INT64_MAX;
    }
    for (size_t k = 0; k < job.files; ++k) {
        if (!SeekFile(job.handles[k][static_cast<size_t>(index)], begin)) {
            Record(job, index, StretchEnd::ReadError, begin);
            return;
        }
    }
    ReadPasses(job, index, begin, end);
}

bool SizesUnchanged(std::span<const FileToRead> files)
{
    for (const FileToRead& file : files) {
        int64_t now = 0;
        if (!FileSizeOf(file.file, &now) || now != file.size) {
            return false;
        }
    }
    return true;
}

// The run's end: the first stretch in file order that met anything decides. Whatever a run
// decided or read in full is of the files it opened only if none of them changed size meanwhile.
ReadOutcome OutcomeOf(const EngineJob& job)
{
    ReadOutcome outcome = {ReadEnd::Complete, job.shape.stretches, 0, 0};
    for (int index = 0; index < job.shape.stretches; ++index) {
        const StretchFinding& finding = job.findings[static_cast<size_t>(index)];
        if (finding.end == StretchEnd::Cancelled) {
            return {ReadEnd::Cancelled, job.shape.stretches, index, finding.offset};
        }
        if (finding.end == StretchEnd::ReadError) {
            return {ReadEnd::ReadError, job.shape.stretches, index, finding.offset};
        }
        if (finding.end == StretchEnd::Decided) {
            outcome = {ReadEnd::Decided, job.shape.stretches, index, finding.offset};
            break;
        }
    }
    if (!SizesUnchanged(job.request->files)) {
        outcome.end = ReadEnd::ReadError;
    }
    return outcome;
}

// A run that ended before any stretch began.
ReadOutcome EndedEarly(ReadEnd end)
{
    return {end, 0, 0, 0};
}

}  // namespace

ReadOutcome ReadFiles(const ReadRequest& request)
{
    if (Cancelled(request)) {
        return EndedEarly(ReadEnd::Cancelled);
    }
    EngineJob job;
    job.request = &request;
    job.files = request.files.size();
    job.shortest = SizesOf(request.files).shortest;
    BudgetShare share(ProcessReadBudget());
    if (!ShapeFor(request, job.shortest, share, &job.shape, &job.blocks)) {
        return EndedEarly(ReadEnd::Cancelled);
    }
    if (!job.blocks) {
        job.blocks = AllocatePageBuffer(BytesOf(job.shape, job.files));
    }
    const ReadShape least = LeastShape(request);
    if (!job.blocks && BytesOf(job.shape, job.files) > BytesOf(least, job.files)) {
        // The extra is not to be had after all: the run reads with the least.
        share.GiveBackAll();
        job.shape = least;
        job.blocks = AllocatePageBuffer(BytesOf(job.shape, job.files));
    }
    if (!job.blocks) {
        return EndedEarly(ReadEnd::NoMemory);
    }
    std::array<std::array<FileOwner, kMostStretches>, kMostReadFiles> reopened;
    for (size_t k = 0; k < job.files; ++k) {
        // A reopened handle that holds another file would read what the name names by now.
        if (!HandlesForStretches(request.files[k].file, job.shape.stretches, reopened[k], job.handles[k])) {
            return EndedEarly(ReadEnd::ReadError);
        }
    }
    RunStretches(job.shortest, job.shape.stretches, &job, ReadStretch);
    return OutcomeOf(job);
}
