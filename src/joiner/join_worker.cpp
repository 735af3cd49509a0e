#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/core/device_names.h"
#include "common/core/int64_text.h"
#include "common/system_calls.h"
#include "common/text.h"
#include "fileio/copy_run.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "fileio/system_names.h"
#include "fileio/zone_mark.h"
#include "joiner/joiner.h"
#include "joiner/listed_parts.h"
#include "resources/resource.h"
#include "toolwindow/core/part_names.h"
#include "toolwindow/file_fields.h"
#include "toolwindow/part_series.h"

namespace {

struct JoinJob {
    HWND window;
    HWND cancel;         // looked up once: it is tested before every chunk
    NameBlock partName;  // the base name, with each part's number built after it in turn
    size_t baseLength;
    PartStyle style;
    int64_t highestPart;
    NameBlock outputName;
    FileOwner output;
    CopyRun* copy;           // every part's copy to the output
    PageBuffer checkBuffer;  // parts and output read back before the parts may go
    DWORD holdError;         // why the check could not hold the part it names
    RunProgress progress;
    // With a checksum file for the series: the checksums each part and the output are held
    // against, the bytes of the parts that matched so far and their CRC-32.
    bool verified;
    ListedSeries listed;
    size_t listedCursor;
    WriteBehind::Sum good;
};

void ShowProgress(const JoinJob& job, int64_t part)
{
    char title[sizeof kJoinProgressTitle + kInt64TextSize];
    lstrcpyA(title, kJoinProgressTitle);
    FormatInt64(part, title + lstrlenA(title));
    SetWindowTextOf(job.window, title);
}

const char* NamePart(JoinJob& job, int64_t part)
{
    BuildPartName(job.partName.get(), job.baseLength, job.style, part);
    return job.partName.get();
}

// Whether part `number`, or any later one, lies in the parts' folder: one search over the base
// name, whatever the gap. Part `number` itself is found when its name exists but cannot be
// opened, which is no end of the series either. A folder that cannot be searched is no proof.
bool LaterPartExists(const JoinJob& job, int64_t number)
{
    int64_t found = 0;
    return FindPartFrom(job.partName.get(), job.baseLength, job.style, number, job.highestPart, &found) !=
           PartSearch::NoneFound;
}

// A part that cannot be opened ends the series only when it does not exist in the parts'
// folder and no later part does; anything else (a part held by another program, a folder in
// its place, a name the calls cannot take, a gap before later parts, the folder itself gone
// with its drive) would make the output a silently shorter file.
bool SeriesEndsAt(const JoinJob& job, int64_t number, DWORD openError)
{
    return openError == ERROR_FILE_NOT_FOUND && !LaterPartExists(job, number);
}

// Reads both names from the window and recognises the first part; an outcome of None when
// the join can start.
JoinOutcome ReadJoinInputs(HWND joiner, JoinJob* job)
{
    if (FieldTextLength(joiner, IDC_FILE_FIRST) == 0) {
        return {JoinFailure::NoInputName, nullptr};
    }
    // Without an output name the file is rebuilt under the parts' base name.
    const int outputField = FieldTextLength(joiner, IDC_FILE_SECOND) == 0 ? IDC_FILE_FIRST : IDC_FILE_SECOND;
    job->partName = ReadNameField(joiner, IDC_FILE_FIRST, kPartSuffixRoom - 1);
    job->outputName = ReadNameField(joiner, outputField);
    if (!job->partName || !job->outputName) {
        return {JoinFailure::LowResource, nullptr};
    }
    // An 8.3 alias that cannot be written out gives a base that part 2's alias need not share.
    const PartKind kind = HoldsAliasNotLengthened(job->partName.get())
                              ? PartKindNone
                              : RecognisePartName(job->partName.get(), true);
    if (kind == PartKindNone) {
        return {JoinFailure::NotFirstPart, nullptr};
    }
    job->style = StyleOfPartKind(kind);
    job->highestPart = HighestPartNumber(job->style);
    job->baseLength = strlen(job->partName.get());
    if (outputField == IDC_FILE_FIRST) {
        lstrcpyA(job->outputName.get(), job->partName.get());
    }
    if (NamesLegacyDevice(job->outputName.get())) {
        return {JoinFailure::NameReserved, job->outputName.get()};
    }
    return {JoinFailure::None, nullptr};
}

FileOwner CreateOutput(const JoinJob& job)
{
    for (;;) {
        // Read back as well, so that the parts can be checked against it before they go.
        FileOwner output = CreateNewFile(job.outputName.get(), ReadBack::Yes);
        if (output.valid() || !AskRetryCreate(job.window, job.outputName.get())) {
            return output;
        }
    }
}

// What a copy to the output comes to.
constexpr CopyFailures<JoinFailure> kPartCopy = {JoinFailure::None, JoinFailure::Cancelled,
                                                 JoinFailure::ReadError, JoinFailure::WriteError};

// The join's outcome for the way a part's copy, or a step of it, ended: the one place that
// tells which file a failure names, the part for a read and the output for a write.
JoinOutcome CopyOutcome(const JoinJob& job, CopyEnd end)
{
    return {FailureOf(end, kPartCopy),
            end == CopyEnd::WriteFailed ? job.outputName.get() : job.partName.get()};
}

// Appends the whole part to the output, on to its end. A part that gave fewer bytes than it
// held when it was opened was not read whole: a read error, not its end.
JoinOutcome CopyPart(JoinJob& job, HANDLE part)
{
    int64_t size = 0;
    if (!FileSizeOf(part, &size)) {
        return CopyOutcome(job, CopyEnd::ReadFailed);
    }
    return CopyOutcome(job, job.copy->Copy(part, job.output.get(), size, CopyExtent::ToTheEnd));
}

// CannotHold: a part could not be opened alone for its check (another program has it, it has
// gone); the check names it, with the reason in job.holdError.
enum class PartsCheck { Held, Differ, CannotHold, NoMemory, Cancelled };

// The joined parts, each held open alone from its check until it is deleted: a part nobody
// else can open cannot change between the check that found its bytes in the output and its
// deletion, however long the check of the parts after it takes. The list's room is had when
// the check starts, so running out of it is "Low Resource", nothing deleted.
struct HeldParts {
    FileList parts;

