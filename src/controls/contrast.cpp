/*
 * Asks the system afresh on each call, through a replaceable function pointer; a failed query
 * counts as off.
 */
#include "controls/contrast.h"

#include <windows.h>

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
