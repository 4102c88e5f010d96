// The bass synthesizer's 37 programs: their names and values, what a program change keeps and
// what it clears, and that it is one undo step.

#include "GruntelTestSupport.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelParameters.h"

#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace qv::bass
{
using namespace gtest;

namespace
{
float plain (GruntelProcessor& p, const juce::String& id) { return p.parameters().getRawParameterValue (id)->load(); }

float defaultOf (GruntelProcessor& p, const juce::String& id)
{
    auto* param = p.parameters().getParameter (id);
    return param->convertFrom0to1 (param->getDefaultValue());
}

void setNorm (GruntelProcessor& p, const juce::String& id, float v)
{
    auto* param = p.parameters().getParameter (id);
    param->beginChangeGesture();
    param->setValueNotifyingHost (v);
    param->endChangeGesture();
}
} // namespace

TEST (GruntelPrograms, ThirtySevenNamedProgramsAndNothingOutsideThem)
{
    GruntelProcessor p;
    ASSERT_EQ (p.getNumPrograms(), 37);
    EXPECT_EQ (p.getProgramName (0), "Init");
    EXPECT_EQ (p.getProgramName (8), "Classic Log Drum");
    EXPECT_EQ (p.getProgramName (36), "Lane Swell");
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_EQ (p.getProgramName (37), "");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getPresetName(), "Init");

    set (p, "cutoff", 777.0f);
    for (const int outside : { -1, 37 })
    {
        p.setCurrentProgram (outside);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_NEAR (plain (p, "cutoff"), 777.0f, 1.0f);
    }
}

namespace
{
/** A fresh instance playing one held low note on program index, Tight set by hand when asked. */
std::vector<float> programSound (int index, std::optional<float> tight)
{
    GruntelProcessor p;
    p.setRateAndBufferSizeDetails (rate, 256);
    p.prepareToPlay (rate, 256);
    p.setCurrentProgram (index);
    if (tight)
        set (p, "tight", *tight);
    return play (p, 3.0, { on (0.0, 52) }).left;
}

/** How much the level beats: the spread of the 10 ms RMS over the held note, against its mean. */
double beating (const std::vector<float>& x)
{
    const int window = (int) (0.01 * rate);
    std::vector<double> levels;
    for (int start = (int) (0.3 * rate); start + window <= (int) x.size(); start += window)
        levels.push_back (qtest::rms (x, start, start + window));
    double mean = 0.0, spread = 0.0;
    for (auto l : levels)
        mean += l / (double) levels.size();
    for (auto l : levels)
        spread += (l - mean) * (l - mean) / (double) levels.size();
    return mean > 0.0 ? std::sqrt (spread) / mean : 0.0;
}
} // namespace

// An analogue sound that does not name Tight plays with it off, as it was made: its render is the
// one with Tight switched off by hand, and a Reese keeps the beating of its detuned oscillators,
// which Tight would take away.
TEST (GruntelPrograms, AnalogueSoundsThatDoNotNameTightPlayTheirDetune)
{
    const auto& presets = factoryPresets();
    int checked = 0;
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const auto& values = presets[(size_t) i].values;
        const auto names = [&values] (const char* id, std::optional<float> value = {})
        {
            for (const auto& [name, v] : values)
                if (juce::String (name) == id && (! value || v == *value))
                    return true;
            return false;
        };
        if (names ("tight") || names ("dxmode", 1.0f))
            continue;
        SCOPED_TRACE (presets[(size_t) i].name);
        const auto sound = programSound (i, std::nullopt);
        ASSERT_GT (qtest::rms (sound), 1e-3);
        EXPECT_EQ (sound, programSound (i, 0.0f));
        ++checked;
    }
    EXPECT_GT (checked, 0);

    const int reese = factoryIndexOf ("Reese Classic");
    const double asMade = beating (programSound (reese, std::nullopt));
    const double tight = beating (programSound (reese, 1.0f));
    EXPECT_GT (asMade, 0.15) << "the detune beats";
    EXPECT_LT (tight, asMade * 0.5) << "the measure tells the detune from Tight: " << tight;
}

TEST (GruntelPrograms, InitDiffersFromTheDefaultsOnlyByTight)
{
    GruntelProcessor p;
    set (p, "tight", 0.0f);
    set (p, "cutoff", 300.0f);
    p.setCurrentProgram (1);
    p.setCurrentProgram (0);
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        const auto id = ranged->getParameterID();
        if (id == "tight")
        {
            EXPECT_GT (ranged->getValue(), 0.5f);
        }
        else
        {
            EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1e-6f) << id;
        }
    }
}

