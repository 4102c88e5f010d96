// Gruntel's parameters as the host sees them: count, order, groups, defaults and their texts,
// short names, and the value texts at their edges.

#include "bass/processor/GruntelParameters.h"
#include "bass/processor/GruntelProcessor.h"
#include "bass/processor/GruntelTexts.h"

#include <gtest/gtest.h>

#include <set>

namespace qv::bass
{
namespace
{
// Hands back the registered object itself, so a caller can chain getText(), getName() or
// getValue(). The id goes into the failure message because the defaults table calls this once per
// row.
juce::RangedAudioParameter& param (GruntelProcessor& p, const juce::String& id)
{
    auto* r = p.parameters().getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}
} // namespace

// Pins the list by index as well as by id, so moving a parameter fails here even when nothing is
// added or lost. The totals tie together: eight groups of 8 and one of 119 make the 183.
TEST (GruntelParameters, CountOrderAndGroups)
{
    GruntelProcessor p;
    const auto& list = p.getParameters();
    ASSERT_EQ (list.size(), 183);
    // Eight ids of "Main" and one more: "l1atk" at index 8 shows that "Envelopes" follows
    // directly.
    const char* first[] = { "cutoff", "drive", "emphasis", "fm", "glide", "sub", "volume", "saturate", "l1atk" };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (list[i])->getParameterID(), first[i]);
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (list[182])->getParameterID(), "lfo3fade");
    // Index 64 is 8 groups times 8 parameters, hence the first entry of the ninth group, "More".
    EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (list[64])->getParameterID(), "o1range");

    // The set drops repeated ids, so a size equal to the list's means that no id is used twice.
    std::set<juce::String> unique;
    for (auto* q : list)
        unique.insert (dynamic_cast<juce::RangedAudioParameter*> (q)->getParameterID());
    EXPECT_EQ (unique.size(), 183u);

    // The legacy list has the same length and its ids all still exist, but its order differs: it
    // begins with "o1range", which the host's list holds at index 64.
    const auto& legacy = legacyParamIds();
    ASSERT_EQ (legacy.size(), 183u);
    EXPECT_EQ (legacy.front(), "o1range");
    EXPECT_EQ (legacy.back(), "lfo3fade");
    for (const auto& id : legacy)
        EXPECT_TRUE (unique.count (id)) << id;

    // Both calls pass false to stay on one level: the top groups only, and the parameters directly
    // inside each.
    const auto groups = p.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 9);
    const char* names[] = { "Main", "Envelopes", "FX", "Oscillators", "Pitch", "FM", "Macros", "LFOs", "More" };
    for (int g = 0; g < 9; ++g)
    {
        EXPECT_EQ (groups[g]->getName(), names[g]);
        EXPECT_EQ (groups[g]->getParameters (false).size(), g < 8 ? 8 : 119);
    }
}

// getText() takes the normalised value, and getDefaultValue() returns it in that form, so each row
// checks the declared default, its range and its text function together.
TEST (GruntelParameters, DefaultTextsAndShortNames)
{
    GruntelProcessor p;
    const std::pair<const char*, const char*> defaults[] = {
        { "cutoff", "2.0 kHz" }, { "volume", "-6.0 dB" }, { "dxlfo", "6.25 Hz" }, { "o1detune", "+0.00 st" },
        { "o2detune", "+0.07 st" }, { "o3detune", "-0.05 st" }, { "lfo1div", "1/8" }, { "dsstyle", "Growl" },
        { "o1range", "8'" }, { "o3range", "8'" }, { "dxtune", "0 ct" }, { "dltime", "1/8 dot" }, { "dxoct", "-1" },
        { "octave", "0" }, { "dsdrive", "off" }, { "saturate", "off" }, { "glide", "Off" }, { "lfo1fade", "off" },
    };
    for (const auto& [id, text] : defaults)
    {
        auto& q = param (p, id);
        EXPECT_EQ (q.getText (q.getDefaultValue(), 100), text) << id;
    }
    auto& volume = param (p, "volume");
    // Normalised 0 is the bottom of the range, where the text turns from decibels to a word.
    EXPECT_EQ (volume.getText (0.0f, 100), "off");
    // The argument is the longest name the host can show. "Osc2 Atk" fills the eight characters
    // exactly, so a longer short name would not fit.
    EXPECT_EQ (param (p, "l1atk").getName (8), "Attack");
    EXPECT_EQ (param (p, "l2atk").getName (8), "Osc2 Atk");
    EXPECT_EQ (param (p, "cutoff").getName (100), "Tone");
    EXPECT_EQ (param (p, "o3level").getValue(), 0.0f);
    EXPECT_TRUE (param (p, "lfo3shape").getParameterID() == "lfo3shape");

    // The default is read through the base class, since JUCE's bool parameter keeps its own
    // override private. With 41 switches and 28 on, 13 start off.
    int on = 0, switches = 0;
    for (auto* q : p.getParameters())
        if (auto* b = dynamic_cast<juce::AudioParameterBool*> (q))
        {
            ++switches;
            on += static_cast<juce::AudioProcessorParameter*> (b)->getDefaultValue() > 0.5f;
        }
    EXPECT_EQ (switches, 41);
    // Tight is declared on as well, since a new instance plays with it on: a host's control starts
    // at the declared default and must agree with what the plug-in holds.
    EXPECT_EQ (on, 28);
    EXPECT_GT (static_cast<juce::AudioProcessorParameter&> (param (p, "tight")).getDefaultValue(), 0.5f);
    EXPECT_GT (param (p, "tight").getValue(), 0.5f) << "a new instance starts with Tight on";
}

