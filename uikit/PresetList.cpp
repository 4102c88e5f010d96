/*
 * Passes keys on to juce::ListBox, except A with command or ctrl held.
 */
#include "uikit/PresetList.h"

namespace qv::uikit
{
PresetList::PresetList (const juce::String& name, juce::ListBoxModel* listModel) : juce::ListBox (name, listModel) {}
PresetList::~PresetList() = default;

bool PresetList::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    // False reports the key as unused, so JUCE can offer it to the parent component.
    if ((code == 'A' || code == 'a') && key.getModifiers().isCommandDown())
        return false;
    return juce::ListBox::keyPressed (key);
}
} // namespace qv::uikit