TEST (GruntelPrograms, EveryPresetSetsItsValuesAndTheOldEnvelopeIdsSetAllThreeLayers)
{
    GruntelProcessor p;
    const auto& presets = factoryPresets();
    ASSERT_EQ (presets.size(), 37u);
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        p.setCurrentProgram (i);
        EXPECT_EQ (p.getPresetName(), presets[(size_t) i].name);
        for (const auto& [id, value] : presets[(size_t) i].values)
            for (const auto& layer : expandedParamIds (id))
            {
                if (keptParamIds().contains (layer))
                    continue;
                auto* param = p.parameters().getParameter (layer);
                ASSERT_NE (param, nullptr) << layer;
                const float expected = param->getNormalisableRange().snapToLegalValue (value);
                EXPECT_NEAR (plain (p, layer), expected, std::abs (expected) * 1e-4f + 1e-4f)
                    << presets[(size_t) i].name << " " << layer;
            }
        if (i >= 14 && i <= 35)
        {
            EXPECT_GT (plain (p, "dxmode"), 0.5f) << presets[(size_t) i].name;
            EXPECT_LT (plain (p, "mono"), 0.5f) << presets[(size_t) i].name;
        }
    }

    p.setCurrentProgram (1); // Fat Bass: "adec" 800, "asus" 0.85
    for (const auto* id : { "l1dec", "l2dec", "l3dec" })
        EXPECT_NEAR (plain (p, id), 800.0f, 0.5f) << id;
    for (const auto* id : { "l1sus", "l2sus", "l3sus" })
        EXPECT_NEAR (plain (p, id), 0.85f, 1e-4f) << id;

    // Classic Log Drum: FM and poly, the rest at defaults; like every sound that does not name
    // Tight, it has it off, whatever a new instance starts with.
    p.setCurrentProgram (8);
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        const auto id = ranged->getParameterID();
        if (id == "tight")
        {
            EXPECT_LT (ranged->getValue(), 0.5f);
        }
        else if (id != "dxmode" && id != "mono")
        {
            EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1e-6f) << id;
        }
    }
}

TEST (GruntelPrograms, AChangeKeepsThePerformanceSettingsAndClearsMacrosLanesAndRoutes)
{
    GruntelProcessor p;
    const std::pair<const char*, float> kept[] = { { "volume", -13.0f }, { "octave", -1.0f }, { "flip", 1.0f },
                                                   { "lyon", 1.0f },     { "lyunder", 120.0f }, { "lyalign", 30.0f },
                                                   { "lylevel", -4.0f }, { "bandsolo", 2.0f } };
    for (const auto& [id, v] : kept)
        set (p, id, v);
    ASSERT_TRUE (p.applyFactoryMacroSet (0)); // links, names and a running lane
    ASSERT_TRUE (p.toggleMacroLink (1, "drive"));
    ASSERT_TRUE (p.addLfoRoute (0, "cutoff", 0.5f));
    p.setLayerLockText ("u=90.0;d=-35.5;40=-20.0,43=12.5");

    p.setCurrentProgram (6); // Analog Log Drum sets "volume" 0: kept all the same
    EXPECT_EQ (p.getCurrentProgram(), 6);
    EXPECT_EQ (p.getPresetName(), "Analog Log Drum");
    for (const auto& [id, v] : kept)
        EXPECT_NEAR (plain (p, id), v, 1e-3f) << id;
    EXPECT_TRUE (p.modulation().copyMacroLinks().empty());
    EXPECT_EQ (p.macroName (0), "macro 1");
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE (p.modulation().lanes()[(size_t) k].on.load()) << k;
    EXPECT_TRUE (p.lfoRoutes().empty());
    EXPECT_EQ (p.layerLockText(), "u=90.0;d=-35.5;40=-20.0,43=12.5");
    EXPECT_FALSE (p.hasUnsavedEdits()) << "the program is the new baseline";
}

