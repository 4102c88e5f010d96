#include "kick/editor/ThumporaEditor.h"

#include <cmath>

namespace qv::kick
{
ThumporaEditor::ThumporaEditor (ThumporaProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), panel (p), drawer (p)
{
    setLookAndFeel (&panel.look);
    drawer.setLookAndFeel (&panel.look);
    addAndMakeVisible (panel);
    addAndMakeVisible (drawer);
    panel.onToggleKeys = [this] { toggleKeys(); };

    const float scale = juce::jlimit (0.6f, 2.0f, processor.uiScale.load());
    keysOpen = processor.keysOpen.load();
    openness = target = keysOpen ? 1.0f : 0.0f;

    setResizable (true, true);
    updateSizeLimits();
    setSize (juce::roundToInt (1120.0f * scale),
             juce::roundToInt (((float) ThumporaPanel::designHeight + drawerHeight * openness) * scale));
    resized();
}

ThumporaEditor::~ThumporaEditor()
{
    stopTimer();
    drawer.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void ThumporaEditor::paint (juce::Graphics& g)
{
    g.fillAll (panel.look.palette.back);
}

void ThumporaEditor::resized()
{
    const float k = (float) getWidth() / (float) ThumporaPanel::designWidth;
    const auto scale = juce::AffineTransform::scale (k);
    panel.setBounds (0, 0, ThumporaPanel::designWidth, ThumporaPanel::designHeight);
    panel.setTransform (scale);
    drawer.setBounds (0, ThumporaPanel::designHeight, ThumporaPanel::designWidth, drawerHeight);
    drawer.setTransform (scale);
    if (k > 0.0f)
        processor.uiScale.store (k);
}

void ThumporaEditor::setKeysOpen (bool open)
{
    keysOpen = open;
    target = open ? 1.0f : 0.0f;
    processor.keysOpen.store (open);
    repaint();
    startTimer (16);
}

void ThumporaEditor::toggleKeys()
{
    setKeysOpen (target < 0.5f);
}

void ThumporaEditor::timerCallback()
{
    openness += (target - openness) * 0.25f;
    const bool done = std::abs (target - openness) < 0.01f;
    if (done)
    {
        openness = target;
        stopTimer();
    }
    else if (auto* c = getConstrainer())
    {
        c->setFixedAspectRatio (0.0); // the window's shape changes while the drawer moves
    }

    const auto height = juce::roundToInt (((float) ThumporaPanel::designHeight + drawerHeight * openness)
                                          * processor.uiScale.load());
    setBounds (getX(), getY(), getWidth(), height);
    if (done)
        updateSizeLimits();
}

void ThumporaEditor::updateSizeLimits()
{
    const float h = (float) ThumporaPanel::designHeight + drawerHeight * openness;
    const int minHeight = juce::jmax (0, juce::roundToInt (0.6f * h));
    const int maxHeight = juce::jmax (juce::roundToInt (2.0f * h), minHeight);
    setResizeLimits (672, minHeight, 2240, maxHeight);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio (1120.0 / (double) h);
}
} // namespace qv::kick
