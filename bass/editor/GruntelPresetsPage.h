#pragma once

// How the bass synthesizer configures the family's preset page: its traits (".vdpreset" files in
// "Gruntel Presets", the factory list in four categories, the family's group keys and words with
// the bass's own where its pages say them differently, the import zone in place of the help box)
// and the page's Library over GruntelProcessor. The user-preset flag is the panel's own, kept in
// the Library.
//
// Threading: message thread only (the panel's).

#include "bass/processor/GruntelProcessor.h"
#include "presetbrowser/ProcessorLibrary.h"
#include "presetbrowser/Traits.h"

namespace qv::bass::bassui
{
/** The factory categories in browsing order: "bass", "reese", "log drums", "subs". */
const juce::StringArray& presetCategories();

/** A name's category on the page: the factory table's rule (bass::presetCategory), which gives
    any other name "bass". */
juce::String presetCategory (const juce::String& factoryName);

presetbrowser::Traits presetTraits();

/** The page's view of the processor's preset service; the user-preset flag is the panel's,
    kept here. */
class PresetLibrary : public presetbrowser::ProcessorLibrary
{
public:
    explicit PresetLibrary (GruntelProcessor& p);

    bool isUserPreset() const override { return Library::isUserPreset(); }
    void setUserPreset (bool isUser) override { Library::setUserPreset (isUser); }
};
} // namespace qv::bass::bassui
