/*
 * Shares out reader threads and buffer bytes among runs without a lock: each store is one atomic
 * counter, and a share adds up what it took so that it can hand back exactly that.
 */
#include "fileio/core/read_budget.h"

#include <algorithm>

int64_t TakeUpTo(SharedStore& store, int64_t wanted)
{
    if (wanted <= 0) {
        return 0;
    }
    int64_t left = store.left.load();
    int64_t taken = std::min(left, wanted);
    // A failed exchange reloads `left`, so the amount is worked out afresh before the next try.
    while (taken > 0 && !store.left.compare_exchange_weak(left, left - taken)) {
        taken = std::min(left, wanted);
    }
    return std::max<int64_t>(taken, 0);
}

bool TakeAll(SharedStore& store, int64_t wanted)
{
    if (wanted <= 0) {
        return true;
    }
    int64_t left = store.left.load();
    while (left >= wanted && !store.left.compare_exchange_weak(left, left - wanted)) {
    }
    return left >= wanted;
}

void GiveBack(SharedStore& store, int64_t units)
{
    if (units > 0) {
        store.left += units;
    }
}

int BudgetShare::TakeStretches(int stretches, size_t bytesEach)
{
    const int64_t threads = TakeUpTo(budget_.threads, stretches);
    const auto each = static_cast<int64_t>(bytesEach);
    // With 3 threads and 10 MiB left, 4 stretches of 4 MiB take 3 threads and 10 MiB; 2 are
    // granted, and 1 thread and 2 MiB go back.
    int64_t bytes = TakeUpTo(budget_.bytes, threads * each);
    // Only the stretches whose buffers could be had too get a thread.
    const int64_t granted = each > 0 ? std::min(threads, bytes / each) : threads;
    GiveBack(budget_.threads, threads - granted);
    GiveBack(budget_.bytes, bytes - granted * each);
    threads_ += granted;
    bytes_ += granted * each;
    return static_cast<int>(granted);
}

bool BudgetShare::TakeBytes(size_t bytes)
{
    const auto wanted = static_cast<int64_t>(bytes);
    if (!TakeAll(budget_.bytes, wanted)) {
        return false;
    }
    bytes_ += wanted;
    return true;
}

void BudgetShare::GiveBackAll()
{
    GiveBack(budget_.threads, threads_);
    GiveBack(budget_.bytes, bytes_);
    // Zeroed so that a second call, such as the destructor's, gives nothing back twice.
    threads_ = 0;
    bytes_ = 0;
}
