// Every product bundle as a host sees it, one row per bundle: its class info, bypass, a state
// round trip into a fresh instance, clean processing and the host's stress checks. A new product
// is one row here; a bundle built without a row fails EveryBuiltBundleHasARow.

#include "testing/Display.h"
#include "testing/Measure.h"
#include "testing/Signals.h"
#include "tools/vst3host/Info.h"
#include "tools/vst3host/Render.h"
#include "tools/vst3host/State.h"
#include "tools/vst3host/Stress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace qv::qtest::products
{
namespace
{
struct Product
{
    const char* bundle;
    const char* category;
    bool instrument;     // plays notes and takes no main input; otherwise an effect on a stereo input
    int parameters;      // the plug-in's own, the bypass included, without what the wrapper adds
    int programs;        // as the host lists them: a single program gives it no program parameter
    int latencyAt48k;    // samples
    double bypassFadeMs; // after this the bypassed output is exactly the input, delayed
    int sideChainChannels = 0;
    int soundProgram = -1; // selected after loading, for an instrument that starts with nothing to play
};

void PrintTo (const Product& p, std::ostream* os) { *os << p.bundle; }

const Product products[] = {
    // bundle      category            instrument  params  programs  latency  fade  side chain
    { "Razzek",    "Fx|Dynamics",      false,      10,     17,       38,      10.0 },
    { "Lumetra",   "Fx|Analyzer",      false,      2,      0,        0,       10.0 },
    { "Thumpora",  "Instrument|Drum",  true,       34,     13,       240,     10.0 },
    { "Squoval",   "Fx|Dynamics",      false,      36,     10,       3,       10.0, 2 },
    { "Nebbit",    "Fx|Dynamics",      false,      9,      8,        1120,    10.0, 2 },
    { "Gruntel",   "Instrument|Synth", true,       183,    37,       0,       10.0, 2 },
    { "Ovlander",  "Instrument|Synth", true,       108,    51,       0,       10.0 },
    { "Tembrix",   "Instrument|Sampler", true,     130,    10,       0,       10.0, 2, 1 },
};

juce::File bundleFile (const juce::String& name) { return juce::File (QUORVEL_VST3_DIR).getChildFile (name + ".vst3"); }

std::unique_ptr<host::Plugin> load (const Product& product, double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto p = host::Plugin::loadVst3 (bundleFile (product.bundle), error, { rate, block, true });
    EXPECT_NE (p, nullptr) << error;
    if (p != nullptr && product.soundProgram >= 0)
        p->processor().setCurrentProgram (product.soundProgram);
    return p;
}

/** What the product is played with: noise on every input channel (a different noise on each), or
    for an instrument no input and a note every 0.2 s, held 0.15 s, across a few keys. */
struct Stimulus
{
    juce::AudioBuffer<float> input;
    juce::MidiMessageSequence midi;
};

Stimulus stimulusFor (const Product& product, host::Plugin& p, int samples, double rate)
{
    Stimulus s;
    if (product.instrument)
    {
        const int keys[] = { 36, 40, 43, 45 };
        for (int i = 0; i * 0.2 < samples / rate; ++i)
        {
            s.midi.addEvent (juce::MidiMessage::noteOn (1, keys[i % 4], (juce::uint8) 110), i * 0.2);
            s.midi.addEvent (juce::MidiMessage::noteOff (1, keys[i % 4]), i * 0.2 + 0.15);
        }
        s.midi.updateMatchedPairs();
        return s;
    }
    s.input.setSize (std::max (1, p.mainInputChannels()), samples);
    for (int c = 0; c < s.input.getNumChannels(); ++c)
    {
        const auto noise = qtest::noise (samples, 0.5, 11 + c);
        s.input.copyFrom (c, 0, noise.data(), samples);
    }
    return s;
}

/** Plays the stimulus block by block on an audio thread; before each block, beforeBlock (index)
    may change things. The output holds the main output channels. */
juce::AudioBuffer<float> play (host::Plugin& p, const Stimulus& s, int samples, int block,
                               const std::function<void (int)>& beforeBlock = {})
{
    juce::AudioBuffer<float> out (p.mainOutputChannels(), samples);
    qv::host::runOnAudioThread ([&]
    {
        juce::AudioBuffer<float> io (p.bufferChannels(), block);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        const double rate = p.sampleRate();
        int index = 0;
        for (int pos = 0; pos < samples; pos += block, ++index)
        {
            if (beforeBlock)
                beforeBlock (index);
            const int n = std::min (block, samples - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), io.getNumChannels(), n);
            view.clear();
            for (int c = 0; c < std::min (p.mainInputChannels(), view.getNumChannels()); ++c)
                if (s.input.getNumSamples() > 0)
                    view.copyFrom (c, 0, s.input, std::min (c, s.input.getNumChannels() - 1), pos, n);
            midi.clear();
            for (const auto* e : s.midi)
            {
                const auto at = (int) std::llround (e->message.getTimeStamp() * rate);
                if (at >= pos && at < pos + n)
                    midi.addEvent (e->message, at - pos);
            }
            p.process (view, midi);
            for (int c = 0; c < out.getNumChannels(); ++c)
                out.copyFrom (c, pos, view, c, 0, n);
        }
    });
    return out;
}

class HostedProduct : public ::testing::TestWithParam<Product>
{
};
} // namespace

