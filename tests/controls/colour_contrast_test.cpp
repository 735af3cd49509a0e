// Which colour text is drawn in so that it reads on its background in any scheme.
#include <gtest/gtest.h>

#include <vector>

#include "controls/core/colour_contrast.h"

namespace {

// Red goes in the low byte, green in the next and blue in the third, so Rgb(0, 0, 255) is
// 0xFF0000. The parts aren't masked: one above 255 would spill into the next channel.
constexpr ColourValue Rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | green << 8 | blue << 16;
}

constexpr ColourValue kBlack = Rgb(0, 0, 0);
constexpr ColourValue kWhite = Rgb(255, 255, 255);
constexpr ColourValue kBlue = Rgb(0, 0, 255);
constexpr ColourValue kDarkBlue = Rgb(0, 0, 128);
constexpr ColourValue kLightFace = Rgb(240, 240, 240);
constexpr ColourValue kDarkFace = Rgb(32, 32, 32);

TEST(ContrastRatio, KnownPairsBothWaysRound)
{
    // The ratio is (lighter luminance + 0.05) / (darker luminance + 0.05), so black and white give
    // 1.05 / 0.05 = 21, the largest possible.
    const struct {
        const char* what;
        ColourValue a;
        ColourValue b;
        double ratio;
    } rows[] = {
        {"black and white", kBlack, kWhite, 21.0},
        {"a colour and itself", kDarkFace, kDarkFace, 1.0},
        // Luminances 0.0722 and 0: (0.0722 + 0.05) / 0.05.
        {"pure blue on black", kBlue, kBlack, 2.444},
        // Pure red weighs 0.2126, pure green 0.7152: the channels are told apart.
        {"red on black", Rgb(255, 0, 0), kBlack, 5.252},
        {"green on black", Rgb(0, 255, 0), kBlack, 15.304},
        {"mid grey on white", Rgb(119, 119, 119), kWhite, 4.478},
    };
    for (const auto& row : rows) {
        EXPECT_NEAR(ContrastRatio(row.a, row.b), row.ratio, 0.005) << row.what;
        // The order of the two colours must not matter, so the lighter one has to go on top
        // whichever argument it is.
        EXPECT_NEAR(ContrastRatio(row.b, row.a), row.ratio, 0.005) << row.what << ", turned round";
    }
}

TEST(ReadableOn, FirstThatReadsElseTheBestOfAll)
{
    // On the light face blue has a ratio of about 7.5 and black about 18.4, yet blue is taken
    // because it comes first and reads. On the dark face blue reaches about 1.9, grey 90 about 2.4
    // and white about 16.3.
    const struct {
        const char* what;
        ColourValue background;
        std::vector<ColourValue> candidates;
        ColourValue chosen;
    } rows[] = {
        {"the first reads: taken though a later reads better", kLightFace, {kBlue, kBlack}, kBlue},
        {"dark scheme: blue and dark blue skipped", kDarkFace, {kBlue, kDarkBlue, kWhite, kBlack}, kWhite},
        {"none reads: the most contrast", kDarkFace, {kDarkBlue, kBlue, Rgb(90, 90, 90)}, Rgb(90, 90, 90)},
        {"none reads, a tie: the first of them", kBlack, {kDarkBlue, kBlue, kBlue}, kBlue},
        {"nothing to choose from", kWhite, {}, kBlack},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ReadableOn(row.background, row.candidates), row.chosen) << row.what;
    }
}

}  // namespace