    // Room for `count` parts; false when it cannot be had.
    bool Reserve(int64_t count)
    {
        if (count < 0 || static_cast<uint64_t>(count) > SIZE_MAX) {
            return false;
        }
        parts = AllocateHandleList(static_cast<size_t>(count));
        return parts.valid();
    }
    // Deletes the held parts, the highest first, each through the handle that kept it as it
    // was checked; a part that cannot be deleted is passed over.
    void DeleteAll()
    {
        while (parts.count() > 0) {
            const FileOwner part = parts.TakeLast();
            DeleteWhenClosed(part.get());
        }
    }
};

// Whether the part, as it is on disk now, is byte for byte the output's bytes from `offset`
// on; moves `offset` past it and leaves the part open in `part`.
PartsCheck CheckPart(JoinJob& job, int64_t number, int64_t outputSize, int64_t* offset, FileOwner* part)
{
    *part = OpenAlone(NamePart(job, number), Deletable::Yes);
    if (!part->valid() && (GetLastError() == ERROR_ACCESS_DENIED || GetLastError() == ERROR_WRITE_PROTECT)) {
        // A part that may be read but not deleted (a read-only medium or share) is checked and
        // held all the same, and then passed over, as any part that cannot be deleted is.
        *part = OpenAlone(job.partName.get());
    }
    if (!part->valid()) {
        job.holdError = GetLastError();
        return PartsCheck::CannotHold;
    }
    int64_t size = 0;
    if (!FileSizeOf(part->get(), &size) || size > outputSize - *offset) {
        return PartsCheck::Differ;
    }
    constexpr DWORD kHalf = kJoinCheckSize / 2;
    unsigned char* partBytes = job.checkBuffer.get();
    unsigned char* outputBytes = partBytes + kHalf;
    for (int64_t done = 0; done < size;) {
        if (CancelRequested(job.window)) {
            return PartsCheck::Cancelled;
        }
        const auto chunk = static_cast<DWORD>(std::min<int64_t>(kHalf, size - done));
        if (!ReadFileAt(part->get(), done, partBytes, chunk) ||
            !ReadFileAt(job.output.get(), *offset + done, outputBytes, chunk) ||
            memcmp(partBytes, outputBytes, chunk) != 0) {
            return PartsCheck::Differ;
        }
        done += chunk;
    }
    *offset += size;
    return PartsCheck::Held;
}

// The output on disk, whole, and every joined part still the very bytes that went into it:
// only then may the parts go. A part that was rewritten, replaced, grew or shrank since it was
// copied holds bytes the output lacks. Every part checked stays held in `held`.
PartsCheck CheckOutputHoldsParts(JoinJob& job, int64_t lastJoined, HeldParts* held)
{
    int64_t outputSize = 0;
    if (!FlushFile(job.output.get()) || !FileSizeOf(job.output.get(), &outputSize)) {
        return PartsCheck::Differ;
    }
    if (!held->Reserve(lastJoined)) {
        return PartsCheck::NoMemory;
    }
    int64_t offset = 0;
    for (int64_t number = 1; number <= lastJoined; ++number) {
        FileOwner part;
        const PartsCheck check = CheckPart(job, number, outputSize, &offset, &part);
        if (check != PartsCheck::Held) {
            return check;
        }
        if (!held->parts.Hold(std::move(part))) {
            return PartsCheck::NoMemory;
        }
    }
    return offset == outputSize ? PartsCheck::Held : PartsCheck::Differ;
}

// The text of the box of a part that the check could not hold: the part, why, and that the
// parts are all kept, since the output is whole and no part is the worse for it. None when
// there is no memory for it.
NameBlock PartNotHeldText(const JoinJob& job)
{
    wchar_t wideReason[kReasonTextSize] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, job.holdError, 0,
                   wideReason, kReasonTextSize, nullptr);
    const NameBlock reason = Utf8Of(wideReason);
    NameBlock text = reason ? AllocateNameBlock(strlen(job.partName.get()) + sizeof "\r\n\r\n" +
                                                strlen(reason.get()) + sizeof kNothingDeletedText)
                            : NameBlock();
    if (text) {
        lstrcpyA(text.get(), job.partName.get());
        lstrcatA(text.get(), "\r\n\r\n");
        lstrcatA(text.get(), reason.get());
        lstrcatA(text.get(), kNothingDeletedText);
    }
    return text;
}

