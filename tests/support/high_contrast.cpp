/*
 * Answers the controls' high-contrast query from one atomic flag, which the constructor and Set
 * write.
 */
#include "support/high_contrast.h"

#include <atomic>

namespace testsupport {

namespace {

std::atomic<bool> gOn{false};

bool GivenContrast()
{
    return gOn;
}

}  // namespace

HighContrast::HighContrast(bool on) : hook_(gHighContrastOn, GivenContrast)
{
    gOn = on;
}

void HighContrast::Set(bool on)
{
    gOn = on;
}

}  // namespace testsupport
