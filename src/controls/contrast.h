// High contrast: while the user has it on, the program's own controls draw in the system's
// colours instead of their fixed tints, as every other window then does.
#pragma once

using HighContrastQuery = bool (*)();

// Whether high contrast is on now (SPI_GETHIGHCONTRAST); a test gives either answer.
extern HighContrastQuery gHighContrastOn;
