#include "splitter/input_examination.h"

#include <cstring>
#include <new>

#include "common/messages.h"
#include "common/owner.h"
#include "common/system_calls.h"
#include "common/text.h"
#include "fileio/file_io.h"
#include "fileio/system_names.h"
#include "resources/resource.h"

namespace {

// A reservation only: an open and a size need little stack, under 2 KiB as measured.
constexpr SIZE_T kExaminationStack = 64 * 1024;

// One look at one name, in one block with the name after it. It has one holder at a time:
// the window until the thread that looks has started, then that thread, then, once its post
// is in the window's queue, the message and the window that takes it. A post that fails
// leaves it with the thread, which frees it.
struct Examination {
    HWND window;
    DWORD sequence;  // of the text looked at: a later text has a higher one
    ExaminedInput found;
};
using ExaminationOwner = Owner<GlobalMemoryTraits<Examination>>;

char* NameOf(Examination* record)
{
    return reinterpret_cast<char*>(record + 1);
}

// The sequence number of the Input File's latest text lies in the user-data word of the Last
// Part field; 0 before the first change.
DWORD LatestSequence(HWND splitter)
{
    return static_cast<DWORD>(GetWindowLongPtrW(GetDlgItem(splitter, IDC_SPLIT_LAST_PART), GWLP_USERDATA));
}

DWORD NextSequence(HWND splitter)
{
    // 0 is left out, so that a wrap-around never gives a text the number of none.
    const DWORD next = LatestSequence(splitter) == MAXDWORD ? 1 : LatestSequence(splitter) + 1;
    SetWindowLongPtrW(GetDlgItem(splitter, IDC_SPLIT_LAST_PART), GWLP_USERDATA, static_cast<LONG_PTR>(next));
    return next;
}

// Which record the window's look under way holds, kept in the dialog's own word until the
// window has gone: only that record is ever taken from a message (another program may post
// any message to a window); none while no look is under way. The window does not own it.
Examination* LookOut(HWND splitter)
{
    return reinterpret_cast<Examination*>(GetWindowLongPtrW(splitter, DWLP_USER));
}

void SetLookOut(HWND splitter, const Examination* record)
{
    SetWindowLongPtrW(splitter, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
}

// A record holding the field's text; none without memory for it.
ExaminationOwner NewExamination(HWND splitter, DWORD sequence)
{
    const NameBlock typed = WindowTextOf(GetDlgItem(splitter, IDC_FILE_FIRST));
    if (!typed) {
        return ExaminationOwner();
    }
    // The file a run would split: the name taken against the start folder here, on the
    // window's thread, as the run takes it when it starts.
    const NameBlock settled = SettledTextOf(typed.get());
    const char* name = settled ? settled.get() : typed.get();
    const size_t length = strlen(name);
    NameBlock block = AllocateNameBlock(sizeof(Examination) + length + 1);
    if (!block) {
        return ExaminationOwner();
    }
    ExaminationOwner record(new (block.release()) Examination{splitter, sequence, {}});
    memcpy(NameOf(record.get()), name, length + 1);
    return record;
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
    ExaminationOwner record(static_cast<Examination*>(parameter));
    record.get()->found = ExamineName(NameOf(record.get()));
    const Examination* posted = record.get();
    if (PostUntilTaken(posted->window, UM_INPUTEXAMINED, posted->sequence,
                       reinterpret_cast<LPARAM>(posted))) {
        record.release();  // the window's now
    }
    return 0;
}

bool BeginExamination(HWND splitter, DWORD sequence, ExaminedInput* found)
{
    ExaminationOwner record = NewExamination(splitter, sequence);
    if (!record) {
        return false;
    }
    DWORD threadId = 0;
    const KernelOwner thread(calls::StartThread(ThreadRole::Examination, kExaminationStack, ExaminationThread,
                                                record.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, &threadId));
    if (thread) {
        // Its result is taken on the window's thread, so never before this returns.
        SetLookOut(splitter, record.release());
        return false;
    }
    // Without a thread the window looks itself, as it did before it had one.
    *found = ExamineName(NameOf(record.get()));
    return true;
}

}  // namespace

bool ExamineInputText(HWND splitter, ExaminedInput* found)
{
    const DWORD sequence = NextSequence(splitter);
    if (LookOut(splitter)) {
        return false;  // the latest text is looked at once the look under way is back
    }
    return BeginExamination(splitter, sequence, found);
}

bool TakeExaminedInput(HWND splitter, WPARAM, LPARAM lParam, ExaminedInput* found)
{
    Examination* out = LookOut(splitter);
    if (!out || reinterpret_cast<Examination*>(lParam) != out) {
        return false;
    }
    SetLookOut(splitter, nullptr);
    const ExaminationOwner record(out);
    const DWORD latest = LatestSequence(splitter);
    if (record.get()->sequence != latest) {
        return BeginExamination(splitter, latest, found);
    }
    *found = record.get()->found;
    return true;
}

void DropInputExamination(HWND splitter)
{
    const Examination* out = LookOut(splitter);
    SetLookOut(splitter, nullptr);
    MSG message;
    while (
        PeekMessageW(&message, splitter, UM_INPUTEXAMINED, UM_INPUTEXAMINED, PM_REMOVE | PM_QS_POSTMESSAGE)) {
        if (out && reinterpret_cast<Examination*>(message.lParam) == out) {
            const ExaminationOwner record(reinterpret_cast<Examination*>(message.lParam));
        }
    }
}
