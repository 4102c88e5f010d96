// The chord and style player's host state: the parameter tree with the editor's preferences and
// the preset name (shared: any thread), and the caught chords, the current progression and the
// edit guard (owned: message thread); the older states it still reads; and the undo label that
// carries the preset name and the edit guard's baseline through undo and redo.

#include "styleplayer/processor/OvlanderState.h"

#include "framework/editguard/ValueLists.h"
#include "framework/shell/StateTree.h"
#include "styleplayer/processor/OvlanderLibrary.h"
#include "styleplayer/processor/OvlanderParameters.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "styleplayer/processor/OvlanderProcessor.h"

#include <cmath>

namespace qv::styleplayer
{
juce::String floatsToText (const std::vector<float>& values) { return editguard::valuesToText (values); }

std::vector<float> floatsFromText (const juce::String& text) { return editguard::valuesFromText (text); }

juce::String caughtToText (const std::vector<std::vector<int>>& chords)
{
    juce::StringArray parts;
    for (const auto& chord : chords)
    {
        juce::StringArray notes;
        for (int n : chord)
            notes.add (juce::String (n));
        parts.add (notes.joinIntoString (" "));
    }
    return parts.joinIntoString ("|");
}

std::vector<std::vector<int>> caughtFromText (const juce::String& text)
{
    std::vector<std::vector<int>> chords;
    juce::StringArray parts;
    parts.addTokens (text, "|", "");
    for (const auto& part : parts)
    {
        juce::StringArray tokens;
        tokens.addTokens (part, " ", "");
        std::vector<int> chord;
        for (const auto& t : tokens)
            if (t.isNotEmpty())
                chord.push_back (juce::jlimit (0, 127, t.getIntValue()));
        if (chord.size() >= 2)
            chords.push_back (std::move (chord));
    }
    return chords;
}

void migrateRateUp (juce::ValueTree& tree)
{
    if (! tree.hasProperty ("rateUp"))
        for (auto child : tree)
            if (child.hasType ("PARAM") && child.getProperty ("id").toString() == "rate")
            {
                double value = 0.0;
                if (shell::readNumber (child.getProperty ("value"), value) && std::isfinite (value))
                    child.setProperty ("value", 1.0 - value, nullptr);
            }
    tree.setProperty ("rateUp", true, nullptr);
}

juce::StringArray legacyParamIds() { return parameterIds(); }

//==============================================================================
juce::StringArray editGuardLeftOutIds()
{
    return { "volume", "bypass", "chordmode", "chordtype", "chordkey", "chordscale", "chordsize", "transpose", "mpe" };
}

namespace
{
int readInt (const juce::var& value, int fallback)
{
    double number = 0.0;
    return shell::readNumber (value, number) && std::isfinite (number) && std::abs (number) < 1.0e9 ? (int) number : fallback;
}

// The shared part's leading properties (any thread: the name under its lock, the rest atomics).
void putSharedLead (OvlanderProcessor& p, juce::ValueTree& state)
{
    state.setProperty ("rateUp", true, nullptr);
    state.setProperty ("presetName", p.getPresetName(), nullptr);
    state.setProperty ("uiScale", (double) p.uiScale().load(), nullptr);
    state.setProperty ("keysOpen", p.keysOpen().load(), nullptr);
    state.setProperty ("takeGrid", p.takeGrid().load(), nullptr);
    state.setProperty ("darkMode", p.darkMode().load(), nullptr);
}
} // namespace

juce::String OvlanderProcessor::undoLabel() const { return getPresetName() + "\n0\n" + floatsToText (guard.baseline); }

void OvlanderProcessor::restoreUndoLabel (const juce::String& label)
{
    juce::StringArray lines;
    lines.addTokens (label, "\n", "");
    setPresetName (lines.size() > 0 ? lines[0] : juce::String());
    guard.setBaselineFromText (lines.size() >= 3 ? lines[2] : juce::String());
}

void OvlanderProcessor::migrateState (juce::ValueTree& restored) { migrateRateUp (restored); }

void OvlanderProcessor::saveOwned (juce::ValueTree& state)
{
    // The shell puts these properties first and the shared ones over them where they stand, so
    // the shared names are listed here too, to keep the saved order whichever thread saves.
    putSharedLead (*this, state);
    state.setProperty ("caught", caughtToText (player.catchList.caught), nullptr);
    state.setProperty ("catching", player.catching, nullptr);
    progressionToProperties (player.progression, state);
    state.appendChild (guard.toTree(), nullptr);
}

void OvlanderProcessor::saveShared (juce::ValueTree& state)
{
    putSharedLead (*this, state);
    // The program the host was told last, so that a host selecting it again after restoring the
    // state leaves the restored sound alone (see the shell).
    state.setProperty ("program", currentProgram.load(), nullptr);
    state.setProperty ("paramLayout", paramLayoutVersion, nullptr);
    model->writeMacros (state);
}

void OvlanderProcessor::restoreShared (const juce::ValueTree& restored)
{
    model->beginLoad();
    setPresetName (restored.getProperty ("presetName", factoryPresetNames()[0]).toString());
    uiScale() = clampedScale (restored.getProperty ("uiScale", 1.0));
    keysShown = (bool) restored.getProperty ("keysOpen", false);
    grid = juce::jlimit (0, 3, readInt (restored.getProperty ("takeGrid", 1), 1));
    darkMode() = (bool) restored.getProperty ("darkMode", true);

    const int named = factoryPresetNames().indexOf (getPresetName());
    if (restored.hasProperty ("program"))
        currentProgram = juce::jlimit (0, getNumPrograms() - 1, readInt (restored.getProperty ("program"), 0));
    else if (named >= 0)
        currentProgram = named;
    model->readMacros (restored);
}

// Every tree that replaces the live one (a restore, a preset, the constructor's own) carries the
// mark that its values have the rate's present direction.
void OvlanderProcessor::parametersRebuilt (juce::ValueTree& rebuilt) { rebuilt.setProperty ("rateUp", true, nullptr); }

void OvlanderProcessor::parametersRestored()
{
    model->mirrorParamValues();
    model->endLoad();
}

void OvlanderProcessor::restoreOwned (const juce::ValueTree& restored)
{
    auto& caught = player.catchList;
    caught.reset();
    for (auto& chord : caughtFromText (restored.getProperty ("caught").toString()))
        caught.caught.push_back (std::move (chord));
    player.catching = (bool) restored.getProperty ("catching", false);

    if (restored.hasProperty ("progSteps"))
    {
        auto p = progressionFromProperties (restored);
        if (! p.steps.empty())
            setProgression (p);
    }

    // A remembered edit is put back through replaceParameterState when swapped to, which checks
    // its entries then: it is kept as the state holds it.
    presetFiles.restoreGuard (restored, legacyParamIds(), editGuardLeftOutIds(), [] (const juce::ValueTree& kept) { return kept; });
}
} // namespace qv::styleplayer
