#include "common/messages.h"

namespace {

// How long a thread waits before it posts again to a queue that was full.
constexpr DWORD kRepostDelayMs = 10;

}  // namespace

bool PostUntilTaken(HWND window, PrivateMessage message, WPARAM wParam, LPARAM lParam)
{
    while (!PostMessageW(window, message, wParam, lParam)) {
        if (!IsWindow(window)) {
            return false;
        }
        Sleep(kRepostDelayMs);
    }
    return true;
}
