// How well one colour reads on another, and which of several colours to draw text in so that
// it reads on a given background in any colour scheme.
#pragma once

#include <cstdint>
#include <span>

// A colour as the system gives it: red in the lowest byte, then green, then blue.
using ColourValue = uint32_t;

// Text of a dialog's size reads well from this contrast ratio up (the usual guideline for body
// text); a dark blue on black, say, stays below 2.
constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white): the lighter's
// relative luminance plus 0.05 over the darker's plus 0.05, the luminances those of sRGB.
double ContrastRatio(ColourValue a, ColourValue b);

// The first of the candidates that reads well on the background; when none does, the one of
// most contrast, the first of those when several tie. An empty list gives black.
ColourValue ReadableOn(ColourValue background, std::span<const ColourValue> candidates);
