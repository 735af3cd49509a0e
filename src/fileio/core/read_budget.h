// What the whole process has for reading beyond each run's own worker and its small buffers:
// reader threads for further stretches, about one per processor, and an allowance of bytes for
// larger buffers. Parallel stretches speed up one or two runs, not a hundred: many runs at once
// share what there is, and a run that finds nothing left reads in one stream with small buffers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// So many units that the runs take and give back, from any thread.
struct SharedStore {
    std::atomic<int64_t> left;
};

// Takes as many of `wanted` units as the store holds; gives how many it took.
int64_t TakeUpTo(SharedStore& store, int64_t wanted);
// Takes all `wanted` units, or none when the store holds fewer.
bool TakeAll(SharedStore& store, int64_t wanted);
void GiveBack(SharedStore& store, int64_t units);

struct ReadBudget {
    SharedStore threads;  // reader threads beyond each run's own worker
    SharedStore bytes;    // buffers beyond each run's small ones
};

// What one run holds of a budget; it gives everything back when it ends.
class BudgetShare {
public:
    explicit BudgetShare(ReadBudget& budget) : budget_(budget) {}
    ~BudgetShare() { GiveBackAll(); }
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;

    // Takes a thread and `bytesEach` bytes for each of up to `stretches` further stretches, as
    // many as the budget has both for; gives how many.
    int TakeStretches(int stretches, size_t bytesEach);
    // Takes `bytes` for larger buffers: all of them, or none.
    bool TakeBytes(size_t bytes);
    void GiveBackAll();

    int64_t threads() const { return threads_; }
    int64_t bytes() const { return bytes_; }

private:
    ReadBudget& budget_;
    int64_t threads_ = 0;
    int64_t bytes_ = 0;
};
