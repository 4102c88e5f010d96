#include "clipper/editor/RazzekEditor.h"

#include "clipper/processor/RazzekProcessor.h"

namespace qv::clipper
{
RazzekEditor::RazzekEditor (RazzekProcessor& p) : juce::AudioProcessorEditor (p), processor (p), panel (p)
{
    // Read before the limits are set: setting them resizes the editor, and resized() stores the
    // scale of whatever size that is.
    const float scale = juce::jlimit (0.6f, 2.0f, processor.uiScale.load());

    setLookAndFeel (&panel.look);
    addAndMakeVisible (panel);

    constexpr double aspect = (double) RazzekPanel::designWidth / (double) RazzekPanel::designHeight;
    setResizable (true, true);
    setResizeLimits (672, 414, 2240, 1380);
    getConstrainer()->setFixedAspectRatio (aspect);

    setSize (juce::roundToInt (scale * RazzekPanel::designWidth), juce::roundToInt (scale * RazzekPanel::designHeight));
    resized();
}

RazzekEditor::~RazzekEditor() { setLookAndFeel (nullptr); }

void RazzekEditor::paint (juce::Graphics& g) { g.fillAll (panel.look.palette.back); }

void RazzekEditor::resized()
{
    const float scale = (float) getWidth() / (float) RazzekPanel::designWidth;
    panel.setBounds (0, 0, RazzekPanel::designWidth, RazzekPanel::designHeight);
    panel.setTransform (juce::AffineTransform::scale (scale));
    processor.uiScale.store (scale);
}

juce::AudioProcessorEditor* RazzekProcessor::createEditor() { return new RazzekEditor (*this); }
} // namespace qv::clipper
