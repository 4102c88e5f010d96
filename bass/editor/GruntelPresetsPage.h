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

/** A factory name's category, by the start of its name (case-sensitive): "Log " or exactly
    "Classic Log Drum" a log drum, "Sine Sub" or exactly "Pure Sine" a sub, "Reese" a reese,
    anything else a bass. */
juce::String presetCategory (const juce::String& factoryName);

presetbrowser::Traits presetTraits();

class PresetLibrary : public presetbrowser::OwnPresetsLibrary<GruntelProcessor>
{
public:
    explicit PresetLibrary (GruntelProcessor& p);

    void setPresetName (const juce::String& name) override { processor.setPresetName (name); }
    bool restoreLastEdit() override { return processor.restoreLastEdit(); }
    bool savePreset (const juce::String& relName) override { return processor.savePreset (relName); }
    bool renamePreset (const juce::String& oldRelName, const juce::String& newRelName) override
    {
        return processor.renamePreset (oldRelName, newRelName);
    }
};
} // namespace qv::bass::bassui
