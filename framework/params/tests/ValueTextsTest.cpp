/*
 * Pins down the exact text of the parameter value formatters, the curve of a range built around a
 * centre value, and the list of time divisions with their lengths in beats. The formatter checks
 * are table-driven: each row carries a function, an input and the wanted text, and one shared test
 * body runs them all. Rows sit close to the values where a formatter changes its wording or unit,
 * so a moved threshold or a different rounding fails by name. The range and the divisions have
 * plain tests of their own, which share nothing with the table.
 */
#include "framework/params/ChoiceLists.h"
#include "framework/params/ValueTexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv
{
namespace
{
struct TextCase
{
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores
    // only, hence "hzSpaced" without a space. Several rows may share one shape.
    const char* shape;
    // Holds plain functions and lambdas alike. A lambda is needed where the formatter takes
    // further arguments, since a function pointer drops its defaults, or where it takes an int.
    std::function<juce::String (float)> text;
    float value;
    // Compared character for character: "kHz", "KHZ" and "khz" are three different results here.
    const char* expected;
};

class ValueText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (ValueText, PrintsTheShape)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.text (c.value), juce::String (c.expected)) << c.shape << " at " << c.value;
}

// The index counts through the whole table from 0, not within a shape, which keeps names unique:
// the fourth row is "hzSpaced_3". Inserting a row renumbers those after it, so a test filter is
// steadier on the shape than on the number.
std::string caseName (const ::testing::TestParamInfo<TextCase>& info)
{
    return std::string (info.param.shape) + "_" + std::to_string (info.index);
}

INSTANTIATE_TEST_SUITE_P (
    Shapes, ValueText,
    ::testing::Values (
        TextCase { "hz", [] (float v) { return params::hzText (v); }, 999.7f, "1000 Hz" },
        TextCase { "hz", [] (float v) { return params::hzText (v); }, 1500.0f, "1.5k" },
        TextCase { "hz", [] (float v) { return params::hzText (v); }, 440.4f, "440 Hz" },
        TextCase { "hzSpaced", [] (float v) { return params::hzText (v, params::spacedKhz); }, 2500.0f, "2.5 kHz" },
        TextCase { "hzUpper", [] (float v) { return params::hzText (v, params::upperHz); }, 120.0f, "120 HZ" },
        TextCase { "hzUpper", [] (float v) { return params::hzText (v, params::upperHz); }, 12000.0f, "12.0 KHZ" },
        TextCase { "ms", params::msText, 999.6f, "1000 ms" },
        TextCase { "ms", params::msText, 1000.0f, "1.00 s" },
        TextCase { "ms", params::msText, 2345.0f, "2.35 s" },
        TextCase { "percent", params::percentText, 0.456f, "46 %" },
        TextCase { "percentOrOff", params::percentOrOffText, 0.004f, "off" },
        TextCase { "percentOrOff", params::percentOrOffText, 0.006f, "1 %" },
        TextCase { "percentOrOff", params::percentOrOffText, 0.5f, "50 %" },
        TextCase { "percentOrSwitch", params::percentOrSwitchText, 0.0f, "switch" },
        TextCase { "percentOrSwitch", params::percentOrSwitchText, 0.25f, "25 %" },
        TextCase { "signedPercent", params::signedPercentOrOffText, -0.004f, "off" },
        TextCase { "signedPercent", params::signedPercentOrOffText, 0.3f, "+30 %" },
        TextCase { "signedPercent", params::signedPercentOrOffText, -0.3f, "-30 %" },
        TextCase { "signedDb", [] (float v) { return params::signedDbText (v); }, 0.049f, "0 dB" },
        TextCase { "signedDb", [] (float v) { return params::signedDbText (v); }, 3.0f, "+3.0 dB" },
        TextCase { "signedDb", [] (float v) { return params::signedDbText (v); }, -12.26f, "-12.3 dB" },
        TextCase { "signedDbLower", [] (float v) { return params::signedDbText (v, "0 db", " db"); }, 1.5f, "+1.5 db" },
        TextCase { "dbOrOff", params::dbOrOffText, -59.9f, "off" },
        TextCase { "dbOrOff", params::dbOrOffText, -59.8f, "-59.8 dB" },
        TextCase { "dbOrOff", params::dbOrOffText, 0.0f, "0.0 dB" },
        TextCase { "semitones", params::semitoneText, 12.0f, "+12 st" },
        TextCase { "semitones", params::semitoneText, -0.5f, "-0.50 st" },
        TextCase { "semitones", params::semitoneText, 0.004f, "0 st" },
        TextCase { "semitones", params::semitoneText, -7.003f, "-7 st" },
        TextCase { "semitonesOrOff", [] (float v) { return params::semitoneOrOffText ((int) v); }, 0.0f, "off" },
        TextCase { "semitonesOrOff", [] (float v) { return params::semitoneOrOffText ((int) v); }, 12.0f, "12 st" },
        TextCase { "openOrHz", params::openOrHzText, 19500.0f, "open" },
        TextCase { "openOrHz", params::openOrHzText, 19499.0f, "19.5k" },
        TextCase { "rateHz", params::rateHzText, 9.994f, "9.99 Hz" },
        TextCase { "rateHz", params::rateHzText, 10.0f, "10.0 Hz" },
        TextCase { "oneDecimalHz", params::oneDecimalHzText, 42.26f, "42.3 Hz" },
        TextCase { "lowCut", params::lowCutText, 20.4f, "off" },
        TextCase { "lowCut", params::lowCutText, 20.6f, "21 hz" },
        TextCase { "highCut", params::highCutText, 19901.0f, "off" },
        TextCase { "highCut", params::highCutText, 19900.0f, "19.9 khz" },
        TextCase { "highCut", params::highCutText, 999.0f, "999 hz" },
        TextCase { "khzOrOff", params::khzOrOffText, 19901.0f, "off" },
        TextCase { "khzOrOff", params::khzOrOffText, 8000.0f, "8.0 khz" },
        TextCase { "sampleRate", params::sampleRateText, 0.0f, "495 hz" },
        TextCase { "sampleRate", params::sampleRateText, 0.5f, "4.9 khz" },
        TextCase { "sampleRate", params::sampleRateText, 0.9f, "30 khz" },
        TextCase { "sampleRate", params::sampleRateText, 0.995f, "47 khz" },
        TextCase { "sampleRate", params::sampleRateText, 0.996f, "off" },
        TextCase { "lofi", params::lofiText, 0.004f, "off" },
        TextCase { "lofi", params::lofiText, 1.0f, "6 bit 8k" },
        TextCase { "lofi", params::lofiText, 0.5f, "11 bit 28k" },
        TextCase { "quickOrMs", params::quickOrMsText, 0.49f, "quick" },
        TextCase { "quickOrMs", params::quickOrMsText, 0.6f, "1 ms" },
        TextCase { "offOrMs", params::offOrMsText, 0.99f, "off" },
        TextCase { "offOrMs", params::offOrMsText, 1500.0f, "1.50 s" },
        TextCase { "glideOrMs", params::glideOrMsText, 0.4f, "glide" },
        TextCase { "glideOrMs", params::glideOrMsText, 1500.0f, "1500 ms" },
        TextCase { "wholeMs", params::wholeMsText, 12.6f, "13 ms" },
        TextCase { "strum", params::strumText, 0.004f, "off" },
        TextCase { "strum", params::strumText, 0.5f, "20 ms" },
        TextCase { "degrees", params::degreesText, 0.25f, "90 deg" },
        TextCase { "againOrOff", params::againOrOffText, 0.5f, "off" },
        TextCase { "againOrOff", params::againOrOffText, 0.51f, "again" },
        TextCase { "speed", params::speedText, 1.5f, "x 1.50" },
        TextCase { "width", params::widthText, 0.707f, "q 0.71" }),
    caseName);

