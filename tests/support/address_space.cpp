/*
 * Measures the process's address space by walking its regions, and gets a thread's extra cost from
 * the difference between two such walks. The hold is a fake in the read dispatcher that counts
 * matching reads and parks them on one event. That event and the count are globals shared by
 * successive holds.
 */
#include "support/address_space.h"

#include "common/owner.h"

namespace testsupport {

AddressSpace AddressSpaceNow()
{
    AddressSpace space = {0, 0, 0};
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    auto* at = static_cast<const char*>(system.lpMinimumApplicationAddress);
    const auto* end = static_cast<const char*>(system.lpMaximumApplicationAddress);
    MEMORY_BASIC_INFORMATION region;
    while (at < end && VirtualQuery(at, &region, sizeof(region)) == sizeof(region)) {
        // Wine keeps the room it has not handed out yet reserved, inaccessible, and hands it to
        // VirtualAlloc from there: room, as a free region is. The program reserves nothing
        // inaccessible.
        const bool room =
            region.State == MEM_FREE || (region.State == MEM_RESERVE && region.Type == MEM_PRIVATE &&
                                         region.AllocationProtect == PAGE_NOACCESS);
        if (room) {
            space.freeBytes += region.RegionSize;
            space.largestFree = region.RegionSize > space.largestFree ? region.RegionSize : space.largestFree;
        } else if (region.Type == MEM_PRIVATE) {
            // Mapped files and images fall in neither sum.
            space.privateBytes += region.RegionSize;
        }
        at = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return space;
}

namespace {

DWORD WINAPI Return(LPVOID)
{
    return 0;
}

}  // namespace

int64_t ThreadSurplus(SIZE_T stack)
{
    const size_t before = AddressSpaceNow().privateBytes;
    DWORD id = 0;
    // Suspended, the thread cannot exit and give its stack back before the second walk.
    const KernelOwner thread(CreateThread(nullptr, stack, Return, nullptr,
                                          CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, &id));
    if (!thread) {
        return -1;
    }
    const size_t during = AddressSpaceNow().privateBytes;
    ResumeThread(thread.get());
    WaitForSingleObject(thread.get(), INFINITE);
    // Signed, so a shrinking total gives a negative result instead of wrapping: 100 MiB before,
    // 104 during and a 1 MiB stack give 3 MiB.
    return static_cast<int64_t>(during) - static_cast<int64_t>(before) - static_cast<int64_t>(stack);
}

namespace {

HANDLE gHoldOpen = nullptr;
volatile LONG gHoldWaiting = 0;

BOOL HeldRead(int64_t from, const ReadCall& call, const NextOf<ReadCall>& next)
{
    int64_t position = 0;
    // A read whose position cannot be told passes unheld and uncounted.
    if (ReadPosition(call, &position) && position >= from) {
        // Never lowered on release, so the count includes reads already let through.
        InterlockedIncrement(&gHoldWaiting);
        WaitForSingleObject(gHoldOpen, INFINITE);
    }
    return next(call);
}

}  // namespace

ReadHold::ReadHold(int64_t from) : fake_(std::bind_front(HeldRead, from))
{
    gHoldWaiting = 0;
    if (!gHoldOpen) {
        // Manual reset: one SetEvent frees all the parked reads and lets later ones straight
        // through.
        gHoldOpen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ResetEvent(gHoldOpen);
}

ReadHold::~ReadHold()
{
    // The event stays: a read let through may not have returned from its wait yet.
    Open();
}

long ReadHold::waiting() const
{
    return gHoldWaiting;
}

void ReadHold::Open()
{
    SetEvent(gHoldOpen);
}

}  // namespace testsupport
