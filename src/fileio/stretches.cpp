/*
 * Cuts a length into aligned ranges and runs a callback over them at the same time, one range on
 * the calling thread and the others on threads started for the run. The callback returns nothing
 * and the threads' exit codes are not read, so results travel through the shared `context`. The
 * handles for a run have to be had before its stretches start, since each stretch reads through
 * the one at its own index.
 */
#include "fileio/stretches.h"

#include <array>

#include "common/owner.h"
#include "common/system_calls.h"

namespace {

// A reservation only. A stretch thread reads and folds its bytes in buffers of the heap and
// needs little stack, about 1 KiB as measured; a default reservation would cost 2 MiB of the
// 32-bit address space per thread. 64 KiB is the least the system reserves.
constexpr SIZE_T kStretchStack = 64 * 1024;

struct StretchTask {
    void* context;
    StretchWork work;
    int index;
    int64_t begin;
    int64_t end;
};

DWORD WINAPI StretchThread(LPVOID parameter)
{
    const auto* task = static_cast<const StretchTask*>(parameter);
    task->work(task->context, task->index, task->begin, task->end);
    return 0;
}

int Processors()
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return static_cast<int>(system.dwNumberOfProcessors);
}

}  // namespace

ReadBudget& ProcessReadBudget()
{
    // Built on the first call and shared by every run after it; the language makes that first
    // construction safe between threads.
    static ReadBudget budget{{Processors() < 1 ? 1 : Processors()}, {int64_t{kSharedBufferAllowance}}};
    return budget;
}

int StretchCount(int64_t length)
{
    if (length < kSmallestSplitFile) {
        return 1;
    }
    const int processors = Processors();
    // One processor gives 2, three give 3, sixteen give 4.
    return processors < 2 ? 2 : (processors > kMostStretches ? kMostStretches : processors);
}

void StretchBounds(int64_t length, int count, int index, int64_t* begin, int64_t* end)
{
    // Stretches start on 64 KiB boundaries, so every read of every stretch stays aligned.
    constexpr int64_t kAlignment = 65536;
    // Rounded up, so the last stretch is the short one: 20 MiB in 3 gives a step of 7012352, and
    // the last runs from 14024704 to 20971520. With a small length the later stretches come out
    // empty, begin equal to end.
    const int64_t step = (length / count + kAlignment - 1) / kAlignment * kAlignment;
    *begin = step * index < length ? step * index : length;
    *end = index == count - 1 || step * (index + 1) > length ? length : step * (index + 1);
}

void RunStretches(int64_t length, int count, void* context, StretchWork work)
{
    std::array<StretchTask, kMostStretches> tasks{};
    std::array<KernelOwner, kMostStretches> threads{};
    for (int index = 0; index < count && index < kMostStretches; ++index) {
        StretchTask& task = tasks[static_cast<size_t>(index)];
        task = {context, work, index, 0, 0};
        StretchBounds(length, count, index, &task.begin, &task.end);
        if (index > 0) {
            DWORD id = 0;
            threads[static_cast<size_t>(index)].reset(
                calls::StartThread(ThreadRole::Stretch, kStretchStack, StretchThread, &task,
                                   STACK_SIZE_PARAM_IS_A_RESERVATION, &id));
        }
    }
    // Index 0 never has a thread, so this loop always runs it here.
    for (int index = 0; index < count && index < kMostStretches; ++index) {
        if (!threads[static_cast<size_t>(index)]) {
            StretchThread(&tasks[static_cast<size_t>(index)]);
        }
    }
    // The threads point into `tasks` on this stack, so returning before they end would leave them
    // reading dead memory.
    for (const KernelOwner& thread : threads) {
        if (thread) {
            WaitForSingleObject(thread.get(), INFINITE);
        }
    }
}

bool HandlesForStretches(HANDLE file, int count, std::array<FileOwner, kMostStretches>& reopened,
                         std::array<HANDLE, kMostStretches>& handles)
{
    handles[0] = file;
    // Handles had before a failure stay in `reopened`, for the caller to release.
    for (int index = 1; index < count; ++index) {
        const auto at = static_cast<size_t>(index);
        reopened[at] = ReopenForReading(file);
        if (!reopened[at].valid() || !SameFile(file, reopened[at].get())) {
            return false;
        }
        handles[at] = reopened[at].get();
    }
    return true;
}
