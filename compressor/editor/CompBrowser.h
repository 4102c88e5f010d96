#pragma once

// How the compressor configures the shared preset page: its traits (".qvpreset" files in
// "Squoval Presets", the factory list and categories in table order, the family's group keys and
// words with its own hint name) and the page's Library over SquovalProcessor, whose preset name
// and user flag live in the processor so that they travel with the host state.
//
// Threading: message thread only (the panel's).

#include "compressor/processor/SquovalProcessor.h"
#include "presetbrowser/ProcessorLibrary.h"
#include "presetbrowser/Traits.h"

namespace qv::compressor
{
presetbrowser::Traits browserTraits();

/** The factory categories in the order they first appear in the table. */
juce::StringArray presetCategories();
/** A factory preset's category by exact name; "init" for any other name. */
juce::String categoryOf (const juce::String& name);

class BrowserLibrary : public presetbrowser::ProcessorLibrary<SquovalProcessor>
{
public:
    using ProcessorLibrary::ProcessorLibrary;

    void setPresetName (const juce::String& name) override { processor.setPresetIdentity (name, processor.isPresetUser()); }
    bool isUserPreset() const override { return processor.isPresetUser(); }
    void setUserPreset (bool isUser) override { processor.setPresetIdentity (processor.getPresetName(), isUser); }
    bool restoreLastEdit() override { return processor.restoreLastEdit(); }
    bool savePreset (const juce::String& relName) override { return processor.savePresetFile (relName); }
};
} // namespace qv::compressor
