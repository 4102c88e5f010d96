#pragma once

// How the ducker configures the shared preset page: its traits (".nbpreset" files in "Nebbit
// Presets", the factory table and its categories in table order, the family's group keys and
// words with the ducker's own sentences for deleting picked presets) and the page's Library over
// NebbitProcessor, whose preset name and user flag travel with the host state.
//
// Threading: message thread only (the panel's).

#include "ducker/processor/NebbitProcessor.h"
#include "presetbrowser/ProcessorLibrary.h"
#include "presetbrowser/Traits.h"

namespace qv::ducker
{
presetbrowser::Traits browserTraits();

/** The factory categories in the order they first appear in the table. */
juce::StringArray presetCategories();
/** A factory preset's category by exact name; "init" for any other name. */
juce::String categoryOf (const juce::String& name);

/** The page's Library: Nebbit's preset service ("trim" and "bypass" keep their values across
    a load or the swap). */
class BrowserLibrary : public presetbrowser::ProcessorLibrary
{
public:
    explicit BrowserLibrary (NebbitProcessor& p) : ProcessorLibrary (p, p.presetService()) {}
};
} // namespace qv::ducker
