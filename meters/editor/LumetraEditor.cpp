/*
 * Wraps one LumetraPanel that fills the whole window and carries the window size to and from the
 * processor. The constructor reads the stored size through firstSize, and resized() writes every
 * later size back, so the next editor opens as this one was left.
 */
#include "meters/editor/LumetraEditor.h"

#include "meters/processor/LumetraProcessor.h"
#include "uikit/ParamLookup.h"

namespace qv::meters
{
LumetraEditor::LumetraEditor (LumetraProcessor& p) : juce::AudioProcessorEditor (p), processor (p), panel (p)
{
    // While this is set, resized() stores nothing, so sizes passed through during setup can't
    // overwrite the stored size before firstSize reads it. It is cleared just before setSize,
    // which makes the opening size count.
    constructing = true;
    addAndMakeVisible (panel);
    setResizable (true, true);
    setResizeLimits (90, 90, 1600, 1600);

    juce::Component::SafePointer<LumetraEditor> safe (this);
    panel.resizeEditor = [safe] (int w, int h)
    {
        if (safe != nullptr)
            safe->setSize (w, h);
    };

    const auto size = firstSize (p, juce::Desktop::getInstance().getDisplays().getPrimaryDisplay());
    constructing = false;
    setSize (size.x, size.y);
}

LumetraEditor::~LumetraEditor() = default;

juce::Point<int> LumetraEditor::firstSize (const LumetraProcessor& p, const juce::Displays::Display* display)
{
    const int w = juce::jmax (90, p.view().width);
    int h = p.view().height;
    // Hosts without a screen (render farms, our own headless host) have no main display at all.
    if (display != nullptr && display->userArea.getHeight() > 400)
        h = juce::jmin (h, display->userArea.getHeight() - 80);
    // A stored height of 1200 on a display with 1000 usable pixels opens at 920. Displays with 400
    // or fewer are ignored, and both sides stay within the 90 to 1600 resize limits.
    return { juce::jmin (w, 1600), juce::jlimit (90, 1600, h) };
}

void LumetraEditor::paint (juce::Graphics& g)
{
    if (const auto* palette = uikit::findPalette (panel))
        g.fillAll (palette->back);
}

void LumetraEditor::resized()
{
    panel.setBounds (getLocalBounds());
    if (! constructing && getWidth() >= 90 && getHeight() >= 90)
    {
        processor.view().width = getWidth();
        processor.view().height = getHeight();
    }
}

int LumetraEditor::getControlParameterIndex (juce::Component& c)
{
    return uikit::paramIndexOf (&c, processor);
}

juce::AudioProcessorEditor* LumetraProcessor::createEditor() { return new LumetraEditor (*this); }
} // namespace qv::meters
