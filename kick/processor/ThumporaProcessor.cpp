/*
 * Builds the processor on the shell and connects its hooks for programs, undo and bypass to the
 * members that do the work. The preset service holds the sound's name and follows program changes,
 * while the edit guard holds the baseline. An undo step stores both as one text label, and
 * restoring the step splits that label again.
 */
#include "kick/processor/ThumporaProcessor.h"

#include "framework/editguard/ValueLists.h"
#include "kick/processor/FactoryPresets.h"
#include "kick/processor/KickParameters.h"

namespace qv::kick
{
ThumporaProcessor::ThumporaProcessor()
    : shell::Processor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                        kick::createParameterLayout(), { &kick::factoryTable().programs(), { "volume", "bypass" }, "Default", true }),
      guard ({ "volume", "bypass" }),
      paramIndex (*this, parameters())
{
    // Room for a host block's events plus a full queue of on-screen key events, so the merge on
    // the audio thread never grows the buffer.
    mergedCapacity = 32768;
    // processAudio merges only while the host's bytes plus the queue's share fit within
    // mergedCapacity, so the reservation must never be smaller than that number.
    mergedMidi.ensureSize ((size_t) mergedCapacity);

    paramJoin.attachToAll();

    // The first program is loaded before the history listens, so it is not an undo step.
    setCurrentProgram (0);

    history().attach (this, { [this] { return undoLabel(); },
                            [this] (const juce::String& label) { restoreUndoLabel (label); },
                            {} });
    learner.attach (*this, "Thumpora", &parameters());
    shellReady();
}

ThumporaProcessor::~ThumporaProcessor()
{
    shellClosing();
    paramJoin.detachFromAll();
}

juce::AudioProcessorParameter* ThumporaProcessor::getBypassParameter() const
{
    // The settings snapshot reads this same parameter, so a host's bypass goes through the fade in
    // processAudio.
    return parameters().getParameter ("bypass");
}

bool ThumporaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A disabled main output is refused as well, since its set equals neither layout.
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

//==============================================================================
juce::String ThumporaProcessor::getPresetName() const { return presetFiles.name(); }

void ThumporaProcessor::setPresetName (const juce::String& name) { presetFiles.setName (name); }

juce::String ThumporaProcessor::undoLabel() const
{
    return getPresetName() + "\n" + editguard::valuesToText (guard.baseline);
}

void ThumporaProcessor::restoreUndoLabel (const juce::String& label)
{
    // The split is at the first newline, so a preset name must not contain one: the rest of it
    // would be read as baseline text. A label with no newline becomes the name whole, and the
    // baseline is set from empty text.
    setPresetName (label.upToFirstOccurrenceOf ("\n", false, false));
    guard.setBaselineFromText (label.fromFirstOccurrenceOf ("\n", false, false));
}

//==============================================================================
juce::ValueTree ThumporaProcessor::copyState() { return parameters().copyState(); }

void ThumporaProcessor::setParameterPlain (const juce::String& id, float value) { setPlain (id, value); }

std::function<void()> ThumporaProcessor::programWillChange (int) { return presetFiles.programWillChange(); }

void ThumporaProcessor::programChanged (int index) { presetFiles.programChanged (index); }
} // namespace qv::kick
