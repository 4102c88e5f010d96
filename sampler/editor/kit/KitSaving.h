#pragma once

// Saving the kit: the "Save" prompt with its folder picker and folder memory, the replace
// question for a name that is taken, the save shortcut that saves a user kit in place, and the
// report of either. A failed save keeps the kit as it was in the processor and says so, on the
// status line as well as in the prompt, so the user never believes a kit was stored that was not.
//
// Threading: message thread only.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
class TembrixFrame;

class KitSaving
{
public:
    explicit KitSaving (TembrixFrame& panel);

    /** The folder the prompt starts in, among the group folders offered. */
    juce::String startFolder (const juce::StringArray& offered) const;
    void showSaveDialog();
    /** The prompt's answer (the typed name joined to the picked folder). */
    void saveTyped (const juce::String& typed);
    /** Saves under a cleaned relative name and reports; false when nothing was written. */
    bool writeKitFile (const juce::String& relName);
    /** The shortcut: a user kit in place, else the prompt. */
    void saveKit();

private:
    void afterSave();

    TembrixFrame& panel;
};
} // namespace qv::sampler