TEST_P (HostedProduct, WhatTheHostSees)
{
    const auto& product = GetParam();
    auto p = load (product);
    ASSERT_NE (p, nullptr);
    const auto info = host::describe (*p, host::EditorQuestion::ask);

    EXPECT_EQ (info.format, "VST3");
    EXPECT_EQ (info.name, product.bundle);
    EXPECT_EQ (info.vendor, "Quorvel Audio");
    EXPECT_EQ (info.version, QUORVEL_VERSION);
    EXPECT_EQ (info.category, product.category);
    EXPECT_EQ (info.isInstrument, product.instrument);
    EXPECT_EQ (info.hasEditor, std::optional<bool> (true));
    EXPECT_EQ (info.latencySamples, product.latencyAt48k);

    // Buses: a stereo main output; an effect's stereo main input, an instrument's MIDI in its place.
    EXPECT_EQ (p->mainOutputChannels(), 2);
    if (product.instrument)
    {
        EXPECT_EQ (p->mainInputChannels(), 0);
        EXPECT_TRUE (info.acceptsMidi);
    }
    else
    {
        EXPECT_EQ (p->mainInputChannels(), 2);
    }
    EXPECT_EQ (p->sideChainChannels(), product.sideChainChannels);
    for (const auto& bus : info.buses)
    {
        if (bus.isMain)
        {
            EXPECT_TRUE (bus.enabled) << bus.name;
        }
    }

    // The product's own parameters, its own bypass among them under the family's one id.
    const auto own = p->ownParameters();
    EXPECT_EQ ((int) own.size(), product.parameters);
    auto* bypass = p->bypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_FALSE (p->isWrapperBypass (*bypass));
    EXPECT_EQ (host::Plugin::parameterId (*bypass), juce::String (host::vst3IdForJuceId ("bypass")));
    for (const auto& param : info.params)
        EXPECT_TRUE (param.name.isNotEmpty()) << "parameter " << param.index;

    ASSERT_EQ ((int) info.programs.size(), product.programs);
    juce::StringArray names;
    for (const auto& program : info.programs)
    {
        EXPECT_TRUE (program.name.isNotEmpty()) << "program " << program.index;
        EXPECT_FALSE (names.contains (program.name)) << program.name << " twice";
        names.add (program.name);
    }
}

// Bypass switched on while playing: once the fade is over the output is the input delayed by the
// reported latency, sample for sample (an instrument, which has no input, falls silent), and a
// note played in bypass stays silent.
TEST_P (HostedProduct, BypassAfterTheFadeIsTheInputDelayedByTheLatency)
{
    const auto& product = GetParam();
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const int block = 128;
        auto p = load (product, rate, block);
        ASSERT_NE (p, nullptr);
        auto* bypass = p->bypassParameter();
        ASSERT_NE (bypass, nullptr);
        const int latency = p->processor().getLatencySamples();

        const int samples = (int) (rate * 0.6);
        const int switchBlock = (int) (rate * 0.1) / block;
        auto s = stimulusFor (product, *p, samples, rate);
        if (product.instrument)
            s.midi.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 127), 0.45);
        const auto out = play (*p, s, samples, block, [&] (int b) { if (b == switchBlock) bypass->setValue (1.0f); });

        const int switchAt = switchBlock * block;
        EXPECT_GT (qtest::peak (out.getReadPointer (0), switchAt), 1.0e-3) << "sounds before the switch";
        const int exactFrom = switchAt + (int) std::ceil (rate * product.bypassFadeMs / 1000.0) + 1;
        int mismatches = 0, first = -1;
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = exactFrom; i < samples; ++i)
            {
                const float expected = product.instrument || i < latency
                                           ? 0.0f
                                           : s.input.getSample (std::min (c, s.input.getNumChannels() - 1), i - latency);
                if (out.getSample (c, i) != expected)
                {
                    ++mismatches;
                    first = first < 0 ? i : std::min (first, i);
                }
            }
        EXPECT_EQ (mismatches, 0) << "first at sample " << first << ", " << first - switchAt << " after the switch";
    }
}

