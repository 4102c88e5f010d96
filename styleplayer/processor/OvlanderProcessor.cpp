#include "styleplayer/processor/OvlanderProcessor.h"

#include "framework/editguard/ValueLists.h"
#include "framework/mod/MacroFiles.h"
#include "styleplayer/processor/OvlanderMoves.h"
#include "styleplayer/processor/OvlanderParameters.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "styleplayer/processor/OvlanderLibrary.h"
#include "styleplayer/processor/OvlanderState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::styleplayer
{
namespace
{
juce::StringArray keptIdList()
{
    juce::StringArray ids;
    for (const auto& id : keptParameterIds())
        ids.add (id);
    return ids;
}

// The host's programs are the factory presets. A program resets every sound parameter to its
// declared default, then applies the preset's list; so each program lists the declared defaults
// first and its preset after them (the shell applies a list in order, the later entry winning).
// The declared defaults are not the parameters' own (those are the first preset's), which is
// why the factory table's programs are not taken as they stand.
const std::vector<shell::Program>& programs()
{
    static const std::vector<shell::Program> list = []
    {
        std::vector<std::pair<const char*, float>> reset;
        for (const auto& id : parameterIds())
            if (! isKeptParameter (id))
                reset.emplace_back (id.toRawUTF8(), declaredDefault (id));

        std::vector<shell::Program> made;
        for (const auto& preset : factoryTable().programs())
        {
            shell::Program p { preset.name, reset };
            p.values.insert (p.values.end(), preset.values.begin(), preset.values.end());
            made.push_back (std::move (p));
        }
        return made;
    }();
    return list;
}

mod::Policy macroPolicy()
{
    mod::Policy p;
    p.macrosOnId = "macroson";
    p.unlinkablePrefixes = { "macro" };
    p.unlinkableIds = { "bypass", "volume", "mpe" };
    p.laneOffsetLimit = 64;
    p.macroFolder = [] { return mod::MacroFiles::documentsFolder ("Ovlander Macros"); };
    p.macroExtension = ".ovmacros";
    p.moves = &moveTable();
    return p;
}

} // namespace

OvlanderProcessor::OvlanderProcessor() : OvlanderProcessor (std::make_shared<const std::atomic<float>*> (nullptr)) {}

OvlanderProcessor::OvlanderProcessor (VerbTypeLink verbType)
    : shell::Processor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                        createParameterLayout (verbType), { &programs(), keptIdList(), "Slow Jam Keys", false }),
      guard (editGuardLeftOutIds()),
      verbTypeValue (std::move (verbType)),
      paramIndex (*this, parameters())
{
    // The reverb-time text of "size" reads the reverb type from now on.
    *verbTypeValue = parameters().getRawParameterValue ("verbtype");

    for (int s = 0; s < styleCount; ++s)
    {
        const auto e = styleEnvelope (s);
        settings.layerEnvelope[(size_t) s] = { e.attackMs, e.decayMs, e.sustain, e.releaseMs };
    }

    midiOut.ensureSize (12296);
    mergedMidi.ensureSize ((size_t) mergedCapacity);
    player.keepChannels = true;
    player.takeName = "Ovlander take";
    player.tempo.store (tempoBpm.load());
    scratchLeft.assign ((size_t) maxSlice, 0.0f);
    scratchRight.assign ((size_t) maxSlice, 0.0f);

    model = std::make_unique<mod::Model> (*this, parameters(), macroPolicy(), &threads());
    paramJoin.attachToAll();

    // The first program is loaded before the history listens, so it is not an undo step.
    setCurrentProgram (0);
    // Values in this tree have the rate's present direction; a state or preset without the mark
    // is turned round once when it is read. The live tree is written by its own timer on the
    // message thread, under the lock replaceState takes: the mark goes in with a copy, since a
    // host may make the processor on a thread of its own.
    auto marked = parameters().copyState();
    parametersRebuilt (marked);
    parameters().replaceState (marked);
    userLibrary.file = progressionsFile();
    loadUserProgressions();
    history().attach (this, { [this] { return undoLabel(); },
                            [this] (const juce::String& label) { restoreUndoLabel (label); },
                            {} });
    learner.attach (*this, "Ovlander", &parameters());
    shellReady();
}

OvlanderProcessor::~OvlanderProcessor()
{
    // A host may let go of the processor on a thread of its own: the shell's callbacks are over
    // before any member goes.
    shellClosing();
    takeTimer.stopTimer();
    paramJoin.detachFromAll();
    model.reset();
}

juce::AudioProcessorParameter* OvlanderProcessor::getBypassParameter() const { return parameters().getParameter ("bypass"); }

bool OvlanderProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    for (const auto& in : layouts.inputBuses)
        if (! in.isDisabled())
            return false;
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

// Under VST3 the tail is endless: a host that stops processing a quiet instrument would cut off
// the chords it makes from the transport and its own MIDI. Elsewhere the longest ring-out of
// the sound's effects at slow tempos. The idle path keeps its own, measured, ring-out.
double OvlanderProcessor::getTailLengthSeconds() const
{
    return wrapperType == wrapperType_VST3 ? std::numeric_limits<double>::infinity() : 8.0;
}

double OvlanderProcessor::ringOutSeconds() const noexcept
{
    const auto* echoTime = parameters().getRawParameterValue ("echotime");
    const double beats = echoTimeBeats (echoTime != nullptr ? (int) echoTime->load() : 2);
    return std::max (4.5, 2.0 * beats * 60.0 / std::max (tempoBpm.load (std::memory_order_relaxed), 20.0) + 1.0);
}

//==============================================================================
float OvlanderProcessor::paramValue (const char* id) noexcept
{
    const int index = paramIndex.indexOf (id);
    const float raw = paramIndex.raw (index);
    if (laneOffsets.empty())
        return raw;
    return laneOffsets.apply (paramIndex.parameter (index), raw);
}

std::vector<float> OvlanderProcessor::keptValues() const
{
    std::vector<float> values;
    for (const auto& id : keptParameterIds())
        if (auto* p = parameters().getParameter (id))
            values.push_back (p->getValue());
    return values;
}

void OvlanderProcessor::restoreKeptValues (const std::vector<float>& values)
{
    const auto& ids = keptParameterIds();
    for (size_t i = 0; i < ids.size() && i < values.size(); ++i)
        if (auto* p = parameters().getParameter (ids[i]))
            if (std::abs (p->getValue() - values[i]) > 1.0e-6f)
                p->setValueNotifyingHost (values[i]);
}

//==============================================================================
juce::String OvlanderProcessor::getPresetName() const { return presetFiles.name(); }

void OvlanderProcessor::setPresetName (const juce::String& name) { presetFiles.setName (name); }

std::function<void()> OvlanderProcessor::programWillChange (int)
{
    // The macros only mirror the values while the program sets them.
    model->beginLoad();
    return presetFiles.programWillChange();
}

void OvlanderProcessor::programChanged (int index)
{
    model->clearLinksAndNames();
    model->mirrorParamValues();
    model->endLoad();
    presetFiles.programChanged (index);
    // The new sound starts clean: the audio thread ends every note, with its note-off.
    resetRequested.store (true);
}

} // namespace qv::styleplayer
