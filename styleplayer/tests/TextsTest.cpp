// Value texts as hosts read them: each float parameter's text of a plain value through the
// parameter itself (so each parameter's formatter is checked as well as the formatter), and the
// edges of each rule.

#include "OvlanderTestSupport.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
using otest::param;

namespace
{
// The value makes a round trip through the parameter's 0 to 1 range before it is formatted, so the
// range takes part in the result as well as the text rule. The limit of 1024 characters is far
// above the length of these texts, so none is cut short.
juce::String textOf (OvlanderProcessor& p, const juce::String& id, float value)
{
    auto& q = param (p, id);
    return q.getText (q.convertTo0to1 (value), 1024);
}
} // namespace

TEST (OvlanderTexts, EveryFloatParameterShowsItsRule)
{
    OvlanderProcessor p;
    // Values are in the parameter's own units. The same number can read differently by id: 0.0 is
    // "off" for drive but "same" for lleadtone. Letter case counts too, as volume ends in "dB" and
    // the eq gains in "db".
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] = {
        { "frontlvl", 0.004f, "off" },  { "frontlvl", 0.01f, "1 %" },      { "frontlvl", 0.456f, "46 %" },
        { "bright", 0.42f, "42 %" },    { "sustain", 1.0f, "100 %" },      { "echofb", 0.9f, "90 %" },
        { "macro3", 0.5f, "50 %" },     { "drive", 0.0f, "off" },          { "lbrass", 0.3f, "30 %" },
        { "humanize", 0.004f, "off" },  { "moddepth", 0.2121f, "21 %" },   { "crackle", 0.35f, "35 %" },
        { "frontlen", 1.0f, "x1.00" },  { "frontlen", 0.25f, "x0.25" },    { "frontlen", 1.5f, "x1.50" },
        { "rate", 1.0f, "off" },        { "rate", 0.5f, "4.9 khz" },       { "rate", 0.0f, "495 hz" },
        { "rate", 0.69f, "12 khz" },    { "attack", 999.0f, "999 ms" },    { "attack", 1500.0f, "1.50 s" },
        { "decay", 8000.0f, "8.00 s" }, { "release", 1200.0f, "1.20 s" },  { "scoop", 2.0f, "2 st" },
        { "scoop", 2.5f, "2.5 st" },    { "scoop", 0.0f, "off" },          { "glide", 0.0f, "off" },
        { "glide", 150.0f, "150 ms" },  { "predelay", 18.0f, "18 ms" },    { "lkeyspan", -0.25f, "25 % left" },
        { "lpadpan", 0.005f, "middle" }, { "lpluckpan", 1.0f, "100 % right" }, { "lbelltone", -0.25f, "-25 %" },
        { "lorgantone", 0.3f, "+30 %" }, { "lleadtone", 0.0f, "same" },    { "echolow", 20.0f, "off" },
        { "echolow", 150.0f, "150 hz" }, { "verblow", 250.0f, "250 hz" },  { "lowcut", 1000.0f, "1.0 khz" },
        { "echohigh", 2500.0f, "2.5 khz" }, { "echohigh", 12000.0f, "12 khz" }, { "verbhigh", 20000.0f, "off" },
        { "highcut", 4500.0f, "4.5 khz" }, { "highcut", 20000.0f, "off" }, { "highcut", 200.0f, "200 hz" },
        { "eqmidhz", 1500.0f, "1.5 khz" }, { "eqmidhz", 250.0f, "250 hz" }, { "eqlow", 0.04f, "0 db" },
        { "eqlow", 3.0f, "+3.0 db" },   { "eqmid", -4.5f, "-4.5 db" },     { "eqhigh", 2.2193f, "+2.2 db" },
        { "volume", -60.0f, "off" },    { "volume", -6.0f, "-6.0 dB" },    { "volume", 6.0f, "6.0 dB" },
        { "modrate", 4.27f, "4.3 hz" }, { "modrate", 4.0f, "4.0 hz" },     { "modrate", 12.0f, "12 hz" },
        { "modrate", 10.5f, "10.5 hz" }, { "strum", 0.5f, "20 ms" },       { "strum", 0.0f, "off" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textOf (p, c.id, c.value), c.text) << c.id << " at " << c.value;
}

