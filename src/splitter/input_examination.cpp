#include "splitter/input_examination.h"

#include <cstring>
#include <new>
#include <utility>

#include "common/messages.h"
#include "common/owner.h"
#include "common/text.h"
#include "fileio/file_io.h"
#include "fileio/seams.h"
#include "resources/resource.h"

namespace {

// A reservation only: an open and a size need little stack, under 2 KiB as measured.
constexpr SIZE_T kExaminationStack = 64 * 1024;

// One look at one name, shared by the window and the thread that looks, each of which lets
// go of it once: the window when the result is taken or the window is destroyed, the thread
// when it has posted. The name follows the record in the same block.
struct Examination {
    volatile LONG holders;
    volatile LONG done;  // set by the thread once `found` holds what it found
    HWND window;
    bool again;  // the text changed while it was looked at; only the window's thread uses it
    ExaminedInput found;
};

char* NameOf(Examination* record)
{
    return reinterpret_cast<char*>(record + 1);
}

// One holder's share of a record: the last to let go gives the block back.
struct ExaminationTraits {
    using Handle = Examination*;
    static Handle None() { return nullptr; }
    static void Release(Handle record)
    {
        if (InterlockedDecrement(&record->holders) == 0) {
            const NameBlock block(reinterpret_cast<char*>(record));
        }
    }
};
using ExaminationShare = Owner<ExaminationTraits>;

// The record of the look under way lies in the user-data word of the Last Part field, which
// the window uses for nothing else; none while no look is under way.
HWND RecordField(HWND splitter)
{
    return GetDlgItem(splitter, IDC_SPLIT_LAST_PART);
}

Examination* RunningExamination(HWND splitter)
{
    return reinterpret_cast<Examination*>(GetWindowLongPtrW(RecordField(splitter), GWLP_USERDATA));
}

void KeepRunningExamination(HWND splitter, ExaminationShare share)
{
    SetWindowLongPtrW(RecordField(splitter), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(share.release()));
}

ExaminationShare TakeRunningExamination(HWND splitter)
{
    return ExaminationShare(
        reinterpret_cast<Examination*>(SetWindowLongPtrW(RecordField(splitter), GWLP_USERDATA, 0)));
}

// A record holding the field's text, held by the window alone; none without memory for it.
ExaminationShare NewExamination(HWND splitter)
{
    const Utf8Text name = WindowTextOf(GetDlgItem(splitter, IDC_FILE_FIRST));
    if (!name) {
        return ExaminationShare();
    }
    const size_t length = strlen(name.get());
    NameBlock block = AllocateNameBlock(sizeof(Examination) + length + 1);
    if (!block) {
        return ExaminationShare();
    }
    auto* record = new (block.release()) Examination{1, 0, splitter, false, {}};
    memcpy(NameOf(record), name.get(), length + 1);
    return ExaminationShare(record);
}

ExaminationShare ShareOf(const ExaminationShare& share)
{
    InterlockedIncrement(&share.get()->holders);
    return ExaminationShare(share.get());
}

// A file whose size cannot be told counts as one that cannot be opened.
ExaminedInput ExamineName(const char* name)
{
    ExaminedInput found;
    const FileOwner file = OpenForReading(name);
    found.opened = file.valid() && FileSizeOf(file.get(), &found.size);
    return found;
}

DWORD WINAPI ExaminationThread(LPVOID parameter)
{
    const ExaminationShare share(static_cast<Examination*>(parameter));
    Examination* record = share.get();
    record->found = ExamineName(NameOf(record));
    InterlockedExchange(&record->done, 1);
    PostUntilTaken(record->window, UM_INPUTEXAMINED);
    return 0;
}

bool BeginExamination(HWND splitter, ExaminedInput* found)
{
    ExaminationShare windows = NewExamination(splitter);
    if (!windows) {
        return false;
    }
    Examination* record = windows.get();
    ExaminationShare threads = ShareOf(windows);
    // Kept in the window before the thread starts; its result is taken on the window's
    // thread, so never before this returns.
    KeepRunningExamination(splitter, std::move(windows));
    DWORD threadId = 0;
    const KernelOwner thread(gStartExaminationThread(nullptr, kExaminationStack, ExaminationThread, record,
                                                     STACK_SIZE_PARAM_IS_A_RESERVATION, &threadId));
    if (thread) {
        threads.release();  // the thread's to let go of now
        return false;
    }
    // Without a thread the window looks itself, as it did before it had one.
    const ExaminationShare taken = TakeRunningExamination(splitter);
    *found = ExamineName(NameOf(record));
    return true;
}

}  // namespace

bool ExamineInputText(HWND splitter, ExaminedInput* found)
{
    if (Examination* running = RunningExamination(splitter)) {
        running->again = true;
        return false;
    }
    return BeginExamination(splitter, found);
}

bool TakeExaminedInput(HWND splitter, ExaminedInput* found)
{
    Examination* running = RunningExamination(splitter);
    // Anything but the result of the window's own look, finished, is not for it.
    if (!running || InterlockedCompareExchange(&running->done, 0, 0) == 0) {
        return false;
    }
    const ExaminationShare taken = TakeRunningExamination(splitter);
    if (running->again) {
        return BeginExamination(splitter, found);
    }
    *found = running->found;
    return true;
}

void DropInputExamination(HWND splitter)
{
    const ExaminationShare taken = TakeRunningExamination(splitter);
}
