/*
 * Turns each colour into a relative luminance, compares two of them as a ratio and scans a
 * candidate list in order against that ratio.
 */
#include "controls/core/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// One sRGB channel of 0 to 255, linearised.
double Linear(ColourValue channel)
{
    const double value = static_cast<double>(channel & 0xFF) / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(ColourValue colour)
{
    // The shifts bring green, then blue into the low byte, the only one Linear reads. Pure blue
    // gives 0.0722, so on black its ratio is 0.1222 / 0.05, about 2.4.
    return 0.2126 * Linear(colour) + 0.7152 * Linear(colour >> 8) + 0.0722 * Linear(colour >> 16);
}

}  // namespace

double ContrastRatio(ColourValue a, ColourValue b)
{
    const double first = Luminance(a);
    const double second = Luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

ColourValue ReadableOn(ColourValue background, std::span<const ColourValue> candidates)
{
    ColourValue best = 0;
    double bestRatio = 0;
    for (const ColourValue candidate : candidates) {
        const double ratio = ContrastRatio(candidate, background);
        if (ratio >= kReadableContrast) {
            return candidate;
        }
        if (ratio > bestRatio) {
            best = candidate;
            bestRatio = ratio;
        }
    }
    return best;
}
