#include "common/messages.h"

namespace {

// How long a thread waits before it posts again to a queue that was full.
constexpr DWORD kRepostDelayMs = 10;

}  // namespace

void PostUntilTaken(HWND window, PrivateMessage message, WPARAM wParam, LPARAM lParam)
{
    while (!PostMessageW(window, message, wParam, lParam) && IsWindow(window)) {
        Sleep(kRepostDelayMs);
    }
}