TEST (OvlanderTexts, RulesDecideOnTheUnroundedValue)
{
    const struct
    {
        // The rules are called directly, without a parameter or its range in between, so a value
        // such as 999.6 arrives exactly as the float written here. Only rules that take a single
        // float fit this pointer type, which is why reverbTimeText has its own test.
        juce::String (*rule) (float);
        float value;
        // The unit or "off" is chosen first and the number rounded afterwards. So 999.6 is still
        // below 1000 and reads "1000 ms", not "1.00 s", and 9999 keeps its decimal as "10.0 khz"
        // while 10000 reads "10 khz".
        const char* text;
    } cases[] = {
        { envelopeTimeText, 999.4f, "999 ms" }, { envelopeTimeText, 999.6f, "1000 ms" },
        { formatKhz, 9999.0f, "10.0 khz" },     { formatKhz, 10000.0f, "10 khz" },
        { formatKhz, 999.6f, "1000 hz" },       { lowCutText, 20.5f, "off" },
        { lowCutText, 20.6f, "21 hz" },         { highCutText, 19899.0f, "20 khz" },       { highCutText, 19900.0f, "off" },
        { semitoneText, 0.049f, "off" },        { semitoneText, 0.05f, "0.1 st" },
        { semitoneText, 3.0f, "3 st" },         { glideText, 0.4f, "off" },
        { glideText, 1.5f, "2 ms" },            { panText, -0.35f, "35 % left" },
        { toneText, -0.3f, "-30 %" },           { gainText, -3.0f, "-3.0 db" },
        { gainText, -0.04f, "0 db" },           { volumeText, -59.9f, "off" },
        { volumeText, -3.0f, "-3.0 dB" },       { percentOrOffText, 0.006f, "1 %" },
        { strumText, 0.004f, "off" },           { sampleRateText, 0.995f, "47 khz" },
        { sampleRateText, 0.996f, "off" },      { timesText, 4.0f, "x4.00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.rule (c.value), c.text) << c.value;
}

TEST (OvlanderTexts, ReverbDecayFollowsTheReverbTypeChosenWhenAsked)
{
    // One processor serves all the rows, so a text that held on to an earlier reverb type would
    // fail on the next row.
    OvlanderProcessor p;
    const struct
    {
        int type;
        float size;
        const char* text;
    } cases[] = {
        { 1, 0.5f, "3.5 s" }, { 0, 0.5f, "1.6 s" }, { 3, 1.0f, "9.0 s" }, { 2, 1.0f, "5.1 s" }, { 1, 0.45f, "3.2 s" },
    };
    for (const auto& c : cases)
    {
        // The type must be set before the text is asked for, because the text of size depends on
        // it: 0.5 reads "3.5 s" with type 1 and "1.6 s" with type 0.
        p.setPlain ("verbtype", (float) c.type);
        EXPECT_EQ (textOf (p, "size", c.size), c.text) << "type " << c.type;
    }

    // Before a tree is linked, and with a value out of range, the rule stays within its table.
    EXPECT_EQ (reverbTimeText (0.5f, {}), "3.5 s");
    // Here the shared link exists but the pointer inside it is still null, so the rule has to
    // check both levels. Either way the answer matches type 1 at the same size.
    EXPECT_EQ (reverbTimeText (0.5f, std::make_shared<const std::atomic<float>*> (nullptr)), "3.5 s");
    // A type of 9 is above the range and gives the same "9.0 s" as type 3 at full size. The link
    // holds a plain pointer to this local, so the local must outlive the calls.
    std::atomic<float> wild { 9.0f };
    EXPECT_EQ (reverbTimeText (1.0f, std::make_shared<const std::atomic<float>*> (&wild)), "9.0 s");
    // Below the range the result is "2.7 s", unlike the times of types 2 and 3 at this size, so
    // the two ends are held separately.
    wild = -4.0f;
    EXPECT_EQ (reverbTimeText (1.0f, std::make_shared<const std::atomic<float>*> (&wild)), "2.7 s");
}
} // namespace qv::styleplayer