TEST (GruntelPrograms, AChangeIsOneUndoStepAndRemembersAnEditedSound)
{
    GruntelProcessor p;
    set (p, "cutoff", 400.0f);
    p.history().commit();
    const int keptBefore = p.presetService().guard().keptCount;
    ASSERT_TRUE (p.addLfoRoute (1, "drive", 0.4f));

    p.setCurrentProgram (9);
    p.history().commit();
    EXPECT_EQ (p.presetService().guard().keptCount, keptBefore + 1) << "the edited sound is remembered";
    ASSERT_TRUE (p.history().canUndo());
    const auto steps = p.history().undoSteps().size();

    p.history().undo();
    EXPECT_EQ (p.history().undoSteps().size(), steps - 1) << "one step";
    EXPECT_NEAR (plain (p, "cutoff"), 400.0f, 1.0f);
    EXPECT_EQ (p.getPresetName(), "Init");
    EXPECT_EQ (p.lfoRoutesToText(), "1:drive:0.4000") << "the routes come back with the step";

    p.history().redo();
    EXPECT_EQ (p.getPresetName(), "Reese Classic");
    EXPECT_TRUE (p.lfoRoutes().empty());
    EXPECT_NEAR (plain (p, "cutoff"), 900.0f, 1.0f);

    // Back to the remembered edit: the route-only difference counts, so it shows as edited.
    ASSERT_TRUE (p.restoreLastEdit());
    EXPECT_EQ (p.getPresetName(), "Init");
    EXPECT_NEAR (plain (p, "cutoff"), 400.0f, 1.0f);
    EXPECT_EQ (p.lfoRoutesToText(), "1:drive:0.4000");
    EXPECT_EQ (p.getCurrentProgram(), 0) << "a remembered built-in sound gives its program back";
    EXPECT_TRUE (p.hasUnsavedEdits());
}

TEST (GruntelPrograms, DefaultsOfUnlistedParametersWhateverCameBefore)
{
    GruntelProcessor p;
    setNorm (p, "rvmix", 0.9f);
    setNorm (p, "macro2", 0.7f);
    p.setCurrentProgram (3);
    EXPECT_NEAR (plain (p, "rvmix"), defaultOf (p, "rvmix"), 1e-5f);
    EXPECT_NEAR (plain (p, "macro2"), defaultOf (p, "macro2"), 1e-5f);
}
namespace
{
/** FNV-1a over the bytes of both channels: two renders agree only when every sample does. */
std::uint64_t soundHash (const Output& out)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const auto* channel : { &out.left, &out.right })
        for (const float x : *channel)
        {
            std::uint32_t bits;
            std::memcpy (&bits, &x, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                h ^= (bits >> (8 * b)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

/** A short phrase on a fresh instance: program index, or the sound it starts with when -1. */
Output phrase (int index)
{
    GruntelProcessor p;
    p.setRateAndBufferSizeDetails (rate, 256);
    p.prepareToPlay (rate, 256);
    if (index >= 0)
        p.setCurrentProgram (index);
    return play (p, 0.8, { on (0.0, 40), on (0.25, 47, 70), off (0.45, 40), off (0.5, 47) });
}
} // namespace

// Every program and the sound a new instance starts with, sample for sample as they were made:
// a change to any of them must be a deliberate one, made here with the reason.
TEST (GruntelPrograms, EveryProgramSoundsAsItWasMade)
{
    static const std::uint64_t made[] = {
        0xc216f7bce372f763ull, 0xc216f7bce372f763ull, 0x13c98029b7317e7ull, 0xeadb799468897c4bull,
        0x774d53bd9c168dbfull, 0x54fa31effda2f59full, 0x1672116fa7bd24dfull, 0x1dd31eb45714bb8bull,
        0x8b9e3301f73bba7full, 0xbf1d1ad0218b985full, 0x188e680488e06adfull, 0xd8f62f31fff08b3ull,
        0xd3e426de9965c16full, 0x3532ae080c7360bfull, 0x6e42975353be3a87ull, 0x6a13fe889b00ce5full,
        0x3b8d9bedaba0854full, 0xb7d25704c3de2c33ull, 0xeea0b9acc01dd057ull, 0x986216aac7f4f15bull,
        0x9bbc56b3bca0bdf3ull, 0xc0aa6fc99f6bf103ull, 0x94ba7c6608c9da27ull, 0x9bb1d07d880d2a37ull,
        0xefd14704bb63ad9full, 0x2ea6f62bd910a853ull, 0xeaa41ff32fa1619bull, 0x679f526100a2af43ull,
        0xf93f63d5a8bd4043ull, 0x8bf5e429e7622783ull, 0xa0c66c70d0d2352bull, 0x7976763a409478b3ull,
        0x228f636dc21f1c4bull, 0x7c70fd4ffe1946efull, 0x8ab50b8b11e9b567ull, 0xa07a1e3f3aa092bull,
        0x8019673b64c2ab33ull, 0x9837402c36083c4full,
    };
    ASSERT_EQ (std::size (made), factoryPresets().size() + 1);
    for (int i = -1; i < (int) factoryPresets().size(); ++i)
    {
        SCOPED_TRACE (i < 0 ? juce::String ("a new instance") : factoryPresets()[(size_t) i].name);
        const auto out = phrase (i);
        ASSERT_GT (qtest::rms (out.left), 1e-4);
        EXPECT_EQ (soundHash (out), made[i + 1]) << "0x" << std::hex << soundHash (out) << "ull";
    }
}
} // namespace qv::bass
