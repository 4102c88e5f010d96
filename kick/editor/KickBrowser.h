#pragma once

// How the kick configures the shared preset page: its traits (presets folder and extension,
// factory list and categories, group keys, every word the page shows; typed names are cleaned
// the page's own way) and the page's Library over ThumporaProcessor.
//
// Threading: message thread only (the panel's).

#include "kick/processor/ThumporaProcessor.h"
#include "presetbrowser/ProcessorLibrary.h"
#include "presetbrowser/Traits.h"

namespace qv::kick
{
presetbrowser::Traits browserTraits();

/** The preset page's view of the processor; the user-preset flag is the panel's, kept here. */
class BrowserLibrary : public presetbrowser::OwnPresetsLibrary<ThumporaProcessor>
{
public:
    using OwnPresetsLibrary::OwnPresetsLibrary;

    void setPresetName (const juce::String& name) override { processor.setPresetName (name); }
    bool restoreLastEdit() override { return processor.restoreLastEdit(); }
    bool savePreset (const juce::String& relName) override { return processor.savePreset (relName); }
};
} // namespace qv::kick
