/*
 * Builds the fixture that the model tests share: a parameter tree, two contrasting policies and a
 * processor that owns a mod::Model over them. The constructor lays out the parameters, notes its
 * own thread as the message thread and hands the tree, the policy and the thread ids to the model.
 * Tests then edit through the model or set(), and call block() to run the lanes and copy the route
 * table into the public members they inspect. The ids, target lists and move amounts are relied on
 * by number in the tests, so a change here shifts expected values there.
 */
#include "TestProcessor.h"

#include "framework/params/Parameters.h"

namespace qv::modtest
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
{
    params::Layout layout;
    const juce::NormalisableRange<float> unit (0.0f, 1.0f);
    auto text = [] (float v) { return juce::String (v, 3); };

    for (int k = 0; k < 3; ++k)
        params::addFloat (layout, params::macroId (k), "Macro " + juce::String (k + 1), unit, 0.0f, text);
    params::addBool (layout, "macroson", "Macros On", true);
    for (int k = 0; k < 3; ++k)
        params::addBool (layout, params::macroId (k) + "on", "Macro " + juce::String (k + 1) + " On", true);

    // The default of 0.5 leaves room for links in both directions. "nosound" is missing on purpose
    // of the route tests, which need a target name without a parameter.
    for (auto id : { "cutoff", "reso", "tune", "drive", "room", "roomsize", "level", "volume", "modedepth" })
        params::addFloat (layout, id, juce::String (id).toUpperCase(), unit, 0.5f, text);
    params::addBool (layout, "bypass", "Bypass", false);
    params::addChoice (layout, "mode", "Mode", { "A", "B", "C" }, 0);
    params::addChoice (layout, "lfo1shape", "LFO 1 Shape", { "sine", "triangle" }, 0);
    params::addChoice (layout, "shape", "Shape", { "soft", "hard" }, 0);
    params::addBool (layout, "mpe", "MPE", false);

    // There are more of these than the 64 links or 32 routes a list may hold, so the limit tests
    // can use a fresh id for each entry.
    for (int i = 0; i < plainCount; ++i)
        params::addFloat (layout, "p" + juce::String (i), "Plain " + juce::String (i), unit, 0.5f, text);

    return params::groupParameters (std::move (layout), {});
}
} // namespace

const juce::StringArray& routeTargets()
{
    // The order matters: the limit test fills 32 routes from the first seven names and counts on
    // the last one being unused.
    static const juce::StringArray t { "cutoff", "reso", "tune", "volume", "drive", "room", "level", "nosound" };
    return t;
}

const juce::StringArray& zoneTargets()
{
    static const juce::StringArray t { "zpan", "zgain", "ocutoff" };
    return t;
}

const std::vector<mod::FxMove>& testMoves()
{
    // A function-local static keeps one address for the whole run, which matters because the
    // policy stores a pointer to this table.
    static const std::vector<mod::FxMove> moves = []
    {
        std::vector<mod::FxMove> m (2);
        m[0].category = "Filter";
        m[0].name = "Sweep";
        m[0].description = "the filter opens";
        // In a link, false makes the number an amount added to the current value and true makes it
        // the value to reach. "cutoff" at 0.8 with -0.3 ends at 0.5.
        m[0].macros[0] = { "OPEN", { { "cutoff", -0.3f, false } }, 1.0f, true, 0, 16, true,
                           "1,0.933,0.867,0.8,0.733,0.667,0.6,0.533,0.467,0.4,0.333,0.267,0.2,0.133,0.067,0" };
        m[0].macros[1] = { "RING", { { "reso", 0.4f, false } }, 0.0f, false, 2, 16, false, {} };
        m[0].macros[2] = { "SPACE", { { "room", 0.35f, false }, { "mode", 1.0f, true } }, 0.0f, false, 2, 16, false, {} };

        m[1].category = "Transitions";
        m[1].name = "Swell";
        m[1].description = "comes in from nothing";
        for (auto& macro : m[1].macros)
            macro = { "SWELL", { { "level", -1.0f, false } }, 1.0f, true, 1, 8, true, "1,0.86,0.71,0.57,0.43,0.29,0.14,0" };
        return m;
    }();
    return moves;
}

mod::Policy samplerLikePolicy()
{
    mod::Policy p;
    p.unlinkablePrefixes = { "macro", "lfo" };
    p.unlinkableIds = { "bypass", "volume", "mode" };
    p.oneMacroPerParameter = true;
    p.macroFolder = [] { return mod::MacroFiles::documentsFolder ("ModTest Macros"); };
    p.macroExtension = ".tsmacros";
    p.moves = &testMoves();
    p.routeSources = 5;
    p.isRouteTarget = mod::namedTargets (routeTargets(), zoneTargets());
    // Targets not listed here, such as "reso", are published with code -1. Zone names are listed
    // without "@", so "zpan@3" gets code 3 from "zpan" and its zone from the number.
    p.routeTargetCode = mod::targetCodes ({ { "cutoff", 0 }, { "ocutoff", 0 }, { "tune", 2 }, { "zpan", 3 }, { "zgain", 4 } });
    p.fullRouteListRefusesDepthChange = true;
    return p;
}

mod::Policy bassLikePolicy()
{
    mod::Policy p;
    p.unlinkablePrefixes = { "macro", "lfo" };
    p.macroOnIds = { "macro1on", "macro2on", "macro3on" };
    p.laneOffsetLimit = 64;
    p.macroFolder = [] { return mod::MacroFiles::documentsFolder ("ModBass Macros"); };
    p.macroExtension = ".tbass";
    p.routeSources = 3;
    p.isRouteTarget = mod::floatParameterTargets ({ "bypass" }, { "macro", "lfo", "ly" });
    p.routeTargetCode = mod::targetCodes ({ { "cutoff", 0 }, { "tune", 3 } });
    // Used when a route is added with a depth such as -2; a depth within -1 to 1 is kept as given.
    p.defaultRouteDepth = [] (const juce::String& target) { return target == "tune" ? 0.2f : 0.5f; };
    p.routeSeparator = ':';
    // A state with 40 routes is cut to 32 while it is read; without this the model keeps the 40
    // and only the published table is shortened.
    p.capRoutesOnRead = true;
    return p;
}

TestProcessor::TestProcessor (mod::Policy policy)
    : qtest::StubProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      tree (*this, nullptr, "PARAMS", makeLayout())
{
    // The thread has to be noted before the model exists, as the model checks its edits against
    // these ids. Whoever constructs the processor therefore counts as the message thread.
    threads.noteMessageThread();
    model = std::make_unique<mod::Model> (*this, tree, std::move (policy), &threads);
}

TestProcessor::~TestProcessor()
{
    // The model goes first, while the tree, the thread ids and the processor it was given are
    // still alive.
    model.reset();
}

juce::RangedAudioParameter& TestProcessor::param (const juce::String& id)
{
    // The id must be one that makeLayout adds; there is no fallback for an unknown one.
    auto* p = tree.getParameter (id);
    jassert (p != nullptr);
    return *p;
}

void TestProcessor::set (const juce::String& id, float normalised)
{
    auto& p = param (id);
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    p.endChangeGesture();
}

bool TestProcessor::block (double beats)
{
    // The result is what runLanes reports; copying the routes does not affect it. Since routes is
    // a copy, later edits to the model show up in it only after another block.
    const bool changed = model->runLanes (beats, offsets);
    model->copyRoutes (routes);
    return changed;
}

void TestProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    block (0.0);
    buffer.clear();
}
} // namespace qv::modtest