bool DeletePartsChecked(HWND joiner)
{
    return SendDlgItemMessageW(joiner, IDC_JOIN_DELETE_PARTS, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Holds the part just copied against its line of the checksum file, once all its bytes are
// written: a part that differs is cut off the output again, which then ends with the last part
// that matched, and the join stops before the next part.
JoinOutcome CheckJoinedPart(JoinJob& job, int64_t number)
{
    if (!job.copy->Drain()) {
        return CopyOutcome(job, CopyEnd::WriteFailed);
    }
    const WriteBehind::Sum sum = job.copy->TakeSum();
    uint32_t listed = 0;
    if (ListedCrcOf(job.listed, number, &job.listedCursor, &listed) && listed != sum.crc) {
        if (!CutFileAt(job.output.get(), job.good.bytes)) {
            return CopyOutcome(job, CopyEnd::WriteFailed);
        }
        return {JoinFailure::PartDamaged, job.partName.get()};
    }
    job.good = SumOfBoth(job.good, sum);
    return {JoinFailure::None, nullptr};
}

// Joins parts 1, 2, ... with the first already open, and gives the last part joined in
// `lastJoined`; an outcome of None when the series is joined whole.
JoinOutcome JoinParts(JoinJob& job, FileOwner firstPart, int64_t* lastJoined)
{
    FileOwner part = std::move(firstPart);
    FileIdentity joined = {};
    for (int64_t number = 1;; ++number) {
        if (CancelButtonPressed(job.cancel)) {
            return {JoinFailure::Cancelled, nullptr};
        }
        if (number > 1) {
            part = OpenAlone(NamePart(job, number));
            if (!part.valid()) {
                const DWORD error = GetLastError();
                // The series ends here only while the part joined last is still there: a
                // volume gone from under a folder that stays, or a share that came back
                // empty, finds no part at all.
                const bool ends = SeriesEndsAt(job, number, error);
                if (ends && NameStillNames(NamePart(job, number - 1), joined)) {
                    *lastJoined = number - 1;
                    return {JoinFailure::None, nullptr};
                }
                // Named: the part that cannot be opened, or the one joined last that has gone.
                return {JoinFailure::PartNotOpened, NamePart(job, ends ? number - 1 : number)};
            }
        }
        ShowProgress(job, number);
        if (!IdentityOf(part.get(), &joined)) {
            return CopyOutcome(job, CopyEnd::ReadFailed);
        }
        const JoinOutcome copied = CopyPart(job, part.get());
        if (copied.failure != JoinFailure::None) {
            return copied;
        }
        if (job.verified) {
            const JoinOutcome checked = CheckJoinedPart(job, number);
            if (checked.failure != JoinFailure::None) {
                return checked;
            }
        }
        part.reset();
        if (number == job.highestPart) {
            *lastJoined = number;
            return {JoinFailure::None, nullptr};
        }
    }
}

// With a checksum file for the series, the series is the parts it lists: each must be there
// before the first byte is written, and no later part of the style may be (a part the file
// does not speak for). The copies are summed from here on.
JoinOutcome CheckListedSeries(JoinJob& job)
{
    if (!FindListedSeries(job.partName.get(), job.baseLength, job.style, &job.listed)) {
        return {JoinFailure::None, nullptr};
    }
    for (int64_t number = 2; number <= job.listed.lastListed; ++number) {
        int64_t size = 0;
        if (!FileSizeByName(NamePart(job, number), &size)) {
            return {JoinFailure::PartNotOpened, job.partName.get()};
        }
    }
    int64_t found = 0;
    if (job.listed.lastListed < job.highestPart &&
        FindPartFrom(job.partName.get(), job.baseLength, job.style, job.listed.lastListed + 1,
                     job.highestPart, &found) == PartSearch::Found) {
        return {JoinFailure::PartNotListed, NamePart(job, found)};
    }
    NamePart(job, 1);
    job.highestPart = job.listed.lastListed;
    job.verified = true;
    job.copy->SumCopies();
    return {JoinFailure::None, nullptr};
}

// The bytes of the series as its folder lists them, from part 1 up to the first part that is
// not there: what the output will hold, or less when a part cannot be told.
int64_t SeriesSize(JoinJob& job)
{
    int64_t total = 0;
    for (int64_t number = 1; number <= job.highestPart; ++number) {
        int64_t size = 0;
        if (!FileSizeByName(NamePart(job, number), &size)) {
            break;
        }
        total += size;
    }
    NamePart(job, 1);
    return total;
}

// Whether the output's drive can take the whole output of `size` bytes, as far as it can be
// known before the first byte is written.
JoinOutcome CheckOutputFits(JoinJob& job, int64_t size)
{
    const TargetRoom room = RoomOnVolumeOf(job.outputName.get(), size, size);
    if (room != TargetRoom::Enough) {
        return {room == TargetRoom::FileTooLarge ? JoinFailure::OutputTooLarge : JoinFailure::NoRoom,
                job.outputName.get()};
    }
    return {JoinFailure::None, nullptr};
}

// Users delete their parts after a join: only once the output on disk holds them all, and
// only while the check box, as it is at the end, asks for it.
JoinOutcome DeleteJoinedParts(JoinJob& job, int64_t lastJoined)
{
    HeldParts held;
    switch (CheckOutputHoldsParts(job, lastJoined, &held)) {
    case PartsCheck::Held:
        break;
    case PartsCheck::Differ:
        return {JoinFailure::WriteError, job.outputName.get()};
    case PartsCheck::CannotHold:
        return {JoinFailure::PartsNotDeleted, job.partName.get()};
    case PartsCheck::NoMemory:
        return {JoinFailure::LowResource, nullptr};
    case PartsCheck::Cancelled:
        return {JoinFailure::Cancelled, nullptr};
    }
    // A Cancel pressed by now keeps every part, the last part of a series that ends at its
    // highest number included.
    if (CancelRequested(job.window) || !DeletePartsChecked(job.window)) {
        return {JoinFailure::None, nullptr};
    }
    job.output.reset();
    held.DeleteAll();
    // The checksum file goes with the parts it speaks for, after them.
    if (job.verified) {
        const FileOwner checksumFile = OpenAlone(job.listed.checksumName.get(), Deletable::Yes);
        if (checksumFile) {
            DeleteWhenClosed(checksumFile.get());
        }
    }
    return {JoinFailure::None, nullptr};
}

JoinOutcome Join(JoinJob& job)
{
    const JoinOutcome inputs = ReadJoinInputs(job.window, &job);
    if (inputs.failure != JoinFailure::None) {
        return inputs;
    }
    // Everything the join needs is had before the output exists, so a join that cannot
    // start leaves nothing behind. The copy's writer ends before the output is closed.
    CopyRun copy(CancelButtonPressed, job.cancel);
    job.copy = &copy;
    job.checkBuffer = AllocatePageBuffer(kJoinCheckSize);
    if (!copy.ready() || !job.checkBuffer) {
        return {JoinFailure::LowResource, nullptr};
    }
    FileOwner firstPart = OpenAlone(NamePart(job, 1));
    if (!firstPart.valid()) {
        return {JoinFailure::PartNotOpened, job.partName.get()};
    }
    const JoinOutcome listed = CheckListedSeries(job);
    if (listed.failure != JoinFailure::None) {
        return listed;
    }
    const int64_t size = SeriesSize(job);
    BeginProgress(job.progress, job.window, size);
    copy.ObserveChunks(CountProgress, &job.progress);
    const JoinOutcome fits = CheckOutputFits(job, size);
    if (fits.failure != JoinFailure::None) {
        return fits;
    }
    const MediumFacts outputMedium = calls::QueryMedium(job.outputName.get());
    if (!copy.ChooseReads(calls::QueryMedium(job.partName.get()), outputMedium, firstPart.get())) {
        return CopyOutcome(job, CopyEnd::ReadFailed);
    }
    job.output = CreateOutput(job);
    if (!job.output.valid()) {
        return {JoinFailure::Cancelled, nullptr};
    }
    // The mark of a download on part 1 goes to the file rebuilt from it.
    CopyZoneMark(NamePart(job, 1), job.outputName.get());
    int64_t lastJoined = 0;
    const JoinOutcome joined = JoinParts(job, std::move(firstPart), &lastJoined);
    if (joined.failure != JoinFailure::None) {
        return joined;
    }
    if (!copy.Drain()) {
        return CopyOutcome(job, CopyEnd::WriteFailed);
    }
    // Every part matched its line; the whole file's line, when there is one, speaks for the
    // output, without a second read of it.
    if (job.verified && job.listed.wholeListed && job.good.crc != job.listed.wholeCrc) {
        return {JoinFailure::PartDamaged, job.outputName.get()};
    }
    if (DeletePartsChecked(job.window)) {
        return DeleteJoinedParts(job, lastJoined);
    }
    if (!FlushIfDue(job.output.get(), outputMedium, true)) {
        return CopyOutcome(job, CopyEnd::WriteFailed);
    }
    return {JoinFailure::None, nullptr};
}

// The join, and the box its outcome asks for while the names it shows are still held.
void RunJoin(HWND joiner)
{
    JoinJob job = {};
    job.window = joiner;
    job.cancel = CancelButtonOf(joiner);
    const JoinOutcome outcome = Join(job);
    NameBlock detail;
    if (outcome.failure == JoinFailure::PartsNotDeleted) {
        detail = PartNotHeldText(job);
    }
    // Without room for the reason, the box still names the part.
    ShowOutcomeBox(joiner, JoinBox(outcome.failure), outcome.file, detail ? detail.get() : outcome.file);
}

}  // namespace

DWORD WINAPI JoinWorker(LPVOID joiner)
{
    HWND window = static_cast<HWND>(joiner);
    RunJoin(window);
    return EndWorker(window, kJoinerKind);
}
