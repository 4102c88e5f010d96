#pragma once

// Tells whether the user has changed the sound since the preset was loaded or saved, and keeps
// the last edited sound when another preset replaces it, so one action can swap back and forth.
//
// Threading: message thread only (preset operations, state saving and restoring, panel timers).
// Parameter values are read through getValue; no lock is held and nothing here is shared with
// the audio thread.
//
// Compared values: one float per parameter that has an id not in excludedIds, in processor
// order (the order after grouping), so a stored list is only meaningful for the layout that
// wrote it; editguard::remapEditGuard repairs lists saved by an older layout.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace qv
{
class EditGuard
{
public:
    static constexpr float tolerance = 1.0e-4f;

    /** The ids of the parameters that belong to the performance rather than the sound. */
    explicit EditGuard (juce::StringArray excludedIdsToUse = {});
    ~EditGuard();

    std::vector<float> currentValues (juce::AudioProcessor& processor) const;
    std::vector<float> defaultValues (juce::AudioProcessor& processor) const;

    void setBaseline (juce::AudioProcessor& processor);
    /** baseline := editguard::valuesFromText (text); nothing else changes. */
    void setBaselineFromText (const juce::String& text);

    /** Any compared value more than 1e-4 away from the baseline (from the defaults while the
        baseline is empty). A baseline of another length than the compared values answers false:
        it belongs to another layout and says nothing about this one. */
    bool isEdited (juce::AudioProcessor& processor) const;

    /** Keeps a deep copy of state without its "EditGuard" child as the remembered edit,
        replacing the one before. An invalid state leaves nothing remembered. */
    void store (const juce::ValueTree& state, const juce::String& name, bool user, std::vector<float> baselineOfState);

    /** Just before another preset or program replaces the sound: when it is edited, remembers it
        with its name, user flag and the present baseline, and counts it. */
    void rememberIfEdited (juce::AudioProcessor& processor, const juce::ValueTree& state,
                           const juce::String& name, bool user);
    /** The same, judged on the compared values as they were when state was taken (a change made
        on another thread hands its step to the message thread afterwards). */
    void rememberIfEdited (juce::AudioProcessor& processor, const std::vector<float>& valuesThen,
                           const juce::ValueTree& state, const juce::String& name, bool user);

    bool hasKept() const noexcept { return keptState.isValid(); }
    void forgetKept();

    /** Goes back to the remembered edit: returns false and changes nothing when none is kept.
        Otherwise the present sound becomes the remembered edit when it is edited, the
        remembered tree is put back, and name, user and the baseline become the remembered ones.
        This form replaces the value-tree state's tree with a deep copy of the remembered one. */
    bool swap (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
               juce::ValueTree currentState, juce::String& name, bool& user);

    /** The same, with the product's own step that installs a tree (parameters and whatever
        else the product keeps in it). */
    using ApplyState = std::function<void (const juce::ValueTree&)>;
    bool swap (juce::AudioProcessor& processor, juce::ValueTree currentState, juce::String& name, bool& user,
               const ApplyState& apply);

    /** The saved form: "EditGuard" with "base", and "Kept" ("name", "user", "base" and the
        remembered tree as its one child) while an edit is remembered. */
    juce::ValueTree toTree() const;

    /** Reads the saved form from a restored state tree and removes it from the tree. Forgets the
        remembered edit first; takes the baseline from "base" and a "Kept" that has exactly one
        child. Without an "EditGuard" child, or with one whose baseline is overlong (damage, see
        editguard::isOverlongList), the baseline is emptied and false returned: the product then calls
        setBaseline once the state has been applied. */
    bool readFrom (juce::ValueTree& state);

    juce::StringArray excludedIds;
    std::vector<float> baseline;       // empty when none is set
    std::vector<float> keptBaseline;
    juce::ValueTree keptState;         // invalid when nothing is remembered
    juce::String keptName;             // may hold a folder path with "/"
    bool keptUser = false;
    int keptCount = 0;                 // panels compare it with the count they saw last

private:
    bool isCompared (const juce::AudioProcessorParameter* p) const;
    static bool differs (const std::vector<float>& current, const std::vector<float>& reference);
};
} // namespace qv

namespace qv::editguard
{
/** For a state saved before the parameter layout changed (no "paramLayout" property): rewrites
    the "base" lists of its "EditGuard" child and of that child's "Kept" from the legacy id order
    to the processor's present order. A present id missing from the legacy list, or past the end
    of the stored values, takes its default value. The remembered tree itself is not touched. */
void remapEditGuard (juce::ValueTree& state, const juce::StringArray& legacyIds, juce::AudioProcessor& processor,
                     const juce::StringArray& untouchedIds);
} // namespace qv::editguard
