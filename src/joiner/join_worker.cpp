#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/core/device_names.h"
#include "common/core/int64_text.h"
#include "common/text.h"
#include "fileio/file_io.h"
#include "fileio/medium.h"
#include "fileio/system_names.h"
#include "fileio/write_behind.h"
#include "fileio/zone_mark.h"
#include "joiner/joiner.h"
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
    WriteBehind* behind;     // writes the output while the next chunk is read
    DWORD runSize;           // read before it is written: a chunk, or a run on a seeking medium
    PageBuffer checkBuffer;  // parts and output read back before the parts may go
    DWORD holdError;         // why the check could not hold the part it names
    RunProgress progress;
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
    job->partName = ReadNameField(joiner, IDC_FILE_FIRST, kPartSuffixRoom - 1);
    job->outputName = ReadNameField(joiner, outputField);
    if (!job->partName || !job->outputName) {
        ShowError(joiner, kLowResourceText);
        return false;
    }
    // An 8.3 alias that cannot be written out gives a base that part 2's alias need not share.
    const PartKind kind = HoldsAliasNotLengthened(job->partName.get())
                              ? PartKindNone
                              : RecognisePartName(job->partName.get(), true);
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
    if (NamesLegacyDevice(job->outputName.get())) {
        ShowError(joiner, job->outputName.get(), kNameReservedCaption);
        return false;
    }
    return true;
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

// Appends the whole part to the output; false after an error, which it has shown, or at a
// Cancel request, tested before every chunk. Every read asks for a whole chunk, and the part is
// done at the first read that gives less. The chunks read for a run are handed over together:
// a run of one chunk is written while the next is read; a longer run is written before the next
// is read, so that a spinning disk or a stick does not turn from reading to writing at every
// request. A part that gave fewer bytes than it held when it was opened was not read whole: a
// read error, not its end.
bool CopyPart(JoinJob& job, HANDLE part)
{
    int64_t size = 0;
    if (!FileSizeOf(part, &size)) {
        ShowError(job.window, job.partName.get(), kReadErrorCaption);
        return false;
    }
    int64_t copied = 0;
    for (bool ended = false; !ended;) {
        // A write that failed stops the reading before it reads on.
        if (job.behind->failed()) {
            ShowError(job.window, job.outputName.get(), kErrorWritingCaption);
            return false;
        }
        unsigned char* buffer = job.behind->NextBuffer();
        DWORD filled = 0;
        while (!ended && filled < job.runSize) {
            if (CancelButtonPressed(job.cancel)) {
                return false;
            }
            DWORD got = 0;
            if (!ReadFromFile(part, buffer + filled, kChunkSize, &got) &&
                GetLastError() != ERROR_HANDLE_EOF) {
                // What was read before the failure still goes to the output.
                if ((filled == 0 || job.behind->HandOver(job.output.get(), filled)) && job.behind->Drain()) {
                    ShowError(job.window, job.partName.get(), kReadErrorCaption);
                } else {
                    ShowError(job.window, job.outputName.get(), kErrorWritingCaption);
                }
                return false;
            }
            filled += got;
            ended = got < kChunkSize;
            ReportProgress(job.progress, got);
        }
        if (filled > 0 && !job.behind->HandOver(job.output.get(), filled)) {
            ShowError(job.window, job.outputName.get(), kErrorWritingCaption);
            return false;
        }
        if (job.runSize > kChunkSize && !job.behind->Drain()) {
            ShowError(job.window, job.outputName.get(), kErrorWritingCaption);
            return false;
        }
        copied += filled;
    }
    if (copied < size) {
        ShowError(job.window, job.partName.get(), kReadErrorCaption);
        return false;
    }
    return true;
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

// The part that the check could not hold, why, and that the parts are all kept: the output is
// whole, and no part is the worse for it.
void ShowPartNotHeld(const JoinJob& job)
{
    wchar_t wideReason[kReasonTextSize] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, job.holdError, 0,
                   wideReason, kReasonTextSize, nullptr);
    const NameBlock reason = Utf8Of(wideReason);
    const NameBlock text = reason ? AllocateNameBlock(strlen(job.partName.get()) + sizeof "\r\n\r\n" +
                                                      strlen(reason.get()) + sizeof kNothingDeletedText)
                                  : NameBlock();
    if (!text) {
        ShowError(job.window, job.partName.get(), kPartsNotDeletedCaption);
        return;
    }
    lstrcpyA(text.get(), job.partName.get());
    lstrcatA(text.get(), "\r\n\r\n");
    lstrcatA(text.get(), reason.get());
    lstrcatA(text.get(), kNothingDeletedText);
    ShowError(job.window, text.get(), kPartsNotDeletedCaption);
}