TEST (RangeWithCentre, PutsTheCentreAtHalfTravel)
{
    // An unskewed range would give 10010 at half travel, so reaching 1000 there proves the skew.
    const auto r = params::rangeWithCentre (20.0f, 20000.0f, 1000.0f);
    // The skewed midpoint goes through floating-point powers, so it gets a small tolerance; the
    // two ends must come out exact.
    EXPECT_NEAR (r.convertFrom0to1 (0.5f), 1000.0f, 0.05f);
    EXPECT_FLOAT_EQ (r.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_FLOAT_EQ (r.convertFrom0to1 (1.0f), 20000.0f);
    // A symmetric skew bends around the middle of the range and would put half travel back at
    // 10010.
    EXPECT_FALSE (r.symmetricSkew);
    // A zero interval means no snapping to steps.
    EXPECT_EQ (r.interval, 0.0f);
}

TEST (ChoiceLists, Divisions)
{
    const auto& names = mod::divisionNames();
    // Stops the test on a wrong count, because the checks below take 16 as the last index.
    ASSERT_EQ (names.size(), 17);
    EXPECT_EQ (names[0], "8 bars");
    EXPECT_EQ (names[16], "1/32");
    // The same address twice: callers share one list and can hold on to the reference.
    EXPECT_EQ (&names, &mod::divisionNames());

    // A beat is a quarter note, so "8 bars" is 32 beats in four-four and "1/32" is 0.125. Indices
    // outside the list take the nearest end: -1 answers as 0 does, and 40 as 16.
    const std::pair<int, double> beats[] = { { -1, 32.0 }, { 0, 32.0 }, { 3, 4.0 }, { 6, 4.0 / 3.0 }, { 9, 2.0 / 3.0 },
                                             { 10, 0.5 }, { 12, 1.0 / 3.0 }, { 15, 1.0 / 6.0 }, { 16, 0.125 }, { 40, 0.125 } };
    for (auto [index, expected] : beats)
        EXPECT_DOUBLE_EQ (mod::divisionBeats (index), expected) << index;
}
} // namespace
} // namespace qv
