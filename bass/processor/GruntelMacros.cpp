// The processor's side of the macros and LFO routes: the edits that must not set off the
// envelope link, and the part the routes play in the "edited" mark. Message thread only; the
// model itself and what plays it are the modulation service's (GruntelModulation.h).

#include "bass/processor/GruntelProcessor.h"

#include "bass/processor/MacroSets.h"
#include "framework/editguard/ValueLists.h"

#include <cmath>

namespace qv::bass
{
bool GruntelProcessor::toggleMacroLink (int macro, const juce::String& paramId)
{
    return modModel.toggleMacroLink (macro, paramId);
}

bool GruntelProcessor::applyMacroSet (const juce::ValueTree& set)
{
    // The macros' own reactions wait while the set goes in (the model loads); the envelope link
    // must not spread the set's starting values either.
    ++restoreDepth;
    const bool applied = modModel.applyMacroSet (set);
    --restoreDepth;
    return applied;
}

bool GruntelProcessor::applyFactoryMacroSet (int index)
{
    if (index < 0 || index >= factoryMacroSetCount())
        return false;
    return applyMacroSet (makeFactoryMacroSet (index));
}

bool GruntelProcessor::addLfoRoute (int lfo, const juce::String& paramId, float depth)
{
    return modModel.addLfoRoute (lfo, paramId, depth);
}

//==============================================================================
bool GruntelProcessor::hasUnsavedEdits() { return editGuard.isEdited (*this) || lfoRoutesToText() != lfoBase; }

void GruntelProcessor::setEditBase()
{
    editGuard.setBaseline (*this);
    lfoBase = lfoRoutesToText();
}

void GruntelProcessor::noteRouteEdits() { noteRouteEdits (editGuard.currentValues (*this), lfoRoutesToText()); }

void GruntelProcessor::noteRouteEdits (const std::vector<float>& valuesThen, const juce::String& routesThen)
{
    if (routesThen == lfoBase)
        return;
    const auto reference = editGuard.baseline.empty() ? editGuard.defaultValues (*this) : editGuard.baseline;
    // Judged as EditGuard::isEdited judges: a list of another length says nothing.
    if (reference.size() == valuesThen.size())
        for (size_t i = 0; i < valuesThen.size(); ++i)
            if (std::abs (valuesThen[i] - reference[i]) > EditGuard::tolerance)
                return;

    // A baseline no parameter can match: the sound now counts as edited, and the loading step
    // remembers it as the user's last edit.
    auto shifted = reference;
    if (! shifted.empty())
        shifted[0] += 2.0f;
    editGuard.setBaselineFromText (editguard::valuesToText (shifted));
}
} // namespace qv::bass