// Calls the text functions directly, without a processor, at the values where the wording, unit or
// number of decimals changes.
TEST (GruntelTexts, EdgeCases)
{
    struct Case
    {
        juce::String (*f) (float);
        float v;
        const char* text;
    };
    // Many rows sit on the two sides of a change. 999.6 is still below 1000, so it keeps its unit
    // and rounds to "1000 Hz", while 1000.0 becomes "1.0 kHz". Others pin a scale: a clip drive of
    // 0.5 gives +9.0 dB and 1.0 gives +18.0 dB, and a phase of 0.25 is a quarter of 360, "90 deg".
    const Case cases[] = {
        { freqText, 999.6f, "1000 Hz" }, { freqText, 1000.0f, "1.0 kHz" }, { percentText, 0.125f, "12 %" },
        { drivePercentText, 0.005f, "0 %" }, { modMixText, 0.0f, "Osc3" }, { modMixText, 0.02f, "2 %" },
        { modMixText, 0.98f, "98 %" }, { modMixText, 1.0f, "Noise" }, { holdTimeText, 600.0f, "600 ms" },
        { holdTimeText, 1500.0f, "1.50 s" }, { holdTimeText, 4990.0f, "hold" }, { lowEdgeText, 20.5f, "off" },
        { lowEdgeText, 200.0f, "200 Hz" }, { lowEdgeText, 1000.0f, "1.0k" }, { highEdgeText, 19400.0f, "19.4k" },
        { highEdgeText, 19500.0f, "off" }, { scoopText, 0.0f, "Off" }, { scoopText, 0.5f, "0.5 st" },
        { scoopText, 12.0f, "12 st" }, { fmRatioText, 0.32f, "4" }, { fmRatioText, 0.5f, "10" }, { fmRatioText, 1.0f, "40" },
        { fmFineText, 0.5f, "0.250" }, { fmFineText, 0.6f, "0.333" }, { fmFineText, 0.7f, "0.500" },
        { fmFineText, 0.8f, "0.667" }, { fmFineText, 1.0f, "0.750" }, { lfoHzText, 9.99f, "9.99 Hz" },
        { lfoHzText, 10.0f, "10.0 Hz" }, { rateHzText, 0.6f, "0.60 Hz" }, { gainText, 0.0f, "0 dB" },
        { gainText, -0.1f, "-0.1 dB" }, { layerLevelText, 0.0f, "0.0 dB" }, { layerLevelText, 0.1f, "+0.1 dB" },
        { alignText, -1.0f, "-1\xc2\xb0" }, { alignText, 1.0f, "+1\xc2\xb0" }, { signedPercentText, -0.25f, "-25 %" },
        { signedPercentText, 0.0f, "0 %" }, { signedPercentText, 0.5f, "+50 %" }, { clipDriveText, 0.5f, "+9.0 dB" },
        { clipDriveText, 1.0f, "+18.0 dB" }, { phaseText, 0.25f, "90 deg" }, { pitchDropText, 0.1f, "+0.1 st" },
        { pitchDropText, 24.0f, "+24.0 st" }, { volumeText, -60.0f, "off" }, { glideText, 0.0f, "Off" },
        { fadeText, 0.0f, "off" }, { fmTuneText, 0.5f, "0 ct" }, { fmLfoRateText, 0.5f, "6.25 Hz" },
    };
    // The align texts hold a character outside ASCII, written as UTF-8 bytes, so the expected text
    // must be decoded before it is compared.
    for (const auto& c : cases)
        EXPECT_EQ (c.f (c.v), juce::String::fromUTF8 (c.text)) << c.v;
    EXPECT_EQ (octaveText (-3), "-3");
    EXPECT_EQ (octaveText (3), "+3");
}
} // namespace qv::bass
