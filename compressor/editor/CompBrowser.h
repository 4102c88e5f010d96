#pragma once

// How the compressor configures the shared preset page: its traits (".qvpreset" files in
// "Squoval Presets", the factory list and categories in table order, the family's group keys and
// words with its own hint name) and the page's Library over Squoval's preset service.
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

/** The page's Library: Squoval's preset service, whose preset name and user flag travel with the
    host state. */
class BrowserLibrary : public presetbrowser::ProcessorLibrary
{
public:
    explicit BrowserLibrary (SquovalProcessor& p) : ProcessorLibrary (p, p.presetService()) {}
};
} // namespace qv::compressor