bool DeletePartsChecked(HWND joiner)
{
    return SendDlgItemMessageW(joiner, IDC_JOIN_DELETE_PARTS, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Joins parts 1, 2, ... with the first already open. Gives the last part joined, or 0 when
// the join did not complete.
int64_t JoinParts(JoinJob& job, FileOwner firstPart)
{
    FileOwner part = std::move(firstPart);
    FileIdentity lastJoined = {};
    for (int64_t number = 1;; ++number) {
        if (CancelButtonPressed(job.cancel)) {
            return 0;
        }
        if (number > 1) {
            part = OpenAlone(NamePart(job, number));
            if (!part.valid()) {
                const DWORD error = GetLastError();
                // The series ends here only while the part joined last is still there: a
                // volume gone from under a folder that stays, or a share that came back
                // empty, finds no part at all.
                const bool ends = SeriesEndsAt(job, number, error);
                if (ends && NameStillNames(NamePart(job, number - 1), lastJoined)) {
                    return number - 1;
                }
                // Named: the part that cannot be opened, or the one joined last that has gone.
                NamePart(job, ends ? number - 1 : number);
                ShowError(job.window, job.partName.get(), kUnableToOpenCaption);
                return 0;
            }
        }
        ShowProgress(job, number);
        if (!IdentityOf(part.get(), &lastJoined)) {
            ShowError(job.window, job.partName.get(), kReadErrorCaption);
            return 0;
        }
        if (!CopyPart(job, part.get())) {
            return 0;
        }
        part.reset();
        if (number == job.highestPart) {
            return number;
        }
    }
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
// known before the first byte is written; false after the box that says why not.
bool OutputFits(JoinJob& job, int64_t size)
{
    const VolumeFacts volume = calls::QueryVolume(job.outputName.get());
    if (size > volume.largestFile) {
        ShowError(job.window, job.outputName.get(), kFileTooLargeCaption);
        return false;
    }
    if (size > volume.freeBytes) {
        ShowError(job.window, job.outputName.get(), kNoRoomCaption);
        return false;
    }
    return true;
}

void RunJoin(HWND joiner)
{
    JoinJob job = {};
    job.window = joiner;
    job.cancel = CancelButtonOf(joiner);
    if (!ReadJoinInputs(joiner, &job)) {
        return;
    }
    // Everything the join needs is had before the output exists, so a join that cannot
    // start leaves nothing behind.
    WriteBehind behind(kRunSize);
    job.behind = &behind;
    job.checkBuffer = AllocatePageBuffer(kJoinCheckSize);
    if (!behind.ready() || !job.checkBuffer) {
        ShowError(joiner, kLowResourceText);
        return;
    }
    FileOwner firstPart = OpenAlone(NamePart(job, 1));
    if (!firstPart.valid()) {
        ShowError(joiner, job.partName.get(), kUnableToOpenCaption);
        return;
    }
    const int64_t size = SeriesSize(job);
    BeginProgress(job.progress, joiner, size);
    if (!OutputFits(job, size)) {
        return;
    }
    const MediumFacts outputMedium = calls::QueryMedium(job.outputName.get());
    bool readable = true;
    job.runSize = CopiesInRuns(calls::QueryMedium(job.partName.get()), outputMedium, firstPart.get(),
                               behind.NextBuffer(), &readable)
                      ? kRunSize
                      : kChunkSize;
    if (!readable) {
        ShowError(joiner, job.partName.get(), kReadErrorCaption);
        return;
    }
    job.output = CreateOutput(job);
    if (!job.output.valid()) {
        return;
    }
    // The mark of a download on part 1 goes to the file rebuilt from it.
    CopyZoneMark(NamePart(job, 1), job.outputName.get());
    const int64_t lastJoined = JoinParts(job, std::move(firstPart));
    if (lastJoined == 0) {
        return;
    }
    if (!behind.Drain()) {
        ShowError(joiner, job.outputName.get(), kErrorWritingCaption);
        return;
    }
    if (!DeletePartsChecked(joiner)) {
        if (!FlushIfDue(job.output.get(), outputMedium, true)) {
            ShowError(joiner, job.outputName.get(), kErrorWritingCaption);
        }
        return;
    }
    // Users delete their parts after a join: only once the output on disk holds them all.
    HeldParts held;
    switch (CheckOutputHoldsParts(job, lastJoined, &held)) {
    case PartsCheck::Held:
        break;
    case PartsCheck::Differ:
        ShowError(joiner, job.outputName.get(), kErrorWritingCaption);
        return;
    case PartsCheck::CannotHold:
        ShowPartNotHeld(job);
        return;
    case PartsCheck::NoMemory:
        ShowError(joiner, kLowResourceText);
        return;
    case PartsCheck::Cancelled:
        return;
    }
    // The check box as it is at the end decides; a Cancel pressed by now keeps every part,
    // the last part of a series that ends at its highest number included.
    if (CancelRequested(joiner) || !DeletePartsChecked(joiner)) {
        return;
    }
    job.output.reset();
    held.DeleteAll();
}

}  // namespace

DWORD WINAPI JoinWorker(LPVOID joiner)
{
    HWND window = static_cast<HWND>(joiner);
    RunJoin(window);
    return EndWorker(window, kJoinerKind);
}
