/*
 * Picks a link colour that reads on the button face by handing ReadableOn an ordered list, and
 * passes a system colour change from a dialog down to its direct children.
 */
#include "controls/contrast.h"

#include <array>
#include <span>

#include "common/system_calls.h"
#include "controls/core/colour_contrast.h"

COLORREF LinkColourOnButtonFace(COLORREF own)
{
    const std::array<ColourValue, 4> candidates = {own, GetSysColor(COLOR_HOTLIGHT),
                                                   GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_WINDOWTEXT)};
    // In high contrast the program's own tint is never drawn.
    const std::span<const ColourValue> asked =
        calls::HighContrastOn() ? std::span<const ColourValue>(candidates).subspan(1) : candidates;
    return ReadableOn(GetSysColor(COLOR_BTNFACE), asked);
}

void ForwardSysColorChange(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SYSCOLORCHANGE, wParam, lParam);
    }
    // Comes after the sends, which return once each child has handled the message, so the repaint
    // follows their update.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
