/*
 * Exercises a budget of reader threads and buffer bytes shared by several runs, each of which
 * takes its part through a BudgetShare. The tests compare what a share was granted with what is
 * left in the budget, and check that the two add up to the starting amounts. Giving back is tested
 * both by an explicit call and by the end of a share's scope, first on one thread and then with
 * many competing.
 */
#include "fileio/core/read_budget.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr size_t kMiB = 1024 * 1024;

// A budget of `threads` threads and `bytes` bytes.
struct Budget {
    ReadBudget budget;
    Budget(int64_t threads, int64_t bytes)
    {
        // Sets the remaining amounts directly, so each test starts from its own small budget.
        budget.threads.left = threads;
        budget.bytes.left = bytes;
    }
    int64_t threads() const { return budget.threads.left; }
    int64_t bytes() const { return budget.bytes.left; }
};

TEST(ReadBudget, StretchesGetAThreadAndTheirBytesAsFarAsBothGo)
{
    const struct {
        const char* what;
        int64_t threads;
        int64_t bytes;
        int asked;
        size_t each;
        int granted;
    } rows[] = {
        {"plenty of both", 15, 64 * kMiB, 3, kMiB, 3},
        {"fewer threads than asked", 2, 64 * kMiB, 3, kMiB, 2},
        {"no thread left", 0, 64 * kMiB, 3, kMiB, 0},
        {"bytes for two stretches and a half", 15, 5 * kMiB / 2, 3, kMiB, 2},
        {"bytes for none", 15, kMiB - 1, 3, kMiB, 0},
        {"none asked", 15, 64 * kMiB, 0, kMiB, 0},
        {"stretches that need no bytes", 2, 0, 3, 0, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Budget budget(row.threads, row.bytes);
        {
            // The inner block ends the share before the budget is compared with its starting
            // amounts.
            BudgetShare share(budget.budget);
            EXPECT_EQ(share.TakeStretches(row.asked, row.each), row.granted);
            // What was not granted stays in the budget for other runs.
            EXPECT_EQ(budget.threads(), row.threads - row.granted);
            // The product is unsigned, so it is made signed before the subtraction.
            EXPECT_EQ(budget.bytes(), row.bytes - static_cast<int64_t>(row.granted * row.each));
            EXPECT_EQ(share.threads(), row.granted);
        }
        EXPECT_EQ(budget.threads(), row.threads) << "an ended run gives back what it had";
        EXPECT_EQ(budget.bytes(), row.bytes);
    }
}

TEST(ReadBudget, LargeBuffersAreHadWholeOrNotAtAll)
{
    Budget budget(4, 64 * kMiB);
    BudgetShare first(budget.budget);
    EXPECT_TRUE(first.TakeBytes(31 * kMiB));
    EXPECT_TRUE(first.TakeBytes(31 * kMiB));
    BudgetShare second(budget.budget);
    // 64 - 2 * 31 leaves 2 MiB, and the refused request must not take even those.
    EXPECT_FALSE(second.TakeBytes(31 * kMiB)) << "2 MiB are left";
    EXPECT_EQ(budget.bytes(), 2 * static_cast<int64_t>(kMiB));
    EXPECT_EQ(second.bytes(), 0);
    first.GiveBackAll();
    EXPECT_EQ(first.bytes(), 0);
    EXPECT_TRUE(second.TakeBytes(31 * kMiB));
    EXPECT_EQ(budget.bytes(), 33 * static_cast<int64_t>(kMiB));
    // Given back once only, however often asked.
    first.GiveBackAll();
    // Counting the 62 MiB a second time would show 95 here.
    EXPECT_EQ(budget.bytes(), 33 * static_cast<int64_t>(kMiB));
}

// Many runs at once take and give back: none is ever granted more than the budget holds, and all
// of it is there again at the end.
TEST(ReadBudget, RunsOnManyThreadsNeverTakeMoreThanThereIs)
{
    constexpr int64_t kThreads = 5;
    constexpr int64_t kBytes = 7 * static_cast<int64_t>(kMiB);
    Budget budget(kThreads, kBytes);
    std::atomic<int64_t> threadsOut{0};
    std::atomic<int64_t> bytesOut{0};
    std::atomic<bool> overdrawn{false};
    std::vector<std::thread> runs;
    for (int run = 0; run < 16; ++run) {
        // `run` is copied because the loop goes on changing it; the rest is shared by reference
        // and outlives the joins.
        runs.emplace_back([&, run] {
            for (int round = 0; round < 2000; ++round) {
                BudgetShare share(budget.budget);
                // Asks for one to three stretches, then for zero to three MiB more; the grants may
                // be smaller, so the share's own totals are counted below.
                share.TakeStretches(1 + (run + round) % 3, kMiB);
                share.TakeBytes(((run * round) % 4) * kMiB);
                // Added after the taking and subtracted before the share ends, so these sums never
                // count more than is really held.
                threadsOut += share.threads();
                bytesOut += share.bytes();
                overdrawn = overdrawn || threadsOut > kThreads || bytesOut > kBytes || budget.threads() < 0 ||
                            budget.bytes() < 0;
                threadsOut -= share.threads();
                bytesOut -= share.bytes();
            }
        });
    }
    // Every share has ended once its thread is joined, so the full amounts must be back.
    for (std::thread& run : runs) {
        run.join();
    }
    EXPECT_FALSE(overdrawn);
    EXPECT_EQ(budget.threads(), kThreads);
    EXPECT_EQ(budget.bytes(), kBytes);
}

}  // namespace
