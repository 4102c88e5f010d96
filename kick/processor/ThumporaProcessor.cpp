#include "kick/processor/ThumporaProcessor.h"

#include "framework/editguard/ValueLists.h"
#include "kick/editor/ThumporaEditor.h"
#include "kick/processor/FactoryPresets.h"
#include "kick/processor/KickParameters.h"

namespace qv::kick
{
ThumporaProcessor::ThumporaProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMS", kick::createParameterLayout()),
      editGuard ({ "volume", "bypass" }),
      paramIndex (*this, parameters)
{
    // Room for a host block's events plus a full queue of on-screen key events, so the merge on
    // the audio thread never grows the buffer.
    mergedCapacity = 32768;
    mergedMidi.ensureSize ((size_t) mergedCapacity);

    paramJoin.attachToAll();

    // The first program is loaded before the history listens, so it is not an undo step.
    setCurrentProgram (0);

    history.attach (this, { [this] { return undoLabel(); },
                            [this] (const juce::String& label) { restoreUndoLabel (label); },
                            {} });
    learner.attach (*this, "Thumpora", &parameters);
}

ThumporaProcessor::~ThumporaProcessor()
{
    paramJoin.detachFromAll();
}

juce::AudioProcessorParameter* ThumporaProcessor::getBypassParameter() const
{
    return parameters.getParameter ("bypass");
}

juce::AudioProcessorEditor* ThumporaProcessor::createEditor()
{
    return new ThumporaEditor (*this);
}

bool ThumporaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

//==============================================================================
juce::String ThumporaProcessor::getPresetName() const
{
    const juce::SpinLock::ScopedLockType hold (presetNameLock);
    return presetName;
}

void ThumporaProcessor::setPresetName (const juce::String& name)
{
    juce::String fresh (name);
    const juce::SpinLock::ScopedLockType hold (presetNameLock);
    presetName.swapWith (fresh);
}

juce::String ThumporaProcessor::undoLabel() const
{
    return getPresetName() + "\n" + hw::valuesToText (editGuard.baseline);
}

void ThumporaProcessor::restoreUndoLabel (const juce::String& label)
{
    setPresetName (label.upToFirstOccurrenceOf ("\n", false, false));
    editGuard.setBaselineFromText (label.fromFirstOccurrenceOf ("\n", false, false));
}

//==============================================================================
int ThumporaProcessor::getNumPrograms() { return (int) kick::factoryPresets().size(); }

const juce::String ThumporaProcessor::getProgramName (int index)
{
    const auto& names = kick::factoryPresetNames();
    return (unsigned) index < (unsigned) names.size() ? names[index] : juce::String();
}

juce::ValueTree ThumporaProcessor::copyState() { return parameters.copyState(); }

void ThumporaProcessor::setParameterPlain (const juce::String& id, float value)
{
    if (auto* p = parameters.getParameter (id))
        p->setValueNotifyingHost (p->convertTo0to1 (p->getNormalisableRange().snapToLegalValue (value)));
}

void ThumporaProcessor::setAllToDefaults (bool includeVolumeAndBypass)
{
    for (auto* p : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto& id = ranged->getParameterID();
            if (includeVolumeAndBypass || (id != "volume" && id != "bypass"))
                ranged->setValueNotifyingHost (ranged->getDefaultValue());
        }
}

void ThumporaProcessor::setCurrentProgram (int index)
{
    const undo::EditScope step (&history);

    if ((unsigned) index >= (unsigned) getNumPrograms())
        return;

    const auto name = getPresetName();
    const bool user = kick::factoryIndexOf (name) < 0;
    editGuard.rememberIfEdited (*this, copyState(), name, user);

    currentProgram = index;
    setAllToDefaults (false);
    const auto& preset = kick::factoryPresets()[(size_t) index];
    for (const auto& [id, value] : preset.values)
        setParameterPlain (id, value);

    setPresetName (preset.name);
    editGuard.setBaseline (*this);
}
} // namespace qv::kick
