#include "controls/contrast.h"

#include <vector>

#include "controls/colour_contrast.h"

namespace {

bool QueryHighContrast()
{
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace

HighContrastQuery gHighContrastOn = QueryHighContrast;

COLORREF LinkColourOnButtonFace(COLORREF own)
{
    const ColourValue hotLight = GetSysColor(COLOR_HOTLIGHT);
    const ColourValue buttonText = GetSysColor(COLOR_BTNTEXT);
    const ColourValue windowText = GetSysColor(COLOR_WINDOWTEXT);
    std::vector<ColourValue> candidates;
    if (!gHighContrastOn()) {
        candidates.push_back(own);
    }
    candidates.insert(candidates.end(), {hotLight, buttonText, windowText});
    return ReadableOn(GetSysColor(COLOR_BTNFACE), candidates);
}

void ForwardSysColorChange(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SYSCOLORCHANGE, wParam, lParam);
    }
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