// Random settings saved and restored into a fresh instance: the same values, the same state saved
// again, and the same sound from the same input.
TEST_P (HostedProduct, StateRoundTripsIntoAFreshInstanceAndSoundsTheSame)
{
    const auto& product = GetParam();
    auto a = load (product);
    ASSERT_NE (a, nullptr);
    juce::Random random (1234);
    host::randomiseParameters (*a, random);
    host::settleParameters (*a);
    const auto values = host::snapshot (*a);
    const auto saved = a->saveState();

    auto b = load (product);
    ASSERT_NE (b, nullptr);
    b->restoreState (saved);
    EXPECT_EQ (host::parameterDifference (*b, values, host::snapshot (*b)), "");
    EXPECT_EQ (host::stateDifference (host::pluginStateOf (saved), host::pluginStateOf (b->saveState())), "");

    // Both settle on silence first, so that what is compared is the settings, not the moves to them.
    const int samples = 48000;
    Stimulus silence;
    play (*a, silence, 24000, 512);
    play (*b, silence, 24000, 512);
    const auto s = stimulusFor (product, *a, samples, 48000.0);
    const auto outA = play (*a, s, samples, 512);
    const auto outB = play (*b, s, samples, 512);
    float worst = 0.0f;
    for (int c = 0; c < outA.getNumChannels(); ++c)
        for (int i = 0; i < samples; ++i)
            worst = std::max (worst, std::abs (outA.getSample (c, i) - outB.getSample (c, i)));
    EXPECT_LT (worst, 1.0e-6f);
    EXPECT_GT (qtest::peak (outA.getReadPointer (0), samples), 1.0e-3) << "the comparison heard something";
}

// The host moves each parameter in turn (anywhere, and for a switch or a choice to a value that
// still reads as the saved step), a block delivers it, and a restore of the saved state brings
// the saved value back exactly, in the plug-in and in the host's own controls.
TEST_P (HostedProduct, ARestoreUndoesEveryValueTheHostSet)
{
    const auto& product = GetParam();
    auto p = load (product);
    ASSERT_NE (p, nullptr);
    juce::Random random (4321);
    host::randomiseParameters (*p, random);
    host::settleParameters (*p);
    const auto values = host::snapshot (*p);
    const auto saved = p->saveState();
    EXPECT_EQ (host::restoreOverHostValues (*p, saved, values, random), "");
    EXPECT_EQ (host::stateDifference (host::pluginStateOf (saved), host::pluginStateOf (p->saveState())), "")
        << "the restored state saves as it was saved";
}

// A second of play through the host: finite, audible output with nothing allocated or locked in
// the bundle's processBlock (the watch found the wrapper's callback lock, so what it counts is the
// product's own code).
TEST_P (HostedProduct, PlaysThroughTheHostWithoutAllocatingOrLocking)
{
    const auto& product = GetParam();
    auto p = load (product);
    ASSERT_NE (p, nullptr);
    const auto s = stimulusFor (product, *p, 48000, 48000.0);
    host::RenderJob job;
    job.input = s.input;
    job.midi = s.midi;
    job.seconds = 1.0;
    const auto result = host::render (*p, job);
    ASSERT_TRUE (result.ok()) << result.error;
    EXPECT_TRUE (p->knowsFrameworkLock());
    EXPECT_TRUE (result.realtime.clean()) << host::realtimeProblem (result.realtime);
    EXPECT_EQ (host::nonFiniteProblem (result.output), "");
    EXPECT_GT (result.output.getMagnitude (0, result.output.getNumSamples()), 1.0e-3f);
}

// The host's validator-style checks (blocks, rates, threads, extremes, NaN, editor, instances),
// each in a process of its own so that a crash is that check's failure.
TEST_P (HostedProduct, PassesTheStressChecks)
{
    const auto& product = GetParam();
    host::StressOptions options;
    options.childProgram = juce::File (QVHOST_PROGRAM);
    options.childTimeoutSeconds = 300;
    // The editor check opens a window: the children share this process's display.
    if (! qtest::needDisplay())
    {
        options.only = host::stressCheckNames();
        options.only.removeString ("editor");
    }
    const auto report = host::runStress (bundleFile (product.bundle).getFullPathName(), options);
    ASSERT_FALSE (report.checks.empty());
    for (const auto& check : report.checks)
        EXPECT_NE (check.status, host::Status::fail) << check.name << ": " << check.reason;
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostedProduct, ::testing::ValuesIn (products),
                          [] (const ::testing::TestParamInfo<Product>& row) { return std::string (row.param.bundle); });

// The table and the build agree: every product bundle the build makes has its row, and every row
// names a bundle the build makes.
TEST (ProductTable, EveryBuiltBundleHasARow)
{
    const auto built = juce::StringArray::fromTokens (QUORVEL_PRODUCT_BUNDLES, ",", {});
    juce::StringArray rows;
    for (const auto& product : products)
        rows.add (product.bundle);
    for (const auto& name : built)
        EXPECT_TRUE (rows.contains (name)) << name << ".vst3 has no row in the products table";
    for (const auto& name : rows)
    {
        EXPECT_TRUE (built.contains (name)) << name << " has a row but the build makes no such bundle";
        EXPECT_TRUE (bundleFile (name).isDirectory()) << bundleFile (name).getFullPathName();
    }
}
} // namespace qv::qtest::products
