#include "common/messages.h"

namespace {

// How long a thread waits before it posts again to a queue that was full.
constexpr DWORD kRepostDelayMs = 10;

}  // namespace

void PostUntilTaken(HWND window, PrivateMessage message)
{
    while (!PostMessageW(window, message, 0, 0) && IsWindow(window)) {
        Sleep(kRepostDelayMs);
    }
}
