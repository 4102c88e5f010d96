#pragma once

// uikit::PresetList, the list box of the preset browsers: a plain juce::ListBox (tooltip client
// included) except that it never selects all rows on ctrl (command) + A. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class PresetList : public juce::ListBox
{
public:
    PresetList (const juce::String& name, juce::ListBoxModel* model);
    ~PresetList() override;

    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetList)
};
} // namespace qv::uikit
