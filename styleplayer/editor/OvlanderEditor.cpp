#include "styleplayer/editor/OvlanderEditor.h"

#include "uikit/ParamLookup.h"

#include <cmath>

namespace qv::styleplayer
{
OvlanderEditor::OvlanderEditor (OvlanderProcessor& p)
    : sui::ShellEditor (p, p.uiScale, std::make_unique<OvlanderPanel> (p)),
      processor (p),
      panel (shellAs<OvlanderPanel>()),
      drawer (p)
{
    // The stored scale, read before anything below resizes the window.
    const float scale = storedScale();
    drawer.setLookAndFeel (&panel.look);
    addAndMakeVisible (drawer);
    drawer.onProblem = [this] (const juce::String& text) { panel.showStatus ("keys", text, 6000); };

    panel.onKeysClicked = [this] { toggleKeys(); };
    drawerOpen = drawerTarget = processor.keysOpen.load() ? 1.0f : 0.0f;
    panel.keysButton.on = panel.keysButton.filled = drawerTarget > 0.5f;

    updateSizeLimits();
    setSize (juce::roundToInt ((float) baseWidth * scale), juce::roundToInt (heightFor (drawerOpen) * scale));
    resized();
}

OvlanderEditor::~OvlanderEditor()
{
    stopTimer();
    drawer.setLookAndFeel (nullptr);
}

int OvlanderEditor::getControlParameterIndex (juce::Component& c) { return sui::paramIndexOf (&c, processor); }

void OvlanderEditor::updateSizeLimits() { setDesignHeight (heightFor (drawerOpen)); }

void OvlanderEditor::resized()
{
    sui::ShellEditor::resized();
    drawer.setBounds (0, baseHeight, baseWidth, drawerHeight);
    drawer.setTransform (juce::AffineTransform::scale (scale()));
}

void OvlanderEditor::setKeysOpen (bool open)
{
    drawerTarget = open ? 1.0f : 0.0f;
    processor.keysOpen.store (open);
    panel.keysButton.on = panel.keysButton.filled = open;
    panel.keysButton.repaint();
    startTimer (16);
}

void OvlanderEditor::toggleKeys() { setKeysOpen (drawerTarget < 0.5f); }

void OvlanderEditor::timerCallback()
{
    drawerOpen += (drawerTarget - drawerOpen) * 0.25f;
    const bool done = std::abs (drawerTarget - drawerOpen) < 0.01f;
    if (done)
    {
        drawerOpen = drawerTarget;
        stopTimer();
    }
    // The window's shape is free while the drawer moves and kept again once it rests.
    setDesignHeight (heightFor (drawerOpen), false);
    setBounds (getX(), getY(), getWidth(), juce::roundToInt (heightFor (drawerOpen) * processor.uiScale.load()));
    if (done)
        updateSizeLimits();
}

juce::AudioProcessorEditor* OvlanderProcessor::createEditor() { return new OvlanderEditor (*this); }
} // namespace qv::styleplayer
